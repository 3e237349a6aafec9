// The simulated tax authority: registrations and monthly summaries it knows of (its
// tables bureau_registration and bureau_summary), and how it answers declarations on
// the host clock. A declaration sent or voided is answered once the feedback wait has
// passed since the send; before that, asking for feedback changes nothing.
//
//   state                      send  D  K            V  text
//   not sent; refused at send  0; 1  0; 1  0         0  未申报; 发送失败
//   sent or amended, waiting   2     2  0            0  申报处理中
//   accepted                   2     3  3 (0 no tax) 0  申报成功
//   refused                    1     4  0            0  申报失败
//   void requested; voided     2; 0  3  3            1; 2  作废处理中; 作废成功
#pragma once

#include <optional>
#include <vector>

#include "GlobalAccess.h"
#include "Records.h"
#include "Store.h"

// What the authority checks of a declaration's shareholder lines.
struct TDeclaredLine {
    String XM, ZZLX, ZZHM;
};

class TTaxAuthority {
public:
    TTaxAuthority(TStorePtr Store, IntfPtr<THostSettings> Settings);

    // False with the reason while the authority cannot be reached.
    bool Reachable(String& Why);
    static const char* OfflineText() { return "无法连接税务机关，请稍后再试。"; }

    // The id's registrations, oldest first, each with its RegistrationId.
    std::vector<TCompanyData> Registrations(const String& TaxpayerId);
    // That one registration while it is still the id's; none once it is gone.
    std::optional<TCompanyData> Registration(Int64 RegistrationId, const String& TaxpayerId);

    // Declaration state changes. Each sets the declaration's own last result (ending with
    // CRLF) and gives true when the state changed.
    bool Send(TDeclData& D);
    bool Amend(TDeclData& D);
    bool RequestVoid(TDeclData& D);
    // Lines: the declaration's shareholder lines (resident ids are checked).
    bool Answer(TDeclData& D, const std::vector<TDeclaredLine>& Lines);
    // The answer is due: send time + wait seconds has passed.
    bool AnswerDue(const TDeclData& D);

    // Summary declarations: Refusal is why the authority refuses it (empty: accepted for
    // processing).
    void SendSummary(THZDeclData& D, const String& Refusal);
    bool AnswerSummary(THZDeclData& D);

    static String StateText(const TDeclState& S);
    static bool NeedsDeclare(const TDeclState& S) { return S.Send == 0 || S.Send == 1; }
    static bool NeedsFeedback(const TDeclState& S) { return S.Declare == 2 || S.Void == 1; }
    static bool CanAmend(const TDeclState& S) { return S.Declare == 3 && S.Void == 0 && S.Send >= 2; }
    static bool CanVoid(const TDeclState& S) { return S.Declare == 3 && S.Void == 0 && S.Send >= 2; }

private:
    TDateTime Now() const;
    TStorePtr FStore;
    IntfPtr<THostSettings> FSettings;
};
