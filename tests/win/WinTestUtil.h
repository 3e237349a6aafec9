// Message recording for the window-system tests: windows of the test class log the
// messages they receive; a test compares the log with the expected sequence.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Input.h"
#include "TestKit.h"
#include "Windows.h"

namespace wintest {

// lParam is kept as a bare number: where a message passes a pointer, what it points at may be gone
// once the message is handled.
struct Rec {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// The static of an inline function is one object for the whole program, so test files and
// RecordProc share this log. It has no lock: record and read on one thread.
inline std::vector<Rec>& Log() {
    static std::vector<Rec> log;
    return log;
}

// Messages too frequent to be worth recording unless a test asks for them.
inline bool& RecordNoise() {
    static bool v = false;
    return v;
}

inline bool IsNoise(UINT m) {
    return m == WM_NCHITTEST || m == WM_SETCURSOR || m == WM_GETTEXT || m == WM_GETTEXTLENGTH || m == WM_GETMINMAXINFO ||
           m == WM_NCPAINT || m == WM_PAINT || m == WM_ERASEBKGND || m == WM_SYNCPAINT || m == WM_STYLECHANGING ||
           m == WM_STYLECHANGED || m == WM_PARENTNOTIFY || m == WM_CANCELMODE;
}

// Per-window overrides of the answer to one message.
inline std::map<std::pair<HWND, UINT>, LRESULT>& Answers() {
    static std::map<std::pair<HWND, UINT>, LRESULT> a;
    return a;
}

// Logs before answering, so messages that DefWindowProc sends while handling this one come later
// in the log. An entry in Answers is returned as it is and DefWindowProc is not called, so the
// default effect of that message doesn't happen.
inline LRESULT RecordProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (RecordNoise() || !IsNoise(m)) Log().push_back(Rec{h, m, w, l});
    auto it = Answers().find({h, m});
    if (it != Answers().end()) return it->second;
    return DefWindowProc(h, m, w, l);
}

inline RECT WinRect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
}

inline RECT CliRect(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    return r;
}

constexpr const char* kClass = "TalvenorTestWindow";
constexpr const char* kDblClass = "TalvenorTestDblWindow";

inline void RegisterTestClasses() {
    // Runs once per process, however many tests call it; registering the same names again would
    // fail.
    static bool done = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = RecordProc;
        wc.hInstance = ThisModuleHandle();
        wc.lpszClassName = kClass;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        RegisterClass(&wc);
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = kDblClass;
        RegisterClass(&wc);
        return true;
    }();
    (void)done;
}

// Messages of the log as (window name, message) pairs, for readable comparisons.
struct Step {
    std::string window;
    UINT msg;
    friend bool operator==(const Step&, const Step&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Step& s) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%04X", s.msg);
    return os << s.window << ":" << buf;
}

class WinTest : public ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        RegisterTestClasses();
        Log().clear();
        Answers().clear();
        RecordNoise() = false;
        SetScreenSize(1280, 800);
    }
    void TearDown() override {
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            if (IsWindow(*it)) DestroyWindow(*it);
        ReleaseCapture();
        Drain();
        // Leave no input or key state behind for the next test.
        for (UINT vk : {VK_LBUTTON, VK_RBUTTON, VK_SHIFT, VK_CONTROL, VK_MENU})
            if (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) {
                if (vk == VK_LBUTTON) InjectMouseUp(-5000, -5000);
                else if (vk == VK_RBUTTON) InjectMouseUp(-5000, -5000, MouseButton::Right);
                else InjectKeyUp(vk);
            }
        Drain();
        Answers().clear();
        Log().clear();
        ClockTest::TearDown();
    }

    HWND Make(const std::string& name, DWORD style, int x, int y, int w, int h, HWND parent = 0, DWORD ex = 0,
              const char* cls = kClass) {
        HWND hw = CreateWindowEx(ex, cls, name.c_str(), style, x, y, w, h, parent, 0, ThisModuleHandle(), nullptr);
        // EXPECT, not ASSERT: Google Test's fatal assertions need a function that returns void.
        EXPECT_NE(hw, 0u) << name;
        names_[hw] = name;
        created_.push_back(hw);
        return hw;
    }

    static void Drain() { DrainMessages(); }

    // Handles get their names when the log is read, not when a message is recorded. Make can thus
    // store a name after CreateWindowEx returns and the creation messages still show it. Windows
    // without a name are left out, or shown as "?" when onlyKnown is false.
    std::vector<Step> Steps(bool onlyKnown = true) const {
        std::vector<Step> out;
        for (auto& r : Log()) {
            auto it = names_.find(r.hwnd);
            if (it == names_.end() && onlyKnown) continue;
            out.push_back(Step{it == names_.end() ? "?" : it->second, r.msg});
        }
        return out;
    }

    std::vector<Rec> Of(UINT msg) const {
        std::vector<Rec> out;
        for (auto& r : Log())
            if (r.msg == msg) out.push_back(r);
        return out;
    }

    std::map<HWND, std::string> names_;
    std::vector<HWND> created_;
};

}  // namespace wintest
