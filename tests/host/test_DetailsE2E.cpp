// End to end: the shareholder details of the real libTalvenor.so on the host
// application. The report page hands a row over through its hidden command; two lines
// are typed into the line editor and saved with clicks on 保存 (one resident ID with a
// wrong check digit: a notice, then saved); one is deleted with the framed report in the
// host's viewer; closing the details asks the report page, and only it, to reload. Once
// the row's declaration is sent, the hand-off opens the details view-only.
#include <algorithm>

#include "HostE2E.h"
#include "Input.h"
#include "ReportRows.h"
#include "XPQuomar.h"

namespace {

constexpr UINT RefreshDeclare = WM_APP + 678;

class DetailsE2E : public HostE2E {
protected:
    void SetUp() override {
        HostE2E::SetUp();
        Row = SeedRow(SeedStockConnectCompany("某某股份有限公司").get(), "1500");
        // Posted messages pass the application's hook on their way: the reload requests.
        FrameHook = Application->OnMessage;
        Application->OnMessage = TMessageEvent([this](TMsg& M, bool& Handled) {
            if (M.message == RefreshDeclare) Refreshes.push_back(M.hwnd);
            if (FrameHook) FrameHook(M, Handled);
        });
    }
    void TearDown() override {
        Application->OnMessage = FrameHook;
        HostE2E::TearDown();
    }

    TControl* Part(TComponent* Inside, const char* Name) {
        TControl* C = FindControl(Inside, Name);
        EXPECT_NE(C, nullptr) << Name;
        return C;
    }
    // A click, then time enough that the next one is no double click.
    void Press(TComponent* Inside, const char* Name) {
        Click(Part(Inside, Name));
        Advance(600);
    }
    // A click into the first line of a page's grid (below its header).
    void ClickFirstLine(TCustomForm* Page) {
        Click(Part(Page, "vstMain"), 120, 52);
        Advance(600);
    }
    // The report page's hidden 明细编辑 command: the details page it opened.
    TCustomForm* HandOver(TCustomForm* Report) {
        ClickFirstLine(Report);
        auto* HandOff = dynamic_cast<TModalSpeedButton*>(Part(Report, "btnDetailEdit"));
        if (!HandOff) return nullptr;
        HandOff->Click();
        LetTimersRun();
        int I = Frame()->FindPage("ZDGXHL03");
        return I >= 0 ? Frame()->GetPage(I) : nullptr;
    }

    // The row's stored lines, as a fresh load gives them.
    std::vector<String> StoredNames() {
        TTaxMgr& Tax = *Managers().Tax;
        IntfPtr<IZDGXHLTaxDetailItems> Lines;
        IntfPtr<IZDGXHLQueryCondition> C;
        Tax.NewDetailItems(Lines);
        Tax.NewQueryCondition(C);
        C->SetDeclareID(Row->GetDeclareID().c_str());
        Tax.LoadDetails(Lines, C.get(), nullptr);
        std::vector<String> Names;
        for (Integer I = 0; I < Lines->GetCount(); ++I) {
            IntfPtr<IInterface> It;
            Lines->GetItem(I, It);
            IntfPtr<IZDGXHLTaxDetailItem> D;
            if (Supports(It.get(), D)) Names.push_back(D->GetXM());
        }
        return Names;
    }
    std::vector<String> Shown(const char* Kind) {
        std::vector<String> Out;
        for (const auto& R : UI().GetShown())
            if (R.Kind == Kind) Out.push_back(R.Text);
        return Out;
    }

