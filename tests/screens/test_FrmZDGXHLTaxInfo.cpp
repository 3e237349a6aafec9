// The shareholder-details page embedded in the host's main window over an in-memory
// tax manager: the hand-over parameters, the buttons, the cell texts and sorting, the
// query condition, add / modify / delete through the line editor with the framed
// report, the reload request to the report page at close, failing loads and a look
// at the page.
#include <gtest/gtest.h>

#include "Desktop.h"
#include "EditorTest.h"
#include "FakeDetailsMgr.h"
#include "Input.h"
#include "MainFrame.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "Windows.h"
#include "f_FrmZDGXHLSummaryInfo.h"
#include "f_FrmZDGXHLTaxInfo.h"
#include "f_OnlineHelpIntf.h"

namespace {

using fakes::TFakeDetailsTaxMgr;
using fakes::TFakeTaxDetailItem;

// A report page that only counts the reload requests it receives.
class TCountingReport : public Tfrm_ZDGXHLDeclare {
public:
    using Tfrm_ZDGXHLDeclare::Tfrm_ZDGXHLDeclare;
    // Set back to 0 before each case in the closing test, so a count there belongs to one page
    // only.
    int Refreshes = 0;

protected:
    // The reload request is counted and swallowed, so the real page never reloads here. Every
    // other message goes on to the inherited handler, which the form needs to live as an ordinary
    // window.
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_REFRESHDECLARE)
            ++Refreshes;
        else
            Tfrm_ZDGXHLDeclare::WndProc(M);
    }
};

// The host's online help, which every business page tells when it shows and closes.
class TQuietHelp : public TInterfacedObjectT<IOnlineHelpMgr> {
public:
    // The by-reference texts are left as the caller passed them, in this method and in the three
    // below.
    void ShowBusinessGuide(const String&, String&) override {}
    void ShowFAQ(const String&, String&) override {}
    void NotifyFormShow(const String&, String&) override {}
    void NotifyFormClose(String&) override {}
};

// Builds the parameter text the export takes: Params("D1", "1", "12") gives
// "Handle=12;UNIQUEDECLAREID=D1;DATASCAN=1;". The defaults stand for an editable page with no
// report page behind it.
String Params(const String& Id, const String& Scan = "0", const String& Handle = "0") {
    return "Handle=" + Handle + ";UNIQUEDECLAREID=" + Id + ";DATASCAN=" + Scan + ";";
}

