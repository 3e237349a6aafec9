// Host frame glue: the main window, the copy-data record, the hand-over to the main
// thread, and which sub-application the module belongs to.
#include <thread>
#include <vector>

#include "ModuleFixture.h"
#include "Windows.h"
#include "f_HostContext.h"
#include "f_HostFrame.h"

namespace {

// Checks how the module reaches the host's main window and what it reads from the host library.
// The fixture creates a real window of the main window's class on the test's thread, and its
// procedure notes copy-data and help messages in Received and runs procedures handed over from
// other threads. Tests that need no window use NoHostTest directly and see the results for a
// missing main window or an unset host. The last two fill the library step by step and compare the
// answers.
constexpr UINT WM_TEST_DONE = 0x0400 + 77;

// The copy-data branch fills the code, the length, the bytes and the WParam, while the help branch
// fills Wnd. A field that a branch does not fill keeps its zero.
struct TReceived {
    HWND Wnd = 0;
    UINT Msg = 0;
    WPARAM WParam = 0;
    ULONG_PTR Code = 0;
    DWORD Length = 0;
    std::vector<char> Bytes;
    DWORD Thread = 0;
};
// Global because a window procedure is a plain function that cannot reach the fixture. SetUp
// empties it.
std::vector<TReceived> Received;

LRESULT MainFrameProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_COPYDATA) {
        auto* Cd = reinterpret_cast<COPYDATASTRUCT*>(LParam);
        TReceived R;
        R.Msg = Msg;
        R.WParam = WParam;
        R.Code = Cd->dwData;
        R.Length = Cd->cbData;
        const char* P = static_cast<const char*>(Cd->lpData);
        // Copied, because the sender's buffer is only valid while the message is being handled.
        // The length comes from the record, so the terminating zero is included.
        R.Bytes.assign(P, P + Cd->cbData);
        Received.push_back(R);
        return 1;
    }
    if (Msg == WM_RUNINMAINTHREAD) {
        auto Proc = reinterpret_cast<TMainThreadProc>(WParam);
        // A message sent from another thread is handled on the thread that owns the window, so the
        // procedure runs there. Its result travels back as the result of the send.
        return Proc(reinterpret_cast<void*>(LParam));
    }
    if (Msg == WM_SHOWHELP) {
        TReceived R;
        R.Wnd = Wnd;
        R.Msg = Msg;
        Received.push_back(R);
        return 0;
    }
    return DefWindowProc(Wnd, Msg, WParam, LParam);
}

// A window of class "Tfrm_MainFrame" on the test's thread, gone with the fixture.
class FrameTest : public NoHostTest {
protected:
    void SetUp() override {
        NoHostTest::SetUp();
        Received.clear();
        WNDCLASS Wc{};
        Wc.lpfnWndProc = &MainFrameProc;
        Wc.hInstance = ThisModuleHandle();
        Wc.lpszClassName = MainFrameClassName;
        // The class must exist before the window can be created, and its name is what the module's
        // search for the main window goes by.
        RegisterClass(&Wc);
        Frame = CreateWindowEx(0, MainFrameClassName, "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                               ThisModuleHandle(), nullptr);
        ASSERT_NE(Frame, 0u);
    }
    void TearDown() override {
        // The window has to go first, since a class cannot be unregistered while a window of it
        // exists.
        DestroyWindow(Frame);
        UnregisterClass(MainFrameClassName, ThisModuleHandle());
        NoHostTest::TearDown();
    }
    HWND Frame = 0;
};

TEST_F(FrameTest, CopyDataCarriesTheCodeTheTextAndItsTerminator) {
    // The application's handle is sent along as the WParam. It is set back to 0 after the sends so
    // that later tests do not see it.
    Application->SetHandle(0x4242);
    SendCopyDataToMainFrame(CD_PAGESTATE, "");
    SendCopyDataToMainFrame(CD_PAGEDESTROYED, "F001|123");
    Application->SetHandle(0);
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[0].Code, 1329u);
    EXPECT_EQ(Received[0].Length, 1u);  // the terminating zero alone
    EXPECT_EQ(Received[0].Bytes, std::vector<char>{'\0'});
    EXPECT_EQ(Received[0].WParam, 0x4242u);
    EXPECT_EQ(Received[1].Code, 1302u);
    // Eight characters and the terminating zero make nine, so the bytes can be read as a C string
    // in the next check.
    EXPECT_EQ(Received[1].Length, 9u);
    EXPECT_EQ(String(Received[1].Bytes.data()), "F001|123");
}

