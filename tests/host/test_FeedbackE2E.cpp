// End to end on the kit: the declaration feedback page of the real libTalvenor.so,
// opened by the main window's 申报反馈 on the real host with its SQLite managers and
// simulated tax authority, on the manual clock. Report rows under two authorities and a
// Stock Connect company become three declarations: all sent, the countdown, the page
// closed and reopened (no countdown), feedback too early (in process), after the wait
// accepted, one voided and its void fetched, its details shown, another corrected.
#include <gtest/gtest.h>

#include "HostE2E.h"
#include "StdCtrls.h"
#include "XPQuomar.h"

namespace {

class FeedbackE2E : public HostE2E {
protected:
    void SetUp() override {
        HostE2E::SetUp();
        Settings().SetFeedbackWaitSeconds(5);
    }

    // Opens the page by the menu and lets only its first load run (the test counts the time).
    TCustomForm* OpenPage() {
        TCustomForm* Page = OpenFunction("申报反馈", 200);
        return Frame()->GetPageCount() == 1 ? Page : nullptr;
    }
    template <class T = TControl>
    T* Part(const char* Name) {
        TCustomForm* Page = Frame()->GetPageCount() ? Frame()->GetPage(0) : nullptr;
        return Page ? dynamic_cast<T*>(Page->FindComponent(Name)) : nullptr;
    }
    // A click, then time enough that the next click is no double click.
    void ClickOnce(TControl* C, int X, int Y) {
        Click(C, X, Y);
        Advance(600);
    }
    void ClickOnce(TControl* C) {
        ASSERT_NE(C, nullptr);
        ClickOnce(C, C->GetWidth() / 2, C->GetHeight() / 2);
    }
    // A cell of the page's list: rows of 36 under a header of 36, columns as laid out.
    void ClickCell(int Row, int X) { ClickOnce(Part("VSTSBFKGrid"), X, 36 + Row * 36 + 18); }
    // The action column starts at 932; its picture (66 wide) is centred in its 100.
    void ClickAction(int Row) { ClickCell(Row, 932 + 17 + 20); }
    void TickAll() { ClickOnce(Part("chkAll")); }

    struct TState {
        String Authority;
        Integer Send, Declare, Void;
    };
    std::vector<TState> States() {
        IntfPtr<IZDGXHLDeclareInfos> L;
        Managers().Declarations->LoadDeclareInfos(L, kE2EPeriod, nullptr);
        std::vector<TState> Out;
        for (Integer I = 0; L && I < L->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLDeclareInfo> D;
            if (Supports(P, D)) Out.push_back({D->GetZGSWJGMC(), D->GetSendState(), D->GetDeclareState(), D->GetVoidState()});
        }
        return Out;
    }
};

TEST_F(FeedbackE2E, SendWaitFetchVoidDetailsAndCorrectThroughTheMenu) {
    SeedRow(SeedCompany(CreditCode("91350200MA2Y0001X"), "厦门甲股份有限公司", kE2EXiamen).get(), "100000");
    SeedRow(SeedCompany(CreditCode("91310000MA1Y0002X"), "上海乙股份有限公司", kE2EShanghai).get(), "50000");
    SeedRow(SeedStockConnectCompany("沪港通丙公司").get(), "20000");

    ASSERT_TRUE(OpenPage());
    EXPECT_EQ(Part<TLabel>("lblSDYF")->GetCaption(), "2024年05月");
    std::vector<TState> S = States();
    ASSERT_EQ(S.size(), 3u);
    EXPECT_EQ(S[0].Authority, kE2EShanghai);
    EXPECT_EQ(S[1].Authority, kE2EXiamen);
    EXPECT_EQ(S[2].Authority, kE2EStockConnect);

    // All three sent; the countdown runs.
    TickAll();
    ASSERT_TRUE(Part<TXPQuomarCheckBox>("chkAll")->GetChecked());
    ClickOnce(Part("btnFSSB"));
    auto D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "report");
    EXPECT_EQ(D[0].Title, "申报结果");
    EXPECT_NE(D[0].Text.find("共选择了[3]条数据，其中成功发送申报[3]条"), String::npos) << D[0].Text;
    EXPECT_NE(D[0].Text.find(String("主管税务机关[") + kE2EStockConnect + "]发送申报成功。"), String::npos) << D[0].Text;
    for (const TState& X : States()) EXPECT_EQ(X.Send, 2) << X.Authority;
    EXPECT_FALSE(Part("btnHQFK")->GetEnabled());
    Advance(400);  // a second after the send
    EXPECT_EQ(Part<TLabel>("lblTime")->GetCaption(), "4");

    // Closed and reopened before the wait: the new page runs no countdown.
    Frame()->ClosePage(0);
    Pump();
    ASSERT_TRUE(OpenPage());
    EXPECT_EQ(Part<TLabel>("lblTime")->GetCaption(), "");
    EXPECT_TRUE(Part("btnHQFK")->GetEnabled());

    // Too early: every one still in process.
    TickAll();
    ClickOnce(Part("btnHQFK"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Title, "反馈结果");
    EXPECT_NE(D[0].Text.find("共选择了[3]条数据，其中反馈成功[3]条"), String::npos) << D[0].Text;
    for (const TState& X : States()) EXPECT_EQ(X.Declare, 2) << X.Authority;

    // After the wait: accepted.
    Advance(6000);
    EXPECT_TRUE(Part("btnHQFK")->GetEnabled());
    TickAll();
    ClickOnce(Part("btnHQFK"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    for (const TState& X : States()) EXPECT_EQ(X.Declare, 3) << X.Authority;

    // Void the first (an accepted declaration shows the void picture), then fetch the void.
    ClickAction(0);
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Text, "当前申报表已向局端发起作废请求，请稍后通过【获取反馈】功能获取作废结果");
    EXPECT_EQ(States()[0].Void, 1);
    Advance(6000);
    ClickCell(0, 200);
    ClickOnce(Part("btnHQFK"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_NE(D[0].Text.find("共选择了[1]条数据，其中反馈成功[1]条"), String::npos) << D[0].Text;
    EXPECT_EQ(States()[0].Void, 2);

    // The voided one shows its details.
    ClickAction(0);
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Title, "反馈结果");
    EXPECT_NE(D[0].Text.find("申报反馈信息如下：所得月份: 2024年05月"), String::npos) << D[0].Text;

    // Correct the second: the details click ticked the first, which cannot be corrected.
    ClickCell(1, 200);
    QueueAnswer(1);
    ClickOnce(Part("btnAmendDeclare"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 2u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "confirm");
    EXPECT_EQ(D[0].Text, "您选中的数据有[2]条，其中申报成功的数据有[1]条，系统只可对申报成功的数据进行更正，是否继续？");
    EXPECT_EQ(D[1].Text, "您选择[2]条数据进行更正申报，其中更正成功[1]条，失败[1]条。");
    EXPECT_EQ(States()[1].Declare, 2);
    EXPECT_EQ(States()[2].Declare, 3);

    Shot("feedback-end-to-end");
}

}  // namespace
