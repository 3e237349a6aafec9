// The seeding helper that the demo, the host data tests and the end-to-end kit share:
// declarations brought to each step through the real managers, and what the managers
// refuse raised with their reason rather than half-made.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Clock.h"
#include "Seed.h"
#include "TestKit.h"

namespace {

const char* const kXiamen = "国家税务总局厦门市税务局";

class Seeding : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(1000, EncodeDate(2024, 6, 15) + 0.5);
        THostServiceOptions O;
        O.DataFolder = Folder.Path;
        O.Database = ":memory:";
        O.Period = "202405";
        S = std::make_unique<THostServices>(O);
        seed::AddAuthority(*S->Store, "13502000000", kXiamen);
        seed::AddAuthority(*S->Store, "13101030000", "国家税务总局上海市税务局第三税务分局", true);
        S->Settings->SetFeedbackWaitSeconds(10);
    }
    void TearDown() override {
        S.reset();
        Clock::UseReal();
    }

    IntfPtr<IZDGXHLTaxSummaryItem> XiamenRow() {
        auto C = seed::AddCompany(*S, seed::CreditCode("91350200MA2Y0201X"), "厦门甲公司", kXiamen);
        return seed::AddRow(*S, C.get(), {.Income = Currency(1000), .Remark = "分红"});
    }

    ScratchFolder Folder{"seeding"};
    std::unique_ptr<THostServices> S;
};

struct TSeen {
    Integer Send, Declare, Void;
    String Text;
};

TSeen Seen(IZDGXHLDeclareInfo* D) { return {D->GetSendState(), D->GetDeclareState(), D->GetVoidState(), D->GetStateText()}; }

void ExpectSeen(IZDGXHLDeclareInfo* D, const TSeen& E) {
    TSeen G = Seen(D);
    EXPECT_EQ(G.Send, E.Send);
    EXPECT_EQ(G.Declare, E.Declare);
    EXPECT_EQ(G.Void, E.Void);
    EXPECT_EQ(G.Text, E.Text);
}

const TSeen Waiting{2, 2, 0, "申报处理中"}, Accepted{2, 3, 0, "申报成功"}, Refused{1, 4, 0, "申报失败"},
    VoidRequested{2, 3, 1, "作废处理中"}, Voided{0, 3, 2, "作废成功"};

TEST_F(Seeding, RowsDeclarationsReachEachStepAndGoOnFromWhereTheyStand) {
    auto Row = XiamenRow();
    EXPECT_EQ(Row->GetYNSE(), Currency(200));
    EXPECT_EQ(Row->GetRemark(), "分红");
    EXPECT_FALSE(Row->GetDeclareID().empty());
    auto Line = seed::AddLine(*S, Row.get(), "王伟", "11010519491231002X", Currency(1000));
    EXPECT_EQ(Line->GetPeriod(), "202405");
    EXPECT_TRUE(Row->GetHasDetails());
    auto Hgt = seed::AddRow(*S, seed::AddStockConnectCompany(*S, "沪港通甲").get(), {.Income = Currency(500)});

    struct TCase {
        seed::TDeclareStep Step;
        TSeen Want;
        uint64_t Waited;  // seconds the clock moved on
    };
    for (const TCase& C : {TCase{seed::TDeclareStep::Sent, Waiting, 0}, TCase{seed::TDeclareStep::Answered, Accepted, 11},
                           TCase{seed::TDeclareStep::VoidRequested, VoidRequested, 0},
                           TCase{seed::TDeclareStep::Voided, Voided, 11}}) {
        SCOPED_TRACE(static_cast<int>(C.Step));
        uint64_t Before = Clock::TickCount();
        auto D = seed::Declare(*S, {Row.get(), Hgt.get()}, C.Step);
        ASSERT_EQ(D.size(), 2u);
        for (auto& X : D) ExpectSeen(X.get(), C.Want);
        EXPECT_EQ(Clock::TickCount() - Before, C.Waited * 1000);
    }
    // Several answers come as a report file, which nobody is left to show.
    String Temp = Folder.Path + "/tmp";
    EXPECT_TRUE(!std::filesystem::exists(Temp) || std::filesystem::is_empty(Temp));
    // A fresh manager reads the same from the store.
    IntfPtr<TDeclareInfoMgr> Fresh(New<TDeclareInfoMgr>(S->Managers->Data));
    IntfPtr<IZDGXHLDeclareInfo> Again;
    Fresh->FindDeclareInfo(Row->GetDeclareInfoKey(), Again);
    ASSERT_TRUE(Again);
    ExpectSeen(Again.get(), Voided);
}

TEST_F(Seeding, WhatTheManagersRefuseRaisesWithTheirReasonAndChangesNothing) {
    // No registration at the authority.
    seed::AddCompany(*S, seed::CreditCode("91350200MA2Y0201X"), "厦门甲公司", kXiamen);
    try {
        seed::DownloadCompany(*S, seed::CreditCode("91350200MA2Y0999X"), "无此公司");
        ADD_FAILURE() << "downloaded";
    } catch (const seed::ESeedError& E) {
        EXPECT_NE(E.Message.find(seed::CreditCode("91350200MA2Y0999X")), String::npos) << E.Message;
    }
    EXPECT_FALSE(seed::FindCompany(*S, "无此公司"));

    // A second row of the same company in the month.
    auto Row = seed::AddRow(*S, seed::FindCompany(*S, "厦门甲公司").get(), {.Income = Currency(1000)});
    EXPECT_THROW(seed::AddRow(*S, seed::FindCompany(*S, "厦门甲公司").get(), {.Income = Currency(5)}), seed::ESeedError);

    // A declaration refused for a bad check digit cannot be voided: it stays refused.
    seed::AddLine(*S, Row.get(), "钱七", "110105194912310021", Currency(100));
    auto D = seed::Declare(*S, {Row.get()}, seed::TDeclareStep::Answered);
    ExpectSeen(D[0].get(), Refused);
    try {
        seed::Declare(*S, {Row.get()}, seed::TDeclareStep::Voided);
        ADD_FAILURE() << "voided";
    } catch (const seed::ESeedError& E) {
        EXPECT_NE(E.Message.find("校验位不正确"), String::npos) << E.Message;
    }
    ExpectSeen(D[0].get(), Refused);

    // An unsaved row has no declaration; on the real clock nothing is sent that could
    // not be answered.
    auto Unsaved = seed::NewRow(*S, seed::AddStockConnectCompany(*S, "沪港通乙").get(), {.Income = Currency(1)});
    EXPECT_THROW(seed::Declare(*S, {Unsaved.get()}, seed::TDeclareStep::Sent), seed::ESeedError);
    Clock::UseReal();
    EXPECT_THROW(seed::Declare(*S, {Row.get()}, seed::TDeclareStep::Answered), seed::ESeedError);
    IntfPtr<IZDGXHLDeclareInfo> Stored;
    S->Managers->Declarations->FindDeclareInfo(Row->GetDeclareInfoKey(), Stored);
    ASSERT_TRUE(Stored);
    ExpectSeen(Stored.get(), Refused);
}

}  // namespace