TEST_F(FrameTest, TheHostLibrarysHandleIsPreferredToTheClassSearch) {
    // With two windows of the same class, the class name alone cannot tell which is meant; the
    // handle set in the library must decide.
    HWND Other = CreateWindowEx(0, MainFrameClassName, "other", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0,
                                ThisModuleHandle(), nullptr);
    ASSERT_NE(Other, 0u);
    ModuleLibHost::SetMainFrameHandle(Frame);
    EXPECT_EQ(MainFrameWindow(), Frame);
    NotifyMainFrame(WM_SHOWHELP);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0].Msg, WM_SHOWHELP);
    EXPECT_EQ(Received[0].Wnd, Frame);
    DestroyWindow(Other);
}

TEST_F(NoHostTest, WithoutAMainWindowNothingIsSentAndSendsGiveMinusOne) {
    // States the precondition: no main window may be left over from another test, or the results
    // below would mean nothing.
    ASSERT_EQ(MainFrameWindow(), 0u);
    EXPECT_EQ(SendToMainFrame(WM_SHOWHELP, 0, 0), -1);
    bool Ran = false;
    auto Proc = [](void* Flag) -> Integer {
        *static_cast<bool*>(Flag) = true;
        // Differs from -1, so a procedure that was run after all would show in the result as well
        // as in the flag.
        return 5;
    };
    EXPECT_EQ(RunInMainThread(Proc, &Ran), -1);
    EXPECT_FALSE(Ran);
    // These two give no result to check. They only have to return when there is no window to
    // receive anything.
    NotifyMainFrame(WM_SHOWHELP);
    SendCopyDataToMainFrame(CD_PAGESTATE, "max");
}

// Lives on the main thread's stack while the worker passes its address. The worker waits in the
// send until the procedure is done, and the test joins it before leaving.
struct TArgs {
    DWORD RanOn = 0;
    int Input = 0;
};

TEST_F(FrameTest, RunInMainThreadRunsTheProcedureOnTheMainThreadAndReturnsItsResult) {
    TArgs Args;
    Args.Input = 20;
    Integer Result = 0;
    DWORD Main = GetCurrentThreadId();
    HWND Wnd = Frame;
    std::thread Worker([&] {
        Result = RunInMainThread(
            [](void* P) -> Integer {
                auto* A = static_cast<TArgs*>(P);
                A->RanOn = GetCurrentThreadId();
                return A->Input * 2 + 1;
            },
            &Args);
        // Posted only after RunInMainThread has returned, so the loop below cannot stop before the
        // procedure has run and Result is set.
        PostMessage(Wnd, WM_TEST_DONE, 0, 0);
    });
    // The main thread's message loop handles the waiting send.
    MSG Msg;
    // GetMessage itself delivers messages sent from other threads while it waits. Without this
    // loop the worker's send would wait forever, and so would the join.
    while (GetMessage(&Msg, 0, 0, 0) > 0) {
        if (Msg.message == WM_TEST_DONE) break;
        DispatchMessage(&Msg);
    }
    Worker.join();
    // 20 * 2 + 1 gives 41, calculated on the main thread and returned to the worker.
    EXPECT_EQ(Result, 41);
    EXPECT_EQ(Args.RanOn, Main);
}

// ---------------------------------------------------------------------------

