// The monthly summary page against the recording fakes: cells, totals, colours and the
// hint strip, the load order and the header sort, every branch of the first load, the
// search row and reset, and the commands (download, export, print, send with its
// registration check and stored filter, feedback, the countdown), and a picture.
#include <filesystem>

#include "Clock.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "FakeRegister.h"
#include "FakeSummary.h"
#include "Input.h"
#include "Gbk.h"
#include "MainFrame.h"
#include "ModuleLib.h"
#include "ModuleLibHost.h"
#include "TalvenorExports.h"
#include "ScreenTest.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "f_FrmZDGXHLTaxHZ.h"
#include "f_ModuleUtils.h"

using namespace fakes;

namespace {

using namespace screen_texts;
using TP = Tfrm_ZDGXHLTaxHZ;

// Amounts start as text so that values such as 12345.675 are exact; a floating-point literal could
// fall on the wrong side of a half.
Currency Amount(const char* Text) { return StrToCurr(Text); }

// Registration is expressed by the key alone: an empty RegisterKey is an unregistered company,
// which the page colours and refuses to send.
THZRowFields Row(const char* Id, const char* Name, const char* Authority, bool Registered = true) {
    THZRowFields F;
    F.SSGSNSRSBH = Id;
    F.SSGSMC = Name;
    F.ZGSWJGMC = Authority;
    F.RegisterKey = Registered ? String("QY-") + Id : String();
    return F;
}

// The number decides what can be done: 0 and 1 can be declared, 2 waits for feedback, and 3 needs
// neither. StateText is independent of it, so a test can give a text and a number that do not
// belong together.
THZDeclareFields Declaration(const char* No, const char* Authority, const char* StateText, Integer State) {
    THZDeclareFields F;
    F.DeclareNo = No;
    F.ZGSWJGMC = Authority;
    F.StateText = StateText;
    F.State = State;
    F.NeedsDeclare = State == 0 || State == 1;
    F.NeedsFeedback = State == 2;
    return F;
}

}  // namespace

// The fakes are registered before a page exists, the tests fill Mgr with rows and answers, and
// Open then runs the first load. A test that opens several pages frees each one and sets Page to
// null, so that TearDown does not free it again.
class SummaryPageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // With the manual clock time moves only through Advance, which makes the load timer and
        // the countdown exact.
        Clock::UseManual();
        Mgr = AddFakeService<IZDGXHLTaxHZMgr, TScriptedTaxHZMgr>();
        Register = AddFakeService<IZDGXHLQYXXMgr, TRecordingQYXXMgr>();
        // Calls to the user interface and to the manager go into the same Trail, so a test can
        // check their order against each other. Fetching the progress window or the report viewer
        // is left out, as it would clutter each expected list.
        UI().OnCall = [this](const String& C) {
            if (C.rfind("GetProgress", 0) != 0 && C.rfind("GetReportViewer", 0) != 0) Trail.push_back(C);
        };
        Mgr->OnCall = [this](const String& C) { Trail.push_back(C); };
    }
    void TearDown() override {
        // The page goes first, while the services it uses are still registered; the fakes are
        // released after that, and the real clock comes back for the tests that follow.
        FreePage(Page);
        ScreenTest::TearDown();
        Mgr = nullptr;
        Register = nullptr;
        Clock::UseReal();
    }

    // The page shown and loaded (its load comes 100 ms after the show).
    void Open() {
        Page = New<TP>(Application);
        Page->SetBounds(0, 0, 1240, 460);
        Page->Show();
        // Ten milliseconds more than the delay of the load timer, so the first load has finished
        // when Open returns.
        Advance(110);
    }
    // Adds to the rows already there; a test that runs several cases has to clear the list itself.
    void Rows(std::initializer_list<THZRowFields> Fields) {
        for (const auto& F : Fields) Mgr->Rows.push_back(NewHZRow(F));
    }
    void Declarations(std::initializer_list<THZDeclareFields> Fields) {
        for (const auto& F : Fields) Mgr->Declarations.push_back(NewHZDeclaration(F));
    }
    TVirtualStringTree* Tree() const { return Page->Grid->GetFrame()->vstMain; }
    // Walks from the first node in the order shown. Past the end it gives null, so tests check the
    // row count or know it before they read a cell.
    PVirtualNode Node(int I) const {
        PVirtualNode Nd = Tree()->GetFirst();
        while (Nd && I-- > 0) Nd = Tree()->GetNext(Nd);
        return Nd;
    }
    String Cell(int RowIndex, int Col) { return Tree()->GetText(Node(RowIndex), Col); }
    // The totals are a second tree with a single row, using the same column numbers as the main
    // one.
    String Footer(int Col) {
        TVirtualStringTree* F = Page->Grid->GetFrame()->vstFooter;
        return F->GetText(F->GetFirst(), Col);
    }
    // The company names in the tree's order.
    std::vector<String> Order() {
        std::vector<String> Out;
        for (PVirtualNode Nd = Tree()->GetFirst(); Nd; Nd = Tree()->GetNext(Nd)) Out.push_back(Tree()->GetText(Nd, 5));
        return Out;
    }
    // Reads the screen two pixels inside the cell's corner, where the background lies and no text.
    // The page therefore has to be painted and uncovered.
    COLORREF ColourOf(int RowIndex, int Col) {
        TRect C = Tree()->GetDisplayRect(Node(RowIndex), Col, false, true);
        TPoint P = Tree()->ClientToScreen(TPoint(C.left + 2, C.top + 2));
        return CaptureDesktop().ColorAt(P.x, P.y);
    }
    bool Has(const std::vector<String>& List, const String& Text) {
        return std::find(List.begin(), List.end(), Text) != List.end();
    }

    IntfPtr<TScriptedTaxHZMgr> Mgr;
    IntfPtr<TRecordingQYXXMgr> Register;
    TP* Page = nullptr;
    // Tests clear it after Open, so that the calls of the first load do not mix with those of the
    // command under test.
    std::vector<String> Trail;
};

// ---------------------------------------------------------------------------
// Cells, totals, colours and the strip

