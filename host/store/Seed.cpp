/*
 * Builds linked records in which later ones need earlier ones: a stored registration is downloaded
 * as a company, a company carries a report row, and a saved row carries shareholder lines and
 * leads to a declaration. The New functions fill an object in memory; AddRow and AddLine save that
 * object through the tax manager in a list of one. Declare then moves the declarations of saved
 * rows forward step by step, shifting the shared manual clock when an answer is due. Failed
 * manager calls end in Check, which puts the manager's last result into the exception.
 */
#include "Seed.h"

#include <cstdio>
#include <set>

#include "Clock.h"
#include "TaxRules.h"
#include "TaxpayerId.h"

namespace seed {
namespace {

// Copies the derived figures along with the typed ones, so ComputeTax has to run on A first;
// otherwise the row would pair its income with tax that was never worked out.
void Apply(const TAmounts& A, IZDGXHLTaxSummaryItem& R) {
    R.SetSRE(A.SRE);
    R.SetMSSD(A.MSSD);
    R.SetZYKCJZE(A.ZYKCJZE);
    R.SetKCJJCXMHJ(A.KCJJCXMHJ);
    R.SetYNSSDE(A.YNSSDE);
    R.SetSL(A.SL);
    R.SetYNSE(A.YNSE);
    R.SetSJYNSE(A.SJYNSE);
}

// The authority answers only once the wait since the send has passed.
void WaitForAnswers(THostServices& S) {
    // The extra second puts the clock past the end of the wait, not just on it: a setting of 10
    // advances it by (10 + 1) * 1000 = 11000 ms.
    Clock::Advance(static_cast<uint64_t>(S.Settings->GetFeedbackWaitSeconds() + 1) * 1000);
}

}  // namespace

// No manager is involved, so a refusal comes from the table: code and name are each UNIQUE, and a
// repeat raises EStoreError from Run, not ESeedError.
void AddAuthority(TStore& Store, const String& Code, const String& Name, bool StockConnect) {
    TStatement S(Store, "INSERT INTO authority(code, name, stock_connect) VALUES(?, ?, ?)");
    S.Bind(1, Code).Bind(2, Name).Bind(3, StockConnect).Run();
}

// nsrsbh is indexed but not unique in this table, so a second call with the same number adds
// another registration beside the first.
void AddRegistration(TStore& Store, const TRegistration& R) {
    TStatement S(Store,
                 "INSERT INTO bureau_registration(nsrsbh, nsrmc, legal_rep, address, phone, register_type, zgswjgmc, "
                 "tax_office, levy_type, register_date) VALUES(?,?,?,?,?,?,?,?,?,?)");
    S.Bind(1, R.NSRSBH).Bind(2, R.NSRMC).Bind(3, R.LegalRep).Bind(4, R.Address).Bind(5, R.Phone);
    S.Bind(6, R.RegisterType).Bind(7, R.ZGSWJGMC).Bind(8, R.TaxOffice).Bind(9, R.LevyType).Bind(10, R.RegisterDate);
    S.Run();
}

void AddRegistration(TStore& Store, const String& Id, const String& Name, const String& Authority) {
    TRegistration R;
    R.NSRSBH = Id;
    R.NSRMC = Name;
    R.ZGSWJGMC = Authority;
    R.LegalRep = "张三";
    AddRegistration(Store, R);
}

// Stores the figures as given and works nothing out, so amounts that disagree with each other go
// in unchanged. Money binds as its raw integer: an SL of 0.2 is stored as 2000.
void AddBureauSummary(TStore& Store, const TBureauSummary& B) {
    TStatement S(Store,
                 "INSERT INTO bureau_summary(period, ssgsnsrsbh, ssgsmc, zgswjgmc, sfhgt, sfmxsb, sre, mssd, zykcjze, "
                 "ynssde, sl, ynse, yingkjse) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    S.Bind(1, B.Period).Bind(2, B.SSGSNSRSBH).Bind(3, B.SSGSMC).Bind(4, B.ZGSWJGMC).Bind(5, B.SFHGT);
    S.Bind(6, B.SFMXSB).Bind(7, B.SRE).Bind(8, B.MSSD).Bind(9, B.ZYKCJZE).Bind(10, B.YNSSDE).Bind(11, B.SL);
    S.Bind(12, B.YNSE).Bind(13, B.YINGKJSE).Run();
}

String CreditCode(const String& First17) { return First17 + CreditCodeCheckChar(First17); }

// Compares names exactly and returns the first match when several companies share one. A failed
// load raises, so it cannot be mistaken for a missing company.
IntfPtr<IZDGXHLQYXXItem> FindCompany(THostServices& S, const String& Name) {
    TQYXXMgr& Reg = *S.Managers->Register;
    IntfPtr<IZDGXHLQYXXItems> L;
    Check(Reg.LoadObjects(L, nullptr, nullptr) == 0, Reg, "the register");
    for (auto& C : ListItems<IZDGXHLQYXXItem>(L.get()))
        if (C && C->GetNSRMC() == Name) return C;
    return nullptr;
}

IntfPtr<IZDGXHLQYXXItem> DownloadCompany(THostServices& S, const String& Id, const String& Name) {
    TQYXXMgr& Reg = *S.Managers->Register;
    Check(Reg.Download(Id, 0, 0, nullptr) == 0, Reg, "download " + Id);
    // Download hands back no company, so it is looked up by name. A Name that differs from the one
    // in the register raises below, after the download has already taken place.
    IntfPtr<IZDGXHLQYXXItem> C = FindCompany(S, Name);
    if (!C) throw ESeedError("the download of " + Id + " brought no company " + Name);
    return C;
}

IntfPtr<IZDGXHLQYXXItem> AddCompany(THostServices& S, const String& Id, const String& Name, const String& Authority) {
    // Must be stored before the download asks for it. Nothing here takes the registration back if
    // the download then fails.
    AddRegistration(*S.Store, Id, Name, Authority);
    return DownloadCompany(S, Id, Name);
}

IntfPtr<IZDGXHLQYXXItem> AddStockConnectCompany(THostServices& S, const String& Name) {
    TQYXXMgr& Reg = *S.Managers->Register;
    IntfPtr<IZDGXHLQYXXItem> C;
    Reg.NewItem(C);
    C->SetNSRMC(Name);
    C->SetSFHGT(true);
    IntfPtr<IZDGXHLQYXXItems> L;
    Reg.NewItems(L);
    L->Add(C.get());
    Check(Reg.SaveObjects(L.get(), "SAVETYPE=INSERT;", nullptr) == 0, Reg, "Stock Connect company " + Name);
    return C;
}

IntfPtr<IZDGXHLTaxSummaryItem> NewRow(THostServices& S, IZDGXHLQYXXItem* Company, const TRowFigures& F) {
    IntfPtr<IZDGXHLTaxSummaryItem> R;
    S.Managers->Tax->NewSummaryItem(R);
    R->SetCompany(Company);
    TAmounts A;
    A.SRE = F.Income;
    A.MSSD = F.Free;
    A.ZYKCJZE = F.Donation;
    ComputeTax(A);
    Apply(A, *R);
    R->SetRemark(F.Remark);
    return R;
}

IntfPtr<IZDGXHLTaxSummaryItem> AddRow(THostServices& S, IZDGXHLQYXXItem* Company, const TRowFigures& F) {
    TTaxMgr& Tax = *S.Managers->Tax;
    IntfPtr<IZDGXHLTaxSummaryItem> R = NewRow(S, Company, F);
    IntfPtr<IZDGXHLTaxSummaryItems> L;
    Tax.NewSummaryItems(L);
    L->Add(R.get());
    Check(Tax.SaveSummaries(L.get(), "SAVETYPE=INSERT;", nullptr) == 0, Tax, "report row");
    return R;
}

IntfPtr<IZDGXHLTaxDetailItem> NewLine(THostServices& S, IZDGXHLTaxSummaryItem* Row, const String& Name,
                                      const String& Id, Currency Income, const String& Type) {
    IntfPtr<IZDGXHLTaxDetailItem> L;
    S.Managers->Tax->NewDetailItem(L);
    // The id and period tie the line to its row, so Row should be saved first: an unsaved one
    // passes on its empty id without an error here.
    L->SetDeclareID(Row->GetDeclareID());
    L->SetPeriod(Row->GetPeriod());
    L->SetXM(Name);
    L->SetZZLX(Type);
    L->SetZZHM(Id);
    L->SetPeriodStart(S.BaseFuncs->PeriodStartDate(Row->GetPeriod()));
    L->SetPeriodEnd(S.BaseFuncs->PeriodEndDate(Row->GetPeriod()));
    TAmounts A;
    A.SRE = Income;
    ComputeTax(A);
    L->SetSRE(A.SRE);
    L->SetKCJJCXMHJ(A.KCJJCXMHJ);
    L->SetYNSSDE(A.YNSSDE);
    L->SetYNSE(A.YNSE);
    L->SetSJYNSE(A.SJYNSE);
    return L;
}

IntfPtr<IZDGXHLTaxDetailItem> AddLine(THostServices& S, IZDGXHLTaxSummaryItem* Row, const String& Name,
                                      const String& Id, Currency Income, const String& Type) {
    TTaxMgr& Tax = *S.Managers->Tax;
    IntfPtr<IZDGXHLTaxDetailItem> D = NewLine(S, Row, Name, Id, Income, Type);
    IntfPtr<IZDGXHLTaxDetailItems> L;
    Tax.NewDetailItems(L);
    L->Add(D.get());
    Check(Tax.SaveDetails(L.get(), "SAVETYPE=INSERT;", nullptr) == 0, Tax, "shareholder line " + Name);
    return D;
}

std::vector<IntfPtr<IZDGXHLDeclareInfo>> Declare(THostServices& S, const std::vector<IZDGXHLTaxSummaryItem*>& Rows,
                                                 TDeclareStep Step) {
    // Checked first: nothing is sent that could not then be answered.
    if (Step != TDeclareStep::Sent && !Clock::IsManual())
        throw ESeedError("the authority's answers are waited for on the manual clock only");
    TDeclareInfoMgr& Mgr = *S.Managers->Declarations;
    // Sets fold rows that share a declaration: three rows with the same period, SFHGT and
    // authority give one key and one period, hence one load and one declaration to move.
    std::set<String> Keys, Periods;
    for (IZDGXHLTaxSummaryItem* R : Rows) {
        if (!R || R->GetDeclareID().empty()) throw ESeedError("a report row to declare is not saved");
        Keys.insert(R->GetDeclareInfoKey());
        Periods.insert(R->GetPeriod());
    }
    std::vector<IntfPtr<IZDGXHLDeclareInfo>> Decls;
    for (const String& P : Periods) {
        IntfPtr<IZDGXHLDeclareInfos> L;
        Check(Mgr.LoadDeclareInfos(L, P, nullptr) == 0, Mgr, "declarations of " + P);
        for (auto& D : ListItems<IZDGXHLDeclareInfo>(L.get()))
            if (D && Keys.count(DeclareInfoKeyOf(D->GetPeriod(), D->GetSFHGT(), D->GetZGSWJGMC()))) Decls.push_back(D);
    }
    // info_key is unique in the store, so equal sizes mean that every key found its declaration.
    // Empty Rows pass too, and the function returns an empty list.
    if (Decls.size() != Keys.size()) throw ESeedError("a report row to declare has no declaration");
    // One call of the manager for those of the declarations that the step applies to.
    auto Run = [&](Integer (TDeclareInfoMgr::*Op)(IZDGXHLDeclareInfos*, IProgress*), bool (IZDGXHLDeclareInfo::*Needs)(),
                   const char* What) {
        IntfPtr<IZDGXHLDeclareInfos> L;
        Mgr.NewDeclareInfos(L);
        // The state is asked afresh on each call, so a declaration already past this step is left
        // out and not sent twice.
        for (auto& D : Decls)
            if (((*D).*Needs)()) L->Add(D.get());
        if (L->GetCount() == 0) return;
        Check((Mgr.*Op)(L.get(), nullptr) == 0, Mgr, What);
        // Nobody shows the report of several answers: its file goes.
        IntfPtr<IResultInfo> R;
        Mgr.GetLastResult(R);
        String File;
        // Only for this kind is the text a file name; any other result text must not reach
        // std::remove.
        if (R && R->GetKind() == ResultKindReportFile) R->GetText(File);
        if (!File.empty()) std::remove(File.c_str());
    };
    // Serves both the declaring and the voiding. The clock moves once for the whole batch, and not
    // at all when no declaration is waiting.
    auto Answer = [&] {
        bool Waiting = false;
        for (auto& D : Decls) Waiting = Waiting || D->NeedsFeedback();
        if (!Waiting) return;
        WaitForAnswers(S);
        Run(&TDeclareInfoMgr::Feedback, &IZDGXHLDeclareInfo::NeedsFeedback, "feedback");
    };
    Run(&TDeclareInfoMgr::Declare, &IZDGXHLDeclareInfo::NeedsDeclare, "declare");
    if (Step == TDeclareStep::Sent) return Decls;
    Answer();
    if (Step == TDeclareStep::Answered) return Decls;
    // Checked for the whole batch before any void is requested. A declaration with a nonzero void
    // state passes even if CanVoid is false, and Run then leaves it out.
    for (auto& D : Decls)
        if (!D->CanVoid() && D->GetVoidState() == 0)
            throw ESeedError("the declaration of " + D->GetZGSWJGMC() + " was not accepted: " + D->GetDeclareFeedback());
    Run(&TDeclareInfoMgr::Void, &IZDGXHLDeclareInfo::CanVoid, "void");
    if (Step == TDeclareStep::VoidRequested) return Decls;
    Answer();
    return Decls;
}

}  // namespace seed