// Each test starts with a shown main frame and one declaration row, D1 of period 201601, that has
// no lines yet. Lines have to be added before Open, because the page loads them while it opens.
class TaxInfoTest : public EditorTest {
protected:
    // The base goes first, and the fakes are registered before the frame is made, so whatever the
    // frame or a page asks the factory for is already there.
    void SetUp() override {
        EditorTest::SetUp();
        Mgr = IntfPtr<TFakeDetailsTaxMgr>(New<TFakeDetailsTaxMgr>());
        Menu = IntfPtr<fakes::TFakeMenuManager>(New<fakes::TFakeMenuManager>());
        Host->Factory->AddSingleton(IZDGXHLTaxMgr::IID, static_cast<IZDGXHLTaxMgr*>(Mgr.get()));
        Host->Factory->AddSingleton(IMenuManager::IID, static_cast<IMenuManager*>(Menu.get()));
        // No test looks at the help object, so it gets no member, unlike the manager and the menu.
        Host->Factory->AddSingleton(IOnlineHelpMgr::IID, static_cast<IOnlineHelpMgr*>(New<TQuietHelp>()));
        Frame = New<Tfrm_MainFrame>(nullptr);
        Frame->SetBounds(0, 0, 1180, 760);
        Frame->Show();
        Pump();
        Mgr->AddRow("D1", "201601");
    }
    // The frame goes first, and the queue is pumped while the fakes are still referenced, because
    // closing pages may still call them. Only then are the references dropped and the base torn
    // down.
    void TearDown() override {
        FreeAndNil(Frame);
        Pump();
        Mgr = nullptr;
        Menu = nullptr;
        EditorTest::TearDown();
    }
    // The page the export showed, nil when it showed none.
    Tfrm_ZDGXHLTaxInfo* Open(const String& Text) {
        // P points into the buffer of Text, so Text has to stay alive and unchanged during the
        // call. The export receives the address of this pointer, not the pointer itself.
        const char* P = Text.c_str();
        ShowZDGXHLTaxInfo(static_cast<uintptr_t>(App->GetHandle()), 0, &P);
        Pump();
        // Takes the last page of the frame. If an earlier page were still open, a refused opening
        // would return that one instead of nil, so tests that open several pages close each before
        // the next.
        return Frame->GetPageCount() > 0 ? dynamic_cast<Tfrm_ZDGXHLTaxInfo*>(Frame->GetPage(Frame->GetPageCount() - 1))
                                         : nullptr;
    }
    // Three lines of D1.
    void ThreeLines() {
        // The incomes add up to 1520 and fall from line to line, so sorting by income visibly
        // reverses the loaded order. Two lines share type 201 and one has 208, which gives the
        // type filter something to leave out.
        Mgr->AddLine("D1", "张三", "201", "110101199003070011", Currency(1000));
        Mgr->AddLine("D1", "李四", "208", "E1234567", Currency(500));
        Mgr->AddLine("D1", "王五", "201", "110101198001010022", Currency(20));
    }
    static TVirtualStringTree* Tree(Tfrm_ZDGXHLTaxInfo* P) { return P->Grid->GetFrame()->vstMain; }
    // Reads the texts as the tree shows them, from top to bottom in the current sort order, so
    // formatting and sorting are both checked through it.
    static std::vector<String> Column(Tfrm_ZDGXHLTaxInfo* P, int Col) {
        std::vector<String> Out;
        for (PVirtualNode N = Tree(P)->GetFirst(); N; N = Tree(P)->GetNext(N)) Out.push_back(Tree(P)->GetText(N, Col));
        return Out;
    }
    // Row counts from 0 in display order: Row 2 takes two steps from the first node. Past the last
    // row the result is nil.
    static PVirtualNode Node(Tfrm_ZDGXHLTaxInfo* P, int Row) {
        PVirtualNode N = Tree(P)->GetFirst();
        while (N && Row-- > 0) N = Tree(P)->GetNext(N);
        return N;
    }
    // Adds ticks and never clears any, so earlier ticks still count. The rows must exist, since
    // the node is passed on unchecked.
    static void Tick(Tfrm_ZDGXHLTaxInfo* P, std::initializer_list<int> Rows) {
        for (int R : Rows) Tree(P)->SetCheckState(Node(P, R), csCheckedNormal);
    }
    // Finds the editor among the open forms of the screen, since the page hands out no pointer to
    // it.
    static Tfrm_ZDGXHLTaxEdit* Editor() {
        for (int I = 0; I < VclScreen()->GetFormCount(); ++I)
            if (auto* D = dynamic_cast<Tfrm_ZDGXHLTaxEdit*>(VclScreen()->GetForms(I))) return D;
        return nullptr;
    }
    // Queues what to do in the editor once it is open; the editor is closed after it.
    void InEditor(std::function<void(Tfrm_ZDGXHLTaxEdit*)> Body) {
        // Call this before the click that opens the editor: the click returns only after the
        // editor closes, so the queued action has to do the work in between. Body is captured by
        // value because it outlives this call. The assertion leaves the action early when no
        // editor is open.
        App->QueueAction([this, Body] {
            Tfrm_ZDGXHLTaxEdit* D = Editor();
            ASSERT_NE(D, nullptr);
            // Recorded before Body runs, because a successful save of a new line puts another item
            // into the editor.
            Opened.push_back(D->Item);
            Body(D);
            D->btnCancel->OnClick(D->btnCancel);
        });
    }
    // The type is always the first entry of the list, so two calls with the same Number describe
    // the same type and number, which the manager refuses as a duplicate.
    static void Fill(Tfrm_ZDGXHLTaxEdit* D, const String& Name, const String& Number, const char* Income) {
        D->edtName->SetText(Name);
        D->cbbZZLX->SetItemIndex(0);
        D->edtZZHM->SetText(Number);
        D->edtIncomes->SetText(Income);
    }
    // Counts since the call log was last cleared. Tests either clear Mgr->Calls or compare with a
    // count taken earlier.
    size_t Loads() const { return Mgr->Count("LoadDetails"); }

