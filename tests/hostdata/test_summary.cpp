// The monthly summary: downloads, register keys, declarations and their states.
#include "Fixture.h"
#include "Sheets.h"

namespace {
// T has to be named by the caller, since it appears only in the result, while L is deduced from
// the argument. The result holds counted pointers to the items.
template <class T, class L>
std::vector<IntfPtr<T>> All(L* List) {
    return ListItems<T>(List);
}
}  // namespace

class Summary : public HostData {
protected:
    // The month's report rows declared and accepted.
    void AcceptMonth() {
        // With no wait, Feedback can answer right after Declare and the clock need not be moved.
        // The order is fixed: load the month, send it, then ask for the answer.
        S->Settings->SetFeedbackWaitSeconds(0);
        IntfPtr<IZDGXHLDeclareInfos> L;
        // A failed ASSERT leaves only this helper, and the calling test goes on. Callers therefore
        // check the outcome again through the download that follows.
        ASSERT_EQ(Decl().LoadDeclareInfos(L, "202405", nullptr), 0);
        ASSERT_EQ(Decl().Declare(L.get(), nullptr), 0);
        ASSERT_EQ(Decl().Feedback(L.get(), nullptr), 0);
    }
};

TEST_F(Summary, DownloadsTheAcceptedReportAndKnowsTheRegister) {
    IntfPtr<IZDGXHLTaxHZItems> Items;
    EXPECT_FALSE(HZ().Download(Items, nullptr));
    EXPECT_EQ(LastText(HZ()), "税务机关暂无2024年05月上市公司股息红利汇总数据。");

    auto A = Company(CreditCode("91350200MA2Y0301X"), "厦门甲公司");
    auto R = Row(A.get(), "1000", "100");
    // The line replaces the row's own figures. The row alone would give (1000 - 100) * 20% = 180,
    // but with a line of 1000 and nothing free the tax due is 200, as checked after the download.
    ASSERT_EQ((Save<IZDGXHLTaxDetailItems>(NewLine(R.get(), "甲一", "11010519491231002X", "1000").get(),
                                           "SAVETYPE=INSERT;")),
              0);
    // This row gets no lines, so it is the counterpart for the SFMXSB flag: 1 for the company
    // above and 0 here.
    Row(StockConnectCompany("沪港通乙").get(), "200");
    EXPECT_FALSE(HZ().Download(Items, nullptr));  // nothing accepted yet
    AcceptMonth();
    ASSERT_TRUE(HZ().Download(Items, nullptr)) << LastText(HZ());
    auto Rows = All<IZDGXHLTaxHZItem>(Items.get());
    ASSERT_EQ(Rows.size(), 2u);
    EXPECT_EQ(Rows[0]->GetSSGSMC(), "厦门甲公司");
    EXPECT_EQ(Rows[0]->GetSFMXSB(), 1);
    // The summary keeps the rate as a fraction: raw 2000 in units of 1/10000 is 0.20. Report rows
    // and lines hold the same rate as 20.
    EXPECT_EQ(Rows[0]->GetSL(), Currency::FromRaw(2000));
    EXPECT_EQ(Rows[0]->GetYINGKJSE(), Currency(200));
    EXPECT_FALSE(Rows[0]->GetRegisterKey().empty());
    EXPECT_EQ(Rows[1]->GetSFHGT(), 1);
    EXPECT_EQ(Rows[1]->GetSFMXSB(), 0);
    EXPECT_FALSE(Rows[1]->GetRegisterKey().empty());  // Stock Connect: by name
    String T;
    Rows[0]->GetTextByName("SL", T);
    EXPECT_EQ(T, "0.20");
    Rows[0]->GetTextByName("SBZT", T);
    EXPECT_EQ(T, "未申报");

    IntfPtr<IZDGXHLHZDeclareInfos> Infos;
    ASSERT_TRUE(HZ().CreateDeclareInfos(Infos, nullptr));
    String File = Folder + "/summary.xlsx";
    ASSERT_EQ(HZ().Export(Infos.get(), Items.get(), File, nullptr), 0) << LastText(HZ());
    sheets::TSheet Back = sheets::ReadWorkbook(File);
    // One heading row and the two companies.
    ASSERT_EQ(Back.Rows.size(), 3u);
    EXPECT_EQ(Back.Rows[1][0].Text, "未申报");
    // The sheet shows the stored 0.20 as a percentage, while the amount in the next check is
    // written without decimals.
    EXPECT_EQ(Back.Rows[1][10].Text, "20.00%");
    EXPECT_EQ(Back.Rows[1][12].Text, "200");
}

