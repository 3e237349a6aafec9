// Modules, threads, time, the desktop's metrics, the text clipboard, message boxes.
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>

#include "Clock.h"
#include "WinInternal.h"

using namespace winsys;

namespace {

// The load address of each shared object, as its module handle; the executable first.
struct ModuleInfo {
    HMODULE handle = 0;
    std::string path;
};

// Rebuilt at every call, so modules loaded or unloaded since the last one are taken into account.
// Returned by value: pointers into it last only as long as the caller's vector.
std::vector<ModuleInfo> ListModules() {
    std::vector<ModuleInfo> out;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* list = static_cast<std::vector<ModuleInfo>*>(data);
            // UINTPTR_MAX stands for "no loadable segment seen". The handle is the lowest mapped
            // address, not dlpi_addr alone: an executable linked at a fixed address has dlpi_addr
            // 0 and a first p_vaddr such as 0x400000, and 0 would read as "no module".
            uintptr_t lowest = UINTPTR_MAX;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                    lowest = std::min<uintptr_t>(lowest, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            if (lowest == UINTPTR_MAX) return 0;
            ModuleInfo m;
            m.handle = lowest;
            m.path = info->dlpi_name ? info->dlpi_name : "";
            list->push_back(m);
            return 0;
        },
        &out);
    // The loader reports the main program with an empty name, so its path comes from /proc.
    // readlink writes no terminator, which is why the string is built from the count n.
    if (!out.empty() && out.front().path.empty()) {
        char buf[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) out.front().path.assign(buf, static_cast<size_t>(n));
    }
    return out;
}

// The result points into p, so it must not outlive that string. A path without a slash is returned
// whole.
const char* BaseName(const std::string& p) {
    auto pos = p.find_last_of('/');
    return pos == std::string::npos ? p.c_str() : p.c_str() + pos + 1;
}

// Guards gBoxHandler alone; the window state has its own lock, taken through Lock().
std::mutex gBoxLock;
MessageBoxHandler gBoxHandler = nullptr;

}  // namespace

// Null means the executable. A name with a slash must equal a module's path exactly; a bare name
// is compared with the last path component, ignoring case.
HMODULE GetModuleHandle(const char* moduleName) {
    auto mods = ListModules();
    if (!moduleName) return mods.empty() ? 0 : mods.front().handle;
    std::string want = moduleName;
    bool hasPath = want.find('/') != std::string::npos;
    for (auto& m : mods) {
        if (m.path.empty()) continue;
        if (hasPath ? m.path == want : strcasecmp(BaseName(m.path), want.c_str()) == 0) return m.handle;
    }
    // A name without its extension, as the original allowed ("Foo" for "Foo.dll").
    if (!hasPath)
        for (auto& m : mods) {
            // Reached only after no module matched the name as given, so an exact name wins over a
            // completed one. "foo" is tried as foo.so, libfoo.so, foo.dll and libfoo.dll against
            // one module before the next is looked at.
            const char* b = BaseName(m.path);
            std::string base = b;
            for (const char* ext : {".so", ".dll"}) {
                std::string cand = want + ext;
                if (strcasecmp(base.c_str(), cand.c_str()) == 0) return m.handle;
                std::string lib = "lib" + cand;
                if (strcasecmp(base.c_str(), lib.c_str()) == 0) return m.handle;
            }
        }
    SetError(ERROR_MOD_NOT_FOUND);
    return 0;
}

// Returns the length without the terminator, or size when the path did not fit. A 10-character
// path with size 11 returns 10 and clears the error; with size 8 it stores 7 characters and a
// terminator, returns 8 and sets ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
    if (!buffer || size == 0) {
        SetError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    auto mods = ListModules();
    // Points into mods, so mods has to stay alive and unchanged until the path is copied below.
    const ModuleInfo* found = nullptr;
    if (module == 0) found = mods.empty() ? nullptr : &mods.front();
    for (auto& m : mods)
        if (!found && m.handle == module) found = &m;
    if (!found) {
        buffer[0] = 0;
        SetError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::string path = found->path;
    // A relative load path is made absolute; when realpath fails, the path is returned as the
    // loader gave it.
    if (path.empty() || path[0] != '/') {
        char real[PATH_MAX];
        if (!path.empty() && realpath(path.c_str(), real)) path = real;
    }
    // Truncated to the buffer, terminated, like the original.
    size_t n = std::min<size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = 0;
    SetError(n < path.size() ? ERROR_INSUFFICIENT_BUFFER : 0);
    return static_cast<DWORD>(n < path.size() ? size : n);
}

// dladdr finds the loaded object that holds the address and reports its base. A null address, or
// one outside every loaded object, gives 0.
HINSTANCE HInstanceOf(const void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fbase) return 0;
    return reinterpret_cast<HINSTANCE>(info.dli_fbase);
}