TEST_F(SummaryPageTest, CellsShowAmountsRateFlagsAndTheDeclaration) {
    THZRowFields A = Row("91310000000000001A", "甲公司", Pudong);
    // Each of these amounts ends in a half cent: 12345.675 becomes 12345.68, -2.345 becomes -2.35
    // and 0.005 becomes 0.01, so the sign does not change the direction of the rounding.
    A.SRE = Amount("12345.675");
    A.MSSD = Amount("-2.345");
    A.ZYKCJZE = Amount("0.005");
    A.YNSSDE = Amount("12343.33");
    A.YNSE = Amount("2468.67");
    A.YINGKJSE = Amount("2468.665");
    A.SFMXSB = 1;
    THZRowFields B = Row("91310000000000002B", "乙公司", Huangpu);
    B.SFHGT = 1;
    // Here the rate is a fraction, 0.1 for 10.00%, whereas a line in the shareholder editor holds
    // 10 for the same rate.
    B.SL = Amount("0.1");
    B.SRE = Amount("1000");
    THZRowFields C = Row("91310000000000003C", "丙公司", Huangpu);
    C.SRE = Amount("0.01");
    Rows({A, B, C});
    // The declaration belongs to a tax authority and not to a company. Only the first company has
    // Pudong, so the other two are shown as undeclared.
    THZDeclareFields D = Declaration("SB1", Pudong, "申报成功", 3);
    D.FeedbackText = "申报成功，已扣款";
    Declarations({D});
    Open();
    ASSERT_EQ(Tree()->GetRootNodeCount(), 3u);
    // Load order: the undeclared rows (乙, 丙: no declaration ranks as 未申报) before the accepted one.
    EXPECT_EQ(Order(), (std::vector<String>{"乙公司", "丙公司", "甲公司"}));
    struct TCase {
        int Row, Col;
        const char* Text;
    } Cases[] = {
        {2, 0, "申报成功"}, {2, 1, "申报成功，已扣款"}, {2, 2, "否"}, {2, 3, "是"},
        {2, 4, Pudong}, {2, 5, "甲公司"}, {2, 6, "91310000000000001A"},
        {2, 7, "12345.68"},  // halves away from zero
        {2, 8, "-2.35"}, {2, 9, "0.01"}, {2, 10, "12343.33"}, {2, 11, "20.00%"}, {2, 12, "2468.67"},
        {2, 13, "2468.67"},
        {0, 0, "未申报"}, {0, 1, ""}, {0, 2, "是"}, {0, 3, "否"}, {0, 7, "1000.00"}, {0, 11, "10.00%"},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(Format("row %d col %d", {K.Row, K.Col}));
        EXPECT_EQ(Cell(K.Row, K.Col), K.Text);
    }
    // Totals: the count under 是否沪港通, grouped sums under the amounts, none under the rate.
    EXPECT_EQ(Footer(2), "合计数据：3");
    // 12345.675 + 1000 + 0.01 is 13345.685, shown with a thousands separator and rounded like the
    // cells.
    EXPECT_EQ(Footer(7), "13,345.69");
    EXPECT_EQ(Footer(8), "-2.35");
    EXPECT_EQ(Footer(11), "");
}