TEST_F(Summary, TheAuthoritysOwnSummaryAndItsDeclarations) {
    S->Settings->SetFeedbackWaitSeconds(5);
    // Income is fixed at 1000, so a tax of 200 fits the 20% rate. Callers vary only the tax and
    // the amount due, which lets one company break the rule that the two must agree.
    auto Add = [&](const char* Id, const char* Name, const char* Authority, const char* Tax, const char* Due) {
        seed::TBureauSummary B;
        B.Period = "202405";
        B.SSGSNSRSBH = Id;
        B.SSGSMC = Name;
        B.ZGSWJGMC = Authority;
        B.SRE = Currency(1000);
        B.YNSSDE = Currency(1000);
        B.YNSE = StrToCurr(Tax);
        B.YINGKJSE = StrToCurr(Due);
        seed::AddBureauSummary(Store(), B);
    };
    // Only this one of the four companies is in the register, so only its summary row can be given
    // a key.
    Company(CreditCode("91350200MA2Y0311X"), "登记公司");
    Add(CreditCode("91350200MA2Y0311X").c_str(), "登记公司", kXiamen, "200", "200");
    Add(CreditCode("91350200MA2Y0312X").c_str(), "未登记公司", kXiamen, "200", "200");
    Add("X1", "差额公司", kShanghai, "200", "150");
    Add("X2", "无主管公司", "国家税务总局不存在税务局", "200", "200");
    IntfPtr<IZDGXHLTaxHZItems> Items;
    ASSERT_TRUE(HZ().Download(Items, nullptr)) << LastText(HZ());
    auto Rows = All<IZDGXHLTaxHZItem>(Items.get());
    ASSERT_EQ(Rows.size(), 4u);
    EXPECT_FALSE(Rows[0]->GetRegisterKey().empty());
    EXPECT_TRUE(Rows[1]->GetRegisterKey().empty());

    IntfPtr<IZDGXHLHZDeclareInfos> Infos;
    ASSERT_TRUE(HZ().CreateDeclareInfos(Infos, nullptr)) << LastText(HZ());
    auto Decls = All<IZDGXHLHZDeclareInfo>(Infos.get());
    // Declarations are made per authority and not per company: the two Xiamen companies share one,
    // and the Shanghai and the unknown authority have one each.
    ASSERT_EQ(Decls.size(), 3u);
    for (auto& D : Decls) {
        EXPECT_EQ(D->GetState(), 0);
        EXPECT_EQ(D->GetStateText(), "未申报");
        EXPECT_TRUE(D->NeedsDeclare());
    }
    // Declare returns true although two of the three are refused. The outcome of each one has to
    // be read from its own state: 2 for in process, 1 for failed.
    ASSERT_TRUE(HZ().Declare(Infos.get()));
    IntfPtr<IZDGXHLHZDeclareInfo> Xiamen, Shanghai, Nowhere;
    HZ().FindDeclareInfo(Infos.get(), Rows[0].get(), Xiamen);
    HZ().FindDeclareInfo(Infos.get(), Rows[2].get(), Shanghai);
    HZ().FindDeclareInfo(Infos.get(), Rows[3].get(), Nowhere);
    ASSERT_TRUE(Xiamen && Shanghai && Nowhere);
    EXPECT_EQ(Xiamen->GetState(), 2);
    EXPECT_EQ(Xiamen->GetStateText(), "申报处理中");
    EXPECT_TRUE(Xiamen->NeedsFeedback());
    EXPECT_EQ(Shanghai->GetState(), 1);
    EXPECT_EQ(Shanghai->GetStateText(), "申报失败");
    EXPECT_EQ(Shanghai->GetFeedbackText(), "上市公司[差额公司]应扣缴税额与应纳税额不一致。");
    IntfPtr<IZDGXHLTaxAuthority> Auth;
    Nowhere->GetTaxAuthority(Auth);
    // An authority name that matches nothing known gives an empty pointer, so callers must test it
    // before use.
    EXPECT_FALSE(Auth);
    EXPECT_EQ(Nowhere->GetState(), 1);
    Xiamen->GetTaxAuthority(Auth);
    ASSERT_TRUE(Auth);
    EXPECT_EQ(Auth->GetName(), kXiamen);

    // In process: no new download; answered after the wait; then voided.
    EXPECT_FALSE(HZ().Download(Items, nullptr));
    // Asking too early is not an error: the call succeeds and the state stays at 2. Only after the
    // full 5 seconds, moved on the manual clock as 5000 ms, does it become 3.
    ASSERT_TRUE(HZ().Feedback(Infos.get(), nullptr));
    EXPECT_EQ(Xiamen->GetState(), 2);
    Clock::Advance(5000);
    ASSERT_TRUE(HZ().Feedback(Infos.get(), nullptr));
    EXPECT_EQ(Xiamen->GetState(), 3);
    EXPECT_EQ(Xiamen->GetStateText(), "申报成功");
    EXPECT_FALSE(Xiamen->NeedsDeclare());
    IntfPtr<IZDGXHLQYXXCondition> Cond;
    Reg().NewCondition(Cond);
    Cond->SetSBZT("申报成功");
    ASSERT_TRUE(HZ().LoadItems(Items, Cond.get(), nullptr));
    // The filter uses the state of the declaration, so both companies under the accepted Xiamen
    // one match and the two with failed declarations drop out.
    EXPECT_EQ(Items->GetCount(), 2);
    ASSERT_TRUE(HZ().VoidDeclaration(Xiamen.get()));
    EXPECT_EQ(Xiamen->GetState(), 0);
    // Voiding returns the state to 0, the same number as never declared. Only the text tells the
    // two apart, and both need declaring.
    EXPECT_EQ(Xiamen->GetStateText(), "作废成功未申报");
    EXPECT_TRUE(Xiamen->NeedsDeclare());
    S->Settings->SetAuthorityOffline(true);
    EXPECT_FALSE(HZ().Declare(Infos.get()));
    EXPECT_EQ(LastText(HZ()), "无法连接税务机关，请稍后再试。");
}

