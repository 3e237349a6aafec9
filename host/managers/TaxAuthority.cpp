/*
 * Reads bureau registrations from the store and moves declarations through their states by
 * changing the record the caller passes in; storing that record is left to the caller. A
 * declaration goes out through Send or Amend, waits, and is settled by Answer; RequestVoid uses
 * the same wait and the same Answer. Summary declarations take a shorter path through SendSummary
 * and AnswerSummary. The waits compare the host clock with the time kept at the last send.
 */
#include "TaxAuthority.h"

#include "BaseFuncs.h"
#include "Clock.h"
#include "Format.h"
#include "SysUtils.h"

namespace {
const char* const CRLF = "\r\n";

// Year and month are padded to a fixed width, so March 2024 gives "202403" and comparing two
// periods as strings also orders them in time.
String ThisMonth() {
    Word Y, M, D;
    DecodeDate(Clock::NowDateTime(), Y, M, D);
    return Format("%.4d%.2d", {static_cast<int>(Y), static_cast<int>(M)});
}
}  // namespace

TTaxAuthority::TTaxAuthority(TStorePtr Store, IntfPtr<THostSettings> Settings)
    : FStore(std::move(Store)), FSettings(std::move(Settings)) {}

TDateTime TTaxAuthority::Now() const { return Clock::NowDateTime(); }

bool TTaxAuthority::Reachable(String& Why) {
    if (!FSettings->AuthorityOffline()) return true;
    Why = OfflineText();
    return false;
}

namespace {
// RegistrationFrom reads these columns by position, so this order and its indexes must change
// together.
const char* const kRegistrationColumns =
    "SELECT nsrsbh, nsrmc, legal_rep, address, phone, register_type, zgswjgmc, tax_office, levy_type, "
    "register_date, id FROM bureau_registration";

TCompanyData RegistrationFrom(const TStatement& S) {
    TCompanyData D;
    D.NSRSBH = S.Text(0);
    D.NSRMC = S.Text(1);
    D.LegalRep = S.Text(2);
    D.Address = S.Text(3);
    D.Phone = S.Text(4);
    D.RegisterType = S.Text(5);
    D.ZGSWJGMC = S.Text(6);
    D.TaxOffice = S.Text(7);
    D.LevyType = S.Text(8);
    D.RegisterDate = S.Real(9);
    D.RegistrationId = S.Int(10);
    return D;
}
}  // namespace

std::vector<TCompanyData> TTaxAuthority::Registrations(const String& TaxpayerId) {
    std::vector<TCompanyData> R;
    // Both sides go through upper, so the letter case of the taxpayer id does not matter. An id
    // with no match gives an empty list.
    TStatement S(*FStore, (String(kRegistrationColumns) + " WHERE upper(nsrsbh) = upper(?) ORDER BY id").c_str());
    S.Bind(1, TaxpayerId);
    while (S.Step()) R.push_back(RegistrationFrom(S));
    return R;
}

std::optional<TCompanyData> TTaxAuthority::Registration(Int64 RegistrationId, const String& TaxpayerId) {
    // The taxpayer id too: a deleted registration's row id may be given to a later one of
    // another taxpayer.
    TStatement S(*FStore, (String(kRegistrationColumns) + " WHERE id = ? AND upper(nsrsbh) = upper(?)").c_str());
    S.Bind(1, RegistrationId).Bind(2, TaxpayerId);
    if (!S.Step()) return std::nullopt;
    return RegistrationFrom(S);
}

bool TTaxAuthority::Send(TDeclData& D) {
    TDeclState& S = D.S;
    if (!NeedsDeclare(S)) {
        S.LastResult = String("申报表当前状态无需申报。") + CRLF;
        return false;
    }
    String Refusal;
    // The current month may be declared, only a later one is refused: in March 2024, "202404" >
    // "202403" stops the send. The zero total is looked at only when the period passes.
    if (D.Period > ThisMonth())
        Refusal = "所得月份" + D.Period + "尚未到达，不能申报。";
    else if (D.IncomeTotal.IsZero())
        Refusal = "申报表收入总额为零，不能申报。";
    if (!Refusal.empty()) {
        // The state is reset as a whole before the refusal is written, so nothing of an earlier
        // round stays behind. Send = 1 still satisfies NeedsDeclare, so the declaration can be
        // sent again. The true returned here means the state changed, not that the declaration was
        // taken.
        S = TDeclState{};
        S.Send = 1;
        S.Declare = 1;
        S.DeclareFeedback = Refusal;
        S.LastResult = Refusal + CRLF;
        return true;
    }
    S.Send = 2;
    S.Declare = 2;
    S.Deduct = 0;
    // Needed after a completed void: a leftover 2 would make CanAmend and CanVoid false even once
    // the new declaration is accepted.
    S.Void = 0;
    S.DeclareFeedback.clear();
    S.DeductFeedback.clear();
    S.LastSendTime = Now();
    S.LastResult = String("申报已发送，请稍后获取反馈。") + CRLF;
    return true;
}