    IntfPtr<TFakeDetailsTaxMgr> Mgr;
    IntfPtr<fakes::TFakeMenuManager> Menu;
    // A plain pointer without an owner; TearDown frees it, and the pages go with it.
    Tfrm_MainFrame* Frame = nullptr;
    // Holding the references keeps the lines alive, so comparing addresses later can't be misled
    // by a new line placed where a freed one was.
    std::vector<IntfPtr<IZDGXHLTaxDetailItem>> Opened;  // the editor's line when each opened
};

TEST_F(TaxInfoTest, ParametersDecideWhetherAndHowThePageOpens) {
    struct {
        const char* Handle;
        const char* Scan;
        bool Shown;
        bool ViewOnly;
        // The handle has to be a whole number from 0 to 4294967295, the largest 32-bit value; one
        // more, a minus sign, blanks or letters keep the page from opening. For DATASCAN only "1"
        // means view only, and other texts open the page for editing.
        uintptr_t ReportHandle;
    } Cases[] = {
        {"4294967295", "0", true, false, 4294967295u},
        {"0", "1", true, true, 0},
        {"12", "", true, false, 12},
        {"12", "x", true, false, 12},
        {"12", "2", true, false, 12},
        {"4294967296", "0", false, false, 0},
        {"", "0", false, false, 0},
        {" ", "0", false, false, 0},
        {"-1", "0", false, false, 0},
        {"abc", "0", false, false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(String("Handle=") + C.Handle + " DATASCAN=" + C.Scan);
        // The log is emptied per case, since a shown page must log nothing and a refused one
        // exactly one line.
        Host->Debugger->Calls.clear();
        Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1", C.Scan, C.Handle));
        ASSERT_EQ(P != nullptr, C.Shown);
        if (P) {
            EXPECT_EQ(P->GetCaption(), "上市公司股息红利所得股民明细编辑");
            EXPECT_EQ(P->DeclareID, "D1");
            EXPECT_EQ(P->ViewOnly, C.ViewOnly);
            EXPECT_EQ(static_cast<uintptr_t>(P->ReportHandle), C.ReportHandle);
            // The streamed part is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(LogLines().empty()) << LogLines().front();
            // Without this close, the next refused case would find this page through Open and look
            // as if it had been shown.
            Frame->ClosePage(0);
            Pump();
        } else {
            // A page that is never shown is not kept either.
            EXPECT_EQ(frm_ZDGXHLTaxInfo, nullptr);
            std::vector<String> Log = LogLines();
            ASSERT_EQ(Log.size(), 1u);
            EXPECT_NE(Log[0].find("[ShowZDGXHLTaxInfo]"), String::npos) << Log[0];
        }
        EXPECT_EQ(Frame->GetPageCount(), 0);
    }
    // With valid parameters the menu manager alone can still refuse the page.
    Menu->CanOpen = false;
    EXPECT_EQ(Open(Params("D1")), nullptr);
    // Five of the ten cases open a page and each loads the summaries once. Neither the refused
    // handles nor the menu's refusal gets as far as the manager.
    EXPECT_EQ(Mgr->Count("LoadSummaries"), 5u);
}

TEST_F(TaxInfoTest, TextsAreNinePointUnlessTheLayoutSaysOtherwise) {
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->GetFont()->GetSize(), 9);
    int Checked = 0;
    for (int I = 0; I < P->GetComponentCount(); ++I) {
        auto* C = dynamic_cast<TControl*>(P->GetComponent(I));
        // Only labels, buttons, edits and the type box are measured; other components are passed
        // over.
        if (!C || !(dynamic_cast<TCustomLabel*>(C) || dynamic_cast<TModalSpeedButton*>(C) ||
                    dynamic_cast<TXPQuomaEdit*>(C) || dynamic_cast<TXPQuomarComboBox*>(C)))
            continue;
        SCOPED_TRACE(C->GetName());
        // A negative height is the character height in pixels. At 96 dpi, 9 points are 9 * 96 / 72
        // = 12 pixels, hence -12 for all but the two labels that the layout sets larger.
        const int Height = C == P->lbl_NY ? -19 : C == P->lblBBInfo ? -14 : -12;
        EXPECT_EQ(C->GetFont()->GetHeight(), Height);
        ++Checked;
    }
    // Guards the loop itself: if the casts stopped matching, it would check nothing and still
    // pass. A control added to the page changes this number.
    EXPECT_EQ(Checked, 20);  // 8 labels, 9 buttons, 2 edits, the type box
}

