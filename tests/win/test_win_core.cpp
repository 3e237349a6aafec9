/*
 * Exercises the Win32-style window layer of the platform library: class registration, window
 * creation and destruction, text, message queues, sends between threads, timers, module handles
 * and the tick count. Many tests make windows whose procedure is RecordProc or passes messages on
 * to it, then compare the log with an expected sequence; others bring a procedure of their own and
 * look at what it stored or returned. Where a worker sends to a window of the main thread, the
 * main thread has to run a message loop until the worker is done. Timer tests move the manual
 * clock and drain the queue to see what became due.
 */
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "WinTestUtil.h"

using namespace wintest;

namespace {

using Steps_ = std::vector<Step>;

TEST_F(WinTest, CreationSendsTheCreationMessagesWithTheCreateRecord) {
    static CREATESTRUCT seen;
    static int param = 42;
    struct P {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            // lParam points at the creator's record, which is valid only while the message is
            // handled, so it is copied. RecordProc then logs the message as usual.
            if (m == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCT*>(l);
            return RecordProc(h, m, w, l);
        }
    };
    WNDCLASS wc;
    wc.lpfnWndProc = P::Proc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "TalvenorCreateProbe";
    ASSERT_NE(RegisterClass(&wc), 0);
    // With noise recorded too, the exact comparison below also shows that creation sends no paint
    // or style messages.
    RecordNoise() = true;
    HWND h = CreateWindowEx(WS_EX_TOOLWINDOW, "talvenorcreateprobe", "标题", WS_POPUP, 10, 20, 300, 200, 0, 0,
                            ThisModuleHandle(), &param);
    ASSERT_NE(h, 0u);
    // This window doesn't come from Make, so its name and its place on the clean-up list are set
    // by hand; Steps would skip it otherwise.
    names_[h] = "w";
    created_.push_back(h);
    EXPECT_EQ(Steps(), (Steps_{{"w", WM_NCCREATE}, {"w", WM_NCCALCSIZE}, {"w", WM_CREATE}, {"w", WM_SIZE}, {"w", WM_MOVE}}));
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ(seen.x, 10);
    EXPECT_EQ(seen.y, 20);
    EXPECT_EQ(seen.cx, 300);
    EXPECT_EQ(seen.cy, 200);
    EXPECT_EQ(static_cast<DWORD>(seen.style), WS_POPUP);
    EXPECT_EQ(seen.dwExStyle, WS_EX_TOOLWINDOW);
    EXPECT_STREQ(seen.lpszName, "标题");
    auto sizes = Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(300, 200));
    char buf[64];
    // Lengths count UTF-8 bytes without the terminator: two characters of three bytes each give 6.
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), static_cast<int>(strlen("标题")));
    EXPECT_STREQ(buf, "标题");
    EXPECT_EQ(GetClassName(h, buf, sizeof buf), 19);
    EXPECT_STREQ(buf, "TalvenorCreateProbe");
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClass("TalvenorCreateProbe", ThisModuleHandle()));
}

TEST_F(WinTest, CreationFailsCleanlyWhenTheProcedureRefuses) {
    struct P {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            RecordProc(h, m, w, l);
            // Returning -1 from WM_CREATE makes CreateWindowEx give up the window and return 0.
            return m == WM_CREATE ? -1 : DefWindowProc(h, m, w, l);
        }
    };
    WNDCLASS wc;
    wc.lpfnWndProc = P::Proc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "TalvenorRefuses";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(CreateWindowEx(0, "TalvenorRefuses", "", WS_POPUP, 0, 0, 10, 10, 0, 0, ThisModuleHandle(), nullptr), 0u);
    ASSERT_FALSE(Log().empty());
    // The caller gets no handle from a failed creation, so the log is where the test finds the one
    // the window had. The last entry shows that the window was taken down as far as WM_NCDESTROY.
    HWND gone = Log().front().hwnd;
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(Log().back().msg, static_cast<UINT>(WM_NCDESTROY));
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_TRUE(UnregisterClass("TalvenorRefuses", ThisModuleHandle()));
}

