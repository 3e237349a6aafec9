/*
 * Keeps the stored declarations in step with the report rows and carries out the user's steps on
 * them. Loading syncs the period first and then reads the table into objects from a live map, so
 * pages that hold the same declaration share one object. Declare, Feedback, Amend and Void all run
 * through Act, which refreshes the states, changes copies, saves them in one transaction and only
 * then updates the shared objects. Results reach the user as report text, and callers get 0 or -1.
 */
#include <set>

#include "CodeDict.h"
#include "Format.h"
#include "Managers.h"
#include "SysUtils.h"

namespace {
// FromRow reads these columns by position, 0 to 17, so the order here and the indexes there must
// change together. The text ends after the table name so that each caller can add its own WHERE.
const char* const kDeclColumns =
    "SELECT id, info_key, period, zgswjgmc, sfhgt, declare_no, send_state, declare_state, declare_feedback, "
    "deduct_state, deduct_feedback, void_state, company_count, income_total, tax_payable, tax_paid, last_send_time, "
    "last_result FROM declaration";
}  // namespace

// The live map is a shared pointer because every TDeclareInfo is attached to it as well as this
// manager.
TDeclareInfoMgr::TDeclareInfoMgr(THostDataPtr Data)
    : TManagerBase(std::move(Data)), FLive(std::make_shared<TLiveMap<TDeclareInfo>>()) {}

void TDeclareInfoMgr::GetTextByName(const String& Key, String& Text) {
    if (Key == "SSQ" || Key == "PERIOD")
        Text = FData->CurrentPeriod();
    else
        Text.clear();
}

void TDeclareInfoMgr::NewDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos) { Infos = New<TDeclareInfos>(); }

// S must stand on a row selected with kDeclColumns. If an object for the id is alive it is
// refilled, not duplicated, so pages that already hold it see the new values. Act depends on this.
IntfPtr<TDeclareInfo> TDeclareInfoMgr::FromRow(TStatement& S) {
    Int64 Id = S.Int(0);
    IntfPtr<TDeclareInfo> I(FLive->Find(Id));
    if (!I) {
        I = New<TDeclareInfo>();
        I->Attach(FLive);
        I->SetId(Id, I.get());
    }
    TDeclData& D = I->D;
    D.Key = S.Text(1);
    D.Period = S.Text(2);
    D.ZGSWJGMC = S.Text(3);
    D.SFHGT = S.Int(4) != 0;
    D.DeclareNo = S.Text(5);
    D.S.Send = static_cast<Integer>(S.Int(6));
    D.S.Declare = static_cast<Integer>(S.Int(7));
    D.S.DeclareFeedback = S.Text(8);
    D.S.Deduct = static_cast<Integer>(S.Int(9));
    D.S.DeductFeedback = S.Text(10);
    D.S.Void = static_cast<Integer>(S.Int(11));
    D.CompanyCount = static_cast<Integer>(S.Int(12));
    D.IncomeTotal = S.Money(13);
    D.TaxPayable = S.Money(14);
    D.TaxPaid = S.Money(15);
    D.S.LastSendTime = S.Real(16);
    D.S.LastResult = S.Text(17);
    return I;
}

// Writes what a step at the authority may change. Key, period, authority name and the sfhgt flag
// are left out: SyncPeriod sets those.
void TDeclareInfoMgr::Save(const TDeclData& D, Int64 Id) {
    TStatement S(*FData->Store,
                 "UPDATE declaration SET declare_no = ?, send_state = ?, declare_state = ?, declare_feedback = ?, "
                 "deduct_state = ?, deduct_feedback = ?, void_state = ?, company_count = ?, income_total = ?, "
                 "tax_payable = ?, tax_paid = ?, last_send_time = ?, last_result = ? WHERE id = ?");
    S.Bind(1, D.DeclareNo).Bind(2, D.S.Send).Bind(3, D.S.Declare).Bind(4, D.S.DeclareFeedback).Bind(5, D.S.Deduct);
    S.Bind(6, D.S.DeductFeedback).Bind(7, D.S.Void).Bind(8, D.CompanyCount).Bind(9, D.IncomeTotal);
    S.Bind(10, D.TaxPayable).Bind(11, D.TaxPaid).Bind(12, D.S.LastSendTime).Bind(13, D.S.LastResult).Bind(14, Id);
    S.Run();
}

