// 股东明细's choice of rows over the real data side: the period's rows only, each with
// its company and its declaration id.
#include <gtest/gtest.h>

#include <filesystem>

#include "Clock.h"
#include "ReportRows.h"
#include "TaxRules.h"

namespace {

TEST(ReportRows, ThePeriodsRowsWithTheirCompanies) {
    Clock::UseManual(1000, EncodeDate(2024, 6, 15) + 0.5);
    std::filesystem::path Folder = std::filesystem::path(TALVENOR_HOST_OUT_DIR) / "report-rows";
    std::filesystem::create_directories(Folder);
    THostServiceOptions O;
    O.DataFolder = Folder.string();
    O.Database = ":memory:";
    O.Period = "202405";
    THostServices S(O);
    EXPECT_TRUE(PeriodReportRows(S).empty());

    TQYXXMgr& Reg = *S.Managers->Register;
    TTaxMgr& Tax = *S.Managers->Tax;
    IntfPtr<IZDGXHLQYXXItem> C;
    Reg.NewItem(C);
    C->SetNSRMC("某某股份有限公司");
    C->SetSFHGT(true);
    IntfPtr<IZDGXHLQYXXItems> Companies;
    Reg.NewItems(Companies);
    Companies->Add(C.get());
    ASSERT_EQ(Reg.SaveObjects(Companies.get(), "SAVETYPE=INSERT;", nullptr), 0);

    IntfPtr<IZDGXHLTaxSummaryItem> R;
    Tax.NewSummaryItem(R);
    R->SetCompany(C.get());
    TAmounts A;
    A.SRE = StrToCurr("1000");
    ComputeTax(A);
    R->SetSRE(A.SRE);
    R->SetMSSD(A.MSSD);
    R->SetZYKCJZE(A.ZYKCJZE);
    R->SetKCJJCXMHJ(A.KCJJCXMHJ);
    R->SetYNSSDE(A.YNSSDE);
    R->SetSL(A.SL);
    R->SetYNSE(A.YNSE);
    R->SetSJYNSE(A.SJYNSE);
    IntfPtr<IZDGXHLTaxSummaryItems> Rows;
    Tax.NewSummaryItems(Rows);
    Rows->Add(R.get());
    ASSERT_EQ(Tax.SaveSummaries(Rows.get(), "SAVETYPE=INSERT;", nullptr), 0);

    std::vector<TDetailRow> Offered = PeriodReportRows(S);
    ASSERT_EQ(Offered.size(), 1u);
    EXPECT_NE(Offered[0].Caption.find("某某股份有限公司"), String::npos);
    EXPECT_EQ(Offered[0].DeclareId, R->GetDeclareID());
    EXPECT_FALSE(Offered[0].DeclareId.empty());
    EXPECT_FALSE(Offered[0].Sent);
    EXPECT_FALSE(Offered[0].HasDetails);

    // Another period has none of them.
    S.Settings->SetCurrentPeriod("202406");
    EXPECT_TRUE(PeriodReportRows(S).empty());
    Clock::UseReal();
}

}  // namespace
