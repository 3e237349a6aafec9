// The declaration feedback page against the recording fakes: the action kinds and
// the eleven cells, the checks, every branch of send, feedback, correction, void and
// details with the reports byte for byte, the countdown on the manual clock, the hover
// and click area of the action pictures (also after a reload, under ASan), the export,
// and a picture of the page.
#include <filesystem>
#include <functional>
#include <fstream>

#include "Clock.h"
#include "Desktop.h"
#include "FakeDeclare.h"
#include "Gbk.h"
#include "Input.h"
#include "MainFrame.h"
#include "ModuleLib.h"
#include "ModuleLibHost.h"
#include "ScreenTest.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "TestKit.h"
#include "Windows.h"
#include "f_FrmZDGXHLDeclareFeedback.h"

using namespace fakes;

namespace {

using namespace screen_texts;
using TD = TfrmDeclareFeedback;

const char* const Shanghai = "国家税务总局上海市税务局";  // the dictionary's default authority

// Base for the other builders. NeedsDeclare makes the send pick the row up, and the fields not set
// here keep their defaults, so a test that wants a feedback call has to set NeedsFeedback itself.
TDeclareFields Unsent(const char* No, const char* Authority) {
    TDeclareFields F;
    F.DeclareNo = No;
    F.ZGSWJGMC = Authority;
    F.StateText = "未申报";
    F.NeedsDeclare = true;
    return F;
}

// The authority text and the SFHGT flag disagree on purpose: with the flag set, the cell and the
// send report show the dictionary's name, while the feedback report shows this text. Which of the
// two appears tells a test which source was used.
TDeclareFields StockConnect(const char* No) {
    TDeclareFields F = Unsent(No, "沪港通");
    F.SFHGT = true;
    return F;
}

// DeclareState 3 with the deduction and void states left at their defaults makes ActionKind answer
// akVoid, so such a row carries the void picture. CanVoid is a separate flag that is looked at
// after the click.
TDeclareFields Accepted(const char* No, const char* Authority) {
    TDeclareFields F = Unsent(No, Authority);
    F.NeedsDeclare = false;
    F.SendState = 2;
    F.DeclareState = 3;
    F.StateText = "申报成功";
    F.DeclareFeedback = "申报成功，已扣款";
    F.CanAmend = F.CanVoid = true;
    return F;
}

// A box counts as ticked also while it is held down in its checked state, so a test does not
// depend on the moment at which it looks.
bool Ticked(PVirtualNode Node) { return Node->CheckState == csCheckedNormal || Node->CheckState == csCheckedPressed; }

}  // namespace

// Fixture that gives a test scripted services, a hand-driven clock and one ordered call trail.
// Table tests call TearDown and SetUp themselves at the start of a case, so both have to work
// repeatedly within one test, and lambdas should reach the fakes through the members, which are
// replaced each time.
class FeedbackPageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Clock::UseManual();
        Mgr = AddFakeService<IZDGXHLDeclareInfoMgr, TScriptedDeclareMgr>();
        Dict = AddFakeService<ICodeDict, TFakeAuthorityCodeDict>();
        // One trail of what the manager, the viewer, the messages and the progress saw.
        auto Follow = [this](const String& C) {
            // rfind with position 0 matches at the start of the text only. The getters and the
            // list factory are dropped because how often they are called is no part of the
            // expected behaviour.
            if (C.rfind("GetProgress", 0) != 0 && C.rfind("GetReportViewer", 0) != 0 &&
                C.rfind("NewDeclareInfos", 0) != 0)
                Trail.push_back(C);
        };
        Mgr->OnCall = Follow;
        UI().OnCall = Follow;
        Viewer().OnCall = Follow;
        UI().Progress->OnCall = Follow;
        Access->State->OnCall = Follow;
    }
    // The page goes first, while the services it may still use exist. The fixture's own references
    // are dropped after the base class has cleaned up, and the real clock returns last.
    void TearDown() override {
        FreePage(Page);
        ScreenTest::TearDown();
        Mgr = nullptr;
        Dict = nullptr;
        Clock::UseReal();
    }

    // The page with these declarations, shown and loaded (the 1 ms load comes at 10 ms).
    template <class... D>
    void Open(D... Declarations) {
        (Mgr->Declarations.push_back(IntfPtr<IZDGXHLDeclareInfo>(Declarations.get())), ...);
        // The declarations are appended to what the manager already holds, so a second Open in one
        // test needs Mgr->Declarations cleared first. Anything that should affect the load, such
        // as a failing result, must be set before this call.
        Page = New<TfrmDeclareFeedback>(Application);
        Page->SetBounds(0, 0, 1240, 420);
        Page->Show();
        Advance(10);
        // Drops what the load itself recorded, so a test compares the trail of its own commands
        // alone.
        Trail.clear();
    }
    TVirtualStringTree* Tree() const { return Page->VSTSBFKGrid; }
    PVirtualNode Row(int I) const {
        PVirtualNode N = Tree()->GetFirst();
        while (N && I-- > 0) N = Tree()->GetNext(N);
        return N;
    }
    // Sets the state through the tree without a mouse click, so the handlers for a changed check
    // run but the page's row click does not.
    void Tick(const std::vector<int>& Rows) {
        for (int I : Rows) Tree()->SetCheckState(Row(I), csCheckedNormal);
    }
    String Cell(int RowIndex, TColumnIndex Col) { return Tree()->GetText(Row(RowIndex), Col); }
    // The action cell's picture as it is painted now, in tree client coordinates.
    TRect PictureRect(int RowIndex) {
        // The picture is 66 by 22 and centred in the cell with integer division. In a cell 100
        // wide it starts (100 - 66) / 2 = 17 pixels from the left, in one 180 wide 57 pixels. The
        // rectangle is half open: right and bottom lie just outside.
        TRect Cell = Tree()->GetDisplayRect(Row(RowIndex), TD::colAction, false, true);
        int L = Cell.left + (Cell.Width() - 66) / 2, T = Cell.top + (Cell.Height() - 22) / 2;
        return Rect(L, T, L + 66, T + 22);
    }
    void MoveTo(int X, int Y) {
        // Injected input takes screen coordinates, and it has no effect on the page until the
        // message queue has been run.
        TPoint P = Tree()->ClientToScreen(TPoint(X, Y));
        InjectMouseMove(P.x, P.y);
        Application->ProcessMessages();
    }
    void ClickAt(int X, int Y) {
        TPoint P = Tree()->ClientToScreen(TPoint(X, Y));
        InjectClick(P.x, P.y);
        Application->ProcessMessages();
    }
    TCursor CursorAt(int X, int Y) {
        // The cursor is decided while the mouse move is handled, so the move has to come before
        // the read.
        MoveTo(X, Y);
        return Tree()->GetCursor();
    }
    std::vector<String> Reports() const {
        std::vector<String> Out;
        for (const auto& S : Access->UI->Viewer->Shown) Out.push_back(S.Text);
        return Out;
    }

    // Both are created anew in SetUp. A reference held here keeps the fake usable for a test even
    // after the service was taken out of the factory.
    IntfPtr<TScriptedDeclareMgr> Mgr;
    IntfPtr<TFakeAuthorityCodeDict> Dict;
    TfrmDeclareFeedback* Page = nullptr;
    // Calls of the manager, UI, viewer, progress and state fakes in the order they happened.
    // Comparing the whole vector checks the order across these parts as well as the calls
    // themselves.
    std::vector<String> Trail;
};