// Makes one declaration per authority from the period's report rows, with all Stock Connect
// companies together in one. Seven rows for two Xiamen, two Shanghai, one Shenzhen, one Beijing
// and one Stock Connect company give five declarations. The count is of report rows.
void TDeclareInfoMgr::SyncPeriod(const String& Period) {
    TStore& St = *FData->Store;
    String HgtName = StockConnectAuthorityName(St);
    TStore::TTransaction Tx(St);
    std::set<String> Keys;
    {
        TStatement G(St,
                     "SELECT c.sfhgt, CASE WHEN c.sfhgt <> 0 THEN '' ELSE c.zgswjgmc END AS grp, COUNT(*), SUM(r.sre), "
                     "SUM(r.ynse) FROM report_row r JOIN company c ON c.id = r.company_id WHERE r.period = ? "
                     "GROUP BY c.sfhgt <> 0, grp");
        G.Bind(1, Period);
        while (G.Step()) {
            bool Hgt = G.Int(0) != 0;
            String Name = Hgt ? HgtName : G.Text(1);
            // For Stock Connect the group text is empty, so the key does not depend on the
            // authority's name. If that name changes, the same declaration is found and its name
            // updated.
            String Key = DeclareInfoKeyOf(Period, Hgt, G.Text(1));
            Keys.insert(Key);
            // A sent declaration keeps what it was sent with.
            TStatement U(St,
                         "INSERT INTO declaration(info_key, period, zgswjgmc, sfhgt, company_count, income_total, "
                         "tax_payable) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(info_key) DO UPDATE SET "
                         "zgswjgmc = excluded.zgswjgmc, company_count = excluded.company_count, income_total = "
                         "excluded.income_total, tax_payable = excluded.tax_payable WHERE send_state IN (0, 1)");
            // The sums are passed on as the stored integers, with no conversion to a money type
            // and so no rounding.
            U.Bind(1, Key).Bind(2, Period).Bind(3, Name).Bind(4, Hgt).Bind(5, G.Int(2));
            U.Bind(6, G.Int(3)).Bind(7, G.Int(4)).Run();
        }
    }
    // Declarations left without rows go, unless the authority has seen them.
    std::vector<Int64> Gone;
    {
        // Ids are collected first and deleted once this query has ended, so the table is not
        // changed while it is being read. A declaration that has a number is kept even without
        // rows.
        TStatement S(St, "SELECT id, info_key FROM declaration WHERE period = ? AND send_state IN (0, 1) AND declare_no = ''");
        S.Bind(1, Period);
        while (S.Step())
            if (!Keys.count(S.Text(1))) Gone.push_back(S.Int(0));
    }
    for (Int64 Id : Gone) {
        TStatement D(St, "DELETE FROM declaration WHERE id = ?");
        D.Bind(1, Id).Run();
    }
    Tx.Commit();
    // Live objects are told only after the commit; if the transaction fails, they still match the
    // table.
    for (Int64 Id : Gone)
        if (TDeclareInfo* I = FLive->Find(Id)) I->Forget();
}

