// Page base against the stand-in host's main window: help key, destruction notice,
// skin, page messages, and the hand-over of creation, modal showing and destruction
// from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Forms.h"
#include "HostFrameTest.h"
#include "MainFrame.h"
#include "ModuleLib.h"
#include "ModuleLibHost.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Windows.h"
#include "f_CustomFormEx.h"
#include "f_HostFrame.h"

namespace {

class CustomFormTest : public HostFrameTest {
protected:
    void PrepareHost() override { ModuleLibHost::SetCurFuncCode("F0101"); }
    static String Identity(TObject* Page) {
        return IntToStr(static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Page))));
    }
};

TEST_F(CustomFormTest, F1OnAChildSendsOneHelpMessage) {
    auto* Page = New<Tfrm_Custom>(Application);
    auto* Edit = New<TEdit>(Page);
    // Makes the edit a child window of the page, which is the route the key has to take upwards.
    Edit->SetParent(Page);
    // SendMessage returns only after the key is handled, so the count can be read at once.
    SendMessage(Edit->GetHandle(), WM_KEYDOWN, VK_F1, 0);
    EXPECT_EQ(Frame->GetHelpCount(), 1);
    SendMessage(Edit->GetHandle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(Frame->GetHelpCount(), 1);
    Page->Free();
}

// Counts the activations the page itself handles (focusing the page may bring more).
class TActivationCountingPage : public Tfrm_Custom {
public:
    using Tfrm_Custom::Tfrm_Custom;
    int Activations = 0;

protected:
    void WMActivate(TMessage& Message) override {
        ++Activations;
        Tfrm_Custom::WMActivate(Message);
    }
};

TEST_F(CustomFormTest, ActivationTellsTheMainWindow) {
    auto* Page = New<TActivationCountingPage>(Application);
    Page->HandleNeeded();
    // Creating the page may already have activated something, so only the difference from here on
    // counts.
    int Before = Frame->GetNcActivateCount();
    SendMessage(Page->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_GE(Page->Activations, 1);
    // The number of activations may vary, but each one the page handles must reach the main window
    // exactly once.
    EXPECT_EQ(Frame->GetNcActivateCount() - Before, Page->Activations);
    Page->Free();
}

TEST_F(CustomFormTest, DestroyNoticeTextLengthAndHostRecord) {
    // The last case has no function code, and the notice then starts with the separator: "|" and
    // the identity.
    struct TCase {
        const char* FuncCode;
        bool WithRecord;
    } Cases[] = {{"F0101", true}, {"F0101", false}, {"", false}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(String(C.FuncCode) + (C.WithRecord ? " with record" : " without record"));
        ModuleLibHost::SetCurFuncCode(C.FuncCode);
        size_t Before = Notices(CD_PAGEDESTROYED).size();
        auto* Page = New<Tfrm_Custom>(Application);
        // Filled with a pattern so that a change to any byte looked at below stands out. The block
        // has to outlive the page, which writes to it while being destroyed.
        std::vector<uint8_t> Record(512, 0x5A);
        if (C.WithRecord) SendMessage(Page->GetHandle(), WM_SETPAGEINFO, 0, reinterpret_cast<LPARAM>(Record.data()));
        String Expected = String(C.FuncCode) + "|" + Identity(Page);
        Page->Free();
        auto After = Notices(CD_PAGEDESTROYED);
        // Has to be an ASSERT, because After.back() needs at least one entry.
        ASSERT_EQ(After.size(), Before + 1);
        EXPECT_EQ(After.back().Text, Expected);
        // The length counts the terminating zero as well.
        EXPECT_EQ(After.back().Length, Expected.size() + 1);
        // With a record, byte 432 is cleared and its neighbours keep the pattern, so exactly one
        // byte is written there. Without one the block stays untouched.
        EXPECT_EQ(Record[432], C.WithRecord ? 0 : 0x5A);
        EXPECT_EQ(Record[431], 0x5A);
        EXPECT_EQ(Record[433], 0x5A);
    }
}

TEST_F(CustomFormTest, SkinChangedReappliesTheSkin) {
    auto* Page = New<Tfrm_CustomEx>(Application);
    Page->HandleNeeded();
    // A new page is skinned once while it is being made; the change below brings the count to 2.
    EXPECT_EQ(ModuleLibHost::SkinnedForms().size(), 1u);
    ModuleLibHost::TSkin Skin;
    Skin.ModuleBackColor = 0x102030;
    Skin.ModuleToolBarColor = 0x405060;
    Skin.SysFontColor = 0x0000FF;
    Skin.FontSize = 11;
    ModuleLibHost::SetSkin(Skin);
    Frame->SkinChanged();
    EXPECT_EQ(Page->GetColor(), 0x102030);
    EXPECT_EQ(Page->ModuleToolbar->GetColor(), 0x405060);
    EXPECT_EQ(Page->pnlToolResize->GetColor(), 0x405060);
    EXPECT_EQ(Page->GetFont()->GetColor(), 0x0000FF);
    EXPECT_EQ(Page->GetFont()->GetSize(), 11);
    EXPECT_EQ(ModuleLibHost::SkinnedForms().size(), 2u);
    Page->Free();
}

TEST_F(CustomFormTest, CloseButtonSendsResetFirstOnlyWhenMaximised) {
    for (bool Maximised : {true, false}) {
        SCOPED_TRACE(Maximised ? "maximised" : "normal");
        // The main window's log carries on over both rounds, so each round reads only from this
        // index.
        size_t Before = Frame->GetCopyData().size();
        auto* Page = New<Tfrm_CustomEx>(Application);
        EXPECT_EQ(Page->GetPageState(), 1);
        if (Maximised) {
            Page->spToolPageMax->Click();
            EXPECT_EQ(Page->GetPageState(), 2);
            EXPECT_TRUE(Page->spToolPageForm->GetVisible());
            EXPECT_FALSE(Page->spToolPageMax->GetVisible());
        }
        Page->spToolPageClose->Click();
        Application->ProcessMessages();  // the page frees itself
        bool Alive = false;
        // Compares addresses only. The page is gone by now and must not be dereferenced.
        for (int I = 0; I < Screen->GetFormCount(); ++I) Alive = Alive || Screen->GetForms(I) == Page;
        EXPECT_FALSE(Alive);
        std::vector<String> Seen;
        for (size_t I = Before; I < Frame->GetCopyData().size(); ++I) {
            const auto& D = Frame->GetCopyData()[I];
            // The text is kept for page state messages alone, because the destruction text
            // contains an address that differs from run to run.
            Seen.push_back(IntToStr(static_cast<int>(D.Code)) + ":" + (D.Code == CD_PAGESTATE ? D.Text : String()));
        }
        // The order matters: a maximised page must be reset before its closing is reported. A
        // normal page sends no state message at all.
        std::vector<String> Want = Maximised ? std::vector<String>{"1329:max", "1329:reset", "1302:"}
                                             : std::vector<String>{"1302:"};
        EXPECT_EQ(Seen, Want);
    }
}

TEST_F(CustomFormTest, PageCloseFromTheHostClosesAndFreesThePage) {
    auto* Page = New<Tfrm_Custom>(Application);
    ModuleFormShowProc(0, static_cast<TCustomForm*>(Page), "", 0, 0, 0, 1);
    ASSERT_EQ(Frame->GetPageCount(), 1);
    EXPECT_EQ(Page->GetHostPage(), Frame->GetPageRecord(0));
    // Built while the page is still alive, for comparison with the notice it sends on its way out.
    String Expected = "F0101|" + Identity(Page);
    Frame->ClosePage(0);
    EXPECT_EQ(Frame->GetPageCount(), 1);  // freed by its posted release, not at once
    Application->ProcessMessages();
    EXPECT_EQ(Frame->GetPageCount(), 0);
    auto N = Notices(CD_PAGEDESTROYED);
    // Exactly one notice, although both the host and the page take part in the closing.
    ASSERT_EQ(N.size(), 1u);
    EXPECT_EQ(N[0].Text, Expected);
}

TEST_F(CustomFormTest, WorkerThreadHandsCreationModalShowAndDestructionOver) {
    Tfrm_Custom* Page = nullptr;
    TModalResult Result = mrNone;
    DWORD WindowThread = 0;
    // Set by the worker and read by Answer on the main thread.
    std::atomic<Tfrm_Custom*> Shown{nullptr};
    // A named std::function and not auto, because the lambda has to pass itself on to the queue
    // again.
    std::function<void()> Answer = [&] {
        Tfrm_Custom* P = Shown.load();
        // The answer may run before the page exists or is shown modally. It then queues itself
        // again, since there is no modal loop to end yet.
        if (!P || !P->GetFormState().Contains(fsModal)) {
            Application->QueueAction(Answer);
            return;
        }
        // Asked while the window is there; by the time of the checks the page has been freed.
        WindowThread = GetWindowThreadProcessId(P->GetHandle(), nullptr);
        P->SetModalResult(mrOk);
    };
    Application->QueueAction(Answer);
    int RunsBefore = Frame->GetRunCount();
    OnWorker(
        [&] {
            Page = New<Tfrm_Custom>(Application);
            // Stored only after the constructor has returned, so Answer does not see a half-built
            // page.
            Shown = Page;
            // Holds the worker here until Answer sets the modal result on the main thread.
            Result = Page->ShowModal();
            Page->Free();
        },
        Frame->GetHandle());
    EXPECT_EQ(Result, mrOk);
    // The window belongs to the main thread although New was called on the worker.
    EXPECT_EQ(WindowThread, MainThreadID());
    EXPECT_EQ(Frame->GetRunCount() - RunsBefore, 3);  // create, show modally, destroy
    EXPECT_EQ(Notices(CD_PAGEDESTROYED).size(), 1u);
}

TEST_F(CustomFormTest, WorkerThreadWithoutMainWindowGetsNoPage) {
    FreeAndNil(Frame);
    bool Raised = false;
    // The catch has to sit inside the thread function; an exception that leaves it would end the
    // program.
    std::thread Worker([&] {
        try {
            New<Tfrm_Custom>(Application);
        } catch (EInvalidOperation&) {
            Raised = true;
        }
    });
    Worker.join();
    EXPECT_TRUE(Raised);
}

// A page made while the host was there, asked to show and to go from another thread
// once it is gone: nothing is shown, and the page is kept rather than released with
// its windows still alive.
TEST_F(CustomFormTest, WorkerThreadWithoutMainWindowCannotShowOrFreeThePage) {
    auto* Page = New<Tfrm_Custom>(Application);
    // Gives the page a real window, so that "kept" can be checked by its handle further down.
    Page->HandleNeeded();
    FreeAndNil(Frame);
    TModalResult Result = mrNone;
    bool Raised = false;
    std::thread Worker([&] {
        // With no main window to hand the call to, ShowModal returns -1 instead of raising, while
        // Free raises.
        Result = Page->ShowModal();
        try {
            Page->Free();
        } catch (EInvalidOperation&) {
            Raised = true;
        }
    });
    Worker.join();
    EXPECT_EQ(Result, -1);
    EXPECT_FALSE(Page->GetVisible());
    EXPECT_TRUE(Raised);
    bool Alive = false;
    // The page is still in the screen's list, so the refused Free took nothing apart.
    for (int I = 0; I < Screen->GetFormCount(); ++I) Alive = Alive || Screen->GetForms(I) == Page;
    EXPECT_TRUE(Alive);
    EXPECT_TRUE(Page->HandleAllocated());
    // The thread that made the page can still free it.
    Page->Free();
}

}  // namespace