// ---------------------------------------------------------------------------
// Tables

TEST(FeedbackActionKind, EveryBranchInItsOrder) {
    // D, K and V are the declaration, deduction and void states. The rows pin how they combine:
    // 3/0/0 gives void, but 3/1/1 gives details because the deduction runs, and 2/1/0 gives
    // details where 2/0/1 gives nothing.
    struct TCase {
        Integer D, K, V;
        int Kind;
    } Cases[] = {
        {3, 0, 0, TD::akVoid},    {3, 3, 1, TD::akVoid},    {3, 1, 0, TD::akVoid},     // void: accepted, not voided
        {3, 1, 1, TD::akDetails}, {3, 0, 2, TD::akDetails},                           // accepted but deducting / voided
        {4, 0, 0, TD::akDetails}, {5, 3, 0, TD::akDetails}, {0, 0, 2, TD::akDetails}, // refused, voided
        {2, 1, 0, TD::akDetails},                                                     // deduction in process
        {0, 0, 0, TD::akNone},    {1, 0, 0, TD::akNone},    {2, 0, 1, TD::akNone},     {2, 3, 0, TD::akNone},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(Format("D=%d K=%d V=%d", {C.D, C.K, C.V}));
        TDeclareFields F;
        F.DeclareState = C.D;
        F.DeductState = C.K;
        F.VoidState = C.V;
        EXPECT_EQ(TD::ActionKind(NewDeclareInfo(F).get()), C.Kind);
    }
    // A node without a declaration must be harmless: null gives no action instead of a crash.
    EXPECT_EQ(TD::ActionKind(nullptr), TD::akNone);
}

TEST_F(FeedbackPageTest, TheElevenCells) {
    // Raw currency values carry four decimals and the cells show two: 12345678905 is 1234567.8905
    // and appears as 1,234,567.89, and -15000 is -1.5 and appears as -1.50.
    TDeclareFields A = Accepted("SB201601000001", Pudong);
    A.CompanyCount = 12;
    A.IncomeTotal = Currency::FromRaw(12345678905);  // 1234567.8905
    A.TaxPayable = Currency::FromRaw(2469135781);
    A.TaxPaid = Currency::FromRaw(-15000);
    // The 0.75 is 18:00 on that day. The cell shows the date without it.
    A.LastSendTime = EncodeDate(2016, 2, 3) + 0.75;
    TDeclareFields Failed = Unsent("", Huangpu);
    // This row has a send time and send state 1, so its empty cell proves that the state hides the
    // time and not a missing value.
    Failed.SendState = 1;
    Failed.LastSendTime = EncodeDate(2016, 2, 4);
    TDeclareFields Hgt = StockConnect("SB3");
    // 7 is simply a state other than 0 and 1, enough for the send time to be shown.
    Hgt.SendState = 7;
    Hgt.LastSendTime = EncodeDate(2016, 12, 31);
    Open(NewDeclareInfo(A), NewDeclareInfo(Failed), NewDeclareInfo(Hgt), NewDeclareInfo(Unsent("", Huangpu)));

    ASSERT_EQ(Tree()->GetRootNodeCount(), 4u);
    std::vector<String> First;
    for (TColumnIndex C = 0; C < TD::ColumnCount; ++C) First.push_back(Cell(0, C));
    // The first cell holds the check box and the last the picture, so neither has text. The tax
    // payable occurs twice because the hidden column and the visible one both carry it.
    EXPECT_EQ(First, (std::vector<String>{"", "SB201601000001", "申报成功", Pudong, "12", "1,234,567.89", "246,913.58",
                                          "246,913.58", "-1.50", "2016-02-03", ""}));
    // One past the last column: an index out of range gives an empty text.
    EXPECT_EQ(Cell(0, 11), "");
    // Send states 0 and 1 show no send time; any other does.
    EXPECT_EQ(Cell(1, TD::colLastSendTime), "");
    EXPECT_EQ(Cell(3, TD::colLastSendTime), "");
    EXPECT_EQ(Cell(2, TD::colLastSendTime), "2016-12-31");
    // Stock Connect: the dictionary's default authority.
    EXPECT_EQ(Cell(2, TD::colAuthority), Shanghai);
    // "应纳税额" is there but hidden; "应扣缴税额" shows the tax payable.
    TVirtualTreeColumns* Cols = Tree()->GetHeader()->GetColumns();
    EXPECT_EQ(Cols->GetItem(TD::colTaxPayableHidden)->GetText(), "应纳税额");
    EXPECT_FALSE(Cols->GetItem(TD::colTaxPayableHidden)->GetOptions().Contains(coVisible));
    EXPECT_EQ(Cols->GetItem(TD::colTaxPayable)->GetText(), "应扣缴税额");
    EXPECT_TRUE(Cols->GetItem(TD::colTaxPayable)->GetOptions().Contains(coVisible));

    // Without the dictionary the Stock Connect name is empty, logged, and nothing fails.
    Host->Factory->FreeService(ICodeDict::IID);
    // The same cell held the authority's name a moment ago. It is empty now because the name is
    // asked for again when the cell is read and is not kept from the load.
    EXPECT_EQ(Cell(2, TD::colAuthority), "");
    bool Logged = false;
    for (const String& L : LogLines()) Logged |= L.find("[ZDGXHLFJXXCodeDict]") != String::npos;
    EXPECT_TRUE(Logged);
}

// The list's two framed panels draw one grey line, not two: the pixel inside the
// line is the spacer's or the list's white.
TEST_F(FeedbackPageTest, TheListsFramesAreSingleGreyLines) {
    Open(NewDeclareInfo(Accepted("SB201601000001", Pudong)));
    DesktopImage Shot = CaptureDesktop();
    // GetLeft and GetTop are relative to the parent, so the parent does the conversion. X and Y
    // count from the control's outer corner, which includes its frame.
    auto At = [&](TControl* C, int X, int Y) {
        TPoint P = C->GetParent()->ClientToScreen(TPoint(C->GetLeft() + X, C->GetTop() + Y));
        return Shot.ColorAt(P.x, P.y);
    };
    // In both colours the three channels are equal, so the byte order of COLORREF plays no part.
    const COLORREF Line = 0xE0E0E0, White = 0xFFFFFF;
    for (TControl* Panel : {static_cast<TControl*>(Page->pnlMain), static_cast<TControl*>(Page->pnlVstArea)}) {
        SCOPED_TRACE(Panel->GetName());
        // Bottom is the last pixel row inside the panel. The probes sit at half the height and 20
        // pixels from the left, away from the corners where two frame lines meet.
        int Bottom = Panel->GetHeight() - 1, Mid = Panel->GetHeight() / 2;
        EXPECT_EQ(At(Panel, 0, Mid), Line);
        EXPECT_EQ(At(Panel, 1, Mid), White);
        EXPECT_EQ(At(Panel, 20, Bottom), Line);
        EXPECT_EQ(At(Panel, 20, Bottom - 1), White);
    }
}