    IntfPtr<IZDGXHLTaxSummaryItem> Row;
    TMessageEvent FrameHook;
    std::vector<HWND> Refreshes;
};

TEST_F(DetailsE2E, TheReportHandsARowOverLinesAreAddedDeletedTheReportReloadsAndASentRowOpensViewOnly) {
    TCustomForm* Report = OpenFunction("股息红利扣缴报告表");
    ASSERT_NE(Report, nullptr);
    ASSERT_EQ(Report->ClassName(), "Tfrm_ZDGXHLDeclare");
    ASSERT_EQ(Frame()->GetPageCount(), 1);

    TCustomForm* Details = HandOver(Report);
    ASSERT_NE(Details, nullptr) << Frame()->GetNotice();
    ASSERT_EQ(Frame()->GetPageCount(), 2);
    ASSERT_EQ(Details->ClassName(), "Tfrm_ZDGXHLTaxInfo");

    bool EditorShown = false;
    WhenShown("edtIncomeWithTax", [&](TCustomForm* Editor) {
        EditorShown = true;
        TypeLine(Editor, "张三", "110101199003070012", "1000");  // wrong check digit: a notice, then saved
        TypeLine(Editor, "李四", "110101198001010029", "500");
        ClickIn(Editor, "btnCancel");
    });
    Press(Details, "btn_Add");
    EXPECT_TRUE(EditorShown);
    EXPECT_EQ(FormWith("edtIncomeWithTax"), nullptr);
    EXPECT_EQ(StoredNames(), (std::vector<String>{"张三", "李四"}));
    std::vector<String> Messages = Shown("message");
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(), String("保存成功。")), 2);
    EXPECT_EQ(Messages, (std::vector<String>{"身份证号【110101199003070012】校验位不正确。", "保存成功。", "保存成功。"}));
    Shot("details_end_to_end");

    // Delete the first line: confirmed, the framed report in the host's viewer.
    ClickFirstLine(Details);
    QueueAnswer(1);
    QueueAnswer(1);
    Press(Details, "btn_Del");
    EXPECT_EQ(StoredNames().size(), 1u);
    std::vector<String> Reports = Shown("report");
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_NE(Reports[0].find("共选择[1]条信息，其中[1]条成功删除。"), String::npos) << Reports[0];

    // Closing the details (the tab's ×) asks the report page, and only it, to reload.
    const HWND ReportWindow = Report->GetHandle();
    Click(Frame()->GetTabClose(Frame()->FindPage("ZDGXHL03")));
    EXPECT_EQ(Frame()->GetPageCount(), 1);
    EXPECT_EQ(Refreshes, (std::vector<HWND>{ReportWindow}));
    std::vector<TDetailRow> Rows = PeriodReportRows(*App().Services());
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_TRUE(Rows[0].HasDetails);  // the line left locks the row

    // Once the row's declaration is sent, the hand-off opens the details view-only: no
    // command changes a line, and the line opens in an editor that cannot save.
    SeedDeclaration({Row.get()}, seed::TDeclareStep::Sent);
    SendMessage(ReportWindow, RefreshDeclare, 0, 0);
    Pump();
    Details = HandOver(Report);
    ASSERT_NE(Details, nullptr) << Frame()->GetNotice();
    for (const char* Command : {"btn_Add", "btn_Modify", "btn_Del"}) {
        SCOPED_TRACE(Command);
        EXPECT_FALSE(Part(Details, Command)->GetEnabled());
    }
    bool ReadOnly = false, SaveEnabled = true;
    WhenShown("edtIncomeWithTax", [&](TCustomForm* Editor) {
        ReadOnly = dynamic_cast<TXPQuomaEditEx*>(FindControl(Editor, "edtIncomes"))->GetReadOnly();
        SaveEnabled = FindControl(Editor, "btnSave")->GetEnabled();
        ClickIn(Editor, "btnCancel");
    });
    Dialogs();
    TPoint P = Part(Details, "vstMain")->ClientToScreen(Point(120, 52));
    InjectClick(P.x, P.y);
    InjectClick(P.x, P.y);  // a double click opens the line
    Pump();
    EXPECT_TRUE(ReadOnly);
    EXPECT_FALSE(SaveEnabled);
    EXPECT_EQ(FormWith("edtIncomeWithTax"), nullptr);
    EXPECT_EQ(StoredNames().size(), 1u);
    EXPECT_TRUE(Dialogs().empty());  // a view-only editor closes without asking
}

}  // namespace