// The same id that CreateWindowEx stores in a window's thread field, so the two can be compared
// directly.
DWORD GetCurrentThreadId() { return CurrentThread(); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD MainThreadID() {
    auto lk = Lock();
    return S().mainThread;
}

void SetMainThreadID(DWORD threadId) {
    auto lk = Lock();
    S().mainThread = threadId;
}

DWORD GetTickCount() { return static_cast<DWORD>(Clock::TickCount()); }
uint64_t GetTickCount64() { return Clock::TickCount(); }

// Zero gives up the rest of the time slice without a timed wait; other values sleep for at least
// the time asked.
void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void OutputDebugString(const char* text) {
    // Only the presence of the variable counts, so even an empty value turns the output on. It is
    // looked up again at each call.
    if (getenv("TALVENOR_DEBUG_OUTPUT") && text) fprintf(stderr, "%s\n", text);
}

BOOL MessageBeep(UINT) { return TRUE; }

void SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> g(gBoxLock);
    gBoxHandler = handler;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    // The handler is copied under the lock and called after it is released, so it may open another
    // message box or replace itself without deadlocking on gBoxLock. It receives empty strings in
    // place of null ones.
    MessageBoxHandler h;
    {
        std::lock_guard<std::mutex> g(gBoxLock);
        h = gBoxHandler;
    }
    if (h) return h(owner, text ? text : "", caption ? caption : "", type);
    // One row for each button set, in the order of the MB_ type values; 0 marks a button the set
    // does not have.
    static const int firsts[][3] = {{IDOK, 0, 0},          {IDOK, IDCANCEL, 0}, {IDABORT, IDRETRY, IDIGNORE},
                                    {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},    {IDRETRY, IDCANCEL, 0}};
    // Without a handler the default button is the answer. Type 0x0104 gives kind 4 and def 1,
    // hence IDNO; 0x0204 asks for a third button that row 4 lacks, so def falls back to 0 and
    // IDYES is returned. Kinds above 5 count as a plain OK box.
    UINT kind = type & 0x0F;
    if (kind > 5) kind = 0;
    UINT def = (type >> 8) & 0x0F;
    if (def > 2 || firsts[kind][def] == 0) def = 0;
    return firsts[kind][def];
}

// ---------------------------------------------------------------------------
// Desktop metrics

void SetScreenSize(int width, int height) {
    // Sizes are kept at 1 or more. Until SetWorkArea has been called, the work area follows the
    // screen less 40 rows at the bottom: 1920x1080 gives a work area of 1920x1040. The desktop
    // window's rectangles are renewed under the same lock, so readers see one consistent size.
    auto lk = Lock();
    auto& s = S();
    s.screenW = std::max(width, 1);
    s.screenH = std::max(height, 1);
    if (!s.workAreaSet) s.workArea = RECT{0, 0, s.screenW, std::max(s.screenH - 40, 1)};
    if (Wnd* d = W(s.desktop)) {
        d->window = RECT{0, 0, s.screenW, s.screenH};
        d->client = d->window;
    }
}

void SetWorkArea(const RECT& area) {
    auto lk = Lock();
    S().workArea = area;
    // Once set, later calls of SetScreenSize leave the work area alone.
    S().workAreaSet = true;
}

// The frame, caption and scroll bar sizes repeat those that FrameWidth and the constants in
// WinWindows.cpp use for layout. Change both together, or programs that compute their own frames
// will be off. An unknown index gives 0 and sets no error.
int GetSystemMetrics(int index) {
    auto lk = Lock();
    auto& s = S();
    const RECT& wa = s.workArea;
    switch (index) {
        case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return s.screenW;
        case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return s.screenH;
        case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
        case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
        case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
        case SM_CYCAPTION: return 19;
        case SM_CXBORDER: case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME: case SM_CYFRAME: return 4;
        case SM_CXEDGE: case SM_CYEDGE: return 2;
        case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
        case SM_CXSMICON: case SM_CYSMICON: return 16;
        case SM_CYMENU: return 19;
        case SM_CXFULLSCREEN: return wa.right - wa.left;
        case SM_CYFULLSCREEN: return wa.bottom - wa.top - 19;
        case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: return 1;
        case SM_CMOUSEBUTTONS: return 3;
        case SM_CXMIN: case SM_CXMINTRACK: return 112;
        case SM_CYMIN: case SM_CYMINTRACK: return 27;
        case SM_CXSIZE: case SM_CYSIZE: case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
        case SM_CYSMCAPTION: return 15;
        case SM_CXSMSIZE: return 12;
        case SM_CYSMSIZE: return 15;
        case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
        case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
        case SM_CXMINIMIZED: return 160;
        case SM_CYMINIMIZED: return 24;
        case SM_CXMAXTRACK: return s.screenW + 12;
        case SM_CYMAXTRACK: return s.screenH + 12;
        // The work area plus a 4-pixel sizing frame on both sides, as GetMinMax computes it: a
        // work area 1920 wide gives 1928.
        case SM_CXMAXIMIZED: return wa.right - wa.left + 8;
        case SM_CYMAXIMIZED: return wa.bottom - wa.top + 8;
        case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
        case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
        case SM_SWAPBUTTON: case SM_DEBUG: case SM_CYKANJIWINDOW: case SM_MENUDROPALIGNMENT: return 0;
        default: return 0;
    }
}