TEST_F(TaxInfoTest, ButtonsFollowViewOnlyRowsAndTheHeaderRow) {
    Mgr->AddRow("D2");
    Mgr->AddLine("D2", "张三", "201", "110101199003070011", Currency(1));
    struct {
        const char* Id;
        const char* Scan;
        // Adding needs an existing row and an editable page. Modify and delete need at least one
        // line as well, which is why D1 without lines allows only adding.
        bool Add, ModifyDelete;
    } Cases[] = {
        {"D1", "0", true, false}, {"D2", "0", true, true},  {"D1", "1", false, false},
        {"D2", "1", false, false}, {"NONE", "0", false, false}, {"", "0", false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(String(C.Id) + " DATASCAN=" + C.Scan);
        Host->Debugger->Calls.clear();
        Tfrm_ZDGXHLTaxInfo* P = Open(Params(C.Id, C.Scan));
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(P->btn_Add->GetEnabled(), C.Add);
        EXPECT_EQ(P->btn_Modify->GetEnabled(), C.ModifyDelete);
        EXPECT_EQ(P->btn_Del->GetEnabled(), C.ModifyDelete);
        // The label shows the same month for unknown ids too, so it does not depend on the row
        // being found.
        EXPECT_EQ(P->lbl_NY->GetCaption(), "2016年01月");
        bool Known = String(C.Id) == "D1" || String(C.Id) == "D2";
        // Without its row the page loads nothing and says so once.
        EXPECT_EQ(LogLines().size(), Known ? 0u : 1u);
        EXPECT_EQ(Loads(), Known ? 1u : 0u);
        // Makes Loads() count the next case alone.
        Mgr->Calls.clear();
        Frame->ClosePage(0);
        Pump();
    }
}

TEST_F(TaxInfoTest, CellTextsAndTotals) {
    ThreeLines();
    Mgr->Stored[0]->ZZLX = "977";  // unknown to the dictionary: the code stays
    Mgr->Stored[1]->MSSD = StrToCurr("250.5");
    Mgr->Stored[1]->SL = Currency(10);
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    // Column 0 holds only the check boxes and has no text.
    EXPECT_EQ(Column(P, 0), (std::vector<String>{"", "", ""}));
    EXPECT_EQ(Column(P, 1), (std::vector<String>{"张三", "李四", "王五"}));
    EXPECT_EQ(Column(P, 2), (std::vector<String>{"977", "外国护照", "居民身份证"}));
    EXPECT_EQ(Column(P, 3), (std::vector<String>{"110101199003070011", "E1234567", "110101198001010022"}));
    // Cells have no thousands separator while the footer does: 1000.00 here, 1,520.00 for the sum
    // of 1000, 500 and 20 below.
    EXPECT_EQ(Column(P, 4), (std::vector<String>{"1000.00", "500.00", "20.00"}));
    EXPECT_EQ(Column(P, 5), (std::vector<String>{"0.00", "250.50", "0.00"}));
    EXPECT_EQ(Column(P, 9), (std::vector<String>{"20.00%", "10.00%", "20.00%"}));
    TVirtualStringTree* Footer = P->Grid->GetFrame()->vstFooter;
    EXPECT_EQ(Footer->GetText(Footer->GetFirst(), 1), "记录数：3");
    EXPECT_EQ(Footer->GetText(Footer->GetFirst(), 4), "1,520.00");
    EXPECT_EQ(Footer->GetText(Footer->GetFirst(), 5), "250.50");
    // Rates are not added up, so their footer cell stays empty.
    EXPECT_EQ(Footer->GetText(Footer->GetFirst(), 9), "");
}

TEST_F(TaxInfoTest, HeaderClicksSortExceptOnTheCheckColumn) {
    ThreeLines();
    // Rates 5, 20 and 10 tell numeric from text sorting: as text, "10.00%" and "20.00%" would come
    // before "5.00%" and put 张三 last.
    Mgr->Stored[0]->SL = Currency(5);
    Mgr->Stored[1]->SL = Currency(20);
    Mgr->Stored[2]->SL = Currency(10);
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    TVTHeader* H = Tree(P)->GetHeader();
    struct {
        // The cases run on one page, so their order matters: column 0 comes first, while the rows
        // still stand as loaded. Each other column is clicked once and sorts ascending. By Unicode
        // code point the names would stay 张三, 李四, 王五, so the last case proves the GBK order.
        int Column;
        std::vector<String> Names;
    } Cases[] = {
        {0, {"张三", "李四", "王五"}},
        {4, {"王五", "李四", "张三"}},  // income ascending
        {9, {"张三", "王五", "李四"}},  // rate as a number: 5, 10, 20
        {1, {"李四", "王五", "张三"}},  // names in GBK order
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Column);
        P->Grid->GetMainViewer()->DoHeaderClick(H, C.Column, mbLeft, TShiftState(), 0, 0);
        Pump();
        EXPECT_EQ(Column(P, 1), C.Names);
    }
}