// WM_DESTROY goes from parent to child while the children still exist; WM_NCDESTROY comes back
// from child to parent, so a window gets its last message after its descendants have had theirs.
// Here p holds a and b, and a holds a1.
TEST_F(WinTest, DestructionReachesChildrenParentFirstThenNcDestroyChildrenFirst) {
    HWND p = Make("p", WS_POPUP, 0, 0, 100, 100);
    HWND a = Make("a", WS_CHILD, 0, 0, 10, 10, p);
    HWND b = Make("b", WS_CHILD, 10, 0, 10, 10, p);
    HWND a1 = Make("a1", WS_CHILD, 0, 0, 5, 5, a);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(p));
    // Children are listed topmost first: b was created last and sits above a.
    EXPECT_EQ(Steps(), (Steps_{{"p", WM_DESTROY},
                               {"b", WM_DESTROY},
                               {"a", WM_DESTROY},
                               {"a1", WM_DESTROY},
                               {"a1", WM_NCDESTROY},
                               {"a", WM_NCDESTROY},
                               {"b", WM_NCDESTROY},
                               {"p", WM_NCDESTROY}}));
    for (HWND h : {p, a, b, a1}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(p));
}

TEST_F(WinTest, DestroyingAVisibleWindowHidesItFirstAndDestroysOwnedWindows) {
    HWND owner = Make("owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // For a popup the parent argument names the owner: the window isn't a child, yet it is
    // destroyed with its owner.
    HWND owned = Make("owned", WS_POPUP, 10, 10, 50, 50, owner);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    Log().clear();
    DestroyWindow(owner);
    auto st = Steps();
    ASSERT_GE(st.size(), 4u);
    EXPECT_EQ(st[0], (Step{"owner", WM_WINDOWPOSCHANGING}));
    EXPECT_EQ(st[1], (Step{"owner", WM_WINDOWPOSCHANGED}));
    EXPECT_FALSE(IsWindow(owned));
    // The owned window goes before the owner's own WM_DESTROY.
    auto pos = [&](Step s) { return std::find(st.begin(), st.end(), s) - st.begin(); };
    // An absent step gets st.size() as its position, so a missing message of the owned window
    // can't count as earlier.
    EXPECT_LT(pos({"owned", WM_NCDESTROY}), pos({"owner", WM_DESTROY}));
}

TEST_F(WinTest, HandlesAreNeverReusedAndFindWindowMatchesClassAndTitle) {
    HWND a = Make("Alpha", WS_POPUP, 0, 0, 1, 1);
    DestroyWindow(a);
    HWND b = Make("Beta", WS_POPUP, 0, 0, 1, 1);
    // The new handle is higher than the destroyed one, so the stale handle doesn't come to mean
    // another window.
    EXPECT_GT(b, a);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(FindWindow("TALVENORTESTWINDOW", "Beta"), b);
    EXPECT_EQ(FindWindow(nullptr, "Beta"), b);
    EXPECT_EQ(FindWindow(kClass, "Alpha"), 0u);
    EXPECT_EQ(FindWindow("Nope", nullptr), 0u);
    // Message-only windows are not top-level windows.
    HWND m = CreateWindowEx(0, kClass, "Hidden", 0, 0, 0, 0, 0, HWND_MESSAGE, 0, ThisModuleHandle(), nullptr);
    created_.push_back(m);
    EXPECT_EQ(FindWindow(nullptr, "Hidden"), 0u);
    EXPECT_EQ(FindWindowEx(HWND_MESSAGE, 0, nullptr, "Hidden"), m);
    // Child windows are found under their parent only.
    HWND c = Make("Kid", WS_CHILD, 0, 0, 1, 1, b);
    EXPECT_EQ(FindWindow(nullptr, "Kid"), 0u);
    EXPECT_EQ(FindWindowEx(b, 0, kClass, "Kid"), c);
}

TEST_F(WinTest, GlobalClassIsFoundFromAnyModuleWithItsPointerSizedValueIntact) {
    // The class serves here as a named slot for a pointer: lpfnWndProc holds the address of a
    // table, not of a function. No window may be made of it, since its procedure would be data.
    static void* entryTable[2] = {reinterpret_cast<void*>(0x1234), nullptr};
    // Wider than 32 bits, so a handle cut to 32 bits on the way would fail the comparison below.
    const HINSTANCE host = 0x7F0000001000;  // another module's handle
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = reinterpret_cast<WNDPROC>(&entryTable);
    wc.hInstance = host;
    wc.lpszClassName = "_com.kalvorn.servcie.servicelibraryclass";
    ASSERT_NE(RegisterClass(&wc), 0);
    WNDCLASS got;
    ASSERT_TRUE(GetClassInfo(ThisModuleHandle(), "_com.kalvorn.servcie.servicelibraryclass", &got));
    EXPECT_EQ(reinterpret_cast<void*>(got.lpfnWndProc), static_cast<void*>(&entryTable));
    EXPECT_EQ(static_cast<void**>(reinterpret_cast<void*>(got.lpfnWndProc))[0], reinterpret_cast<void*>(0x1234));
    WNDCLASSEX gotEx;
    // Instance 0 and a different case still find the class, and the record gives the registering
    // module's handle, not the caller's.
    ASSERT_TRUE(GetClassInfoEx(0, "_COM.KALVORN.SERVCIE.SERVICELIBRARYCLASS", &gotEx));
    EXPECT_EQ(gotEx.hInstance, host);
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // A class of one module is invisible to another.
    WNDCLASS local;
    local.lpfnWndProc = RecordProc;
    local.hInstance = host;
    local.lpszClassName = "TalvenorHostLocal";
    ASSERT_NE(RegisterClass(&local), 0);
    EXPECT_FALSE(GetClassInfo(ThisModuleHandle(), "TalvenorHostLocal", &got));
    EXPECT_TRUE(GetClassInfo(host, "TalvenorHostLocal", &got));
    EXPECT_TRUE(UnregisterClass("TalvenorHostLocal", host));
    EXPECT_TRUE(UnregisterClass("_com.kalvorn.servcie.servicelibraryclass", host));
    EXPECT_FALSE(GetClassInfo(ThisModuleHandle(), "_com.kalvorn.servcie.servicelibraryclass", &got));
}

TEST_F(WinTest, UnregisterRefusesWhileWindowsOfTheClassExist) {
    WNDCLASS wc;
    wc.lpfnWndProc = RecordProc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "TalvenorBusy";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND h = Make("x", WS_POPUP, 0, 0, 1, 1, 0, 0, "TalvenorBusy");
    EXPECT_FALSE(UnregisterClass("TalvenorBusy", ThisModuleHandle()));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClass("TalvenorBusy", ThisModuleHandle()));
}

