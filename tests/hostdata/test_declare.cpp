// Declarations per tax authority and the simulated authority's answers on the manual clock.
#include "Fixture.h"
#include "HostUIServices.h"

namespace {
// Everything a declaration shows to the outside at one moment. Members are filled by position, in
// Seen and in the constants below, so a new member must go in at the same place in all of them and
// in ExpectState. A constant that lacks a trailing value still compiles and gets false.
struct TSeen {
    Integer Send, D, K, V;
    String Text;
    bool Declare, Feedback, Amend, Void;
};

TSeen Seen(IZDGXHLDeclareInfo* I) {
    return {I->GetSendState(), I->GetDeclareState(), I->GetDeductState(), I->GetVoidState(), I->GetStateText(),
            I->NeedsDeclare(), I->NeedsFeedback(), I->CanAmend(), I->CanVoid()};
}

// Takes one reading first and compares from that, so all nine checks speak of the same moment.
// EXPECT rather than ASSERT lets one run show each member that differs.
void ExpectState(IZDGXHLDeclareInfo* I, const TSeen& E) {
    TSeen G = Seen(I);
    EXPECT_EQ(G.Send, E.Send);
    EXPECT_EQ(G.D, E.D);
    EXPECT_EQ(G.K, E.K);
    EXPECT_EQ(G.V, E.V);
    EXPECT_EQ(G.Text, E.Text);
    EXPECT_EQ(G.Declare, E.Declare);
    EXPECT_EQ(G.Feedback, E.Feedback);
    EXPECT_EQ(G.Amend, E.Amend);
    EXPECT_EQ(G.Void, E.Void);
}

// The result kept by the declaration itself, as opposed to LastText(Decl()), which asks the
// manager.
String OwnResult(IZDGXHLDeclareInfo* I) {
    IntfPtr<IResultInfo> R;
    I->GetLastResult(R);
    String T;
    R->GetText(T);
    return T;
}

// A progress display that keeps what it was told.
class TRecordingProgress : public TInterfacedObjectT<IProgress, IHostProgress> {
public:
    void Close() override {}
    // Joins the arguments into one comparable string: text T at position 0 of 2 becomes "T|0/2".
    void Step(const String& Text, Integer Position, Integer Max) override {
        Steps.push_back(Text + "|" + IntToStr(Position) + "/" + IntToStr(Max));
    }
    std::vector<String> Steps;
};

// The numbers are the send, declare, deduct and void states; the flags say whether declare,
// feedback, amend and void are offered. Before sending, declare is the one action on offer.
const TSeen NotSent{0, 0, 0, 0, "未申报", true, false, false, false};
// Differs from Refused in the declare state, 1 against 4: here the declaration never got as far as
// a feedback.
const TSeen RefusedAtSend{1, 1, 0, 0, "发送失败", true, false, false, false};
const TSeen Waiting{2, 2, 0, 0, "申报处理中", false, true, false, false};
// Accepted with tax due. The deduct state is 3 here and stays 0 in AcceptedNoTax; the rest of the
// two is equal.
const TSeen Accepted{2, 3, 3, 0, "申报成功", false, false, true, true};
const TSeen AcceptedNoTax{2, 3, 0, 0, "申报成功", false, false, true, true};
const TSeen Refused{1, 4, 0, 0, "申报失败", true, false, false, false};
// A void request moves the void state alone. Declare and deduct keep the 3 they had on acceptance,
// and they keep it in Voided too, so a 3 there does not by itself mean that the declaration is in
// force.
const TSeen VoidRequested{2, 3, 3, 1, "作废处理中", false, true, false, false};
const TSeen Voided{0, 3, 3, 2, "作废成功", true, false, false, false};
}  // namespace

class Declarations : public HostData {
protected:
    // Loads the month 202405 and returns the first declaration of that authority, or null if there
    // is none, which callers must check before use. The default of -1 skips the count check.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    IntfPtr<IZDGXHLDeclareInfo> Load(const String& Authority, int Expected = -1) {
        IntfPtr<IZDGXHLDeclareInfos> L;
        EXPECT_EQ(Decl().LoadDeclareInfos(L, "202405", nullptr), 0) << LastText(Decl());
        if (Expected >= 0) {
            EXPECT_EQ(L->GetCount(), Expected);
        }
        for (Integer I = 0; I < L->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLDeclareInfo> D;
            if (Supports(P, D) && D->GetZGSWJGMC() == Authority) return D;
        }
        return nullptr;
    }
    // Runs one manager operation on a list holding just this declaration and passes back its code:
    // 0 when it went through, -1 when it was refused.
    Integer Call(Integer (TDeclareInfoMgr::*Op)(IZDGXHLDeclareInfos*, IProgress*), IZDGXHLDeclareInfo* I) {
        IntfPtr<IZDGXHLDeclareInfos> L;
        Decl().NewDeclareInfos(L);
        L->Add(I);
        return (Decl().*Op)(L.get(), nullptr);
    }
    // Advance counts in milliseconds. The cast comes before the multiplication so that the product
    // is formed in 64 bits.
    void Wait(int Seconds) { Clock::Advance(static_cast<uint64_t>(Seconds) * 1000); }
};