TEST_F(Summary, DownloadsAndSendsAreAllOrNoneAtEveryStatement) {
    for (const char* N : {"甲", "乙", "丙"}) {
        seed::TBureauSummary B;
        B.Period = "202405";
        B.SSGSNSRSBH = String("ID") + N;
        B.SSGSMC = N;
        // All three companies share one authority, so they end up in a single declaration.
        B.ZGSWJGMC = kXiamen;
        B.SRE = B.YNSSDE = Currency(100);
        B.YNSE = B.YINGKJSE = Currency(20);
        seed::AddBureauSummary(Store(), B);
    }
    IntfPtr<IZDGXHLTaxHZItems> Items;
    // WalkFaults expects 0 for success, so the bool results are turned into 0 or -1. The empty
    // check means that this walk looks only at the returned results, and the item count is
    // verified afterwards.
    EXPECT_GT(WalkFaults([&] { return HZ().Download(Items, nullptr) ? 0 : -1; }, [] {}), 3);
    ASSERT_EQ(Items->GetCount(), 3);
    IntfPtr<IZDGXHLHZDeclareInfos> Infos;
    EXPECT_GT(WalkFaults([&] { return HZ().CreateDeclareInfos(Infos, nullptr) ? 0 : -1; }, [] {}), 2);
    auto Decls = ListItems<IZDGXHLHZDeclareInfo>(Infos.get());
    ASSERT_EQ(Decls.size(), 1u);
    EXPECT_GT(WalkFaults([&] { return HZ().Declare(Infos.get()) ? 0 : -1; },
                         [&] { EXPECT_EQ(Decls[0]->GetState(), 0); }),
              1);
    EXPECT_EQ(Decls[0]->GetState(), 2);
}
