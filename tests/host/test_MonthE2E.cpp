// End to end: a whole month on the real host, through its menu, as a user goes. A
// company is added from the one of its registrations chosen; its report row is typed
// into the row editor, its shareholder lines into the details page the report page
// hands the row to (one id with a wrong check digit). The feedback page sends the
// declaration; reopened, it fetches too early, then after the wait the authority
// refuses the wrong id; the line is replaced, the declaration sent again and accepted.
// The summary page downloads the month, blocks the send for an unregistered company,
// declares once it is registered and fetches the feedback. Closing the main window
// closes every page through its own handlers.
#include <algorithm>

#include "HostE2E.h"
#include "Input.h"
#include "Seed.h"
#include "StdCtrls.h"

namespace {

const char* const kGoodId = "350203198001011235";
const char* const kBadId = "350203198505054560";  // its check digit is 2
const char* const kMendedId = "350203198505054562";
constexpr Integer kWait = 60;  // seconds before the authority answers

class MonthE2E : public HostE2E {
protected:
    void SetUp() override {
        HostE2E::SetUp();
        Settings().SetFeedbackWaitSeconds(kWait);
        CompanyId = CreditCode("91350200MA2Y0301X");
        // Two registrations under one id: the chooser offers both.
        for (auto [Name, Authority] : {std::pair{"厦门鹭江股份有限公司", kE2EXiamen},
                                       std::pair{"厦门鹭江股份有限公司上海分公司", kE2EShanghai}}) {
            seed::TRegistration R;
            R.NSRSBH = CompanyId;
            R.NSRMC = Name;
            R.ZGSWJGMC = Authority;
            R.LegalRep = "王五";
            seed::AddRegistration(App().Store(), R);
        }
    }

    TCustomForm* PageOf(const char* Caption) {
        for (int I = 0; I < Frame()->GetPageCount(); ++I)
            if (Frame()->GetPage(I)->GetCaption() == Caption) return Frame()->GetPage(I);
        return nullptr;
    }
    // Clicks the control and waits out the double-click time.
    void Press(TCustomForm* Page, const char* Name) {
        TControl* C = FindControl(Page, Name);
        ASSERT_NE(C, nullptr) << Name;
        Click(C);
        Advance(600);
    }
    // The countdowns tick once a second: time goes by in seconds.
    void WaitSeconds(int Seconds) {
        for (int I = 0; I < Seconds; ++I) Advance(1000);
    }
    static void ClickIn(TCustomForm* F, const char* Name) {
        TControl* C = FindControl(F, Name);
        ASSERT_NE(C, nullptr) << Name;
        TPoint P = C->ClientToScreen(Point(C->GetWidth() / 2, C->GetHeight() / 2));
        InjectClick(P.x, P.y);
    }
    // Types a shareholder line into the line editor and saves it (the editor stays open).
    static void TypeLine(TCustomForm* Editor, const String& Name, const String& Id, const String& Income) {
        TypeIn(Editor, "edtName", Name);
        TypeIn(Editor, "edtZZHM", Id);
        TypeIn(Editor, "edtIncomes", Income);
        ClickIn(Editor, "btnSave");
    }
    static void TypeIn(TCustomForm* F, const char* Name, const String& Text) {
        ClickIn(F, Name);
        InjectKeyPress(VK_END);
        // Amount edits start at "0.00": the text typed replaces it.
        for (int I = 0; I < 12; ++I) InjectKeyPress(VK_BACK);
        InjectText(Text.c_str());
    }
    // Ticks the grid's row (0 the first) by a click on its check box; the grids have
    // a header and rows 36 high.
    void Tick(TCustomForm* Page, const char* Tree, int Row) {
        TControl* T = FindControl(Page, Tree);
        ASSERT_NE(T, nullptr) << Tree;
        TPoint P = T->ClientToScreen(Point(15, 36 + 36 * Row + 18));
        InjectClick(P.x, P.y);
        Pump();
        Advance(600);
    }
    static String Caption(TCustomForm* Page, const char* Label) {
        auto* L = dynamic_cast<TLabel*>(FindControl(Page, Label));
        return L ? L->GetCaption() : "(no label " + String(Label) + ")";
    }