TEST_F(SummaryPageTest, UnregisteredRowsAreColouredAndTheStripShowsForOrdinaryOnes) {
    struct TCase {
        const char* Name;
        bool OrdinaryRegistered, StockConnectRegistered;
        // Expected height of the notice strip: 33 when it shows and 0 when it is hidden. An
        // unregistered Stock Connect company colours its row but does not open the strip.
        int Strip;
    } Cases[] = {
        {"all registered", true, true, 0},
        {"only Stock Connect unregistered", true, false, 0},
        {"an ordinary row unregistered", false, true, 33},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.Name);
        Mgr->Rows.clear();
        THZRowFields Hgt = Row("91310000000000009H", "沪港通公司", Huangpu, K.StockConnectRegistered);
        Hgt.SFHGT = 1;
        Rows({Row("91310000000000001A", "甲公司", Pudong, K.OrdinaryRegistered), Hgt});
        Open();
        EXPECT_EQ(Page->vrelpnlpnl5->GetHeight(), K.Strip);
        Advance(50);
        for (int I = 0; I < 2; ++I) {
            // The kind of row is read from the grid, because unregistered rows sort to the top and
            // the position changes from case to case.
            bool Registered = Tree()->GetText(Node(I), 2) == "是" ? K.StockConnectRegistered : K.OrdinaryRegistered;
            SCOPED_TRACE(I);
            // Two columns far apart show that the whole row is coloured. COLORREF keeps blue in
            // the high byte, so 0xCBECFC is red FC, green EC and blue CB, a pale orange.
            for (int Col : {0, 7})
                EXPECT_EQ(ColourOf(I, Col), static_cast<COLORREF>(Registered ? 0xFFFFFF : 0xCBECFC));
        }
        Page->Free();
        Page = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Sorting

TEST_F(SummaryPageTest, TheLoadOrdersByRegisterStatusThenStateWhateverTheInputOrder) {
    // Unregistered first; then 未申报 (and no declaration), 申报失败, 申报处理中,
    // 申报成功, 作废成功未申报; a text outside the list before them all.
    std::vector<std::pair<THZRowFields, const char*>> Input = {
        {Row("1", "成功", "甲局"), "申报成功"},        {Row("2", "未登记", "乙局", false), "申报成功"},
        {Row("3", "处理中", "丙局"), "申报处理中"},    {Row("4", "无申报", "无局"), nullptr},
        {Row("5", "作废", "丁局"), "作废成功未申报"},  {Row("6", "失败", "戊局"), "申报失败"},
        {Row("7", "奇怪", "己局"), "别的状态"},
    };
    const std::vector<String> Expected = {"未登记", "奇怪", "无申报", "失败", "处理中", "成功", "作废"};
    // The input is turned by three places each time and in the last round the rows are also
    // reversed against their declarations. An order that just follows the input would pass one
    // round at most.
    for (int Rotation = 0; Rotation < 3; ++Rotation) {
        SCOPED_TRACE(Rotation);
        Mgr->Rows.clear();
        Mgr->Declarations.clear();
        for (size_t I = 0; I < Input.size(); ++I) {
            auto& [F, State] = Input[(I + Rotation * 3) % Input.size()];
            Mgr->Rows.push_back(NewHZRow(F));
            // Every declaration gets the number 3, so the order can come only from the state text.
            // A null state makes no declaration at all, which has to rank like 未申报.
            if (State) Mgr->Declarations.push_back(NewHZDeclaration(Declaration("SB", F.ZGSWJGMC.c_str(), State, 3)));
        }
        if (Rotation == 2) std::reverse(Mgr->Rows.begin(), Mgr->Rows.end());
        Open();
        EXPECT_EQ(Order(), Expected);
        Page->Free();
        Page = nullptr;
    }
}

TEST_F(SummaryPageTest, AHeaderClickSortsAmountsByValueAndTextsByTheirGbkKey) {
    THZRowFields A = Row("b2", "乙", Pudong), B = Row("A1", "甲", Pudong), C = Row("c3", "丙", Pudong);
    A.SRE = Amount("10000");
    B.SRE = Amount("9000");
    C.SRE = Amount("-5");
    Rows({A, B, C});
    Open();
    TVTHeader* H = Tree()->GetHeader();
    // A first click sorts upwards and a second on the same column downwards. Compared as text,
    // 10000.00 would come before 9000.00; by value it follows.
    Page->Grid->GetMainViewer()->DoHeaderClick(H, 7, mbLeft, TShiftState{}, 0, 0);
    EXPECT_EQ(Order(), (std::vector<String>{"丙", "甲", "乙"}));
    Page->Grid->GetMainViewer()->DoHeaderClick(H, 7, mbLeft, TShiftState{}, 0, 0);
    EXPECT_EQ(Order(), (std::vector<String>{"乙", "甲", "丙"}));
    // The taxpayer id by its text key: letters without case.
    Page->Grid->GetMainViewer()->DoHeaderClick(H, 6, mbLeft, TShiftState{}, 0, 0);
    EXPECT_EQ(Order(), (std::vector<String>{"甲", "乙", "丙"}));
}

// ---------------------------------------------------------------------------
// The first load

TEST_F(SummaryPageTest, TheFirstLoadFetchesPendingFeedbackAndGoesOnWhenItFails) {
    Rows({Row("1", "甲公司", Pudong), Row("2", "乙公司", Huangpu)});
    Declarations({Declaration("SB1", Pudong, "申报处理中", 2), Declaration("SB2", Huangpu, "未申报", 0)});
    for (bool Fails : {false, true}) {
        // Both rounds use the same rows and declarations; what differs is the manager's answer to
        // the feedback request.
        SCOPED_TRACE(Fails);
        Trail.clear();
        Mgr->Answers["Feedback"] = !Fails;
        Mgr->LastResult->SetInfo(0, "局端无响应");
        Open();
        // SB1 alone is asked about, since SB2 has the state 0 and waits for no feedback. A failure
        // adds its message but leaves both rows on screen.
        std::vector<String> Expected = {"LoadItems nil", "LoadDeclareInfos nil", "Feedback SB1"};
        if (Fails) Expected.push_back("ShowMessage 局端无响应");
        EXPECT_EQ(Trail, Expected);
        EXPECT_EQ(Tree()->GetRootNodeCount(), 2u);
        Page->Free();
        Page = nullptr;
    }
}

TEST_F(SummaryPageTest, EveryBranchOfTheFirstLoad) {
    struct TCase {
        const char* Name;
        bool ItemsLoad, InfosLoad, HaveRows;
        // The answer to the download question: 1 accepts and 2 declines.
        Integer Ask;
        bool Download;
        std::vector<String> Trail;
        // Rows on screen after the load; the three data buttons and the strip follow from whether
        // there are any. In the first two cases the manager does hold a row, but a failed load
        // must not show it.
        Cardinal Shown;
    } Cases[] = {
        {"rows fail", false, true, true, 1, true, {"LoadItems nil", "ShowMessage 查询失败"}, 0},
        {"declarations fail", true, false, true, 1, true,
         {"LoadItems nil", "LoadDeclareInfos nil", "ShowMessage 查询失败"}, 0},
        {"no rows, declined", true, true, false, 2, true,
         {"LoadItems nil", "LoadDeclareInfos nil", "Ask 您本月尚未下载上市公司股息红利表汇总数据，是否自动下载？"}, 0},
        {"no rows, downloaded", true, true, false, 1, true,
         {"LoadItems nil", "LoadDeclareInfos nil", "Ask 您本月尚未下载上市公司股息红利表汇总数据，是否自动下载？",
          "Download", "ShowMessage 2016年01月上市公司股息红利表汇总数据下载成功。"},
         1},
        {"no rows, download fails", true, true, false, 1, false,
         {"LoadItems nil", "LoadDeclareInfos nil", "Ask 您本月尚未下载上市公司股息红利表汇总数据，是否自动下载？",
          "Download", "ShowMessage 查询失败"},
         0},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.Name);
        Trail.clear();
        Mgr->Rows.clear();
        if (K.HaveRows) Rows({Row("1", "甲公司", Pudong, false)});
        // Unregistered on purpose, so the one case that ends with a row also has to open the
        // strip.
        Mgr->DownloadRows = {NewHZRow(Row("2", "乙公司", Pudong, false))};
        Mgr->Answers = {{"LoadItems", K.ItemsLoad}, {"LoadDeclareInfos", K.InfosLoad}, {"Download", K.Download}};
        Mgr->LastResult->SetInfo(0, "查询失败");
        UI().AskAnswers = {K.Ask};
        Open();
        EXPECT_EQ(Trail, K.Trail);
        EXPECT_EQ(Tree()->GetRootNodeCount(), K.Shown);
        EXPECT_EQ(Page->btn_Export->GetEnabled(), K.Shown > 0);
        EXPECT_EQ(Page->btnFSSB->GetEnabled(), K.Shown > 0);
        EXPECT_EQ(Page->btnHQFK->GetEnabled(), K.Shown > 0);
        EXPECT_EQ(Page->vrelpnlpnl5->GetHeight(), K.Shown > 0 ? 33 : 0);
        // Download stays available with an empty page, as it is the way to fill it.
        EXPECT_TRUE(Page->btn_Download->GetEnabled());
        EXPECT_EQ(Page->lbl_NY->GetCaption(), "2016年01月");
        Page->Free();
        Page = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Search row and reset

TEST_F(SummaryPageTest, TheSearchRowFiltersOnlyWhileOpen) {
    Rows({Row("1", "甲公司", Pudong)});
    Open();
    EXPECT_EQ(Page->vrelpnlTitle->GetHeight(), 95);
    EXPECT_EQ(Page->btnSearch->GetCaption(), "展开查询条件");
    ASSERT_EQ(Page->cmbSbzt->GetItems()->GetCount(), 6);
    EXPECT_EQ(Page->cmbSbzt->GetText(), "－请选择－");
    // The spaces around both texts are trimmed, as the condition string further down shows.
    Page->edtZGSWJG->SetText("  浦东  ");
    Page->edtSSGSMC->SetText(" 甲 ");
    Trail.clear();
    Page->btnQryClick(Page->btnQry);
    // While the search row is closed its fields count for nothing, although they hold text: both
    // loads get no condition.
    EXPECT_EQ(Trail, (std::vector<String>{"LoadItems nil", "LoadDeclareInfos nil"}));

    Page->btnSearchClick(Page->btnSearch);
    EXPECT_EQ(Page->vrelpnlTitle->GetHeight(), 125);
    EXPECT_EQ(Page->btnSearch->GetCaption(), "收折查询条件");
    EXPECT_TRUE(Page->btnSearch->GetToggled());
    Trail.clear();
    Page->btnQryClick(Page->btnQry);
    // The first entry of the state box is a prompt, not a state, and so leaves SBZT empty.
    const String NoState = "ZGSWJGMC=浦东;SSGSMC=甲;SBZT=";
    EXPECT_EQ(Trail, (std::vector<String>{"LoadItems " + NoState, "LoadDeclareInfos " + NoState}));
    Page->cmbSbzt->SetItemIndex(4);
    Trail.clear();
    Page->btnQryClick(Page->btnQry);
    EXPECT_EQ(Trail.at(0), "LoadItems ZGSWJGMC=浦东;SSGSMC=甲;SBZT=申报成功");
    // The fake returns its row whatever the condition; the filtering is the manager's work, and
    // the page is tested for the condition it hands over.
    EXPECT_EQ(Tree()->GetRootNodeCount(), 1u);
}

TEST_F(SummaryPageTest, ResetClearsTheFieldsAndTheConditionWithoutReloading) {
    Rows({Row("1", "甲公司", Pudong)});
    Open();
    Page->btnSearchClick(Page->btnSearch);
    Page->edtZGSWJG->SetText("浦东");
    Page->edtSSGSMC->SetText("甲");
    Page->cmbSbzt->SetItemIndex(2);
    // Runs a query first, so that there is a condition for the reset to remove.
    Page->btnQryClick(Page->btnQry);
    Trail.clear();
    Page->btnReSetClick(Page->btnReSet);
    EXPECT_EQ(Page->edtZGSWJG->GetText(), "");
    EXPECT_EQ(Page->edtSSGSMC->GetText(), "");
    EXPECT_EQ(Page->cmbSbzt->GetItemIndex(), 0);
    EXPECT_FALSE(Page->pnlListBox->GetVisible());
    // The condition goes with the fields. If it stayed, a later send would still take the page for
    // filtered.
    EXPECT_TRUE(Page->ConditionIsEmpty());
    EXPECT_TRUE(Trail.empty());
}

TEST_F(SummaryPageTest, ThePickerSuggestsAndLeavingWithoutAPickKeepsTheText) {
    // Two of the three names contain 上海, which is why the list offers two entries after that text
    // is typed.
    Register->AuthorityNames = {Pudong, Huangpu, "国家税务总局北京市税务局"};
    Rows({Row("1", "甲公司", Pudong)});
    Open();
    Page->btnSearchClick(Page->btnSearch);
    Advance(50);
    // Clicks at an offset inside the control's own window rectangle. The 600 ms afterwards keep
    // one click apart from the next and give the page's timers time to run.
    auto ClickOn = [this](TWinControl* C, int X, int Y) {
        RECT Rc;
        GetWindowRect(C->GetHandle(), &Rc);
        InjectClick(Rc.left + X, Rc.top + Y);
        Advance(600);
    };
    ClickOn(Page->edtZGSWJG, 20, 8);
    EXPECT_EQ(Register->Count("GetTaxAuthorityNames"), 1u);
    InjectText("上海");
    Advance(50);
    ASSERT_TRUE(Page->pnlListBox->GetVisible());
    EXPECT_EQ(Page->lstSWJG->GetItems()->GetCount(), 2);
    EXPECT_EQ(Page->pnlListBox->GetParent(), Page->vrelpnlBody);
    // The list lies on the page body while the edit lies on a panel, so both offsets are added to
    // bring the list exactly below the edit. Its width also covers the arrow beside it.
    EXPECT_EQ(Page->pnlListBox->GetLeft(), Page->vrelpnlpnl2->GetLeft() + Page->edtZGSWJG->GetLeft());
    EXPECT_EQ(Page->pnlListBox->GetWidth(), Page->edtZGSWJG->GetWidth() + Page->vrelpnl1->GetWidth());
    // The arrow does nothing on this page.
    EXPECT_FALSE(Page->btn2->OnClick);
    // A stored filter goes when the edit is left without a pick; the text stays.
    ASSERT_EQ(Register->Conditions.size(), 1u);
    // Plants an old filter, so that the cleared field after leaving the edit is a result and not
    // just its initial state.
    Register->Conditions[0]->SetZGSWJGMC("旧的");
    ClickOn(Page->edtSSGSMC, 20, 8);
    EXPECT_FALSE(Page->pnlListBox->GetVisible());
    EXPECT_EQ(Page->edtZGSWJG->GetText(), "上海");
    EXPECT_FALSE(Register->Conditions[0]->ZGSWJGMC);
    Trail.clear();
    Page->btnQryClick(Page->btnQry);
    EXPECT_EQ(Trail.at(0), "LoadItems ZGSWJGMC=上海;SSGSMC=;SBZT=");
    // A pick takes the name; reset empties the edit without opening the list.
    ClickOn(Page->edtZGSWJG, 20, 8);
    // End and two backspaces remove the two characters of 上海; the new text then starts in an empty
    // edit.
    InjectKeyPress(VK_END);
    InjectKeyPress(VK_BACK);
    InjectKeyPress(VK_BACK);
    InjectText("黄浦");
    Advance(50);
    // Down selects the first suggestion and Enter takes it, putting the full name in place of the
    // two typed characters.
    InjectKeyPress(VK_DOWN);
    InjectKeyPress(VK_RETURN);
    Advance(50);
    EXPECT_EQ(Page->edtZGSWJG->GetText(), Huangpu);
    Page->btnReSetClick(Page->btnReSet);
    EXPECT_EQ(Page->edtZGSWJG->GetText(), "");
    EXPECT_FALSE(Page->pnlListBox->GetVisible());
}

// ---------------------------------------------------------------------------
// Download, export and print

TEST_F(SummaryPageTest, DownloadIsRefusedInProcessAndReloadsAfterSuccess) {
    Rows({Row("1", "甲公司", Pudong)});
    Declarations({Declaration("SB1", Pudong, "申报处理中", 2)});
    Open();
    Trail.clear();
    Page->btn_DownloadClick(Page->btn_Download);
    // A declaration in process stops the command before anything is asked: no confirmation, no
    // download, one message.
    EXPECT_EQ(Trail, (std::vector<String>{"ShowMessage 当前所得月份已申报，不允许更新数据。"}));

    Mgr->Declarations = {NewHZDeclaration(Declaration("SB1", Pudong, "申报失败", 1))};
    Page->btnQryClick(Page->btnQry);
    // Other companies than the one shown, so the order checked at the end proves that the page has
    // reloaded.
    Mgr->DownloadRows = {NewHZRow(Row("2", "乙公司", Pudong)), NewHZRow(Row("3", "丙公司", Pudong))};
    // Declined: nothing happens; failed: the manager's text, the list empty on screen.
    UI().ConfirmAnswers = {false, true, true};
    Mgr->Answers["Download"] = false;
    Mgr->LastResult->SetInfo(0, "税务机关无响应");
    Trail.clear();
    // The first click is declined and the second accepted, which is why two clicks leave a single
    // download behind.
    Page->btn_DownloadClick(Page->btn_Download);
    Page->btn_DownloadClick(Page->btn_Download);
    EXPECT_EQ(Trail.back(), "ShowMessage 税务机关无响应");
    // The grid is emptied before the download starts, as the manager may release the items its
    // rows point to. After a failure it therefore stays empty.
    EXPECT_EQ(Tree()->GetRootNodeCount(), 0u);
    EXPECT_EQ(Mgr->Count("Download"), 1u);

    // The old items leave the list inside the download: the grid has let go of them.
    Mgr->Answers["Download"] = true;
    Page->btn_DownloadClick(Page->btn_Download);
    EXPECT_EQ(UI().Messages.back(), "本月上市公司汇总数据下载成功。");
    // The command does not reload directly but starts the page's load timer again, so the new rows
    // appear after another 100 ms.
    EXPECT_TRUE(Page->tmrInit->GetEnabled());
    Advance(110);
    EXPECT_EQ(Order(), (std::vector<String>{"乙公司", "丙公司"}));
}

TEST_F(SummaryPageTest, ExportAddsXlsUnlessTheNameHoldsIt) {
    Rows({Row("1", "甲公司", Pudong)});
    Open();
    ScratchFolder Dir("summary-export");
    struct TCase {
        const char* Typed;
        // The extension is added only when .xls does not occur anywhere in the name. That covers
        // .xlsx and also leaves a.xls.bak as it is.
        const char* Exported;
    } Cases[] = {{"汇总", "汇总.xls"}, {"汇总.xlsx", "汇总.xlsx"}, {"a.xls.bak", "a.xls.bak"}};
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.Typed);
        String Proposed;
        // The click below does not return while the file dialog is open, so the answer is queued
        // first and runs inside the dialog's loop.
        Application->QueueAction([&] {
            auto* F = dynamic_cast<TFileDialogForm*>(ActiveDialogForm());
            ASSERT_NE(F, nullptr);
            Proposed = F->edtFileName->GetText();
            F->SetFolder(Dir.Path);
            F->edtFileName->SetText(K.Typed);
            F->btnOK->Click();
        });
        Page->btn_ExportClick(Page->btn_Export);
        // The proposed name starts with the income month as six digits and has no extension.
        EXPECT_EQ(Proposed, "201601_上市公司股息红利表汇总数据");
        EXPECT_EQ(Mgr->ExportedTo, Dir.Path + "/" + K.Exported);
    }
    // In use: the bare name in quotes; not writable: silence.
    String Busy = Dir.Path + "/busy.xls";
    // Both refusals come before the manager is called, so ExportedTo stays empty in either case;
    // they differ in whether the user is told.
    Funcs().FilesInUse.insert(Busy);
    Funcs().RefusedFiles.insert(Dir.Path + "/ro.xls");
    for (const char* Typed : {"busy.xls", "ro.xls"}) {
        Application->QueueAction([&] {
            auto* F = dynamic_cast<TFileDialogForm*>(ActiveDialogForm());
            ASSERT_NE(F, nullptr);
            F->SetFolder(Dir.Path);
            F->edtFileName->SetText(Typed);
            F->btnOK->Click();
        });
        UI().Messages.clear();
        Mgr->ExportedTo.clear();
        Page->btn_ExportClick(Page->btn_Export);
        EXPECT_EQ(Mgr->ExportedTo, "");
        if (String(Typed) == "busy.xls")
            EXPECT_EQ(UI().Messages, (std::vector<String>{"\"busy.xls\"文件正在被使用，请先关闭该文件，再进行本操作。"}));
        else
            EXPECT_TRUE(UI().Messages.empty());
    }
}