TEST_F(TaxInfoTest, QueryConditionLastsUntilTheNextQuery) {
    ThreeLines();
    Mgr->Stored[2]->SRE = Currency(5);
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    // The fake notes a condition as id, name, type and number, with "-" for nil. Before the first
    // query nothing but the id is set.
    EXPECT_EQ(Mgr->DetailConditions.back(), "D1|-|-|-");
    P->btnSearchShow->Click();
    // The blanks around the name must not reach the manager, as the condition below shows.
    P->edtName->SetText(" 王 ");
    P->cbbZZLX->SetItemIndex(1);  // 居民身份证
    P->edtZZHM->SetText("1101");
    P->btnQuery->Click();
    EXPECT_EQ(Mgr->DetailConditions.back(), "D1|王|201|1101");
    EXPECT_EQ(Column(P, 1), (std::vector<String>{"王五"}));

    // Reset empties the fields only. The condition of the last query stays in force until the next
    // click on the query button.
    P->btnReSet->Click();
    EXPECT_EQ(P->edtName->GetText(), "");
    EXPECT_EQ(P->edtZZHM->GetText(), "");
    EXPECT_EQ(P->cbbZZLX->GetItemIndex(), 0);
    EXPECT_EQ(Column(P, 1), (std::vector<String>{"王五"}));  // not reloaded

    // A save and a delete reload with the same filter; closing the search row keeps it.
    P->btnSearchShow->Click();
    InEditor([](Tfrm_ZDGXHLTaxEdit* D) {
        D->edtIncomes->SetText("7");
        D->btnSave->Click();
    });
    // No editor opens here, so the action queued above keeps waiting for the real Modify click.
    P->btn_ModifyClick(nullptr);  // no tick: a message
    Tick(P, {0});
    P->btn_Modify->Click();
    // Stored[2] is 王五, the one line that passes the filter, so row 0 of the page is the third
    // stored line.
    EXPECT_EQ(Mgr->Stored[2]->SRE, Currency(7));
    EXPECT_EQ(Mgr->DetailConditions.back(), "D1|王|201|1101");
    Tick(P, {0});
    P->btn_Del->Click();
    EXPECT_EQ(Mgr->DetailConditions.back(), "D1|王|201|1101");
    EXPECT_EQ(Mgr->Stored.size(), 2u);

    P->btnQuery->Click();  // the emptied fields now apply: any type is nil
    // Once queried, empty name and number fields are passed as empty texts, not as nil as in the
    // first load; only the type becomes nil.
    EXPECT_EQ(Mgr->DetailConditions.back(), "D1||-|");
    EXPECT_EQ(Column(P, 1), (std::vector<String>{"张三", "李四"}));
    EXPECT_EQ(TakeMessages(), (std::vector<String>{"请选择需要修改的数据。", "保存成功。", "确认要删除这1条信息？"}));
}

TEST_F(TaxInfoTest, SearchRowHasTheSameHeightsEveryTime) {
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->vrelpnlTitle->GetHeight(), 79);
    // Opening adds the 82 pixels of the search row to the 79 of the title, 161 in all. The second
    // round would show heights that drift with each toggle.
    for (int I = 0; I < 2; ++I) {
        P->btnSearchShow->Click();
        EXPECT_TRUE(P->SearchOpen);
        EXPECT_EQ(P->vrelpnlTitle->GetHeight(), 161);
        EXPECT_EQ(P->pnlSearch->GetHeight(), 82);
        EXPECT_EQ(P->btnSearchShow->GetCaption(), "收折查询条件");
        P->btnSearchShow->Click();
        EXPECT_EQ(P->vrelpnlTitle->GetHeight(), 79);
        EXPECT_EQ(P->pnlSearch->GetHeight(), 0);
        EXPECT_EQ(P->btnSearchShow->GetCaption(), "展开查询条件");
    }
}