    IntfPtr<IZDGXHLQYXXItem> StoredCompany() {
        IntfPtr<IZDGXHLQYXXItems> L;
        Managers().Register->LoadObjects(L, nullptr, nullptr);
        IntfPtr<IInterface> P;
        IntfPtr<IZDGXHLQYXXItem> C;
        if (L && L->GetCount() == 1 && (L->GetItem(0, P), Supports(P, C))) return C;
        ADD_FAILURE() << "not one company in the register";
        return nullptr;
    }
    std::vector<IntfPtr<IZDGXHLTaxSummaryItem>> StoredRows() {
        TTaxMgr& Tax = *Managers().Tax;
        IntfPtr<IZDGXHLQueryCondition> Condition;
        Tax.NewQueryCondition(Condition);
        Condition->SetPeriod(kE2EPeriod);
        IntfPtr<IZDGXHLTaxSummaryItems> L;
        Tax.NewSummaryItems(L);
        Tax.LoadSummaries(L, Condition.get(), nullptr);
        std::vector<IntfPtr<IZDGXHLTaxSummaryItem>> Out;
        for (Integer I = 0; L && I < L->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLTaxSummaryItem> R;
            if (Supports(P, R)) Out.push_back(R);
        }
        return Out;
    }

    // The month's one declaration as "send-state declare-state state-text".
    String State() {
        IntfPtr<IZDGXHLDeclareInfos> L;
        Managers().Declarations->LoadDeclareInfos(L, kE2EPeriod, nullptr);
        IntfPtr<IInterface> P;
        IntfPtr<IZDGXHLDeclareInfo> D;
        if (!L || L->GetCount() != 1 || (L->GetItem(0, P), !Supports(P, D))) return "(not one declaration)";
        return IntToStr(D->GetSendState()) + " " + IntToStr(D->GetDeclareState()) + " " + D->GetStateText();
    }
    // The row's shareholder lines as "name id income".
    std::vector<String> StoredLines() {
        TTaxMgr& Tax = *Managers().Tax;
        IntfPtr<IZDGXHLQueryCondition> Condition;
        Tax.NewQueryCondition(Condition);
        Condition->SetPeriod(kE2EPeriod);
        IntfPtr<IZDGXHLTaxDetailItems> L;
        Tax.NewDetailItems(L);
        Tax.LoadDetails(L, Condition.get(), nullptr);
        std::vector<String> Out;
        for (Integer I = 0; L && I < L->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLTaxDetailItem> Line;
            if (Supports(P, Line)) Out.push_back(Line->GetXM() + " " + Line->GetZZHM() + " " + CurrToStr(Line->GetSRE()));
        }
        std::sort(Out.begin(), Out.end());
        return Out;
    }

    String CompanyId;
};

TEST_F(MonthE2E, TheWholeMonthThroughTheMenu) {
    // The register: the id has two registrations, the second is chosen.
    TCustomForm* Register = OpenFunction("上市公司信息登记");
    ASSERT_NE(Register, nullptr);
    String ChooserTitle;
    WhenShown("edtNsrSBH", [&](TCustomForm* Add) {
        TypeIn(Add, "edtNsrSBH", CompanyId);
        ClickIn(Add, "btnSave");
        WhenShown("vstQYXX", [&](TCustomForm* Chooser) {
            ChooserTitle = Chooser->GetCaption();
            TControl* List = FindControl(Chooser, "vstQYXX");
            TPoint P = List->ClientToScreen(Point(15, 35 + 34 + 17));
            InjectClick(P.x, P.y);
            ClickIn(Chooser, "btnSave");
        });
    });
    Press(Register, "btn_Add");
    EXPECT_EQ(ChooserTitle, "单位选择");
    auto D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Text, "上市公司企业信息下载成功。");
    EXPECT_EQ(Caption(Register, "lblPageRecCount"), "共1条记录");
    IntfPtr<IZDGXHLQYXXItem> Company = StoredCompany();
    ASSERT_TRUE(Company);
    EXPECT_EQ(Company->GetNSRMC(), "厦门鹭江股份有限公司上海分公司");
    EXPECT_EQ(Company->GetZGSWJGMC(), kE2EShanghai);