Integer TDeclareInfoMgr::LoadDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos, const String& Period, IProgress*) {
    try {
        if (!Infos) Infos = New<TDeclareInfos>();
        SyncPeriod(Period);
        TStatement S(*FData->Store,
                     (String(kDeclColumns) + " WHERE period = ? ORDER BY sfhgt, zgswjgmc COLLATE GBK, id").c_str());
        S.Bind(1, Period);
        // Everything is read before the caller's list is cleared, so a failure while reading
        // leaves that list as it was. Found also keeps the objects alive while Clear lets go of
        // them.
        std::vector<IntfPtr<TDeclareInfo>> Found;
        while (S.Step()) Found.push_back(FromRow(S));
        Infos->Clear();
        for (auto& I : Found) Infos->Add(static_cast<IZDGXHLDeclareInfo*>(I.get()));
        Report(Format("共%d张申报表。", {static_cast<int>(Found.size())}));
        return 0;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

// Looks at the table as it is, without a sync. Info is null when the key is unknown, and errors go
// to the caller instead of being reported.
void TDeclareInfoMgr::FindDeclareInfo(const String& Key, IntfPtr<IZDGXHLDeclareInfo>& Info) {
    Info = nullptr;
    TStatement S(*FData->Store, (String(kDeclColumns) + " WHERE info_key = ?").c_str());
    S.Bind(1, Key);
    if (S.Step()) Info = FromRow(S);
}

// Picks lines by the same grouping as SyncPeriod: by the flag alone for Stock Connect, otherwise
// by authority name. The two conditions must stay alike, or a declaration would be answered on
// lines it does not cover.
std::vector<TDeclaredLine> TDeclareInfoMgr::LinesOf(const TDeclData& D) {
    std::vector<TDeclaredLine> R;
    TStatement S(*FData->Store,
                 "SELECT d.xm, d.zzlx, d.zzhm FROM detail_line d JOIN report_row r ON r.id = d.row_id "
                 "JOIN company c ON c.id = r.company_id WHERE r.period = ?1 AND "
                 "((?2 = 1 AND c.sfhgt <> 0) OR (?2 = 0 AND c.sfhgt = 0 AND c.zgswjgmc = ?3)) ORDER BY d.id");
    S.Bind(1, D.Period).Bind(2, D.SFHGT).Bind(3, D.ZGSWJGMC);
    while (S.Step()) R.push_back({S.Text(0), S.Text(1), S.Text(2)});
    return R;
}

// Change edits a copy of each declaration and What names the step in the messages. The list is
// handled as a whole: an item that is refused, or an exception before the commit, returns -1 with
// no step saved.
Integer TDeclareInfoMgr::Act(IZDGXHLDeclareInfos* Infos, const TStep& Change, const char* What, IProgress* Progress) {
    try {
        if (!AuthorityReachable()) return -1;
        std::vector<TDeclareInfo*> Own;
        for (auto& I : ListItems<IZDGXHLDeclareInfo>(Infos)) {
            auto* T = dynamic_cast<TDeclareInfo*>(I.get());
            // Refuses null entries, objects of another kind or another manager, and those without
            // a stored id.
            if (!T || !T->BelongsTo(FLive.get()) || T->Id() == 0) {
                Report("只能处理由本管理器加载的申报表。");
                return -1;
            }
            Own.push_back(T);
        }
        // Fresh states and totals: another page may have acted since these were loaded.
        std::set<String> Periods;
        for (auto* T : Own) Periods.insert(T->D.Period);
        for (auto& P : Periods) SyncPeriod(P);
        std::vector<TDeclData> Next;
        for (auto* T : Own) {
            TStatement S(*FData->Store, (String(kDeclColumns) + " WHERE id = ?").c_str());
            S.Bind(1, T->Id());
            if (!S.Step()) {
                Report("申报表已不存在。");
                return -1;
            }
            // The returned pointer can be dropped: T is in the live map, so this call refills T
            // itself, and the next line copies the fresh values.
            FromRow(S);
            TDeclData D = T->D;
            Step(Progress, String("正在") + What + "：" + D.ZGSWJGMC, static_cast<Integer>(Next.size()),
                 static_cast<Integer>(Own.size()));
            Change(D);
            // The number is given once, when the send state first reaches 2, and then kept. Id 42
            // in period 202411 becomes SB202411000042.
            if (D.DeclareNo.empty() && D.S.Send >= 2) D.DeclareNo = "SB" + D.Period + Format("%.6d", {T->Id()});
            Next.push_back(std::move(D));
        }
        {
            TStore::TTransaction Tx(*FData->Store);
            for (size_t I = 0; I < Own.size(); ++I) Save(Next[I], Own[I]->Id());
            Tx.Commit();
        }
        String Text;
        for (size_t I = 0; I < Own.size(); ++I) {
            // Reached only after the commit, so the shared objects never show a state that was not
            // saved.
            Own[I]->D = Next[I];
            const TDeclData& D = Next[I];
            Text += Format("申报编号[%s]、主管税务机关[%s]：%s", {D.DeclareNo, D.ZGSWJGMC, TTaxAuthority::StateText(D.S)});
            if (!D.S.DeclareFeedback.empty() && D.S.DeclareFeedback != TTaxAuthority::StateText(D.S))
                Text += "，" + D.S.DeclareFeedback;
            if (!D.S.DeductFeedback.empty()) Text += "，" + D.S.DeductFeedback;
            Text += "\r\n";
        }
        if (Own.empty()) Text = String("没有需要") + What + "的申报表。\r\n";
        // Compares with the wording that Feedback passes as What, so the two texts must stay
        // equal. Answers for several declarations go to a file, a single one to a message.
        if (Own.size() > 1 && String(What) == "获取反馈")
            ReportFile(Text);
        else
            Report(Text);
        return 0;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

Integer TDeclareInfoMgr::Declare(IZDGXHLDeclareInfos* Infos, IProgress* Progress) {
    return Act(Infos, [this](TDeclData& D) { return FData->Authority->Send(D); }, "申报", Progress);
}

Integer TDeclareInfoMgr::Feedback(IZDGXHLDeclareInfos* Infos, IProgress* Progress) {
    // The lines are read from the store when the answer is fetched, so corrections saved since
    // sending are taken into account.
    return Act(Infos, [this](TDeclData& D) { return FData->Authority->Answer(D, LinesOf(D)); }, "获取反馈", Progress);
}

Integer TDeclareInfoMgr::Amend(IZDGXHLDeclareInfos* Infos, IProgress* Progress) {
    // One declaration that cannot be amended refuses the whole list before Act starts. Null
    // entries pass here and are refused by Act.
    for (auto& I : ListItems<IZDGXHLDeclareInfo>(Infos))
        if (I && !I->CanAmend()) {
            Report("只有申报成功的申报表可以更正申报。");
            return -1;
        }
    return Act(Infos, [this](TDeclData& D) { return FData->Authority->Amend(D); }, "更正申报", Progress);
}

Integer TDeclareInfoMgr::Void(IZDGXHLDeclareInfos* Infos, IProgress* Progress) {
    // The same check for voiding: a mixed list is refused as a whole, so no part of it is voided.
    for (auto& I : ListItems<IZDGXHLDeclareInfo>(Infos))
        if (I && !I->CanVoid()) {
            Report("只有申报成功的申报表可以作废。");
            return -1;
        }
    return Act(Infos, [this](TDeclData& D) { return FData->Authority->RequestVoid(D); }, "作废", Progress);
}