TEST_F(Declarations, TheStateTableOnTheManualClock) {
    S->Settings->SetFeedbackWaitSeconds(10);
    auto A = Company(CreditCode("91350200MA2Y0201X"), "厦门甲公司");
    auto R = Row(A.get(), "1000");
    // A second authority with a row in the month, which makes the two declarations Load expects
    // next.
    Row(StockConnectCompany("沪港通甲").get(), "500");
    auto D = Load(kXiamen, 2);
    ASSERT_TRUE(D);
    ExpectState(D.get(), NotSent);
    EXPECT_EQ(D->GetCompanyCount(), 1);
    EXPECT_EQ(D->GetIncomeTotal(), Currency(1000));
    // 20 percent of 1000.
    EXPECT_EQ(D->GetTaxPayable(), Currency(200));
    auto H = Load(kStockConnect);
    ASSERT_TRUE(H);
    EXPECT_TRUE(H->GetSFHGT());
    EXPECT_TRUE(Supports<IZDGXHLDeclareAction>(D.get()));

    // Sent: waiting; rows are frozen; feedback before the wait changes nothing.
    ASSERT_EQ(Call(&TDeclareInfoMgr::Declare, D.get()), 0) << LastText(Decl());
    ExpectState(D.get(), Waiting);
    EXPECT_FALSE(D->GetDeclareNo().empty());
    // An exact comparison works because the manual clock stands still between the send and this
    // line.
    EXPECT_EQ(D->GetLastSendTime(), Clock::NowDateTime());
    EXPECT_EQ(OwnResult(D.get()).substr(OwnResult(D.get()).size() - 2), "\r\n");
    // The remark changes in memory only; the save must refuse it, and so must the insert of a new
    // detail line under the same row.
    R->SetRemark("改");
    EXPECT_EQ((Save<IZDGXHLTaxSummaryItems>(R.get(), "SAVETYPE=UPDATE;")), -1);
    EXPECT_EQ(LastText(Tax()), "上市公司[厦门甲公司]数据已申报，不可修改。");
    EXPECT_EQ((Save<IZDGXHLTaxDetailItems>(NewLine(R.get(), "某", "11010519491231002X", "1").get(), "SAVETYPE=INSERT;")), -1);
    IntfPtr<IZDGXHLDeclareInfo> Found;
    Decl().FindDeclareInfo(R->GetDeclareInfoKey(), Found);
    // The same object, not an equal one: the row's key leads to the declaration already loaded.
    EXPECT_EQ(Found.get(), D.get());
    // 9 of the 10 seconds have passed. Feedback still returns 0, since asking too early is no
    // error, but the state stays. One more second reaches exactly 10, which is enough.
    Wait(9);
    ASSERT_EQ(Call(&TDeclareInfoMgr::Feedback, D.get()), 0);
    ExpectState(D.get(), Waiting);
    Wait(1);
    ASSERT_EQ(Call(&TDeclareInfoMgr::Feedback, D.get()), 0);
    ExpectState(D.get(), Accepted);
    EXPECT_EQ(D->GetTaxPaid(), Currency(200));

    // Amended: waiting again, then accepted.
    ASSERT_EQ(Call(&TDeclareInfoMgr::Amend, D.get()), 0);
    ExpectState(D.get(), Waiting);
    Wait(10);
    Call(&TDeclareInfoMgr::Feedback, D.get());
    ExpectState(D.get(), Accepted);

    // Voided: requested, then done; declare is offered again.
    ASSERT_EQ(Call(&TDeclareInfoMgr::Void, D.get()), 0);
    ExpectState(D.get(), VoidRequested);
    // The send lies well over 10 seconds back, yet nothing changes: the wait counts from the void
    // request.
    Call(&TDeclareInfoMgr::Feedback, D.get());
    ExpectState(D.get(), VoidRequested);
    Wait(10);
    Call(&TDeclareInfoMgr::Feedback, D.get());
    ExpectState(D.get(), Voided);
    // Voided offers neither void nor amend, and the manager refuses both when called all the same.
    EXPECT_EQ(Call(&TDeclareInfoMgr::Void, D.get()), -1);
    EXPECT_EQ(Call(&TDeclareInfoMgr::Amend, D.get()), -1);

    // A fresh manager reads the same state from the store.
    IntfPtr<TDeclareInfoMgr> Fresh(New<TDeclareInfoMgr>(S->Managers->Data));
    IntfPtr<IZDGXHLDeclareInfo> Again;
    // The key is the only link between the two managers, so the state compared next must have come
    // from the stored data.
    Fresh->FindDeclareInfo(R->GetDeclareInfoKey(), Again);
    ASSERT_TRUE(Again);
    ExpectState(Again.get(), Voided);
}

