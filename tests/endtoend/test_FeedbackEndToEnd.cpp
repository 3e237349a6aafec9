// End to end: the declaration feedback page of the real libTalvenor.so, opened by the
// main window's 申报反馈 on the stand-in host with its SQLite managers and simulated tax
// authority, on the manual clock. Report rows under two authorities and a Stock Connect
// company become three declarations: all sent, the countdown, the page closed and
// reopened (no countdown), feedback too early (in process), after the wait accepted,
// one voided and its void fetched, its details shown, another corrected.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "Clock.h"
#include "Forms.h"
#include "HostServices.h"
#include "HostUIServices.h"
#include "Input.h"
#include "MainFrame.h"
#include "ModuleLib.h"
#include "ModuleLibHost.h"
#include "Seed.h"
#include "ServiceHost.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "TaxRules.h"
#include "TaxpayerId.h"
#include "ModuleEndToEnd.h"
#include "TestKit.h"
#include "XPQuomar.h"

namespace {

const char* const kXiamen = "国家税务总局厦门市税务局";
const char* const kShanghai = "国家税务总局上海市税务局";
const char* const kStockConnect = "国家税务总局上海市税务局第三税务分局";
constexpr int kFeedbackItem = 3;  // 申报反馈 in the menu strip

String CreditCode(const String& First17) { return First17 + CreditCodeCheckChar(First17); }

class FeedbackEndToEnd : public ModuleEndToEnd {
protected:
    void SetUp() override {
        Start("feedback-end-to-end", "ZDGXHL04", 1024, 700, [this] {
            seed::AddAuthority(*Services->Store, "13502000000", kXiamen);
            seed::AddAuthority(*Services->Store, "13101000000", kShanghai);
            seed::AddAuthority(*Services->Store, "13101030000", kStockConnect, true);
            Services->Store->SetSetting("feedback_wait", "5");
        });
    }

    // Opens the page by the menu and lets its first load run.
    TCustomForm* OpenPage() {
        Click(Frame->GetFunction(kFeedbackItem));
        Advance(200);
        return Frame->GetPageCount() == 1 ? Frame->GetPage(0) : nullptr;
    }
    template <class T = TControl>
    T* Part(const char* Name) {
        TCustomForm* Page = Frame->GetPageCount() ? Frame->GetPage(0) : nullptr;
        return Page ? dynamic_cast<T*>(Page->FindComponent(Name)) : nullptr;
    }
    // A cell of the page's list: rows of 36 under a header of 36, columns as laid out.
    void ClickCell(int Row, int X) { Click(Part("VSTSBFKGrid"), X, 36 + Row * 36 + 18); }
    // The action column starts at 932; its picture (66 wide) is centred in its 100.
    void ClickAction(int Row) { ClickCell(Row, 932 + 17 + 20); }
    void TickAll() {
        Click(Part("chkAll"));
    }

    // The shown dialogs since the last call.
    std::vector<THostDialogRecord> Dialogs() {
        const auto& All = UI->GetShown();
        std::vector<THostDialogRecord> Out(All.begin() + static_cast<long>(Seen), All.end());
        Seen = All.size();
        return Out;
    }
    static String Texts(const std::vector<THostDialogRecord>& D) {
        String S;
        for (const auto& R : D) S += "[" + R.Kind + " " + R.Title + "] " + R.Text + "\n";
        return S;
    }

    struct TState {
        String Authority;
        Integer Send, Declare, Void;
    };
    std::vector<TState> States() {
        IntfPtr<IZDGXHLDeclareInfos> L;
        Services->Managers->Declarations->LoadDeclareInfos(L, "202405", nullptr);
        std::vector<TState> Out;
        for (Integer I = 0; L && I < L->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLDeclareInfo> D;
            if (Supports(P, D)) Out.push_back({D->GetZGSWJGMC(), D->GetSendState(), D->GetDeclareState(), D->GetVoidState()});
        }
        return Out;
    }