TEST_F(SummaryPageTest, ExportReportsDoneFailedOrOnlyTheException) {
    Rows({Row("1", "甲公司", Pudong)});
    Open();
    ScratchFolder Dir("summary-export-result");
    struct TCase {
        const char* Name;
        // A negative status means that the export failed. The report file is shown either way and
        // just the title changes.
        Integer Status;
        bool Raises, NoLastResult;
        const char* Title;    // of the report file shown, or empty
        const char* Message;  // the message shown, or empty
    } Cases[] = {
        {"done", 0, false, false, "导出完成", ""},
        {"failed", -1, false, false, "导出失败", ""},
        {"raised", 0, true, false, "", "磁盘已满"},
        {"raised without last result", 0, true, true, "", "磁盘已满"},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.Name);
        String Report = Dir.Path + "/report.~tmp";
        // Written again for each case, because the page deletes the report once it has been shown.
        SaveStringToFile("导出报告", Report);
        // With an exception the manager may have no last result at all. The message then has to
        // come from the exception, and the page must not touch the null result.
        Mgr->LastResult = K.NoLastResult ? nullptr : IntfPtr<TFakeResultInfo>(New<TFakeResultInfo>());
        if (Mgr->LastResult) Mgr->LastResult->SetInfo(ResultKindReportFile, Report);
        Mgr->Statuses["Export"] = K.Status;
        if (K.Raises)
            Mgr->Hooks["Export"] = [] { throw Exception("磁盘已满"); };
        else
            Mgr->Hooks.erase("Export");
        Application->QueueAction([&] {
            auto* F = dynamic_cast<TFileDialogForm*>(ActiveDialogForm());
            ASSERT_NE(F, nullptr);
            F->SetFolder(Dir.Path);
            F->edtFileName->SetText("x");
            F->btnOK->Click();
        });
        Viewer().Shown.clear();
        UI().Messages.clear();
        Page->btn_ExportClick(Page->btn_Export);
        if (*K.Title) {
            ASSERT_EQ(Viewer().Shown.size(), 1u);
            EXPECT_EQ(Viewer().Shown[0].Title, K.Title);
            EXPECT_EQ(Viewer().Shown[0].Text, "导出报告");
            EXPECT_FALSE(std::filesystem::exists(Report));
        } else {
            EXPECT_TRUE(Viewer().Shown.empty());
        }
        EXPECT_EQ(UI().Messages, *K.Message ? std::vector<String>{K.Message} : std::vector<String>{});
        // The cases that raise leave the report where it is. Removing a file that no longer exists
        // is no error here, so one line serves all four.
        std::filesystem::remove(Report);
    }
    EXPECT_TRUE(Has(LogLines(), "LogTaggedError [Tfrm_ZDGXHLTaxHZ.btn_ExportClick]磁盘已满"));
}