TEST_F(TaxInfoTest, AddSaveAndSaveAgainInsertsLinesOfTheRow) {
    // A row of an earlier period: the lines take its period, the label the host's.
    Mgr->AddRow("D0", "201511");
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D0"));
    ASSERT_NE(P, nullptr);
    std::vector<IntfPtr<IZDGXHLTaxDetailItem>> Blanks;
    // Blanks is captured by reference, which works because the action runs while the click on
    // btn_Add below is still in progress.
    InEditor([&](Tfrm_ZDGXHLTaxEdit* D) {
        Fill(D, "张三", "110101199003070011", "1000");
        D->btnSave->Click();
        Blanks.push_back(D->Item);
        // A successful save empties the fields for the next line, so the second Fill starts from a
        // blank form.
        EXPECT_EQ(D->edtName->GetText(), "");
        Fill(D, "李四", "110101198001010022", "500");
        D->btnSave->Click();
        Blanks.push_back(D->Item);
    });
    P->btn_Add->Click();
    ASSERT_EQ(Mgr->Stored.size(), 2u);
    // Each save sends its own insert with one line; the two are not collected into one call.
    EXPECT_EQ(Mgr->Count("SaveDetails SAVETYPE=INSERT; 1 progress"), 2u);
    for (auto& L : Mgr->Stored) {
        EXPECT_EQ(L->DeclareID, "D0");
        EXPECT_EQ(L->Period, "201511");
        EXPECT_EQ(L->PeriodStart, EncodeDate(2015, 11, 1));
        // The end date is the last day of the row's month, 30 November for 201511.
        EXPECT_EQ(L->PeriodEnd, EncodeDate(2015, 11, 30));
    }
    EXPECT_EQ(Mgr->Stored[0]->XM, "张三");
    EXPECT_EQ(Mgr->Stored[1]->XM, "李四");
    // After each save the editor went on with a fresh line of the row.
    ASSERT_EQ(Blanks.size(), 2u);
    EXPECT_NE(Blanks[0].get(), Opened[0].get());
    EXPECT_NE(Blanks[1].get(), Blanks[0].get());
    EXPECT_EQ(static_cast<TFakeTaxDetailItem*>(Blanks[1].get())->Period, "201511");
    EXPECT_EQ(Column(P, 1), (std::vector<String>{"张三", "李四"}));
    EXPECT_EQ(P->lbl_NY->GetCaption(), "2016年01月");
    // The row added last is D0. It is marked as having details now, and Modify becomes available
    // without reopening the page.
    EXPECT_TRUE(Mgr->Rows.back()->HasDetails);
    EXPECT_TRUE(P->btn_Modify->GetEnabled());

    // A refused insert: message and log line; the editor keeps its line.
    Mgr->Calls.clear();
    InEditor([](Tfrm_ZDGXHLTaxEdit* D) {
        Fill(D, "张三", "110101199003070011", "1000");  // same type and number again
        D->btnSave->Click();
    });
    // Drops the messages of the two successful saves, so the check below sees only those of the
    // refused one.
    TakeMessages();
    P->btn_Add->Click();
    EXPECT_EQ(TakeMessages(), (std::vector<String>{"保存失败。"}));
    EXPECT_EQ(Mgr->Stored.size(), 2u);
    EXPECT_EQ(LogLines().back(), "LogError Tfrm_ZDGXHLDeclare.SaveItem：同一证照类型和号码的明细已存在");
}