// The type behind pvParam depends on the action: RECT, UINT, int, DWORD or BOOL. A null pointer
// fails without setting an error, while an unknown action sets ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID pvParam, UINT /*winIni*/) {
    switch (action) {
        case SPI_GETWORKAREA: {
            if (!pvParam) return FALSE;
            auto lk = Lock();
            *static_cast<RECT*>(pvParam) = S().workArea;
            return TRUE;
        }
        case SPI_SETWORKAREA: {
            if (!pvParam) return FALSE;
            SetWorkArea(*static_cast<const RECT*>(pvParam));
            return TRUE;
        }
        case SPI_GETWHEELSCROLLLINES:
            if (!pvParam) return FALSE;
            *static_cast<UINT*>(pvParam) = 3;
            return TRUE;
        case SPI_GETBORDER:
            if (!pvParam) return FALSE;
            *static_cast<int*>(pvParam) = 1;
            return TRUE;
        case SPI_GETKEYBOARDDELAY:
            if (!pvParam) return FALSE;
            *static_cast<int*>(pvParam) = 1;
            return TRUE;
        case SPI_GETKEYBOARDSPEED:
            if (!pvParam) return FALSE;
            *static_cast<DWORD*>(pvParam) = 31;
            return TRUE;
        case SPI_GETDRAGFULLWINDOWS:
            if (!pvParam) return FALSE;
            *static_cast<BOOL*>(pvParam) = TRUE;
            return TRUE;
        case SPI_GETMOUSEHOVERWIDTH:
        case SPI_GETMOUSEHOVERHEIGHT:
            if (!pvParam) return FALSE;
            *static_cast<UINT*>(pvParam) = 4;
            return TRUE;
        case SPI_GETMOUSEHOVERTIME:
            if (!pvParam) return FALSE;
            *static_cast<UINT*>(pvParam) = 400;
            return TRUE;
        default:
            (void)uiParam;
            SetError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Clipboard

BOOL OpenClipboard(HWND owner) {
    auto lk = Lock();
    auto& s = S();
    DWORD me = CurrentThread();
    // Thread id 0 means closed. The thread that has it open may open it again, which only replaces
    // the owner; no nesting is counted, so one CloseClipboard ends it.
    if (s.clipboardOpenThread && s.clipboardOpenThread != me) {
        SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.clipboardOpenThread = me;
    s.clipboardOwner = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    auto lk = Lock();
    auto& s = S();
    if (s.clipboardOpenThread != CurrentThread()) {
        SetError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    s.clipboardOpenThread = 0;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto lk = Lock();
    auto& s = S();
    if (s.clipboardOpenThread != CurrentThread()) {
        SetError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    s.clipboard.clear();
    // The flag tells "no text" from "empty text": after SetClipboardText(nullptr) the string is
    // empty too, yet HasClipboardText answers TRUE.
    s.clipboardHasText = false;
    return TRUE;
}

BOOL SetClipboardText(const char* text) {
    auto lk = Lock();
    auto& s = S();
    // Works with or without OpenClipboard, but not while another thread holds it open.
    if (s.clipboardOpenThread && s.clipboardOpenThread != CurrentThread()) {
        SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.clipboard = text ? text : "";
    s.clipboardHasText = true;
    return TRUE;
}

std::string GetClipboardText() {
    auto lk = Lock();
    return S().clipboardHasText ? S().clipboard : std::string();
}

BOOL HasClipboardText() {
    auto lk = Lock();
    return S().clipboardHasText ? TRUE : FALSE;
}