bool TTaxAuthority::Amend(TDeclData& D) {
    TDeclState& S = D.S;
    if (!CanAmend(S)) {
        S.LastResult = String("只有申报成功的申报表可以更正。") + CRLF;
        return false;
    }
    // Void needs no reset here because CanAmend has already required it to be 0.
    S.Send = 2;
    S.Declare = 2;
    S.Deduct = 0;
    S.DeclareFeedback.clear();
    S.DeductFeedback.clear();
    S.LastSendTime = Now();
    S.LastResult = String("更正申报已发送，请稍后获取反馈。") + CRLF;
    return true;
}

bool TTaxAuthority::RequestVoid(TDeclData& D) {
    TDeclState& S = D.S;
    if (!CanVoid(S)) {
        S.LastResult = String("只有申报成功的申报表可以作废。") + CRLF;
        return false;
    }
    // Send and Declare keep their values. Void = 1 alone makes NeedsFeedback true and closes
    // CanAmend and CanVoid until Answer settles the request.
    S.Void = 1;
    S.LastSendTime = Now();
    S.LastResult = String("作废请求已发送，请稍后获取反馈。") + CRLF;
    return true;
}

bool TTaxAuthority::AnswerDue(const TDeclData& D) {
    Integer Wait = FSettings->GetFeedbackWaitSeconds();
    if (Wait < 0) Wait = 0;
    // TDateTime counts in days, hence the division: a wait of 43200 seconds adds 0.5. A negative
    // setting was raised to 0, which makes the answer due at once.
    return Now() >= D.S.LastSendTime + Wait / 86400.0;
}

bool TTaxAuthority::Answer(TDeclData& D, const std::vector<TDeclaredLine>& Lines) {
    TDeclState& S = D.S;
    if (!NeedsFeedback(S)) {
        S.LastResult = StateText(S) + CRLF;
        return false;
    }
    if (!AnswerDue(D)) {
        S.LastResult = String("申报处理中，请稍后再获取反馈。") + CRLF;
        return false;
    }
    // A pending void is settled before anything else, since Declare still holds the 3 of the
    // earlier acceptance. Send = 0 opens NeedsDeclare again; Declare stays 3, which is why
    // StateText tests Void before it looks at Declare.
    if (S.Void == 1) {
        S.Void = 2;
        S.Send = 0;
        S.DeclareFeedback = "作废成功";
        S.LastResult = String("作废成功。") + CRLF;
        return true;
    }
    // The authority checks every resident id's check digit.
    TBaseFuncs Checks(String(), nullptr);
    // The faults of all lines are gathered first, so one answer names every line that failed.
    String Faults;
    for (const TDeclaredLine& L : Lines) {
        if (L.ZZLX != "201") continue;
        String Msg;
        if (Checks.CheckResidentId(L.ZZHM, Msg) == 1)
            Faults += Format("股民[%s]证照号码[%s]校验位不正确。", {L.XM, L.ZZHM});
    }
    if (!Faults.empty()) {
        // Send = 1 lets the corrected declaration go out again through Send, while Amend stays
        // closed because Declare is not 3.
        S.Send = 1;
        S.Declare = 4;
        S.Deduct = 0;
        S.DeclareFeedback = Faults;
        S.DeductFeedback.clear();
        S.LastResult = Faults + CRLF;
        return true;
    }
    S.Declare = 3;
    S.DeclareFeedback = "申报成功";
    if (D.TaxPayable.IsZero()) {
        S.Deduct = 0;
        S.DeductFeedback.clear();
        D.TaxPaid = Currency();
    } else {
        S.Deduct = 3;
        S.DeductFeedback = "扣款成功，扣款金额" + FormatCurr("#,##0.00", D.TaxPayable) + "元。";
        D.TaxPaid = D.TaxPayable;
    }
    S.LastResult = String("申报成功。") + CRLF;
    return true;
}

void TTaxAuthority::SendSummary(THZDeclData& D, const String& Refusal) {
    if (!Refusal.empty()) {
        // A refusal is decided at the send itself, so the state never becomes 2 and AnswerSummary
        // has nothing to settle.
        D.State = 1;
        D.StateText = "申报失败";
        D.Feedback = Refusal;
        return;
    }
    D.State = 2;
    D.StateText = "申报处理中";
    D.Feedback.clear();
    D.SendTime = Now();
}

bool TTaxAuthority::AnswerSummary(THZDeclData& D) {
    if (D.State != 2) return false;
    Integer Wait = FSettings->GetFeedbackWaitSeconds();
    if (Wait < 0) Wait = 0;
    if (Now() < D.SendTime + Wait / 86400.0) return false;
    D.State = 3;
    D.StateText = "申报成功";
    D.Feedback = "申报成功";
    return true;
}

String TTaxAuthority::StateText(const TDeclState& S) {
    if (S.Void == 1) return "作废处理中";
    if (S.Void == 2 && S.Send == 0) return "作废成功";
    switch (S.Declare) {
        case 1:
            return "发送失败";
        case 2:
            return "申报处理中";
        case 3:
            return "申报成功";
        case 4:
            return "申报失败";
        default:
            return "未申报";
    }
}