TEST_F(TaxInfoTest, ModifyEditsTheFirstTickedLineADoubleClickTheOneUnderThePointer) {
    ThreeLines();
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    // With rows 1 and 2 ticked, only row 1 opens; the second tick is ignored.
    Tick(P, {1, 2});
    InEditor([](Tfrm_ZDGXHLTaxEdit* D) {
        EXPECT_FALSE(D->IsAdd);
        D->edtIncomes->SetText("600");
        D->btnSave->Click();
    });
    P->btn_Modify->Click();
    ASSERT_EQ(Opened.size(), 1u);
    // The editor works on the very object the manager stores, not on a copy.
    EXPECT_EQ(Opened[0].get(), static_cast<IZDGXHLTaxDetailItem*>(Mgr->Stored[1].get()));
    EXPECT_EQ(Mgr->Count("SaveDetails SAVETYPE=UPDATE; 1"), 1u);
    EXPECT_EQ(Column(P, 4)[1], "600.00");
    EXPECT_FALSE(P->Adding);

    // The double click goes to the row under the pointer, whatever is ticked.
    Tick(P, {1});
    // The middle of the cell in column 3 of the first row, turned into screen coordinates because
    // injected clicks are given in those. The tick stays on row 1, so opening row 0 shows that the
    // pointer decides.
    TRect R = Tree(P)->GetDisplayRect(Node(P, 0), 3, false);
    TPoint At = Tree(P)->ClientToScreen(Point((R.left + R.right) / 2, (R.top + R.bottom) / 2));
    InEditor([](Tfrm_ZDGXHLTaxEdit*) {});
    // Moves the clock on so that the first click isn't joined to an earlier one. It stands still
    // between the two clicks, which makes them a double click.
    Clock::Advance(1000);
    InjectClick(At.x, At.y);
    InjectClick(At.x, At.y);
    Pump();
    ASSERT_EQ(Opened.size(), 2u);
    EXPECT_EQ(Opened[1].get(), static_cast<IZDGXHLTaxDetailItem*>(Mgr->Stored[0].get()));
}

TEST_F(TaxInfoTest, ARefusedUpdateShowsTheStoredValuesAgain) {
    ThreeLines();
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    // Makes the manager refuse the save, whatever the line holds.
    Mgr->SaveStatus = 3;
    Tick(P, {0});
    InEditor([](Tfrm_ZDGXHLTaxEdit* D) {
        D->edtIncomes->SetText("999");
        D->btnSave->Click();
        D->edtIncomes->SetText("1000.00");  // back as stored: closing asks nothing
    });
    size_t Before = Loads();
    P->btn_Modify->Click();
    // Exactly one reload follows, even though nothing was saved; it brings the row back to the
    // stored 1000.00.
    EXPECT_EQ(Loads(), Before + 1);
    EXPECT_EQ(Column(P, 4)[0], "1000.00");
    EXPECT_EQ(TakeMessages(), (std::vector<String>{"保存失败。"}));
}

TEST_F(TaxInfoTest, ViewOnlyDoubleClickOpensTheLineReadOnlyWithoutSave) {
    ThreeLines();
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1", "1"));
    ASSERT_NE(P, nullptr);
    InEditor([](Tfrm_ZDGXHLTaxEdit* D) {
        EXPECT_TRUE(D->IsReadOnly);
        // With no save handler assigned, the editor has nothing to save through even if its button
        // were pressed.
        EXPECT_FALSE(D->OnSave);
    });
    P->ItemDblClick(P->Grid->GetRows()->Get(0), 0);
    EXPECT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Mgr->Count("SaveDetails"), 0u);
}

TEST_F(TaxInfoTest, DeleteShowsTheFramedReportAndReloads) {
    ThreeLines();
    Mgr->AddLine("D1", "赵六", "201", "110101198001010033", Currency(1));
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    P->btn_Del->Click();
    EXPECT_EQ(TakeMessages(), (std::vector<String>{"请选择需要删除的数据。"}));

    // Ticks 张三, 李四 and 赵六, so that only 王五 is left after the delete.
    Tick(P, {0, 1, 3});
    // One scripted "no" for the next question. The click after it finds no scripted answer left
    // and goes through.
    UI().ConfirmAnswers = {false};
    P->btn_Del->Click();
    EXPECT_EQ(Mgr->Count("SaveDetails"), 0u);

    size_t Before = Loads();
    P->btn_Del->Click();
    // All three lines go to the manager in a single call. The ticks were not set again, so
    // declining the question had left them in place.
    EXPECT_EQ(Mgr->Count("SaveDetails SAVETYPE=DELETE; 3 progress"), 1u);
    const String Rule(51, '=');
    // The whole text is compared, so the CRLF line ends, the two lines of five blanks and the
    // 51-character rules all count.
    const String Expected = Rule + "\r\n上市公司股息红利所得股民明细 删除信息：\r\n" + Rule + "\r\n     \r\n     \r\n" + Rule +
                            "\r\n共选择[3]条信息，其中[3]条成功删除。\r\n" + Rule;
    ASSERT_EQ(Viewer().Shown.size(), 1u);
    EXPECT_EQ(Viewer().Shown[0].Text, Expected);
    EXPECT_EQ(Viewer().Shown[0].Buttons, "关闭");
    EXPECT_EQ(Viewer().Shown[0].Title, "删除结果");
    EXPECT_EQ(Loads(), Before + 1);
    EXPECT_EQ(Column(P, 1), (std::vector<String>{"王五"}));

    // Refused (-1): the manager's reason, the log line, no reload.
    Mgr->SentDeclarations.insert("D1");
    // After the reload 王五 is the only line left and has become row 0.
    Tick(P, {0});
    TakeMessages();
    P->btn_Del->Click();
    EXPECT_EQ(TakeMessages(), (std::vector<String>{"确认要删除这1条信息？", "已申报的明细不能删除"}));
    EXPECT_EQ(LogLines().back(), "LogError Tfrm_ZDGXHLDeclare.btn_DelClick :已申报的明细不能删除");
    // A refused delete changes nothing, so neither the load count nor the number of reports shown
    // goes up.
    EXPECT_EQ(Loads(), Before + 1);
    EXPECT_EQ(Viewer().Shown.size(), 1u);
}