TEST_F(NoHostTest, SubApplicationOfTheModulesOwnFileIsPreferred) {
    String File = ModuleFileName();
    ASSERT_FALSE(File.empty());
    EXPECT_EQ(File[0], '/');

    // Nothing known: empty code and path, no record, value 0.
    EXPECT_EQ(CurrentSubAppCode(), "");
    EXPECT_EQ(CurrentSubAppPath(), "");
    EXPECT_EQ(CurrentSubAppInfo(), nullptr);
    EXPECT_EQ(CurrentSubAppInfoValue(), 0);

    // With no record for the module's own file, the host's current code is the fallback.
    ModuleLibHost::SetCurSubAppCode("CURRENT");
    EXPECT_EQ(CurrentSubAppCode(), "CURRENT");
    // A code without a record of the host: no record, value 0.
    EXPECT_EQ(CurrentSubAppInfo(), nullptr);
    EXPECT_EQ(CurrentSubAppInfoValue(), 0);
    ModuleLibHost::SetSubAppPath("CURRENT", "/opt/current/");
    EXPECT_EQ(CurrentSubAppPath(), "/opt/current/");

    // From here on the record of the module's file wins, although CURRENT is still set. It carries
    // the value 0 on purpose: the 2056 expected below can only come from the record registered
    // under the code.
    ModuleLibHost::SetSubAppOfFile(File, ModuleLibHost::MakeSubAppRecord("ZDGX", 0));
    ModuleLibHost::SetSubAppPath("ZDGX", "/opt/zdgx/");
    ModuleLibHost::SetSubAppInfo("ZDGX", ModuleLibHost::MakeSubAppRecord("ZDGX", 2056));
    EXPECT_EQ(CurrentSubAppCode(), "ZDGX");
    EXPECT_EQ(CurrentSubAppPath(), "/opt/zdgx/");
    EXPECT_NE(CurrentSubAppInfo(), nullptr);
    EXPECT_EQ(CurrentSubAppInfoValue(), 2056);
}

// The one record both form bases copy: every field as the host says it, and an
// empty record when the host says nothing.
TEST_F(NoHostTest, HostContextIsCopiedAsTheHostSaysIt) {
    // Read before anything is set, so this is what a form gets from a silent host: zero handles,
    // empty texts and null pointers.
    THostContext Empty = LoadHostContext();
    EXPECT_EQ(Empty.AppHandle, 0u);
    EXPECT_EQ(Empty.FuncCode, "");
    EXPECT_EQ(Empty.SubAppInfo, nullptr);
    EXPECT_EQ(Empty.UserInfo, nullptr);

    // Only the addresses of these two matter; the context must hand back the same pointers.
    int User = 0, Company = 0;
    ModuleLibHost::SetAppHandle(0x301);
    ModuleLibHost::SetMainFrameHandle(0x302);
    ModuleLibHost::SetAppPath("/opt/tax/");
    ModuleLibHost::SetCurFuncCode("F0201");
    ModuleLibHost::SetCurSubAppCode("ZDGX");
    ModuleLibHost::SetSubAppPath("ZDGX", "/opt/zdgx/");
    ModuleLibHost::SetSubAppInfo("ZDGX", ModuleLibHost::MakeSubAppRecord("ZDGX", 77));
    ModuleLibHost::SetUserInfoVO(&User);
    ModuleLibHost::SetCompanyInfoVO(&Company);
    ModuleLibHost::SetCurParentForm(41);
    ModuleLibHost::SetMainFrameParentForm(42);
    ModuleLibHost::TSkin Skin;
    Skin.Scheme = "blue";
    ModuleLibHost::SetSkin(Skin);

    THostContext C = LoadHostContext();
    EXPECT_EQ(C.AppHandle, 0x301u);
    EXPECT_EQ(C.MainFrameHandle, 0x302u);
    EXPECT_EQ(C.AppPath, "/opt/tax/");
    EXPECT_EQ(C.FuncCode, "F0201");
    EXPECT_EQ(C.SubAppCode, "ZDGX");
    EXPECT_EQ(C.SubAppPath, "/opt/zdgx/");
    // The record is compared by pointer with what CurrentSubAppInfo gives, so both ways must lead
    // to the same record.
    EXPECT_EQ(C.SubAppInfo, CurrentSubAppInfo());
    EXPECT_EQ(C.SubAppInfoValue, 77);
    EXPECT_EQ(C.UserInfo, &User);
    EXPECT_EQ(C.CompanyInfo, &Company);
    EXPECT_EQ(C.CurParentForm, 41);
    EXPECT_EQ(C.MainFrameParentForm, 42);
    EXPECT_EQ(C.SkinScheme, "blue");
}

}  // namespace