// A window procedure has no parameter for context of its own, so SubclassProc finds the procedure
// it replaced in this global.
WNDPROC gOldProc = nullptr;
LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 5) return 500 + CallWindowProc(gOldProc, h, m, w, l);
    return CallWindowProc(gOldProc, h, m, w, l);
}

TEST_F(WinTest, SubclassingReplacesTheProcedureAndChainsToTheOldOne) {
    HWND h = Make("w", WS_POPUP, 0, 0, 10, 10);
    Answers()[{h, WM_USER + 5}] = 7;
    gOldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    EXPECT_EQ(gOldProc, RecordProc);
    // The old procedure finds 7 in Answers and the new one adds 500, so 507 shows that both ran.
    EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 507);
    EXPECT_EQ(GetWindowLongPtr(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(SubclassProc));
    SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gOldProc));
    EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 7);
    EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 99), 0);
    EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 99);
}

TEST_F(WinTest, TextIsUtf8AndNeverCutInsideACharacter) {
    HWND h = Make("", WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(SetWindowText(h, "中文ab"));
    // Counted in bytes: two characters of three bytes and two of one make 8.
    EXPECT_EQ(GetWindowTextLength(h), 8);
    char buf[5];
    // Room for four bytes: one whole character (three bytes), not a piece of the second.
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "中");
    EXPECT_EQ(GetWindowText(h, buf, 1), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(WinTest, PostedMessagesComeInOrderAndQuitComesLast) {
    HWND h = Make("w", WS_POPUP, 0, 0, 10, 10);
    PostMessage(h, WM_USER + 1, 1, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 2, 2, 0);
    PostMessage(h, WM_USER + 3, 3, 0);
    // Quit doesn't wait in line: it is handed out once no posted message is left, so WM_USER + 4,
    // posted afterwards, still comes first.
    PostQuitMessage(7);
    PostMessage(h, WM_USER + 4, 4, 0);
    MSG m;
    // Looking does not take.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 1);
    // A filter skips to the first message in range.
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    std::vector<UINT> got;
    while (GetMessage(&m, 0, 0, 0)) {
        got.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 4}));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    // The message for the window went through its procedure; the thread message did not.
    std::vector<WPARAM> dispatched;
    for (auto& r : Log())
        if (r.msg > WM_USER) dispatched.push_back(r.wParam);
    // Message 3 was taken by PeekMessage and not dispatched, and message 2 names no window, which
    // leaves 1 and 4.
    EXPECT_EQ(dispatched, (std::vector<WPARAM>{1, 4}));
}

