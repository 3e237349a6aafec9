// End to end: the monthly summary page of the real libTalvenor.so, opened by the main
// window's 汇总申报 on the host application with its SQLite managers and simulated tax
// authority, on the manual clock. The month has no summary yet: the page asks and
// downloads it; an unregistered company is coloured and blocks the send ("校验结果");
// once registered the declarations go out, a download in process is refused, the page
// reopened after the wait fetches the feedback by itself, a later download is refused
// by the manager, the summary is exported, and the states survive a restart.
#include <filesystem>

#include "Desktop.h"
#include "Dialogs.h"
#include "HostE2E.h"
#include "StdCtrls.h"

namespace {

constexpr COLORREF kUnregistered = 0xCBECFC;

class SummaryE2E : public HostE2E {
protected:
    void SetUp() override {
        HostE2E::SetUp();
        Settings().SetFeedbackWaitSeconds(5);
        XiamenId = CreditCode("91350200MA2Y0101X");
        ShanghaiId = CreditCode("91310000MA1Y0102X");
        SeedBureauSummary(XiamenId, "厦门甲股份有限公司", kE2EXiamen, "100000");
        SeedBureauSummary(ShanghaiId, "上海乙股份有限公司", kE2EShanghai, "50000");
        SeedCompany(XiamenId, "厦门甲股份有限公司", kE2EXiamen);
    }

    TControl* Part(const char* Name) {
        TCustomForm* Page = Frame()->GetPageCount() ? Frame()->GetPage(0) : nullptr;
        return FindControl(Page, Name);
    }
    // A click, then time enough that the next one is no double click.
    void Press(const char* Name) {
        Click(Part(Name));
        Advance(600);
    }
    // Pixels of the unregistered rows' colour down the list's first column.
    int ColouredPixels() {
        TControl* Info = Part("vrelpnlInfo");
        TPoint P = Info->ClientToScreen(Point(20, 0));
        DesktopImage Shot = CaptureDesktop();
        int N = 0;
        for (int Y = P.y; Y < P.y + Info->GetHeight(); ++Y)
            if (Shot.ColorAt(P.x, Y) == kUnregistered) ++N;
        return N;
    }

    String XiamenId, ShanghaiId;
};

TEST_F(SummaryE2E, DownloadBlockSendRefuseFetchExportAndRestartThroughTheMenu) {
    // No summary yet: the page asks, downloads and shows the rows.
    QueueAnswer(1);
    ASSERT_TRUE(OpenFunction("汇总申报"));
    auto D = Dialogs();
    ASSERT_EQ(D.size(), 2u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "ask");
    EXPECT_EQ(D[0].Text, "您本月尚未下载上市公司股息红利表汇总数据，是否自动下载？");
    EXPECT_EQ(D[1].Text, "2024年05月上市公司股息红利表汇总数据下载成功。");
    EXPECT_EQ(dynamic_cast<TLabel*>(Part("lbl_NY"))->GetCaption(), "2024年05月");
    EXPECT_EQ(Part("vrelpnlpnl5")->GetHeight(), 33);
    // The unregistered company's row, and only that one (rows are 36 high).
    EXPECT_GE(ColouredPixels(), 30);
    EXPECT_LE(ColouredPixels(), 36);
    Shot("summary-e2e");

    // The send is refused while a company is unregistered: nothing declared, no file left.
    Press("btnFSSB");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "report");
    EXPECT_EQ(D[0].Title, "校验结果");
    EXPECT_EQ(D[0].Text, "上海乙股份有限公司：" + ShanghaiId +
                             " \r\n尚未登记，无法完成申报，请先在【上市公司信息登记】模块补充完整。");
    EXPECT_TRUE(SummaryStates().empty());
    String Temp = App().DataFolder() + "/tmp";
    EXPECT_TRUE(!std::filesystem::exists(Temp) || std::filesystem::is_empty(Temp));

    // Registered and queried again: no colour, no strip; both declarations go out.
    SeedCompany(ShanghaiId, "上海乙股份有限公司", kE2EShanghai);
    Press("btnSearch");  // the query button is on the search row
    Press("btnQry");
    EXPECT_EQ(Part("vrelpnlpnl5")->GetHeight(), 0);
    EXPECT_EQ(ColouredPixels(), 0);
    Press("btnFSSB");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Title, "申报结果");
    EXPECT_NE(D[0].Text.find("共发送了[2]条数据，其中成功发送申报[2]条"), String::npos) << D[0].Text;
    EXPECT_NE(D[0].Text.find(String("主管税务机关[") + kE2EShanghai + "]发送申报成功。"), String::npos) << D[0].Text;
    EXPECT_EQ(SummaryStates(), (std::vector<Integer>{2, 2}));
    EXPECT_FALSE(Part("btnHQFK")->GetEnabled());

    // A download while in process is refused by the page.
    Press("btn_Download");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Text, "当前所得月份已申报，不允许更新数据。");

    // Reopened after the wait: the first load fetches the feedback without a word.
    Frame()->ClosePage(0);
    Pump();
    Advance(6000);
    ASSERT_TRUE(OpenFunction("汇总申报"));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(SummaryStates(), (std::vector<Integer>{3, 3}));
    EXPECT_TRUE(Part("btnHQFK")->GetEnabled());

    // Accepted figures are never dropped: the manager refuses the download.
    QueueAnswer(1);
    Press("btn_Download");
    D = Dialogs();
    ASSERT_EQ(D.size(), 2u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "confirm");
    EXPECT_EQ(D[1].Text, "本月汇总数据已申报或正在申报处理中，不能重新下载。");

    // Exported under the name typed, with ".xls" added.
    String Target = App().DataFolder() + "/汇总导出";
    Application->QueueAction([&] {
        auto* F = dynamic_cast<TFileDialogForm*>(ActiveDialogForm());
        ASSERT_NE(F, nullptr);
        F->edtFileName->SetText(Target);
        F->btnOK->Click();
    });
    Press("btn_Export");
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_NE(D[0].Text.find("成功导出2条汇总数据"), String::npos) << D[0].Text;
    EXPECT_TRUE(std::filesystem::exists(Target + ".xls"));

    // The states survive a restart of the host.
    Restart();
    EXPECT_EQ(SummaryStates(), (std::vector<Integer>{3, 3}));
}

}  // namespace
