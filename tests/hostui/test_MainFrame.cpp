// The main window: the menu table, screen exports found by name (a missing one leaves
// a notice), a second choice activating the open page, pages closed only through
// WM_PAGECLOSE, the two skins, the detail function and OpenFunction.
#include <map>

#include "HostUiTest.h"
#include "MainFrame.h"
#include "MenuManager.h"
#include "MenuTable.h"
#include "ModuleLib.h"

namespace {

// A page as the module's pages behave: WM_PAGECLOSE runs its close handler, which
// frees it (unless it refuses); it counts the skin changes it hears.
class TFakePage : public TForm {
public:
    using TForm::TForm;
    // Static, because a page is freed after its handler has run and a counter inside it would be
    // lost. The fixture sets it back to 0.
    static inline int CloseHandlers = 0;
    int SkinChanges = 0;
    bool Refuse = false;
    // A refusing page answers before the base class is asked, so it stays open and its DoClose
    // does not run.
    bool CloseQuery() override { return !Refuse && TForm::CloseQuery(); }

protected:
    void DoClose(TCloseAction& Action) override {
        ++CloseHandlers;
        // The form is freed as a result of closing, so a pointer to the page must not be used
        // afterwards.
        Action = caFree;
    }
    void WndProc(TMessage& Message) override {
        if (Message.Msg == MainFrameMsg::PageClose) {
            Close();
            return;
        }
        // Counted and then passed on, so the base class still handles the message.
        if (Message.Msg == MainFrameMsg::SkinChanged) ++SkinChanges;
        TForm::WndProc(Message);
    }
};

struct TExportCall {
    String Export;
    String FuncCode;
    String Params;
    // Not owned. It is valid only until the page closes, while the rest of the record can still be
    // read.
    TFakePage* Page = nullptr;
};
// Global because the exports are plain functions without access to the fixture. SetUp empties it,
// so indexes count from the start of a test.
std::vector<TExportCall> Calls;

// One body serves all the exports. Each name gives a function with its own address, which lets the
// table below map names to different entry points.
template <const char* Name>
void FakeExport(uintptr_t, intptr_t Parent, const char* const* ParamsRef) {
    TExportCall C;
    C.Export = Name;
    // Asked during the call, so the record shows whether the main window had set the function code
    // before it called the export.
    C.FuncCode = ModuleLibText([](char* B, int32_t N) { return GetCurFuncCode(B, N); });
    // Both a null reference and a reference to a null text are taken as empty parameters.
    C.Params = ParamsRef && *ParamsRef ? *ParamsRef : "";
    C.Page = New<TFakePage>(Application);
    C.Page->SetCaption(Name);
    Calls.push_back(C);
    // Hands the new page to the library for the given parent. The call is recorded before this, so
    // the record is there even if showing the page runs other code.
    ModuleFormShowProc(Parent, C.Page, C.Params.c_str(), 0, 0, 0, 1);
}
// The names are arrays with static storage because a string literal cannot be a template argument.
constexpr char kQYXX[] = "ShowZDGXHLQYXX";
constexpr char kDeclare[] = "ShowZDGXHLDeclareInfo";
constexpr char kTaxInfo[] = "ShowZDGXHLTaxInfo";

class MainFrameTest : public HostUiTest {
protected:
    void SetUp() override {
        HostUiTest::SetUp();
        Calls.clear();
        TFakePage::CloseHandlers = 0;
        // Created without an owner, so the fixture has to free it itself.
        Frame = New<Tfrm_MainFrame>(nullptr);
        Frame->SetBorderStyle(bsNone);
        ModuleLibHost::SetMainFrameHandle(Frame->GetHandle());
        Frame->SetBounds(0, 0, 1024, 700);
        Frame->AddMenuTable();
        Frame->SetUIService(UI.get());
        // Function addresses are held as plain pointers, because that is what ResolveExport
        // returns to the main window.
        Exports = {{kQYXX, reinterpret_cast<void*>(&FakeExport<kQYXX>)},
                   {kDeclare, reinterpret_cast<void*>(&FakeExport<kDeclare>)},
                   {kTaxInfo, reinterpret_cast<void*>(&FakeExport<kTaxInfo>)}};
        // Looks the name up at the moment it is asked for, so a test can remove an export after
        // the window exists. Null stands for an export that is not there.
        Frame->ResolveExport = [this](const char* Name) {
            auto It = Exports.find(Name);
            return It == Exports.end() ? nullptr : It->second;
        };
        Frame->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, while the UI service it was given
        // still exists. The pointer is null when a test has already freed the window.
        if (Frame) Frame->Free();
        HostUiTest::TearDown();
    }
    void ClickFunction(int Index) {
        Click(Frame->GetFunction(Index));
        // Work that the click left in the message queue is finished before the test looks at pages
        // or calls.
        Application->ProcessMessages();
    }
    Tfrm_MainFrame* Frame = nullptr;
    std::map<String, void*> Exports;
};

TEST_F(MainFrameTest, TheStripShowsTheMenuTableAndTheMenuManagerKnowsTheDetailFunction) {
    const auto& T = MenuTable();
    ASSERT_EQ(T.size(), 5u);
    ASSERT_EQ(Frame->GetFunctionCount(), 5);
    for (int I = 0; I < 5; ++I) EXPECT_EQ(Frame->GetFunction(I)->GetCaption(), T[static_cast<size_t>(I)].Caption);
    IntfPtr<TMenuManager> M(New<TMenuManager>());
    String Code;
    M->GetDetailFuncCode(Code);
    // The code given out by the menu manager must be one the menu table knows, and its entry must
    // name the same export as kTaxInfo.
    const TMenuFunction* F = FindMenuFunction(Code);
    ASSERT_NE(F, nullptr);
    EXPECT_STREQ(F->Caption, "股东明细");
    EXPECT_STREQ(F->Export, "ShowZDGXHLTaxInfo");
    EXPECT_TRUE(M->CanOpenFunction("Handle=1;"));
}

TEST_F(MainFrameTest, AMissingExportKeepsTheNotice) {
    ClickFunction(3);  // 申报反馈: no export
    EXPECT_EQ(Frame->GetNotice(), "「申报反馈」的办理页面尚未提供");
    EXPECT_EQ(Frame->GetPageCount(), 0);
    EXPECT_TRUE(Calls.empty());
    // Nor does 股东明细 ask for a row before its screen is there.
    Exports.erase(kTaxInfo);
    bool Asked = false;
    Frame->DetailRows = [&] {
        Asked = true;
        return std::vector<TDetailRow>{};
    };
    ClickFunction(2);
    // The export is looked up before the rows are asked for, so the user is not made to choose a
    // row for a screen that cannot open.
    EXPECT_FALSE(Asked);
    EXPECT_EQ(Frame->GetNotice(), "「股东明细」的办理页面尚未提供");
    EXPECT_TRUE(UI->GetShown().empty());
}

TEST_F(MainFrameTest, EachChoiceCallsItsExportWithItsCodeAndASecondChoiceActivatesTheOpenPage) {
    ClickFunction(0);
    ClickFunction(1);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Export, kQYXX);
    EXPECT_EQ(Calls[0].FuncCode, MenuTable()[0].Code);
    EXPECT_EQ(Calls[1].FuncCode, MenuTable()[1].Code);
    EXPECT_EQ(Frame->GetPageCount(), 2);
    EXPECT_EQ(Frame->GetActivePage(), 1);
    ClickFunction(0);
    // No third call: choosing an open function again only brings its page forward. Of the two
    // pages, just the active one is visible.
    EXPECT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Frame->GetActivePage(), 0);
    EXPECT_TRUE(Calls[0].Page->GetVisible());
    EXPECT_FALSE(Calls[1].Page->GetVisible());
}