// The handler runs on the thread that owns the window, so the worker's SendMessage returns once
// the main thread's GetMessage loop has served it. Joining the worker without running that loop
// would leave both waiting.
TEST_F(WinTest, SendFromAWorkerWaitsForTheOwningThreadAndReturnsTheResult) {
    struct P {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            // Writes the id of the thread it runs on through l, which points at a local of the
            // waiting sender.
            if (m == WM_USER + 10) {
                *reinterpret_cast<DWORD*>(l) = GetCurrentThreadId();
                return static_cast<LRESULT>(w * 2);
            }
            if (m == WM_USER + 11) throw std::runtime_error("handler failed");
            return DefWindowProc(h, m, w, l);
        }
    };
    WNDCLASS wc;
    wc.lpfnWndProc = P::Proc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "TalvenorSendTarget";
    RegisterClass(&wc);
    HWND h = Make("main", WS_POPUP, 0, 0, 10, 10, 0, 0, "TalvenorSendTarget");
    DWORD mainId = GetCurrentThreadId();
    EXPECT_EQ(MainThreadID(), mainId);
    std::atomic<LRESULT> result{0};
    std::atomic<DWORD> ranOn{0};
    std::atomic<bool> threw{false};
    std::thread worker([&] {
        EXPECT_NE(GetCurrentThreadId(), mainId);
        DWORD tid = 0;
        result = SendMessage(h, WM_USER + 10, 21, reinterpret_cast<LPARAM>(&tid));
        ranOn = tid;
        try {
            SendMessage(h, WM_USER + 11, 0, 0);
        } catch (const std::runtime_error&) {
            threw = true;
        }
        // Ends the main loop, which would otherwise go on waiting in GetMessage after the worker
        // is done.
        PostThreadMessage(mainId, WM_USER + 99, 0, 0);
    });
    MSG m;
    while (GetMessage(&m, 0, 0, 0) && m.message != WM_USER + 99) DispatchMessage(&m);
    worker.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(ranOn.load(), mainId);
    // A failure in the handler is the sender's, not the receiving loop's.
    EXPECT_TRUE(threw.load());
    UnregisterClass("TalvenorSendTarget", ThisModuleHandle());
    DestroyWindow(h);
}

// The main thread waits in SendMessage for the worker, whose handler sends back to the main
// thread. A waiting sender must therefore serve sends that reach it: the inner one returns 5, the
// outer 100 + 5 = 105.
TEST_F(WinTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    HWND mainWnd = Make("main", WS_POPUP, 0, 0, 10, 10);
    Answers()[{mainWnd, WM_USER + 20}] = 5;
    // The procedure is a plain function and can't capture, so it reads the handle from a static.
    // Assigning it apart from the declaration sets it anew if the test runs again in the same
    // process.
    static HWND sMain;
    sMain = mainWnd;
    struct P {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            // The worker's window asks the main thread while the main thread waits for it.
            if (m == WM_USER + 21) return 100 + SendMessage(sMain, WM_USER + 20, 0, 0);
            return DefWindowProc(h, m, w, l);
        }
    };
    WNDCLASS wc;
    wc.lpfnWndProc = P::Proc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "TalvenorWorkerWindow";
    RegisterClass(&wc);
    std::atomic<HWND> workerWnd{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        workerWnd = CreateWindowEx(0, "TalvenorWorkerWindow", "", WS_POPUP, 0, 0, 1, 1, 0, 0, ThisModuleHandle(), nullptr);
        MSG m;
        while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
        // A window must be destroyed by the thread that created it, so the worker does this after
        // its loop has ended.
        DestroyWindow(workerWnd);
        stop = true;
    });
    while (!workerWnd.load()) std::this_thread::yield();
    EXPECT_EQ(SendMessage(workerWnd, WM_USER + 21, 0, 0), 105);
    EXPECT_EQ(GetWindowThreadProcessId(workerWnd, nullptr) == GetCurrentThreadId(), false);
    // Reaches the worker's queue through its window and makes its GetMessage return 0;
    // PostQuitMessage would act on the calling thread.
    PostMessage(workerWnd, WM_QUIT, 0, 0);
    worker.join();
    EXPECT_TRUE(stop.load());
    UnregisterClass("TalvenorWorkerWindow", ThisModuleHandle());
}