TEST_F(SummaryPageTest, PrintShowsTheReportOnlyWhenItFails) {
    Rows({Row("1", "甲公司", Pudong)});
    Open();
    Mgr->LastResult->SetInfo(0, "打印机未连接");
    // The default status is success, and the page then stays silent although the last result holds
    // a text.
    Page->btn_PrintClick(Page->btn_Print);
    EXPECT_TRUE(UI().Messages.empty());
    Mgr->Statuses["Print"] = -1;
    Page->btn_PrintClick(Page->btn_Print);
    EXPECT_EQ(UI().Messages, (std::vector<String>{"打印机未连接"}));
    // Both clicks reached the manager, so the silence after the first one is not a print that was
    // skipped.
    EXPECT_EQ(Mgr->Count("Print 1 "), 2u);
}

// ---------------------------------------------------------------------------
// Send declaration

TEST_F(SummaryPageTest, TheRegistrationMessageIsShownFromAGbkFileThenDeleted) {
    // A Stock Connect company does not open the strip, yet it blocks the send and is listed with
    // the others.
    THZRowFields Hgt = Row("9131000000000000HK", "港股通公司", Huangpu, false);
    Hgt.SFHGT = 1;
    // A repeated taxpayer id is listed once, under the first name. Companies without an id are not
    // taken for repeats of each other, so both appear. 9131000012 begins with the first id and is
    // still listed, so whole ids are compared.
    Rows({Row("913100001", "甲公司", Pudong, false), Row("913100001", "甲公司（重复）", Pudong, false),
          Row("9131000012", "乙公司", Pudong, false), Row("", "无号公司", Pudong, false),
          Row("", "无号公司二", Pudong, false), Row("91310000R", "已登记", Pudong), Hgt});
    Declarations({Declaration("SB1", Pudong, "未申报", 0)});
    Open();
    Trail.clear();
    Page->btnFSSBClick(Page->btnFSSB);
    const String Expected = String("甲公司：913100001 ") + N + "乙公司：9131000012 " + N + "无号公司： " + N +
                            "无号公司二： " + N + "港股通公司：9131000000000000HK " + N +
                            "尚未登记，无法完成申报，请先在【上市公司信息登记】模块补充完整。";
    ASSERT_EQ(Viewer().Shown.size(), 1u);
    const auto& S = Viewer().Shown[0];
    EXPECT_TRUE(S.IsFile);
    EXPECT_EQ(S.Title, "校验结果");
    EXPECT_EQ(S.Buttons, "关闭");
    EXPECT_EQ(S.Text, Expected);
    // The bytes are checked as well as the text, since a file written in UTF-8 would read the same
    // in the test but not in a viewer that expects GBK.
    EXPECT_EQ(S.Bytes, GbkEncodeLossy(Expected));
    ASSERT_EQ(Funcs().TempFiles.size(), 1u);
    EXPECT_EQ(Funcs().TempFiles[0].substr(Funcs().TempFiles[0].size() - 5), ".~tmp");
    // The file exists only as long as the viewer needs it; the page removes it once the viewer has
    // returned.
    EXPECT_FALSE(std::filesystem::exists(Funcs().TempFiles[0]));
    // One unregistered company stops the whole send.
    EXPECT_EQ(Mgr->Count("Declare"), 0u);
}