TEST_F(MainFrameTest, PagesCloseOnlyThroughTheirCloseHandlers) {
    struct Case {
        const char* How;
    };
    for (Case C : {Case{"tab close button"}, Case{"Ctrl+W"}}) {
        SCOPED_TRACE(C.How);
        TFakePage::CloseHandlers = 0;
        ClickFunction(0);
        ClickFunction(1);
        ASSERT_EQ(Frame->GetPageCount(), 2);
        if (String(C.How) == "Ctrl+W") {
            Frame->SetActivePage(0);
            // Calls keeps growing over the rounds, so the first page of the current round is
            // second from the end: index 0 of 2, then 2 of 4. It needs the focus because injected
            // keys go to the focused window.
            Calls[Calls.size() - 2].Page->SetFocus();
            InjectKeyDown(VK_CONTROL);
            InjectKeyPress('W');
            InjectKeyUp(VK_CONTROL);
        } else {
            Click(Frame->GetTabClose(0));
        }
        Application->ProcessMessages();
        EXPECT_EQ(TFakePage::CloseHandlers, 1);
        ASSERT_EQ(Frame->GetPageCount(), 1);
        // After page 0 has closed, the remaining page moves down to index 0, so an index kept from
        // before would be wrong.
        EXPECT_EQ(Frame->GetPageFuncCode(0), MenuTable()[1].Code);
        Frame->ClosePage(0);
        Application->ProcessMessages();
        EXPECT_EQ(Frame->GetPageCount(), 0);
    }

    // Closing the main window runs every page's close handler; a page that refuses
    // keeps it open.
    TFakePage::CloseHandlers = 0;
    ClickFunction(0);
    ClickFunction(1);
    ClickFunction(2);
    ASSERT_EQ(Frame->GetPageCount(), 3);
    TFakePage* Stubborn = Calls.back().Page;
    Stubborn->Refuse = true;
    // Pages that agree are closed even though the answer is no: two handlers run and only the
    // refusing page is left. Asking again closes that one as well, which makes three.
    EXPECT_FALSE(Frame->CloseQuery());
    EXPECT_EQ(TFakePage::CloseHandlers, 2);
    ASSERT_EQ(Frame->GetPageCount(), 1);
    Stubborn->Refuse = false;
    EXPECT_TRUE(Frame->CloseQuery());
    EXPECT_EQ(TFakePage::CloseHandlers, 3);
    EXPECT_EQ(Frame->GetPageCount(), 0);
}