TEST_F(WinTest, CopyDataCarriesItsRecordAcrossThreads) {
    static ULONG_PTR code;
    static std::vector<char> bytes;
    static HWND sender;
    struct P {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_COPYDATA) {
                auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
                code = cds->dwData;
                const char* p = static_cast<const char*>(cds->lpData);
                // The record and its data belong to the sender and may be used only during the
                // message, so the bytes are copied.
                bytes.assign(p, p + cds->cbData);
                sender = static_cast<HWND>(w);
                return TRUE;
            }
            return DefWindowProc(h, m, w, l);
        }
    };
    WNDCLASS wc;
    wc.lpfnWndProc = P::Proc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "Tfrm_MainFrame";
    RegisterClass(&wc);
    HWND frame = Make("frame", WS_POPUP, 0, 0, 10, 10, 0, 0, "Tfrm_MainFrame");
    DWORD mainId = GetCurrentThreadId();
    std::atomic<LRESULT> r{0};
    std::thread worker([&] {
        HWND target = FindWindow("Tfrm_MainFrame", nullptr);
        std::string text = "ZDGX|123";
        COPYDATASTRUCT cds;
        cds.dwData = 1302;
        // Counts the terminator: eight characters plus one byte make 9, which the final comparison
        // checks with an explicit length.
        cds.cbData = static_cast<DWORD>(text.size() + 1);
        cds.lpData = text.data();
        r = SendMessage(target, WM_COPYDATA, 0x777, reinterpret_cast<LPARAM>(&cds));
        PostThreadMessage(mainId, WM_USER + 99, 0, 0);
    });
    MSG m;
    while (GetMessage(&m, 0, 0, 0) && m.message != WM_USER + 99) DispatchMessage(&m);
    worker.join();
    EXPECT_EQ(r.load(), TRUE);
    EXPECT_EQ(code, 1302u);
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), std::string("ZDGX|123\0", 9));
    EXPECT_EQ(sender, 0x777u);
    DestroyWindow(frame);
    UnregisterClass("Tfrm_MainFrame", ThisModuleHandle());
}

std::vector<std::pair<HWND, UINT_PTR>> gTimerCalls;
void TimerCallback(HWND h, UINT msg, UINT_PTR id, DWORD) {
    EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
    gTimerCalls.push_back({h, id});
}

TEST_F(WinTest, TimersFireInDueOrderOnTheManualClockAtMostOncePerTimer) {
    HWND h = Make("w", WS_POPUP, 0, 0, 10, 10);
    // Clears the log first, so each call reports just the ticks delivered by its own Drain, in
    // order.
    auto fired = [&] {
        Log().clear();
        Drain();
        std::vector<WPARAM> ids;
        for (auto& r : Of(WM_TIMER)) ids.push_back(r.wParam);
        return ids;
    };
    ASSERT_EQ(SetTimer(h, 1, 100, nullptr), 1u);
    ASSERT_EQ(SetTimer(h, 2, 30, nullptr), 2u);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{}));
    Clock::Advance(29);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{}));
    Clock::Advance(1);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{2}));
    Clock::Advance(70);  // timer 2 became due at 60, timer 1 at 100
    EXPECT_EQ(fired(), (std::vector<WPARAM>{2, 1}));
    Clock::Advance(300);  // three periods of timer 1 still make one message each
    EXPECT_EQ(fired(), (std::vector<WPARAM>{2, 1}));
    EXPECT_TRUE(KillTimer(h, 2));
    Clock::Advance(100);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{1}));
    // A pending tick of a killed timer is not delivered.
    Clock::Advance(100);
    KillTimer(h, 1);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{}));
    EXPECT_FALSE(KillTimer(h, 1));
    // An elapse below the minimum is raised to it.
    SetTimer(h, 3, 1, nullptr);
    Clock::Advance(1);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{}));
    Clock::Advance(USER_TIMER_MINIMUM - 1);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{3}));
    // Setting a timer again restarts it.
    Clock::Advance(5);
    // The new period of 10 runs from here. After 5 more the old schedule would have fired, but the
    // new one is only half way; another 5 complete it.
    SetTimer(h, 3, 10, nullptr);
    Clock::Advance(5);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{}));
    Clock::Advance(5);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{3}));
    KillTimer(h, 3);
}