TEST_F(SummaryPageTest, WithoutAnErrorInfoTheRegistrationMessageLeavesNoFile) {
    Rows({Row("913100001", "甲公司", Pudong, false)});
    Declarations({Declaration("SB1", Pudong, "未申报", 0)});
    // Removed before the page opens, so the error object that carries a file to the viewer cannot
    // be created and the page has to pass the text itself.
    Host->Factory->Procs.erase("NewErrorInfo");
    Open();
    Page->btnFSSBClick(Page->btnFSSB);
    ASSERT_EQ(Viewer().Shown.size(), 1u);
    EXPECT_FALSE(Viewer().Shown[0].IsFile);
    EXPECT_EQ(Viewer().Shown[0].Title, "校验结果");
    // Whether or not a temporary file was begun, none may be left behind.
    for (const String& F : Funcs().TempFiles) EXPECT_FALSE(std::filesystem::exists(F));
}

// With a condition set the page shows part of the month, but the send concerns all of it. The
// check therefore loads the month without a condition into a separate list, and each way out has
// to leave the page's own rows as they were.
TEST_F(SummaryPageTest, AStoredFilterChecksAListOfItsOwnAndEveryEarlyExitKeepsTheRows) {
    struct TCase {
        const char* Name;
        bool Loads;
        // MonthHasRows is what the check finds and not what the page shows; Registered applies to
        // that month's row.
        bool MonthHasRows, Registered;
        const char* Message;  // or empty: the check's report
    } Cases[] = {
        {"reload fails", false, true, true, "加载失败"},
        {"month empty", true, false, true, "未查询到申报明细数据。"},
        {"unregistered", true, true, false, ""},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.Name);
        Mgr->Rows = {NewHZRow(Row("1", "甲公司", Pudong))};
        Mgr->Answers.clear();
        Mgr->Declarations = {NewHZDeclaration(Declaration("SB1", Pudong, "未申报", 0))};
        Open();
        Page->btnSearchClick(Page->btnSearch);
        Page->edtSSGSMC->SetText("甲");
        // The query stores the condition; text in the search field alone would not make the page
        // count as filtered.
        Page->btnQryClick(Page->btnQry);
        ASSERT_FALSE(Page->ConditionIsEmpty());
        // The month as the check sees it; the page's items may go with the old list.
        Mgr->Rows.clear();
        // An unregistered company that the page does not show. A check of the visible rows would
        // find just the registered one and let the send go on.
        if (K.MonthHasRows) Mgr->Rows = {NewHZRow(Row("2", "乙公司", Pudong, K.Registered))};
        Mgr->Answers["LoadItems"] = K.Loads;
        Mgr->LastResult->SetInfo(0, "加载失败");
        Trail.clear();
        Viewer().Shown.clear();
        Page->btnFSSBClick(Page->btnFSSB);
        ASSERT_FALSE(Trail.empty());
        EXPECT_EQ(Trail[0], "LoadItems nil");
        if (*K.Message)
            EXPECT_EQ(Trail.back(), String("ShowMessage ") + K.Message);
        else
            EXPECT_EQ(Viewer().Shown.at(0).Title, "校验结果");
        EXPECT_EQ(Mgr->Count("Declare"), 0u);
        // The grid still shows the page's own rows, whose items are alive (ASan).
        ASSERT_EQ(Tree()->GetRootNodeCount(), 1u);
        EXPECT_EQ(Cell(0, 5), "甲公司");
        // Painting reads the items behind the rows, so an item released with the manager's old
        // list would be touched here.
        Page->Repaint();
        Page->Free();
        Page = nullptr;
    }
}