TEST_F(MainFrameTest, FreeingTheMainWindowRunsThePagesCloseHandlers) {
    ClickFunction(0);
    ClickFunction(1);
    Frame->Free();
    // Cleared so that TearDown does not free the window a second time.
    Frame = nullptr;
    EXPECT_EQ(TFakePage::CloseHandlers, 2);
}

TEST_F(MainFrameTest, TheTwoSkinsColourTheWindowAndTellEveryPage) {
    ClickFunction(0);
    TFakePage* Page = Calls.back().Page;
    ASSERT_GE(Tfrm_MainFrame::SkinSchemeCount(), 2);
    // The window starts with scheme 0, so the first click gives 1 and the second goes round to 0
    // again.
    for (int Scheme : {1, 0}) {
        SCOPED_TRACE(Scheme);
        // The page's count runs on through both rounds, so each click is checked as exactly one
        // more message.
        int Before = Page->SkinChanges;
        Click(Frame->btnSkin);
        Application->ProcessMessages();
        const TMainFrameSkin& S = Tfrm_MainFrame::SkinScheme(Scheme);
        EXPECT_EQ(Frame->GetSkinScheme(), Scheme);
        EXPECT_EQ(static_cast<uint32_t>(Frame->pnlMenu->GetColor()), S.Menu);
        EXPECT_EQ(static_cast<uint32_t>(Frame->pnlStatus->GetColor()), S.Status);
        // The scheme must also reach the host library, where the module reads its name and back
        // colour.
        EXPECT_EQ(ModuleLibText([](char* B, int32_t N) { return gsSysSkinScheme(B, N); }), S.Name);
        EXPECT_EQ(gclModuleBackColor(), S.Back);
        EXPECT_EQ(Page->SkinChanges, Before + 1);
    }
    EXPECT_STRNE(Tfrm_MainFrame::SkinScheme(0).Name, Tfrm_MainFrame::SkinScheme(1).Name);
}

TEST_F(MainFrameTest, OpenFunctionWithTheDetailCodeCallsTheDetailExportWithItsText) {
    IntfPtr<TFormHostService> Host(New<TFormHostService>());
    // The service opens nothing itself. The opener drops the parent value and passes code and
    // parameters on to the main window.
    Host->SetOpener([this](intptr_t, const String& Code, const String& Params) { Frame->OpenFunction(Code, Params); });
    IntfPtr<TMenuManager> M(New<TMenuManager>());
    String Code;
    M->GetDetailFuncCode(Code);
    const String Params = "Handle=4242;UNIQUEDECLAREID=D-0001;DATASCAN=0;";
    Host->OpenFunction(GetCurParentForm(), Code, Params);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Export, kTaxInfo);
    EXPECT_EQ(Calls[0].Params, Params);
    EXPECT_EQ(Calls[0].FuncCode, Code);
    // The same row again: its open page; another row: a page of its own.
    Host->OpenFunction(0, Code, Params);
    EXPECT_EQ(Calls.size(), 1u);
    // An open page is recognised by its code together with its parameter text, so other parameters
    // under the same code get a second page.
    Host->OpenFunction(0, Code, "Handle=4242;UNIQUEDECLAREID=D-0002;DATASCAN=1;");
    EXPECT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Frame->GetPageCount(), 2);
}

