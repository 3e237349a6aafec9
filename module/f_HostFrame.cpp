/*
 * Finds the host main window afresh for each call and sends to it synchronously. Notifications,
 * copied text and main-thread calls all depend on that lookup.
 */
#include "f_HostFrame.h"

#include <vector>

#include "Forms.h"
#include "ModuleLib.h"
#include "Windows.h"

HWND MainFrameWindow() {
    HWND Wnd = GetMainFrameHandle();
    if (Wnd == 0) Wnd = FindWindow(MainFrameClassName, nullptr);
    return Wnd;
}

void NotifyMainFrame(UINT Msg) {
    if (HWND Wnd = MainFrameWindow()) SendMessage(Wnd, Msg, 0, 0);
}

Integer SendToMainFrame(UINT Msg, WPARAM WParam, LPARAM LParam) {
    HWND Wnd = MainFrameWindow();
    if (Wnd == 0) return -1;
    return static_cast<Integer>(SendMessage(Wnd, Msg, WParam, LParam));
}

void SendCopyDataToMainFrame(Integer Code, const String& Text) {
    std::vector<char> Data(Text.begin(), Text.end());
    Data.push_back('\0');
    HWND Wnd = MainFrameWindow();
    if (Wnd == 0) return;
    COPYDATASTRUCT Record;
    // Going through uint32_t keeps a negative Code from being sign-extended into the upper half of
    // a 64-bit dwData.
    Record.dwData = static_cast<ULONG_PTR>(static_cast<uint32_t>(Code));
    Record.cbData = static_cast<DWORD>(Data.size());
    Record.lpData = Data.data();
    WPARAM App = Application ? static_cast<WPARAM>(Application->GetHandle()) : 0;
    // Record and Data are locals, so this must stay a waiting send; a posted message would leave
    // the receiver with dangling pointers.
    SendMessage(Wnd, WM_COPYDATA, App, reinterpret_cast<LPARAM>(&Record));
}

Integer RunInMainThread(TMainThreadProc Proc, void* Args) {
    return SendToMainFrame(WM_RUNINMAINTHREAD, reinterpret_cast<WPARAM>(Proc), reinterpret_cast<LPARAM>(Args));
}