TEST_F(SummaryPageTest, SendReportsEveryDeclarationAndReloads) {
    Rows({Row("1", "甲公司", Pudong), Row("2", "乙公司", Huangpu), Row("3", "丙公司", "丙局"), Row("4", "丁", "丁局")});
    // No declarations yet: they are made first.
    auto A = NewHZDeclaration(Declaration("SB1", Pudong, "未申报", 0));
    // The test keeps its own pointers, so that the hook can change the states while the manager is
    // declaring.
    auto B = NewHZDeclaration(Declaration("SB2", Huangpu, "申报失败", 1));
    auto C = NewHZDeclaration(Declaration("SB3", "丙局", "未申报", 0));
    auto D = NewHZDeclaration(Declaration("SB4", "丁局", "未申报", 0));
    auto Done = NewHZDeclaration(Declaration("SB5", "戊局", "申报成功", 3));
    // Two declarations without an authority, one to fail and one to succeed, because the report
    // words them differently.
    C->F.HasAuthority = false;
    D->F.HasAuthority = false;
    Mgr->Created = {A, B, C, D, Done};
    Open();
    // Runs inside the Declare call, so the page sees the new states when it builds its report.
    // State 2 counts as sent: A and D succeed while B and C stay as they were.
    Mgr->Hooks["Declare"] = [&] {
        A->F.State = 2;
        D->F.State = 2;
        Mgr->LastResult->SetInfo(0, "未找到主管税务机关");
    };
    Trail.clear();
    Page->btnFSSBClick(Page->btnFSSB);
    EXPECT_EQ(Trail.at(0), "CreateDeclareInfos");
    // SB5 has already been accepted and is not sent, hence four declarations in the report's total
    // as well.
    EXPECT_EQ(Trail.at(1), "Declare SB1,SB2,SB3,SB4");
    // SB3 has neither authority nor success and gets the manager's text. SB4 has no authority
    // either but did succeed, so it is reported as sent with empty brackets.
    const String Expected = R + N + "发送申报结果信息" + N + R + N +
                            "申报编号[SB1]、主管税务机关[" + Pudong + "]发送申报成功。" + N +
                            "申报编号[SB2]、主管税务机关[" + Huangpu + "]发送申报失败。" + N +
                            "申报编号[SB3]、主管税务机关不存在。未找到主管税务机关" + N +
                            "申报编号[SB4]、主管税务机关[]发送申报成功。" + N + R + N +
                            "共发送了[4]条数据，其中成功发送申报[2]条" + N + R + N;
    ASSERT_EQ(Viewer().Shown.size(), 1u);
    EXPECT_EQ(Viewer().Shown[0].Text, Expected);
    EXPECT_EQ(Viewer().Shown[0].Title, "申报结果");
    EXPECT_TRUE(Has(Trail, "LoadItems nil"));
    // After a send the feedback button is locked and the countdown runs, and one request time is
    // stored in the shared state.
    EXPECT_TRUE(Page->tmrSBFK->GetEnabled());
    EXPECT_FALSE(Page->btnHQFK->GetEnabled());
    EXPECT_EQ(Access->State->RequestTimes.size(), 1u);
}