    // The report row, typed into the row editor: the company picked from the suggestions.
    TCustomForm* Report = OpenFunction("股息红利扣缴报告表");
    ASSERT_NE(Report, nullptr);
    WhenShown("edtCompanyName", [&](TCustomForm* Editor) {
        ClickIn(Editor, "edtCompanyName");
        InjectText("鹭江");
        InjectKeyPress(VK_RETURN);
        TypeIn(Editor, "edtIncomes", "100000");
        TypeIn(Editor, "edtNoTax", "20000");
        ClickIn(Editor, "btnSave");
        ClickIn(Editor, "btnCancel");
    });
    Press(Report, "btn_Add");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Text, "保存成功。");
    auto Rows = StoredRows();
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0]->GetCompany()->GetNSRMC(), "厦门鹭江股份有限公司上海分公司");
    EXPECT_EQ(Rows[0]->GetSRE(), Currency(100000));
    EXPECT_EQ(Rows[0]->GetMSSD(), Currency(20000));
    EXPECT_EQ(Rows[0]->GetYNSSDE(), Currency(80000));
    EXPECT_EQ(Rows[0]->GetYNSE(), Currency(16000));

    // The hidden 明细编辑 command hands the ticked row to the details page; its two
    // lines are typed into the line editor, the second id with a wrong check digit.
    Tick(Report, "vstMain", 0);
    TControl* HandOff = FindControl(Report, "btnDetailEdit");
    ASSERT_NE(HandOff, nullptr);
    EXPECT_FALSE(HandOff->GetVisible());
    HandOff->OnClick(HandOff);
    LetTimersRun();
    TCustomForm* Details = ActiveForm();
    ASSERT_NE(Details, nullptr);
    EXPECT_EQ(Details->GetCaption(), "上市公司股息红利所得股民明细编辑");
    WhenShown("edtIncomeWithTax", [&](TCustomForm* Editor) {
        TypeLine(Editor, "陈一", kGoodId, "60000");
        TypeLine(Editor, "林二", kBadId, "20000");
        ClickIn(Editor, "btnCancel");
    });
    Press(Details, "btn_Add");
    D = Dialogs();
    ASSERT_EQ(D.size(), 3u) << Texts(D);
    EXPECT_EQ(D[0].Text, "保存成功。");
    EXPECT_EQ(D[1].Text, String("身份证号【") + kBadId + "】校验位不正确。");  // a notice, the line is kept
    EXPECT_EQ(D[2].Text, "保存成功。");
    EXPECT_EQ(StoredLines(), (std::vector<String>{String("林二 ") + kBadId + " 20000", String("陈一 ") + kGoodId + " 60000"}));
    Frame()->ClosePage(Frame()->GetActivePage());
    Pump();
    EXPECT_EQ(PageOf("上市公司股息红利所得股民明细编辑"), nullptr);
    EXPECT_TRUE(StoredRows().at(0)->GetHasDetails());

    // The feedback page sends the declaration.
    TCustomForm* Feedback = OpenFunction("申报反馈");
    ASSERT_NE(Feedback, nullptr);
    EXPECT_EQ(Caption(Feedback, "lblSDYF"), "2024年05月");
    Press(Feedback, "btnFSSB");  // a lone declaration is ticked by the load
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Title, "申报结果");
    EXPECT_NE(D[0].Text.find(String("主管税务机关[") + kE2EShanghai + "]发送申报成功。"), String::npos) << D[0].Text;
    EXPECT_NE(D[0].Text.find("共选择了[1]条数据，其中成功发送申报[1]条"), String::npos) << D[0].Text;
    EXPECT_EQ(State(), "2 2 申报处理中");
    EXPECT_FALSE(FindControl(Feedback, "btnHQFK")->GetEnabled());
    Advance(400);
    EXPECT_EQ(Caption(Feedback, "lblTime"), IntToStr(kWait - 1));  // a second after the send

    // Closed and opened again before the wait has passed: the new page runs no
    // countdown, and the feedback fetched now is still in process.
    Frame()->ClosePage(Frame()->GetActivePage());
    Pump();
    Feedback = OpenFunction("申报反馈");
    ASSERT_NE(Feedback, nullptr);
    EXPECT_EQ(Caption(Feedback, "lblTime"), "");
    ASSERT_TRUE(FindControl(Feedback, "btnHQFK")->GetEnabled());
    Press(Feedback, "btnHQFK");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Title, "反馈结果");
    EXPECT_NE(D[0].Text.find(String("主管税务机关[") + kE2EShanghai + "]：申报处理中"), String::npos) << D[0].Text;
    EXPECT_EQ(State(), "2 2 申报处理中");

    // After the wait the authority refuses the wrong check digit.
    EXPECT_FALSE(FindControl(Feedback, "btnHQFK")->GetEnabled());
    WaitSeconds(kWait + 1);
    EXPECT_TRUE(FindControl(Feedback, "btnHQFK")->GetEnabled());
    Press(Feedback, "btnHQFK");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_NE(D[0].Text.find(String("]：申报失败，股民[林二]证照号码[") + kBadId + "]校验位不正确。"), String::npos)
        << D[0].Text;
    EXPECT_EQ(State(), "1 4 申报失败");

    // The menu's 股东明细 asks for the row; the wrong line is deleted and typed again.
    QueueAnswer(0);
    Click(Frame()->GetFunction(2));
    LetTimersRun();
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "choose");
    Details = ActiveForm();
    ASSERT_NE(Details, nullptr);
    ASSERT_EQ(Details->GetCaption(), "上市公司股息红利所得股民明细编辑");
    Tick(Details, "vstMain", 1);
    QueueAnswer(1);
    Press(Details, "btn_Del");
    D = Dialogs();
    ASSERT_EQ(D.size(), 2u) << Texts(D);
    EXPECT_EQ(D[0].Text, "确认要删除这1条信息？");
    EXPECT_EQ(D[1].Title, "删除结果");
    EXPECT_NE(D[1].Text.find("共选择[1]条信息，其中[1]条成功删除。"), String::npos) << D[1].Text;
    WhenShown("edtIncomeWithTax", [&](TCustomForm* Editor) {
        TypeLine(Editor, "林二", kMendedId, "20000");
        ClickIn(Editor, "btnCancel");
    });
    Press(Details, "btn_Add");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);  // no notice for a right check digit
    EXPECT_EQ(D[0].Text, "保存成功。");
    EXPECT_EQ(StoredLines(), (std::vector<String>{String("林二 ") + kMendedId + " 20000", String("陈一 ") + kGoodId + " 60000"}));
    Frame()->ClosePage(Frame()->GetActivePage());
    Pump();

    // Sent again, and after the wait accepted, the tax withheld.
    Feedback = OpenFunction("申报反馈");
    ASSERT_NE(Feedback, nullptr);
    Press(Feedback, "btnFSSB");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_NE(D[0].Text.find("共选择了[1]条数据，其中成功发送申报[1]条"), String::npos) << D[0].Text;
    EXPECT_EQ(State(), "2 2 申报处理中");
    WaitSeconds(kWait + 1);
    Press(Feedback, "btnHQFK");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_NE(D[0].Text.find("]：申报成功，扣款成功，扣款金额16,000.00元。"), String::npos) << D[0].Text;
    EXPECT_EQ(State(), "2 3 申报成功");
    Shot("month-feedback");

    // The summary: the month downloaded on asking; a company the register lacks blocks
    // the send until it is registered; then declared, and after the wait accepted.
    const String OtherId = CreditCode("91350200MA2Y0302X");
    SeedBureauSummary(CompanyId, "厦门鹭江股份有限公司上海分公司", kE2EShanghai, "80000");
    SeedBureauSummary(OtherId, "厦门筼筜股份有限公司", kE2EXiamen, "50000");
    QueueAnswer(1);
    TCustomForm* Summary = OpenFunction("汇总申报");
    ASSERT_NE(Summary, nullptr);
    D = Dialogs();
    ASSERT_EQ(D.size(), 2u) << Texts(D);
    EXPECT_EQ(D[1].Text, "2024年05月上市公司股息红利表汇总数据下载成功。");
    Press(Summary, "btnFSSB");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Title, "校验结果");
    EXPECT_EQ(D[0].Text, "厦门筼筜股份有限公司：" + OtherId +
                             " \r\n尚未登记，无法完成申报，请先在【上市公司信息登记】模块补充完整。");
    EXPECT_TRUE(SummaryStates().empty());
    SeedCompany(OtherId, "厦门筼筜股份有限公司", kE2EXiamen);
    Press(Summary, "btnSearch");
    Press(Summary, "btnQry");
    Press(Summary, "btnFSSB");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Title, "申报结果");
    EXPECT_NE(D[0].Text.find("共发送了[2]条数据，其中成功发送申报[2]条"), String::npos) << D[0].Text;
    EXPECT_EQ(SummaryStates(), (std::vector<Integer>{2, 2}));
    WaitSeconds(kWait + 1);
    Press(Summary, "btnHQFK");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Text, String("申报编号[HZ202405000001]、主管税务机关[") + kE2EShanghai + "]：申报成功。\r\n" +
                             "申报编号[HZ202405000002]、主管税务机关[" + kE2EXiamen + "]：申报成功。\r\n");
    EXPECT_EQ(SummaryStates(), (std::vector<Integer>{3, 3}));
    Shot("month-summary");

    // Closing the main window closes every page through its own handlers: the details
    // (view only now) close first and tell a report page that is closing too.
    QueueAnswer(0);
    Click(Frame()->GetFunction(2));
    LetTimersRun();
    ASSERT_NE(PageOf("上市公司股息红利所得股民明细编辑"), nullptr);
    EXPECT_FALSE(FindControl(PageOf("上市公司股息红利所得股民明细编辑"), "btn_Add")->GetEnabled());
    Dialogs();
    std::vector<TCustomForm*> Pages;
    for (int I = 0; I < Frame()->GetPageCount(); ++I) Pages.push_back(Frame()->GetPage(I));
    EXPECT_EQ(Pages.size(), 5u);
    Frame()->Close();
    Pump();
    EXPECT_EQ(Frame()->GetPageCount(), 0);
    WaitSeconds(2);  // no timer of a closed page may fire (ASan)
    for (TCustomForm* P : Pages)
        for (int I = 0; I < Screen->GetFormCount(); ++I) EXPECT_NE(Screen->GetForms(I), P);
}

}  // namespace