TEST_F(FeedbackPageTest, LoadsOnceAfterShowingAndShowsTheMonth) {
    // Open is not used here because it moves the clock on, and this test has to look at the page
    // between Show and the load.
    Mgr->Declarations.push_back(IntfPtr<IZDGXHLDeclareInfo>(NewDeclareInfo(Unsent("", Pudong)).get()));
    Page = New<TfrmDeclareFeedback>(Application);
    Page->Show();
    // Show alone must not load: the clock has not moved, so the load timer cannot have fired. The
    // month caption is already there at this point.
    EXPECT_EQ(Mgr->Count("LoadDeclareInfos"), 0u);
    EXPECT_EQ(Page->lblSDYF->GetCaption(), "2016年01月");
    Advance(10);
    EXPECT_EQ(Mgr->Calls.back(), "LoadDeclareInfos 201601");
    // Long enough for a 1 ms timer that was left running to fire again; the count must stay at
    // one.
    Advance(5000);
    EXPECT_EQ(Mgr->Count("LoadDeclareInfos"), 1u);
}

TEST_F(FeedbackPageTest, AFailedLoadShowsTheManagersTextAndLeavesTheListEmpty) {
    // Set before Open because the load runs inside it. The manager does hold a declaration, so the
    // empty list below comes from the failure and not from a lack of data.
    Mgr->Results["LoadDeclareInfos"] = -1;
    Mgr->LastResult->SetInfo(0, "数据库打不开");
    Open(NewDeclareInfo(Unsent("", Pudong)));
    EXPECT_EQ(Tree()->GetRootNodeCount(), 0u);
    EXPECT_EQ(UI().Messages, std::vector<String>{"数据库打不开"});
}

TEST_F(FeedbackPageTest, WithoutTheManagerTheLoadIsLoggedAndNothingFails) {
    // Removes the service from the factory while the fixture's Mgr still holds the object, so Open
    // can go on adding declarations to it.
    Host->Factory->FreeService(IZDGXHLDeclareInfoMgr::IID);
    Open(NewDeclareInfo(Unsent("", Pudong)));
    EXPECT_EQ(Tree()->GetRootNodeCount(), 0u);
    bool Logged = false;
    for (const String& L : LogLines()) Logged |= L.find("[DataTransManager]") != String::npos;
    EXPECT_TRUE(Logged);
    // The three commands must end without a report and without a message when there is no manager.
    Page->btnFSSBClick(Page->btnFSSB);
    Page->btnHQFKClick(Page->btnHQFK);
    Page->btnAmendDeclareClick(Page->btnAmendDeclare);
    EXPECT_TRUE(Viewer().Shown.empty());
    EXPECT_TRUE(UI().Messages.empty());
}