    void AddCompanyWithRow(const String& Id, const String& Name, const char* Authority, const char* Income) {
        IntfPtr<IZDGXHLQYXXItem> C;
        if (Authority) {
            seed::TRegistration R;
            R.NSRSBH = Id;
            R.NSRMC = Name;
            R.ZGSWJGMC = Authority;
            R.LegalRep = "张三";
            seed::AddRegistration(*Services->Store, R);
            ASSERT_EQ(Services->Managers->Register->Download(Id, 0, 0, nullptr), 0);
        } else {
            Services->Managers->Register->NewItem(C);
            C->SetNSRMC(Name);
            C->SetSFHGT(true);
            IntfPtr<IZDGXHLQYXXItems> L;
            Services->Managers->Register->NewItems(L);
            L->Add(C.get());
            ASSERT_EQ(Services->Managers->Register->SaveObjects(L.get(), "SAVETYPE=INSERT;", nullptr), 0);
        }
        IntfPtr<IZDGXHLQYXXItems> All;
        Services->Managers->Register->LoadObjects(All, nullptr, nullptr);
        for (Integer I = 0; I < All->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            All->GetItem(I, P);
            IntfPtr<IZDGXHLQYXXItem> Item;
            if (Supports(P, Item) && Item->GetNSRMC() == Name) C = Item;
        }
        ASSERT_TRUE(C);
        IntfPtr<IZDGXHLTaxSummaryItem> Row;
        TTaxMgr& Tax = *Services->Managers->Tax;
        Tax.NewSummaryItem(Row);
        Row->SetCompany(C.get());
        TAmounts A;
        A.SRE = StrToCurr(Income);
        ComputeTax(A);
        Row->SetSRE(A.SRE);
        Row->SetMSSD(A.MSSD);
        Row->SetZYKCJZE(A.ZYKCJZE);
        Row->SetKCJJCXMHJ(A.KCJJCXMHJ);
        Row->SetYNSSDE(A.YNSSDE);
        Row->SetSL(Currency(20));
        Row->SetYNSE(A.YNSE);
        Row->SetSJYNSE(A.SJYNSE);
        IntfPtr<IZDGXHLTaxSummaryItems> Rows;
        Tax.NewSummaryItems(Rows);
        Rows->Add(Row.get());
        ASSERT_EQ(Tax.SaveSummaries(Rows.get(), "SAVETYPE=INSERT;", nullptr), 0);
    }

    size_t Seen = 0;
};

TEST_F(FeedbackEndToEnd, SendWaitFetchVoidDetailsAndCorrectThroughTheMenu) {
    AddCompanyWithRow(CreditCode("91350200MA2Y0001X"), "厦门甲股份有限公司", kXiamen, "100000");
    AddCompanyWithRow(CreditCode("91310000MA1Y0002X"), "上海乙股份有限公司", kShanghai, "50000");
    AddCompanyWithRow("", "沪港通丙公司", nullptr, "20000");

    ASSERT_TRUE(OpenPage());
    EXPECT_EQ(Part<TLabel>("lblSDYF")->GetCaption(), "2024年05月");
    std::vector<TState> S = States();
    ASSERT_EQ(S.size(), 3u);
    EXPECT_EQ(S[0].Authority, kShanghai);
    EXPECT_EQ(S[1].Authority, kXiamen);
    EXPECT_EQ(S[2].Authority, kStockConnect);

    // All three sent; the countdown runs.
    TickAll();
    ASSERT_TRUE(Part<TXPQuomarCheckBox>("chkAll")->GetChecked());
    Click(Part("btnFSSB"));
    auto D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "report");
    EXPECT_EQ(D[0].Title, "申报结果");
    EXPECT_NE(D[0].Text.find("共选择了[3]条数据，其中成功发送申报[3]条"), String::npos) << D[0].Text;
    EXPECT_NE(D[0].Text.find(String("主管税务机关[") + kStockConnect + "]发送申报成功。"), String::npos) << D[0].Text;
    for (const TState& X : States()) EXPECT_EQ(X.Send, 2) << X.Authority;
    EXPECT_FALSE(Part("btnHQFK")->GetEnabled());
    Advance(400);  // a second after the send
    EXPECT_EQ(Part<TLabel>("lblTime")->GetCaption(), "4");

    // Closed and reopened before the wait: the new page runs no countdown.
    Frame->ClosePage(0);
    Pump();
    ASSERT_TRUE(OpenPage());
    EXPECT_EQ(Part<TLabel>("lblTime")->GetCaption(), "");
    EXPECT_TRUE(Part("btnHQFK")->GetEnabled());

    // Too early: every one still in process.
    TickAll();
    Click(Part("btnHQFK"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Title, "反馈结果");
    EXPECT_NE(D[0].Text.find("共选择了[3]条数据，其中反馈成功[3]条"), String::npos) << D[0].Text;
    for (const TState& X : States()) EXPECT_EQ(X.Declare, 2) << X.Authority;

    // After the wait: accepted.
    Advance(6000);
    EXPECT_TRUE(Part("btnHQFK")->GetEnabled());
    TickAll();
    Click(Part("btnHQFK"));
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
    Click(Part("btnHQFK"));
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
    UI->QueueAnswer(1);
    Click(Part("btnAmendDeclare"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 2u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "confirm");
    EXPECT_EQ(D[0].Text, "您选中的数据有[2]条，其中申报成功的数据有[1]条，系统只可对申报成功的数据进行更正，是否继续？");
    EXPECT_EQ(D[1].Text, "您选择[2]条数据进行更正申报，其中更正成功[1]条，失败[1]条。");
    EXPECT_EQ(States()[1].Declare, 2);
    EXPECT_EQ(States()[2].Declare, 3);

    SaveSample("feedback-end-to-end", CaptureDesktop());
}

}  // namespace