TEST_F(TaxInfoTest, ClosingAsksOnlyALiveReportPageToReload) {
    auto* Report = New<TCountingReport>(nullptr);
    // A live window that is not a report page: its handle is valid, yet closing must not count as
    // a request to the report.
    auto* Other = New<TForm>(nullptr);
    const String ReportHandle = IntToStr(static_cast<Int64>(Report->GetHandle()));
    const String OtherHandle = IntToStr(static_cast<Int64>(Other->GetHandle()));
    struct {
        String Handle;
        int Refreshes;
    } Cases[] = {{ReportHandle, 1}, {"0", 0}, {OtherHandle, 0}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Handle);
        Report->Refreshes = 0;
        Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1", "0", C.Handle));
        ASSERT_NE(P, nullptr);
        Frame->ClosePage(0);
        // The count is read only after pending messages have been handled.
        Pump();
        EXPECT_EQ(Frame->GetPageCount(), 0);
        EXPECT_EQ(Report->Refreshes, C.Refreshes);
    }
    // A report page closed meanwhile: its handle names nothing any more.
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1", "0", ReportHandle));
    ASSERT_NE(P, nullptr);
    // Freed while the details page still holds its handle, so the close below has to cope with a
    // window that is gone.
    Report->Free();
    Frame->ClosePage(0);
    Pump();
    EXPECT_EQ(Frame->GetPageCount(), 0);
    // Created without an owner, so it is freed by hand; the report page already was.
    Other->Free();
}

TEST_F(TaxInfoTest, AFailingLoadLeavesNoStaleRows) {
    ThreeLines();
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    // Makes sure there were rows to lose; otherwise the zeros below would prove nothing.
    ASSERT_EQ(P->Grid->GetRows()->GetCount(), 3);
    // The text the manager raises with; it comes back at the end of the log line below.
    Mgr->LoadRaises = "数据库已断开";
    P->btnQuery->Click();
    // The grid's rows, the page's list and the tree's nodes are checked separately, as each could
    // keep old lines on its own.
    EXPECT_EQ(P->Grid->GetRows()->GetCount(), 0);
    EXPECT_EQ(P->Lines->GetCount(), 0);
    EXPECT_EQ(Tree(P)->GetRootNodeCount(), 0u);
    EXPECT_FALSE(P->btn_Modify->GetEnabled());
    EXPECT_EQ(LogLines().back(), "LogTaggedError [Tfrm_ZDGXHLTaxInfo.Query]数据库已断开");
}

TEST_F(TaxInfoTest, PageWithLinesTotalsAndTheSearchRowOpen) {
    ThreeLines();
    // Figures that fit together on the picture: 1000 less 200 is 800, and 20% of 800 is 160.
    Mgr->Stored[0]->MSSD = Currency(200);
    Mgr->Stored[0]->YNSSDE = Currency(800);
    Mgr->Stored[0]->YNSE = Currency(160);
    Mgr->Stored[0]->SJYNSE = Currency(160);
    Tfrm_ZDGXHLTaxInfo* P = Open(Params("D1"));
    ASSERT_NE(P, nullptr);
    P->btnSearchShow->Click();
    Tick(P, {1});
    Pump();
    DesktopImage Shot = CaptureWindow(Frame->GetHandle());
    SaveSample("details_page", Shot);
    // Only an empty capture fails here. No pixels are compared; the saved sample is there to be
    // looked at.
    ASSERT_GT(Shot.Width, 0);
}

}  // namespace