TEST_F(SummaryPageTest, SendWithoutWorkOrRefusedByTheManager) {
    Rows({Row("1", "甲公司", Pudong)});
    struct TCase {
        const char* Name;
        bool Create, Needs, Declares;
    } Cases[] = {
        {"creation fails", false, true, true},
        {"nothing to send", true, false, true},
        {"declare refused", true, true, false},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.Name);
        auto A = NewHZDeclaration(Declaration("SB1", Pudong, "申报成功", 3));
        // Set apart from the state, which is 3 in all three cases, so the page has to go by this
        // flag.
        A->F.NeedsDeclare = K.Needs;
        Mgr->Declarations.clear();
        Mgr->Created = {A};
        Mgr->Answers = {{"CreateDeclareInfos", K.Create}, {"Declare", K.Declares}};
        Mgr->LastResult->SetInfo(0, "局端拒绝");
        Open();
        Trail.clear();
        Viewer().Shown.clear();
        Page->btnFSSBClick(Page->btnFSSB);
        if (!K.Create) {
            EXPECT_EQ(Trail.back(), "ShowMessage 局端拒绝");
            EXPECT_TRUE(Viewer().Shown.empty());
        } else if (!K.Needs) {
            EXPECT_EQ(Trail.back(), "ShowMessage 当前所得月份无待申报数据。");
            EXPECT_TRUE(Viewer().Shown.empty());
        } else {
            // A refused Declare does not end the command quietly: the text is logged and the
            // report still appears, with one declaration sent, none successful and no line for it.
            // No reload follows and the countdown does not start.
            EXPECT_TRUE(Has(LogLines(), "LogTaggedError [TZDGXHLTaxHZMgr.Declare]局端拒绝"));
            ASSERT_EQ(Viewer().Shown.size(), 1u);
            EXPECT_EQ(Viewer().Shown[0].Text,
                      R + N + "发送申报结果信息" + N + R + N + R + N + "共发送了[1]条数据，其中成功发送申报[0]条" + N + R + N);
            EXPECT_FALSE(Has(Trail, "LoadItems nil"));
        }
        EXPECT_FALSE(Page->tmrSBFK->GetEnabled());
        Page->Free();
        Page = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Feedback and the countdown

TEST_F(SummaryPageTest, FeedbackBranches) {
    Rows({Row("1", "甲公司", Pudong), Row("2", "乙公司", Huangpu)});
    auto A = NewHZDeclaration(Declaration("SB1", Pudong, "申报成功", 3));
    auto B = NewHZDeclaration(Declaration("SB2", Huangpu, "申报成功", 3));
    Declarations({});
    Mgr->Declarations = {A, B};
    Open();
    Trail.clear();
    Page->btnHQFKClick(Page->btnHQFK);
    EXPECT_EQ(Trail, (std::vector<String>{"ShowMessage 当前所得月份无待反馈数据。"}));

    // From here on one of the two declarations has something to fetch, and SB1 must stay out of
    // the request.
    B->F.NeedsFeedback = true;
    Mgr->Answers["Feedback"] = false;
    // The text is set during the call, replacing the old one stored below. A page that read the
    // result before asking would show the wrong message.
    Mgr->Hooks["Feedback"] = [&] { Mgr->LastResult->SetInfo(0, "局端无响应"); };
    Mgr->LastResult->SetInfo(0, "旧的结果");
    Trail.clear();
    Page->btnHQFKClick(Page->btnHQFK);
    // The marker sets this request apart from the one in the first load, which passes a progress
    // window.
    EXPECT_EQ(Trail, (std::vector<String>{"Feedback SB2 (no progress)", "ShowMessage 局端无响应"}));
    EXPECT_TRUE(Has(LogLines(), "LogTaggedError [TZDGXHLTaxHZMgr.Feedback]局端无响应"));
    EXPECT_FALSE(Page->tmrSBFK->GetEnabled());

    Mgr->Answers["Feedback"] = true;
    Mgr->Hooks["Feedback"] = [&] { Mgr->LastResult->SetInfo(0, "申报成功"); };
    Trail.clear();
    Page->btnHQFKClick(Page->btnHQFK);
    // The message comes before the reload, so the user reads the answer while the old rows are
    // still shown.
    EXPECT_EQ(Trail, (std::vector<String>{"Feedback SB2 (no progress)", "ShowMessage 申报成功", "LoadItems nil",
                                          "LoadDeclareInfos nil"}));
    EXPECT_TRUE(Page->tmrSBFK->GetEnabled());
    EXPECT_FALSE(Page->btnHQFK->GetEnabled());
}

TEST_F(SummaryPageTest, TheCountdownKeepsGetFeedbackDisabledFromTheCommonOn) {
    Rows({Row("1", "甲公司", Pudong)});
    auto A = NewHZDeclaration(Declaration("SB1", Pudong, "未申报", 0));
    Mgr->Declarations = {A};
    Mgr->Hooks["Declare"] = [&] { A->F.State = 2; };
    // Set before the page opens and the command runs, so that the countdown starts from five.
    Access->Feedback->WaitSeconds = 5;
    Open();
    Page->btnFSSBClick(Page->btnFSSB);
    // Disabled by the command itself, also through the reload that follows.
    EXPECT_FALSE(Page->btnHQFK->GetEnabled());
    EXPECT_EQ(Page->lblTime->GetCaption(), "");
    // The captions run 4, 3, 2, 1, 0. At 0 the button is still locked; the sixth tick clears the
    // caption, unlocks it and stops the timer.
    for (int Second = 1; Second <= 5; ++Second) {
        SCOPED_TRACE(Second);
        Advance(1000);
        EXPECT_EQ(Page->lblTime->GetCaption(), IntToStr(5 - Second));
        EXPECT_FALSE(Page->btnHQFK->GetEnabled());
        // A reload in between keeps it disabled.
        Page->btnQryClick(Page->btnQry);
        // A load that finds rows normally enables this button, so it has to take the running
        // countdown into account.
        EXPECT_FALSE(Page->btnHQFK->GetEnabled());
    }
    Advance(1000);
    EXPECT_EQ(Page->lblTime->GetCaption(), "");
    EXPECT_TRUE(Page->btnHQFK->GetEnabled());
    EXPECT_TRUE(Page->btnFSSB->GetEnabled());
    EXPECT_FALSE(Page->tmrSBFK->GetEnabled());
}

// ---------------------------------------------------------------------------
// Without services

TEST_F(SummaryPageTest, WithoutTheManagerNothingIsDereferenced) {
    Host->Factory->FreeAll();
    // Global access alone is put back, so the page can open while the summary manager and the
    // register are gone. Each command then has to end on its own, leaving traces in the log.
    Host->Factory->AddSingleton(IGlobalAccess::IID, static_cast<IGlobalAccess*>(Access.get()));
    Open();
    EXPECT_EQ(Tree()->GetRootNodeCount(), 0u);
    Page->btnQryClick(Page->btnQry);
    Page->btnFSSBClick(Page->btnFSSB);
    Page->btnHQFKClick(Page->btnHQFK);
    Page->btn_PrintClick(Page->btn_Print);
    Page->btnReSetClick(Page->btnReSet);
    EXPECT_FALSE(LogLines().empty());
}

// ---------------------------------------------------------------------------
// The export

TEST_F(SummaryPageTest, TheExportHandsThePageToTheHostWithoutASession) {
    Rows({Row("1", "甲公司", Pudong)});
    Tfrm_MainFrame* Frame = OpenMainFrame("ZDGXHL05");
    // The entry takes a pointer to the text pointer, so a parameter can be absent in its entirety,
    // as the second call shows.
    const char* Params = "A=1;";
    ShowZDGXHLTaxHZDeclareFeedback(static_cast<uintptr_t>(Application->GetHandle()), 0, &Params);
    ASSERT_EQ(Frame->GetPageCount(), 1);
    auto* Opened = dynamic_cast<TP*>(Frame->GetPage(0));
    ASSERT_TRUE(Opened);
    // The host shows the page, but the load still waits for the page's own timer.
    Advance(110);
    EXPECT_EQ(Opened->Grid->GetFrame()->vstMain->GetRootNodeCount(), 1u);
    const std::vector<String> Debug = EntryDebugCalls("ShowZDGXHLTaxHZDeclareFeedback");
    ASSERT_EQ(Debug.size(), 3u);
    EXPECT_NE(Debug[0].find("ShowZDGXHLTaxHZDeclareFeedback"), String::npos);
    EXPECT_EQ(Debug[1], "BeginFunction ZDGXHL05");
    EXPECT_NE(Debug[2].find("ShowZDGXHLTaxHZDeclareFeedback"), String::npos);
    CloseMainFrame(Frame);
    // A nil parameter text is no parameter text.
    ShowZDGXHLTaxHZDeclareFeedback(static_cast<uintptr_t>(Application->GetHandle()), 0, nullptr);
    Application->ProcessMessages();
    // This page is not held in the fixture's Page, so TearDown would not free it.
    FreeOpenPages<TP>();
    for (const String& L : LogLines()) EXPECT_EQ(L.find("[ShowZDGXHLTaxHZDeclareFeedback]"), String::npos) << L;
}

// ---------------------------------------------------------------------------
// The picture

TEST_F(SummaryPageTest, PictureWithTheSearchRowAColouredRowTheStripAndTotals) {
    THZRowFields A = Row("91310000132200821H", "上海示例实业股份有限公司", Pudong);
    A.SRE = Amount("1250000");
    A.YNSSDE = Amount("1250000");
    A.YNSE = Amount("250000");
    A.YINGKJSE = Amount("250000");
    A.SFMXSB = 1;
    THZRowFields B = Row("91310000631234567X", "黄浦未登记科技有限公司", Huangpu, false);
    B.SRE = Amount("86000.50");
    B.MSSD = Amount("6000.50");
    B.YNSSDE = Amount("80000");
    B.YNSE = Amount("16000");
    B.YINGKJSE = Amount("16000");
    THZRowFields C = Row("91310000MA1FL0001K", "沪港通示例控股", Huangpu);
    C.SFHGT = 1;
    C.SL = Amount("0.1");
    C.SRE = Amount("30000");
    C.YNSSDE = Amount("30000");
    C.YNSE = Amount("3000");
    C.YINGKJSE = Amount("3000");
    Rows({A, B, C});
    THZDeclareFields D = Declaration("SB202401", Pudong, "申报成功", 3);
    D.FeedbackText = "申报成功";
    Declarations({D});
    Open();
    Page->btnSearchClick(Page->btnSearch);
    // Typed but not searched for: the picture shows a filled search field, while the grid and the
    // count below still cover all three rows.
    Page->edtSSGSMC->SetText("示例");
    Advance(100);
    DesktopImage Shot = CropImage(CaptureDesktop(), Page->GetBoundsRect());
    SaveSample("summary-page", Shot);
    EXPECT_EQ(Page->vrelpnlpnl5->GetHeight(), 33);
    // The unregistered company was added second but is shown first, so its colour is looked for in
    // row 0.
    EXPECT_EQ(ColourOf(0, 5), static_cast<COLORREF>(0xCBECFC));
    EXPECT_EQ(Footer(2), "合计数据：3");
}