TEST_F(MainFrameTest, TheDetailFunctionAsksForAReportRowFirst) {
    Frame->DetailRows = [] {
        return std::vector<TDetailRow>{{"600000 某某银行", "D-1", false}, {"600519 某某酒业", "D-2", true}};
    };
    ClickFunction(1);  // the report page
    // The report page's window handle must come back in the parameters as Handle, in decimal.
    HWND Report = Calls.back().Page->GetHandle();
    // Rows are chosen by an index from 0, so 1 takes the second row: D-2, whose true flag becomes
    // DATASCAN=1.
    UI->QueueAnswer(1);
    ClickFunction(2);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[1].Export, kTaxInfo);
    EXPECT_EQ(Calls[1].Params,
              "Handle=" + std::to_string(static_cast<uintptr_t>(Report)) + ";UNIQUEDECLAREID=D-2;DATASCAN=1;");
    EXPECT_EQ(UI->GetShown().back().Kind, "choose");

    // Cancelling the choice opens nothing; no rows: said so.
    Frame->ClosePage(1);
    Application->ProcessMessages();
    // Cancelling is -1, because 0 would choose the first row. Calls stays at 2, since it records
    // calls and not open pages.
    UI->QueueAnswer(-1);
    ClickFunction(2);
    EXPECT_EQ(Calls.size(), 2u);
    Frame->DetailRows = [] { return std::vector<TDetailRow>{}; };
    UI->QueueAnswer(0);
    ClickFunction(2);
    EXPECT_EQ(Calls.size(), 2u);
    EXPECT_EQ(UI->GetShown().back().Kind, "message");
}

}  // namespace

namespace {

TEST_F(MainFrameTest, TheFindBoxOpensAFunctionByPartOfItsNameOrByItsCode) {
    struct Case {
        const char* Typed;
        const char* Export;  // nil: nothing found
    };
    for (Case C : {Case{"信息登记", kQYXX}, Case{"zdgxhl02", kDeclare}, Case{"没有这个", nullptr}}) {
        SCOPED_TRACE(C.Typed);
        // Emptied each round so that one call is expected. Each round also looks for a different
        // function, because a page still open from an earlier round would only be activated,
        // without a call.
        Calls.clear();
        Click(Frame->edtFind);
        // The click has put the focus into the box. Text left from the round before must go, or
        // the new text would be added to it.
        Frame->edtFind->SetText("");
        InjectText(C.Typed);
        InjectKeyPress(VK_RETURN);
        Application->ProcessMessages();
        if (C.Export) {
            ASSERT_EQ(Calls.size(), 1u);
            EXPECT_EQ(Calls[0].Export, C.Export);
        } else {
            EXPECT_TRUE(Calls.empty());
            EXPECT_EQ(Frame->GetNotice(), "没有找到「没有这个」对应的功能");
        }
    }
}

}  // namespace

namespace {

TEST_F(MainFrameTest, HelpTellsWhatTheCurrentFunctionDoes) {
    // Help opens a dialog and SendMessage returns only when that has closed, so the answer has to
    // be queued first.
    UI->QueueAnswer(0);
    SendMessage(Frame->GetHandle(), MainFrameMsg::ShowHelp, 0, 0);
    ASSERT_EQ(UI->GetShown().size(), 1u);
    EXPECT_NE(UI->GetShown().back().Text.find("Ctrl+W"), String::npos);  // no function yet
    ClickFunction(1);
    UI->QueueAnswer(0);
    SendMessage(Frame->GetHandle(), MainFrameMsg::ShowHelp, 0, 0);
    ASSERT_EQ(UI->GetShown().size(), 2u);
    EXPECT_EQ(UI->GetShown().back().Text, String("股息红利扣缴报告表：") + MenuTable()[1].Help);
    EXPECT_EQ(Frame->GetHelpCount(), 2);
}

}  // namespace