TEST_F(WinTest, TimerProceduresRunForWindowAndThreadTimers) {
    gTimerCalls.clear();
    HWND h = Make("w", WS_POPUP, 0, 0, 10, 10);
    SetTimer(h, 9, 50, TimerCallback);
    // Without a window the system picks the timer's id, so the returned value is what the callback
    // receives and KillTimer needs.
    UINT_PTR tid = SetTimer(0, 0, 20, TimerCallback);
    ASSERT_NE(tid, 0u);
    Clock::Advance(50);
    Drain();
    // In due order: the thread timer at 20, the window's at 50. The thread timer's second period
    // ended at 40, but it still fires once.
    EXPECT_EQ(gTimerCalls, (std::vector<std::pair<HWND, UINT_PTR>>{{0, tid}, {h, 9}}));
    // The window procedure is bypassed when a timer has its own procedure.
    EXPECT_TRUE(Of(WM_TIMER).empty());
    EXPECT_TRUE(KillTimer(0, tid));
    // Destroying the window ends its timers.
    DestroyWindow(h);
    Clock::Advance(100);
    gTimerCalls.clear();
    Drain();
    EXPECT_TRUE(gTimerCalls.empty());
}

// Its address lies in the test executable, which lets HInstanceOf find that module.
int gAnchor = 0;

TEST_F(WinTest, ModuleHandlesAndFileNames) {
    HMODULE exe = GetModuleHandle(nullptr);
    EXPECT_EQ(exe, HInstanceOf(&gAnchor));
    EXPECT_EQ(exe, ThisModuleHandle());
    char buf[MAX_PATH];
    ASSERT_GT(GetModuleFileName(exe, buf, MAX_PATH), 0u);
    EXPECT_NE(strstr(buf, "test_win"), nullptr) << buf;
    HINSTANCE lib = HInstanceOf(reinterpret_cast<const void*>(&SendMessage));
    ASSERT_NE(lib, 0u);
    EXPECT_NE(lib, exe);
    ASSERT_GT(GetModuleFileName(lib, buf, MAX_PATH), 0u);
    EXPECT_EQ(buf[0], '/');
    EXPECT_NE(strstr(buf, "libplatform"), nullptr) << buf;
    // The full file name and the bare name without prefix and extension lead to the same handle.
    EXPECT_EQ(GetModuleHandle("libplatform.so"), lib);
    EXPECT_EQ(GetModuleHandle("platform"), lib);
    // A short buffer gets a terminated prefix.
    char tiny[4];
    // On truncation the return value is the buffer size, not the text length: 4 for three
    // characters and a terminator.
    EXPECT_EQ(GetModuleFileName(lib, tiny, sizeof tiny), 4u);
    EXPECT_EQ(strlen(tiny), 3u);
    EXPECT_EQ(GetModuleFileName(0x10, buf, MAX_PATH), 0u);
}

TEST_F(WinTest, TickCountFollowsTheProcessClock) {
    // Replaces the manual start made in SetUp: time stands at 5000, and 250 more make 5250.
    Clock::UseManual(5000);
    EXPECT_EQ(GetTickCount(), 5000u);
    Clock::Advance(250);
    EXPECT_EQ(GetTickCount64(), 5250u);
}

}  // namespace