TEST_F(Declarations, RefusalsAtSendAndAtFeedback) {
    // No wait, so the first feedback already brings the answer.
    S->Settings->SetFeedbackWaitSeconds(0);
    auto A = Company(CreditCode("91350200MA2Y0211X"), "厦门乙公司");
    auto R = Row(A.get(), "100");
    // The number ends in 1 where the valid one used further down ends in X. Saving accepts it; the
    // authority's feedback is what refuses it.
    auto Bad = NewLine(R.get(), "钱七", "110105194912310021", "100");
    ASSERT_EQ((Save<IZDGXHLTaxDetailItems>(Bad.get(), "SAVETYPE=INSERT;")), 0) << LastText(Tax());
    auto D = Load(kXiamen);
    ASSERT_EQ(Call(&TDeclareInfoMgr::Declare, D.get()), 0);
    Call(&TDeclareInfoMgr::Feedback, D.get());
    ExpectState(D.get(), Refused);
    EXPECT_EQ(D->GetDeclareFeedback(), "股民[钱七]证照号码[110105194912310021]校验位不正确。");
    EXPECT_EQ(OwnResult(D.get()), "股民[钱七]证照号码[110105194912310021]校验位不正确。\r\n");

    // Mended, declared again: accepted.
    Bad->SetZZHM("11010519491231002X");
    // This update goes through because a refusal unfreezes the rows; while waiting, the same kind
    // of save returned -1.
    ASSERT_EQ((Save<IZDGXHLTaxDetailItems>(Bad.get(), "SAVETYPE=UPDATE;")), 0) << LastText(Tax());
    ASSERT_EQ(Call(&TDeclareInfoMgr::Declare, D.get()), 0);
    Call(&TDeclareInfoMgr::Feedback, D.get());
    ExpectState(D.get(), Accepted);

    // No tax: accepted without deduction.
    auto Z = Company(CreditCode("91350200MA2Y0212X"), "零税公司", kShanghai);
    // The second amount cancels the first, so no tax falls due.
    Row(Z.get(), "100", "100");
    auto DZ = Load(kShanghai);
    Call(&TDeclareInfoMgr::Declare, DZ.get());
    Call(&TDeclareInfoMgr::Feedback, DZ.get());
    ExpectState(DZ.get(), AcceptedNoTax);

    // A future month is refused at send.
    S->Settings->SetCurrentPeriod("202407");
    // The current period now allows rows for 202407, but the clock has not reached that month, and
    // the send is judged by the clock.
    Row(A.get(), "100");
    IntfPtr<IZDGXHLDeclareInfos> L;
    Decl().LoadDeclareInfos(L, "202407", nullptr);
    ASSERT_EQ(L->GetCount(), 1);
    IntfPtr<IInterface> P;
    L->GetItem(0, P);
    IntfPtr<IZDGXHLDeclareInfo> F;
    Supports(P, F);
    Call(&TDeclareInfoMgr::Declare, F.get());
    ExpectState(F.get(), RefusedAtSend);
    EXPECT_EQ(OwnResult(F.get()), "所得月份202407尚未到达，不能申报。\r\n");
}

TEST_F(Declarations, OfflineAuthorityAndSeveralFeedbacksInAFile) {
    S->Settings->SetFeedbackWaitSeconds(0);
    Row(Company(CreditCode("91350200MA2Y0221X"), "甲").get(), "100");
    Row(Company(CreditCode("91350200MA2Y0222X"), "乙", kShanghai).get(), "100");
    IntfPtr<IZDGXHLDeclareInfos> L;
    Decl().LoadDeclareInfos(L, "202405", nullptr);
    ASSERT_EQ(L->GetCount(), 2);
    S->Settings->SetAuthorityOffline(true);
    // Taken before the failed send and compared after it: an unreachable authority must leave no
    // trace in the data.
    String Before = Snapshot();
    EXPECT_EQ(Decl().Declare(L.get(), nullptr), -1);
    EXPECT_EQ(LastText(Decl()), "无法连接税务机关，请稍后再试。");
    EXPECT_EQ(Snapshot(), Before);
    S->Settings->SetAuthorityOffline(false);
    // The same list goes through once the authority answers, so the failed try did not use the
    // declarations up.
    EXPECT_EQ(Decl().Declare(L.get(), nullptr), 0);
    IntfPtr<TRecordingProgress> Progress(New<TRecordingProgress>());
    EXPECT_EQ(Decl().Feedback(L.get(), Progress.get()), 0);
    // Positions count from 0 and are told before each item, so the last step reads 1/2 and not
    // 2/2. Shanghai comes first although Xiamen's row was entered first.
    EXPECT_EQ(Progress->Steps, (std::vector<String>{String("正在获取反馈：") + kShanghai + "|0/2",
                                                    String("正在获取反馈：") + kXiamen + "|1/2"}));
    IntfPtr<IResultInfo> R;
    Decl().GetLastResult(R);
    // With two feedbacks the result is a report file, and GetText gives its path instead of a
    // message.
    EXPECT_EQ(R->GetKind(), ResultKindReportFile);
    String Path;
    R->GetText(Path);
    EXPECT_TRUE(FileExists(Path));
}