// What a command does when a part it needs is missing: the log line, nothing more.
TEST_F(FeedbackPageTest, MissingPartsEndTheCommandWithTheirLogLine) {
    // Needs both a declaration and feedback, so the send and the fetch would each have work to do.
    // Being the lone row it is ticked after the load, which is why the cases need no Tick.
    auto A = NewDeclareInfo(Unsent("SB001", Pudong));
    A->F.NeedsFeedback = true;
    struct TCase {
        const char* Name;
        std::function<void()> Break;
        std::function<void(TfrmDeclareFeedback*)> Run;
        std::vector<String> Trail;
        String Log;  // a line that holds this
        size_t Reports;
    } Cases[] = {
        {"no lists from the manager: nothing sent", [&] { Mgr->NoLists = true; },
         [](TfrmDeclareFeedback* P) { P->btnFSSBClick(P->btnFSSB); }, {}, "[ZDGXHLDeclareInfoMgr.NewDeclareInfos]", 0},
        {"no last result: a failed fetch logs an empty text and shows nothing",
         [&] {
             // The fetch fails and there is no result object to read the reason from, so the log
             // line ends after its tag and no message appears.
             Mgr->LastResult = nullptr;
             Mgr->Results["Feedback"] = -1;
         },
         [](TfrmDeclareFeedback* P) { P->btnHQFKClick(P->btnHQFK); }, {"Feedback SB001", "Close"},
         "LogTaggedError [ZDGXHLTaxManager.Declare]", 0},
        {"no last result: a fetch reports an empty manager text", [&] { Mgr->LastResult = nullptr; },
         [](TfrmDeclareFeedback* P) { P->btnHQFKClick(P->btnHQFK); },
         {"Feedback SB001", "SetLastRequestTime", "LoadDeclareInfos 201601", "Close", "ShowText 反馈结果"}, "", 1},
        {"no UI service: the message goes to the log", [&] { Access->UI = nullptr; },
         [](TfrmDeclareFeedback* P) {
             // Ticking and unticking the box takes the tick off the lone row, which brings the
             // send to its request to select something.
             P->chkAll->SetChecked(true);
             P->chkAll->SetChecked(false);
             P->btnFSSBClick(P->btnFSSB);
         },
         {}, "[TfrmDeclareFeedback]请选择需要发送申报的数据。", 0},
        {"no UI service: no correction without the confirmation", [&] { Access->UI = nullptr; },
         [](TfrmDeclareFeedback* P) { P->btnAmendDeclareClick(P->btnAmendDeclare); }, {}, "[UIService]", 0},
        {"no feedback settings or state: the countdown ends at the first tick",
         [&] {
             // Without the settings there is no waiting time, and without the state there is
             // nowhere to record the request, so SetLastRequestTime is missing from the trail. The
             // fetch still succeeds and still disables the button until the first tick after 1000
             // ms.
             Access->Feedback = nullptr;
             Access->State = nullptr;
         },
         [this](TfrmDeclareFeedback* P) {
             P->btnHQFKClick(P->btnHQFK);
             EXPECT_FALSE(P->btnHQFK->GetEnabled());
             Advance(1000);
             EXPECT_TRUE(P->btnHQFK->GetEnabled());
         },
         {"Feedback SB001", "LoadDeclareInfos 201601", "Close", "ShowText 反馈结果"}, "", 1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A fresh fixture for each case, as Break removes parts that later cases need.
        TearDown();
        SetUp();
        Open(A);
        // Comes after Open, so the page has loaded normally and loses the part only before the
        // command.
        C.Break();
        // Counted after Break, so the search below covers only the lines the command wrote.
        size_t Logs = LogLines().size();
        C.Run(Page);
        EXPECT_EQ(Trail, C.Trail);
        EXPECT_EQ(Mgr->Count("Declare") + Mgr->Count("Amend"), 0u);
        // The viewer is reached through the UI service, so there is nothing to ask when a case has
        // removed that service.
        if (Access->UI) {
            EXPECT_EQ(Viewer().Shown.size(), C.Reports);
        }
        // An empty Log means the case demands no line.
        bool Logged = C.Log.empty();
        std::vector<String> All = LogLines();
        for (size_t I = Logs; I < All.size(); ++I) Logged |= All[I].find(C.Log) != String::npos;
        EXPECT_TRUE(Logged) << C.Log;
    }
}

// ---------------------------------------------------------------------------
// Checks

TEST_F(FeedbackPageTest, ALoneDeclarationIsTickedAfterTheLoadSeveralAreNot) {
    Open(NewDeclareInfo(Unsent("", Pudong)));
    ASSERT_TRUE(Row(0));
    EXPECT_TRUE(Ticked(Row(0)));
    EXPECT_TRUE(Page->chkAll->GetChecked());
    // The automatic tick goes the same way as a tick on a row: it selects the row too.
    EXPECT_TRUE(Tree()->GetSelected(Row(0)));
    Page->Free();
    Page = nullptr;
    // Without this the next Open would append to the old declaration and show three rows.
    Mgr->Declarations.clear();
    Open(NewDeclareInfo(Unsent("", Pudong)), NewDeclareInfo(Unsent("", Huangpu)));
    EXPECT_FALSE(Ticked(Row(0)));
    EXPECT_FALSE(Ticked(Row(1)));
    EXPECT_FALSE(Page->chkAll->GetChecked());
}

// The lone declaration's tick comes from its initialisation: a send before the row was
// ever painted still finds it.
TEST_F(FeedbackPageTest, CollectingValidatesEachNodeFirst) {
    Mgr->Declarations.push_back(IntfPtr<IZDGXHLDeclareInfo>(NewDeclareInfo(Unsent("SB1", Pudong)).get()));
    // The page is filled directly and never shown, so no paint can initialise the rows.
    Page = New<TfrmDeclareFeedback>(Application);
    Page->RefreshDeclareInfos();
    // The precondition of the test: a row that is already initialised would be found ticked even
    // if collecting did not validate it.
    ASSERT_FALSE(Row(0)->States.Contains(vsInitialized));
    IntfPtr<IZDGXHLDeclareInfos> L = Page->CollectChecked(Mgr.get());
    EXPECT_EQ(DeclareNosOf(L.get()), "SB1");
}

TEST_F(FeedbackPageTest, SelectAllTicksAndUnticksEveryRowButLeavesTheSelection) {
    Open(NewDeclareInfo(Unsent("", Pudong)), NewDeclareInfo(Unsent("", Huangpu)), NewDeclareInfo(StockConnect("")));
    Page->chkAll->SetChecked(true);
    // Ticking through the box must leave the rows unselected, unlike ticking them one at a time
    // further down.
    for (int I = 0; I < 3; ++I) {
        EXPECT_TRUE(Ticked(Row(I)));
        EXPECT_FALSE(Tree()->GetSelected(Row(I)));
    }
    Page->chkAll->SetChecked(false);
    for (int I = 0; I < 3; ++I) EXPECT_FALSE(Ticked(Row(I)));

    // Ticking one by one selects each row and, at the last, ticks the box.
    Tick({0, 1});
    EXPECT_TRUE(Tree()->GetSelected(Row(1)));
    EXPECT_FALSE(Page->chkAll->GetChecked());
    Tick({2});
    EXPECT_TRUE(Page->chkAll->GetChecked());
    // Setting the box from the rows ran none of its own handler: every row is still ticked.
    for (int I = 0; I < 3; ++I) EXPECT_TRUE(Ticked(Row(I)));
    // Unticking one row clears the box and deselects that row, but must not run the box's own
    // handler, which would untick the others.
    Tree()->SetCheckState(Row(0), csUncheckedNormal);
    EXPECT_FALSE(Page->chkAll->GetChecked());
    EXPECT_FALSE(Tree()->GetSelected(Row(0)));
    EXPECT_TRUE(Ticked(Row(1)));
}

TEST_F(FeedbackPageTest, ARowClickTicksButNeverUnticks) {
    Open(NewDeclareInfo(Unsent("", Pudong)), NewDeclareInfo(Unsent("", Huangpu)));
    // The status column is used because a click there has nothing to do with an action picture.
    TRect Cell = Tree()->GetDisplayRect(Row(1), TD::colStateText, false, true);
    ClickAt(Cell.left + 5, Cell.top + 5);
    EXPECT_TRUE(Ticked(Row(1)));
    EXPECT_FALSE(Ticked(Row(0)));
    // A second click at the same place must leave the tick: the row click sets it and does not
    // toggle it.
    ClickAt(Cell.left + 5, Cell.top + 5);
    EXPECT_TRUE(Ticked(Row(1)));
    // A click below the rows hits no node and changes nothing.
    ClickAt(Cell.left + 5, Cell.bottom + 80);
    EXPECT_FALSE(Ticked(Row(0)));
    EXPECT_TRUE(Trail.empty());
}

// ---------------------------------------------------------------------------
// Send declaration

TEST_F(FeedbackPageTest, SendBranchesWithTheirReports) {
    // Expected reports start with this heading, then the lines for rows that need no declaration,
    // then those for the rows sent, then the counts. Rows 0 and 1 therefore come after rows 2 and
    // 3 in the last case, although they stand above them in the list.
    const String Title = R + N + "发送申报结果信息" + N + R + N;
    struct TCase {
        const char* Name;
        std::vector<int> Ticks;
        Integer Result;
        std::vector<String> Trail;  // after the click
        String Report;              // empty: none
        std::vector<String> Messages;
        std::vector<String> Logs;
        bool Counting;
    } Cases[] = {
        {"nothing ticked", {}, 0, {"ShowMessage 请选择需要发送申报的数据。"}, "", {"请选择需要发送申报的数据。"}, {}, false},
        {"nothing needs declaring: no call, no reload", {2, 3}, 0, {"ShowText 申报结果"},
         Title + "主管税务机关[" + Shanghai + "]数据无需申报。" + N + "主管税务机关[" + Huangpu + "]数据无需申报。" + N + R + N +
             "共选择了[2]条数据，其中成功发送申报[0]条" + N + R + N,
         {}, {}, false},
        {"the call fails: logged, no lines, no reload", {0, 2}, -1, {"Declare SB001", "ShowText 申报结果"},
         Title + "主管税务机关[" + Shanghai + "]数据无需申报。" + N + R + N + "共选择了[2]条数据，其中成功发送申报[0]条" + N + R + N,
         {}, {"LogTaggedError [ZDGXHLTaxManager.Declare]局端连接失败"}, false},
        {"one sent, one failed with its own text and no line break", {0, 1, 2, 3}, 0,
         {"Declare SB001,SB002", "SetLastRequestTime", "LoadDeclareInfos 201601", "ShowText 申报结果"},
         Title + "主管税务机关[" + Shanghai + "]数据无需申报。" + N + "主管税务机关[" + Huangpu + "]数据无需申报。" + N +
             "申报编号[SB001]、主管税务机关[" + Pudong + "]发送申报成功。" + N + "申报编号[SB002]、主管税务机关[" + Huangpu +
             "]发送申报失败。局端拒收：明细不全" + R + N + "共选择了[4]条数据，其中成功发送申报[1]条" + N + R + N,
         {}, {}, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        TDeclareFields Hgt = StockConnect("SB003");
        // Rows 2 and 3 need no declaration. Ticking them counts towards the rows chosen but not
        // towards the list handed to the manager: ticks 0 to 3 give "Declare SB001,SB002" and the
        // counts 4 and 1.
        Hgt.NeedsDeclare = false;
        TDeclareFields Done = Accepted("SB004", Huangpu);
        auto A = NewDeclareInfo(Unsent("SB001", Pudong)), B = NewDeclareInfo(Unsent("SB002", Huangpu));
        Open(A, B, NewDeclareInfo(Hgt), NewDeclareInfo(Done));
        Mgr->Results["Declare"] = C.Result;
        // Only the case whose call returns -1 shows this text, and it does so in the log, not in
        // the report or a message.
        Mgr->LastResult->SetInfo(0, "局端连接失败");
        // The hook writes the outcome into the declarations during the call. Send state 2 is
        // reported as sent, while 1 is reported as failed with the declaration's own LastResult
        // behind it.
        Mgr->Hooks["Declare"] = [&](IZDGXHLDeclareInfos*) {
            A->F.SendState = 2;
            B->F.SendState = 1;
            B->F.LastResult = "局端拒收：明细不全";
        };
        Tick(C.Ticks);
        // The log lines from here on are compared as a whole, so one line too many fails the case
        // as well as a missing one.
        size_t LogsBefore = LogLines().size();
        Page->btnFSSBClick(Page->btnFSSB);
        EXPECT_EQ(Trail, C.Trail);
        EXPECT_EQ(Reports(), C.Report.empty() ? std::vector<String>{} : std::vector<String>{C.Report});
        if (!C.Report.empty()) {
            EXPECT_EQ(Viewer().Shown[0].Buttons, "关闭");
            EXPECT_EQ(Viewer().Shown[0].Title, "申报结果");
        }
        EXPECT_EQ(UI().Messages, C.Messages);
        std::vector<String> Logs = LogLines();
        EXPECT_EQ(std::vector<String>(Logs.begin() + static_cast<long>(LogsBefore), Logs.end()), C.Logs);
        // The countdown and the disabled button go together, and here they follow only from the
        // case in which a row was really sent.
        EXPECT_EQ(Page->tmrSBFK->GetEnabled(), C.Counting);
        EXPECT_EQ(Page->btnHQFK->GetEnabled(), !C.Counting);
    }
}

// ---------------------------------------------------------------------------
// Get feedback

TEST_F(FeedbackPageTest, FeedbackBranchesWithTheirReports) {
    // A fetch reports the rows without need first, then the manager's text, then the counts. In
    // the last case three rows are ticked and one is handed in, so the counts read 3 and 1.
    const String Title = R + N + "获取反馈结果信息" + N + R + N;
    struct TCase {
        const char* Name;
        std::vector<int> Ticks;
        Integer Result;
        std::vector<String> Trail;
        String Report;
        std::vector<String> Messages;
        std::vector<String> Logs;
        // True only for the successful fetch. Neither a failed call nor one with nothing to fetch
        // may lock the button.
        bool Counting;
    } Cases[] = {
        {"nothing ticked", {}, 0, {"ShowMessage 请选择需要获取反馈的数据。"}, "", {"请选择需要获取反馈的数据。"}, {}, false},
        {"nothing needs feedback: the Stock Connect line names its own authority", {1, 2}, 0,
         {"Close", "ShowText 反馈结果"},
         Title + "主管税务机关[" + Huangpu + "]数据无需获取反馈。" + N + "主管税务机关[沪港通]数据无需获取反馈。" + N + N + N + R + N +
             "共选择了[2]条数据，其中反馈成功[0]条" + N + R,
         {}, {}, false},
        {"the call fails: logged, progress closed, the manager's text, no report", {0, 1}, -1,
         {"Feedback SB001", "Close", "ShowMessage 局端连接失败"}, "", {"局端连接失败"},
         {"LogTaggedError [ZDGXHLTaxManager.Declare]局端连接失败"}, false},
        {"fetched: every one handed in counts", {0, 1, 2}, 3,
         {"Feedback SB001", "SetLastRequestTime", "LoadDeclareInfos 201601", "Close", "ShowText 反馈结果"},
         Title + "主管税务机关[" + Huangpu + "]数据无需获取反馈。" + N + "主管税务机关[沪港通]数据无需获取反馈。" + N + N +
             "申报编号[SB001]：申报成功" + N + N + R + N + "共选择了[3]条数据，其中反馈成功[1]条" + N + R,
         {}, {}, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        TDeclareFields Waiting = Unsent("SB001", Pudong);
        // Only this row is handed to the manager. The other two keep NeedsFeedback at its default
        // and get a line saying so.
        Waiting.NeedsFeedback = true;
        TDeclareFields Hgt = StockConnect("SB003");
        Open(NewDeclareInfo(Waiting), NewDeclareInfo(Accepted("SB002", Huangpu)), NewDeclareInfo(Hgt));
        // Emptied before the call: a stale text never reaches the report.
        Mgr->LastResult->SetInfo(0, "上次的结果");
        Mgr->Results["Feedback"] = C.Result;
        // The text is set inside the call because the page empties the last result just before it.
        Mgr->Hooks["Feedback"] = [&](IZDGXHLDeclareInfos*) {
            Mgr->LastResult->SetInfo(0, C.Result == -1 ? "局端连接失败" : "申报编号[SB001]：申报成功\r\n");
        };
        // The reload reports its own text, as the host's does: the report keeps the feedback's.
        Mgr->LoadReport = "共3张申报表。";
        // Rows are ticked by hand since several rows are not ticked after a load.
        Tick(C.Ticks);
        size_t LogsBefore = LogLines().size();
        Page->btnHQFKClick(Page->btnHQFK);
        EXPECT_EQ(Trail, C.Trail);
        EXPECT_EQ(Reports(), C.Report.empty() ? std::vector<String>{} : std::vector<String>{C.Report});
        EXPECT_EQ(UI().Messages, C.Messages);
        std::vector<String> Logs = LogLines();
        EXPECT_EQ(std::vector<String>(Logs.begin() + static_cast<long>(LogsBefore), Logs.end()), C.Logs);
        EXPECT_EQ(Page->tmrSBFK->GetEnabled(), C.Counting);
    }
}

// Several declarations: the manager's report is a GBK file; it ends up holding the
// framed text, is shown once and is gone, even though the reload overwrote the
// manager's own last result.
TEST_F(FeedbackPageTest, AReportFileIsShownOnceWithTheFramedTextThenGone) {
    TDeclareFields A = Unsent("SB001", Pudong), B = Unsent("SB002", Huangpu);
    // Both rows take part, so the counts at the end of the report read 2 and 2.
    A.NeedsFeedback = B.NeedsFeedback = true;
    Open(NewDeclareInfo(A), NewDeclareInfo(B));
    // The process id keeps test processes that run at the same time from sharing the file.
    const String File = TestTempDir() + "/feedback-report-" + std::to_string(GetCurrentProcessId()) + ".txt";
    const String ManagerText = "申报编号[SB001]：申报成功\r\n申报编号[SB002]：申报失败，明细不全\r\n";
    // With this result kind the info text is the path of a file and not the report itself. The
    // path has to be taken before the reload, which puts its own text into the same result object.
    Mgr->Hooks["Feedback"] = [&](IZDGXHLDeclareInfos*) {
        std::ofstream(File, std::ios::binary) << GbkEncode(ManagerText);
        Mgr->LastResult->SetInfo(ResultKindReportFile, File);
    };
    Mgr->LoadReport = "共2张申报表。";
    Page->chkAll->SetChecked(true);
    Page->btnHQFKClick(Page->btnHQFK);

    ASSERT_EQ(Viewer().Shown.size(), 1u);
    const auto& S = Viewer().Shown[0];
    EXPECT_TRUE(S.IsFile);
    // Recorded at the moment of showing: the file must still exist then and may be deleted only
    // afterwards, as checked at the end.
    EXPECT_TRUE(S.FileExisted);
    EXPECT_EQ(S.FileName, File);
    EXPECT_EQ(S.Title, "反馈结果");
    EXPECT_EQ(S.Text, R + N + "获取反馈结果信息" + N + R + N + N + ManagerText + N + R + N + "共选择了[2]条数据，其中反馈成功[2]条" + N + R);
    // Compares the bytes too, because the framing is added to a GBK file and must be written in
    // the same encoding.
    EXPECT_EQ(S.Bytes, GbkEncode(S.Text));
    EXPECT_FALSE(std::filesystem::exists(File));
}

// ---------------------------------------------------------------------------
// Correction

TEST_F(FeedbackPageTest, CorrectionBranches) {
    // The question counts the ticked rows and those that can be corrected, here 3 and 2. The
    // closing message derives the failures from them: 3 - 2 = 1 after success, and all 3 when the
    // call returns -1. A result of 7 gives neither message nor reload.
    const String Ask2of3 = "您选中的数据有[3]条，其中申报成功的数据有[2]条，系统只可对申报成功的数据进行更正，是否继续？";
    struct TCase {
        const char* Name;
        std::vector<int> Ticks;
        bool Agree;
        Integer Result;
        std::vector<String> Trail;
    } Cases[] = {
        {"nothing ticked", {}, true, 0, {"ShowMessage 请选择需要更正申报的数据。"}},
        {"declined", {0, 1, 2}, false, 0, {"Confirm " + Ask2of3}},
        {"done: counts and a reload", {0, 1, 2}, true, 0,
         {"Confirm " + Ask2of3, "Amend SB001,SB002", "ShowMessage 您选择[3]条数据进行更正申报，其中更正成功[2]条，失败[1]条。",
          "LoadDeclareInfos 201601"}},
        {"failed: every row failed, no reload", {0, 1, 2}, true, -1,
         {"Confirm " + Ask2of3, "Amend SB001,SB002", "ShowMessage 您选择[3]条数据进行更正申报，其中更正成功[0]条，失败[3]条。"}},
        {"another result: silent", {0, 1, 2}, true, 7, {"Confirm " + Ask2of3, "Amend SB001,SB002"}},
        {"nothing correctable: still called, with an empty list", {2}, true, 0,
         {"Confirm 您选中的数据有[1]条，其中申报成功的数据有[0]条，系统只可对申报成功的数据进行更正，是否继续？", "Amend ",
          "ShowMessage 您选择[1]条数据进行更正申报，其中更正成功[0]条，失败[1]条。", "LoadDeclareInfos 201601"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        Open(NewDeclareInfo(Accepted("SB001", Pudong)), NewDeclareInfo(Accepted("SB002", Huangpu)),
             NewDeclareInfo(Unsent("SB003", Huangpu)));
        // Set after Open and before the click, as it answers the confirmation the command asks
        // for.
        UI().DefaultConfirm = C.Agree;
        Mgr->Results["Amend"] = C.Result;
        Tick(C.Ticks);
        Page->btnAmendDeclareClick(Page->btnAmendDeclare);
        EXPECT_EQ(Trail, C.Trail);
        EXPECT_TRUE(Viewer().Shown.empty());
        // A correction starts no countdown, whether it succeeds, fails or is declined.
        EXPECT_FALSE(Page->tmrSBFK->GetEnabled());
    }
}

// ---------------------------------------------------------------------------
// Row actions: details and void, by clicks on the pictures

TEST_F(FeedbackPageTest, RowActionsByClicksOnThePictures) {
    // Declaration state 4 gives the details picture. The empty declaration feedback has to appear
    // as being in process, next to a deduction feedback that has text.
    TDeclareFields Refused = Unsent("SB002", Huangpu);
    Refused.SendState = 2;
    Refused.DeclareState = 4;
    Refused.DeclareFeedback = "";
    Refused.DeductFeedback = "扣款失败：余额不足";
    TDeclareFields Stuck = Accepted("SB003", Huangpu);
    // The states still say void, so the picture is painted, but the row refuses. The click then
    // gives a message and no Void call.
    Stuck.CanVoid = false;
    auto A = NewDeclareInfo(Accepted("SB001", Pudong));
    Open(A, NewDeclareInfo(Refused), NewDeclareInfo(Stuck), NewDeclareInfo(Unsent("SB004", Pudong)));
    Advance(50);  // painted

    struct TCase {
        const char* Name;
        int Row;
        Integer Result;
        std::vector<String> Trail;
        bool TickedAfter;  // a reload unticks
    } Cases[] = {
        {"details: an empty feedback is in process; the deduction line", 1, 0, {"ShowText 反馈结果"}, true},
        {"void refused by the row", 2, 0, {"ShowMessage 无法作废"}, true},
        {"void requested, then a reload", 0, 0,
         {"Void SB001", "ShowMessage 当前申报表已向局端发起作废请求，请稍后通过【获取反馈】功能获取作废结果", "LoadDeclareInfos 201601"},
         false},
        {"void not accepted: the manager's text", 0, -1, {"Void SB001", "ShowMessage 只有申报成功的申报表可以作废。"}, true},
        {"no action picture: a click only ticks", 3, 0, {}, true},
    };
    // The cases run on one page without a fresh SetUp, so their order and what is reset at the top
    // of the loop matter.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Trail.clear();
        Mgr->Results["Void"] = C.Result;
        Mgr->LastResult->SetInfo(0, "只有申报成功的申报表可以作废。");
        // Setting the box and clearing it again unticks the rows whatever the previous case left
        // behind. Clearing alone could be no change and would then run no handler.
        Page->chkAll->SetChecked(true);
        Page->chkAll->SetChecked(false);
        Advance(1000);  // no double click
        // Taken anew for each case, since a reload in an earlier case replaced the nodes.
        TRect P = PictureRect(C.Row);
        ClickAt(P.left + 30, P.top + 11);
        EXPECT_EQ(Trail, C.Trail);
        // A click on the picture is also a click on the row, so the row ends up ticked unless a
        // reload followed. With four rows the reload ticks none by itself.
        EXPECT_EQ(Ticked(Row(C.Row)), C.TickedAfter);
    }
    ASSERT_FALSE(Viewer().Shown.empty());
    EXPECT_EQ(Viewer().Shown[0].Text, String("\"获取反馈\"操作完成。") + N + "【上市公司股息红利申报】" + N + String(51, '-') + N +
                                          "申报反馈信息如下：所得月份: 2016年01月" + N + "申报反馈信息：申报处理中" + N +
                                          "扣款反馈信息：扣款失败：余额不足" + N);
    EXPECT_EQ(Viewer().Shown[0].Title, "反馈结果");
}

// ---------------------------------------------------------------------------
// Countdown

TEST_F(FeedbackPageTest, CountdownAfterASendOnTheManualClock) {
    // With a wait of 5 the label stays empty for the first second, reads 4 at 1000 ms and 0 at
    // 5000 ms, and the button returns at 6000 ms. A wait of 0 or less ends at the first tick.
    auto A = NewDeclareInfo(Unsent("SB001", Pudong));
    struct TCase {
        Integer Wait;
        std::vector<String> Labels;  // after each second
    } Cases[] = {
        {5, {"4", "3", "2", "1", "0", ""}},
        {1, {"0", ""}},
        {0, {""}},
        {-1, {""}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Wait);
        TearDown();
        SetUp();
        // Installed after SetUp because that creates a new manager.
        Mgr->Hooks["Declare"] = [&](IZDGXHLDeclareInfos*) { A->F.SendState = 2; };
        // The declaration is shared by the cases and the hook left it as sent, so it is put back
        // here.
        A->F.SendState = 0;
        Access->Feedback->WaitSeconds = C.Wait;
        Open(A);
        Page->btnFSSBClick(Page->btnFSSB);
        ASSERT_EQ(Access->State->RequestTimes.size(), 1u);
        // Exact equality holds because the manual clock stands still during the click.
        EXPECT_DOUBLE_EQ(Access->State->RequestTimes[0], Now());
        EXPECT_EQ(Page->lblTime->GetCaption(), "");
        EXPECT_FALSE(Page->btnHQFK->GetEnabled());
        Advance(999);
        EXPECT_EQ(Page->lblTime->GetCaption(), "");
        Advance(1);
        for (size_t I = 0; I < C.Labels.size(); ++I) {
            SCOPED_TRACE(I);
            // The advances of 999 and 1 ms above have already brought the first tick, so the first
            // label needs no further second.
            if (I > 0) Advance(1000);
            EXPECT_EQ(Page->lblTime->GetCaption(), C.Labels[I]);
            bool Last = I + 1 == C.Labels.size();
            EXPECT_EQ(Page->btnHQFK->GetEnabled(), Last);
            EXPECT_EQ(Page->tmrSBFK->GetEnabled(), !Last);
        }
        // Counting down must leave the configured wait as it was.
        EXPECT_EQ(Page->WaitSeconds, C.Wait);
        // Three more seconds show that the timer has really stopped and writes nothing more into
        // the label.
        Advance(3000);
        EXPECT_EQ(Page->lblTime->GetCaption(), "");
        EXPECT_TRUE(Page->btnHQFK->GetEnabled());
    }
}

TEST_F(FeedbackPageTest, ASecondSendRestartsTheCountdownAFailedCallStartsNone) {
    auto A = NewDeclareInfo(Unsent("SB001", Pudong));
    Mgr->Hooks["Declare"] = [&](IZDGXHLDeclareInfos*) { A->F.SendState = 2; };
    Open(A);
    Page->btnFSSBClick(Page->btnFSSB);
    // Two ticks fit into 2500 ms, so the label has gone from 4 to 3 when the second send comes.
    Advance(2500);
    EXPECT_EQ(Page->lblTime->GetCaption(), "3");
    Tick({0});
    Page->btnFSSBClick(Page->btnFSSB);
    // Back to 4 instead of going on to 2: the second send starts again from the full wait of 5,
    // and the button returns only six seconds after that send.
    Advance(1000);
    EXPECT_EQ(Page->lblTime->GetCaption(), "4");
    Advance(4000);
    EXPECT_EQ(Page->lblTime->GetCaption(), "0");
    EXPECT_FALSE(Page->btnHQFK->GetEnabled());
    Advance(1000);
    EXPECT_TRUE(Page->btnHQFK->GetEnabled());

    // Failed calls: none starts a countdown.
    Access->State->RequestTimes.clear();
    Mgr->Results["Declare"] = -1;
    Mgr->Results["Feedback"] = -1;
    // Without this the fetch would have nothing to hand in and the failing call would not be
    // reached.
    A->F.NeedsFeedback = true;
    Tick({0});
    Page->btnFSSBClick(Page->btnFSSB);
    Page->btnHQFKClick(Page->btnHQFK);
    EXPECT_FALSE(Page->tmrSBFK->GetEnabled());
    EXPECT_TRUE(Page->btnHQFK->GetEnabled());
    EXPECT_TRUE(Access->State->RequestTimes.empty());
    // A send that sent nothing starts none either.
    Mgr->Results["Declare"] = 0;
    // The call succeeds here but the row reports send state 1, so the number of rows sent is 0 and
    // the button stays free.
    Mgr->Hooks["Declare"] = [&](IZDGXHLDeclareInfos*) { A->F.SendState = 1; };
    Page->btnFSSBClick(Page->btnFSSB);
    EXPECT_FALSE(Page->tmrSBFK->GetEnabled());
}

// ---------------------------------------------------------------------------
// Hover

TEST_F(FeedbackPageTest, TheHandShowsExactlyOverAPaintedPicture) {
    // Its fields would give a void picture; what it lacks is the interface for row actions, so
    // only that can be the reason for no picture.
    auto Plain = IntfPtr<TPlainDeclareInfo>(New<TPlainDeclareInfo>(Accepted("SB003", Huangpu)));
    Open(NewDeclareInfo(Accepted("SB001", Pudong)), NewDeclareInfo(Unsent("SB002", Huangpu)), Plain);
    Advance(50);
    // Its own width, a wider column, and the column dragged to the third place.
    struct TLayout {
        int Width;
        TColumnIndex Position;
    } Layouts[] = {{100, TD::colAction}, {180, TD::colAction}, {180, 2}};
    for (const TLayout& L : Layouts) {
        SCOPED_TRACE(Format("width %d, place %d", {L.Width, L.Position}));
        TVirtualTreeColumn* Action = Tree()->GetHeader()->GetColumns()->GetItem(TD::colAction);
        // Width and position both move the cell, so the page must work out the picture's place
        // from the current layout and not from stored coordinates.
        Action->SetWidth(L.Width);
        Action->SetPosition(L.Position);
        // Cells are addressed by column index, which stays the same when a column is dragged to
        // another place.
        EXPECT_EQ(Cell(0, TD::colStateText), "申报成功");
        // Lets the new layout be painted before the picture is measured and the screen is
        // captured.
        Advance(50);
        TRect P = PictureRect(0);
        // The picture is painted there: its frame inside, the row's white just outside.
        DesktopImage Shot = CaptureDesktop();
        TPoint In = Tree()->ClientToScreen(TPoint(P.left + 2, P.top + 11));
        TPoint Out = Tree()->ClientToScreen(TPoint(P.left - 1, P.top + 11));
        EXPECT_NE(Shot.ColorAt(In.x, In.y), static_cast<COLORREF>(0xFFFFFF));
        EXPECT_EQ(Shot.ColorAt(Out.x, Out.y), static_cast<COLORREF>(0xFFFFFF));
        // The corners test a half-open area: right - 1 and bottom - 1 are still inside, right and
        // bottom are not. The four outer probes miss it by one pixel on each side.
        struct TProbe {
            int X, Y;
            TCursor Cursor;
        } Probes[] = {
            {P.left, P.top, crHandPoint},          {P.right - 1, P.bottom - 1, crHandPoint},
            {P.left - 1, P.top + 5, crDefault},    {P.right, P.top + 5, crDefault},
            {P.left + 5, P.top - 1, crDefault},    {P.left + 5, P.bottom, crDefault},
        };
        for (const TProbe& Pr : Probes) {
            SCOPED_TRACE(Format("%d,%d", {Pr.X, Pr.Y}));
            EXPECT_EQ(CursorAt(Pr.X, Pr.Y), Pr.Cursor);
            // The page's own flag has to agree with the cursor, as the two describe the same hit.
            EXPECT_EQ(Page->OverAction, Pr.Cursor == crHandPoint);
        }
    }
    // A row without an action picture, and one without the row-action interface: no area.
    for (int RowIndex : {1, 2}) {
        TRect P = PictureRect(RowIndex);
        EXPECT_EQ(CursorAt(P.left + 30, P.top + 11), crDefault) << RowIndex;
    }
    TRect P = PictureRect(2);
    // Without an action the click does what it does elsewhere in the row: it ticks and calls
    // nothing.
    ClickAt(P.left + 30, P.top + 11);
    EXPECT_TRUE(Trail.empty());
    EXPECT_TRUE(Ticked(Row(2)));
}

// The last move saw the old list's node over its picture; a reload frees that list.
// The click hit-tests at its own point and acts on the row that is there now.
TEST_F(FeedbackPageTest, AReloadBetweenMoveAndClickUsesNoFreedNode) {
    Open(NewDeclareInfo(Accepted("SB001", Pudong)));
    Advance(50);
    // Kept as plain numbers across the reloads, because the row and its node are gone in some
    // cases while the mouse stays where it is.
    const TRect P = PictureRect(0);

    struct TCase {
        const char* Name;
        std::vector<TDeclareFields> Next;
        std::vector<String> Trail;
    } Cases[] = {
        {"the row is gone", {}, {"LoadDeclareInfos 201601"}},
        {"another declaration without action", {Unsent("SB009", Huangpu)}, {"LoadDeclareInfos 201601"}},
        {"another declaration with an action", {Accepted("SB008", Huangpu)}, {"LoadDeclareInfos 201601", "Void SB008"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts from the same voidable row, so the move below finds a picture to rest
        // on.
        Mgr->Declarations = {IntfPtr<IZDGXHLDeclareInfo>(NewDeclareInfo(Accepted("SB001", Pudong)).get())};
        Page->RefreshDeclareInfos();
        Advance(50);
        EXPECT_EQ(CursorAt(P.left + 30, P.top + 11), crHandPoint);
        // The precondition: the page now remembers a node of the list that is about to be freed.
        ASSERT_TRUE(Page->HitInfo.HitNode);
        Trail.clear();
        Mgr->Declarations.clear();
        for (const auto& F : C.Next) Mgr->Declarations.push_back(IntfPtr<IZDGXHLDeclareInfo>(NewDeclareInfo(F).get()));
        Page->RefreshDeclareInfos();
        // The reload must forget the remembered node and the hover flag together, before any later
        // message could use them.
        EXPECT_FALSE(Page->HitInfo.HitNode);
        EXPECT_FALSE(Page->OverAction);
        Advance(50);
        // The click's own messages, without a move in between.
        Page->VSTSBFKGridClick(Tree());
        // Compares only as many entries as the case lists, because a void goes on with its message
        // after the call. The minimum keeps the range valid when the trail is shorter.
        std::vector<String> Seen(Trail.begin(), Trail.begin() + std::min(Trail.size(), C.Trail.size()));
        EXPECT_EQ(Seen, C.Trail);
    }
}

// ---------------------------------------------------------------------------
// The export and a picture

TEST_F(FeedbackPageTest, TheExportOpensThePageAsATabOfTheMainWindow) {
    Mgr->Declarations.push_back(IntfPtr<IZDGXHLDeclareInfo>(NewDeclareInfo(Unsent("SB001", Pudong)).get()));
    // The main window has to be open before the export is called, so that the page can become one
    // of its tabs.
    Tfrm_MainFrame* Frame = OpenMainFrame("ZDGXHL04");
    // The export takes the address of a text pointer, so both the pointer and the text have to
    // exist during the call.
    const char* Params = "A=1;";
    ShowZDGXHLDeclareFeedback(static_cast<uintptr_t>(Application->GetHandle()), 0, &Params);
    ASSERT_EQ(Frame->GetPageCount(), 1);
    auto* Opened = dynamic_cast<TfrmDeclareFeedback*>(Frame->GetPage(0));
    ASSERT_TRUE(Opened);
    EXPECT_EQ(Frame->GetTab(0)->GetCaption(), "申报反馈");
    // The load timer runs for a page opened this way too, and the row count shows that it fetched
    // the declaration.
    Advance(10);
    EXPECT_EQ(Opened->VSTSBFKGrid->GetRootNodeCount(), 1u);
    const std::vector<String> Debug = EntryDebugCalls("ShowZDGXHLDeclareFeedback");
    // Must stop the test if it fails, since entries 0 and 2 are read next.
    ASSERT_GE(Debug.size(), 4u);
    EXPECT_EQ(Debug[0].rfind("StartSession", 0), 0u);
    EXPECT_NE(Debug[2].find("ZDGXHL04"), String::npos);
    CloseMainFrame(Frame);
    // A nil parameter text is no parameter text.
    ShowZDGXHLDeclareFeedback(static_cast<uintptr_t>(Application->GetHandle()), 0, nullptr);
    Application->ProcessMessages();
    // The fixture's Page does not point to this page, so TearDown would not free it.
    FreeOpenPages<TfrmDeclareFeedback>();
}

TEST_F(FeedbackPageTest, PictureWithBothActionsStripesTicksAndACountdown) {
    TDeclareFields A = Accepted("SB201601000001", Pudong);
    A.CompanyCount = 3;
    A.IncomeTotal = Currency::FromRaw(12345678000);
    A.TaxPayable = A.TaxPaid = Currency::FromRaw(2469135600);
    A.LastSendTime = EncodeDate(2016, 2, 3);
    TDeclareFields B = Unsent("SB201601000002", Huangpu);
    B.StateText = "申报失败";
    B.SendState = 2;
    B.DeclareState = 4;
    B.CompanyCount = 1;
    B.IncomeTotal = Currency::FromRaw(5000000000);
    B.TaxPayable = Currency::FromRaw(1000000000);
    B.LastSendTime = EncodeDate(2016, 2, 4);
    TDeclareFields C = StockConnect("");
    C.CompanyCount = 2;
    C.IncomeTotal = Currency::FromRaw(880000000);
    C.TaxPayable = Currency::FromRaw(176000000);
    auto Cd = NewDeclareInfo(C);
    // The send turns the third row into one with a number, a date and a status in process, which
    // the reload then brings into the picture.
    Mgr->Hooks["Declare"] = [&](IZDGXHLDeclareInfos*) {
        Cd->F.SendState = 2;
        Cd->F.LastSendTime = EncodeDate(2016, 2, 5);
        Cd->F.StateText = "申报处理中";
        Cd->F.DeclareNo = "SB201601000003";
    };
    Open(NewDeclareInfo(A), NewDeclareInfo(B), Cd, NewDeclareInfo(Unsent("", "国家税务总局上海市静安区税务局")));
    Tick({2});
    Page->btnFSSBClick(Page->btnFSSB);
    // The reload after the send dropped the ticks, so they are set again for the picture; row 0
    // joins to show a second one.
    Tick({0, 2});
    // Two ticks after the send: the label has gone from 4 to 3.
    Advance(2000);
    ASSERT_EQ(Page->lblTime->GetCaption(), "3");
    DesktopImage Shot = CropImage(CaptureDesktop(), Page->GetBoundsRect());
    SaveSample("feedback-page", Shot);
    // Striped rows: row 1 and 3 grey where the selection does not cover them.
    TRect Row3 = Tree()->GetDisplayRect(Row(3), TD::colDeclareNo, false, true);
    TPoint Grey = Tree()->ClientToScreen(TPoint(Row3.left + 3, Row3.top + 3));
    EXPECT_EQ(CaptureDesktop().ColorAt(Grey.x, Grey.y), static_cast<COLORREF>(0xF2F2F2));
}
