/*
 * Loads and saves the monthly withholding report: one row per company and, below a row, optional
 * shareholder lines. Saving checks the whole batch before writing anything, writes it in one
 * transaction, reads the affected rows back and only then updates the objects callers hold. A row
 * with lines takes its amounts from their sums, so SaveDetails also rewrites report rows. Once the
 * declaration a row belongs to has been sent, neither the row nor its lines can be saved. Live
 * maps keyed by id give each stored row or line one shared object.
 */
#include <set>

#include "Classes.h"
#include "CodeDict.h"
#include "Format.h"
#include "Gbk.h"
#include "Managers.h"
#include "Sheets.h"
#include "SysUtils.h"
#include "TaxRules.h"

namespace {
// RowFromStatement and ReadRows both read by position: the eight amounts start at column 4, the
// remark is 12 and the flag for existing lines is 13.
const char* const kRowColumns =
    "SELECT r.id, r.declare_id, r.period, r.company_id, r.sre, r.mssd, r.zykcjze, r.kcjjcxmhj, r.ynssde, r.sl, "
    "r.ynse, r.sjynse, r.remark, EXISTS(SELECT 1 FROM detail_line d WHERE d.row_id = r.id) "
    "FROM report_row r JOIN company c ON c.id = r.company_id";
// LoadDetails reads these by position: the amounts fill columns 8 to 15 and the remark is 16. The
// declare id comes from the report row, since the line itself stores only row_id.
const char* const kLineColumns =
    "SELECT d.id, r.declare_id, d.xm, d.zzlx, d.zzhm, d.period, d.period_start, d.period_end, d.sre, d.mssd, "
    "d.zykcjze, d.kcjjcxmhj, d.ynssde, d.sl, d.ynse, d.sjynse, d.remark "
    "FROM detail_line d JOIN report_row r ON r.id = d.row_id";


// Reads eight neighbouring columns starting at From. Any query used with it must list the amounts
// in exactly this order.
void ReadAmounts(TStatement& S, int From, TAmounts& A) {
    A.SRE = S.Money(From);
    A.MSSD = S.Money(From + 1);
    A.ZYKCJZE = S.Money(From + 2);
    A.KCJJCXMHJ = S.Money(From + 3);
    A.YNSSDE = S.Money(From + 4);
    A.SL = S.Money(From + 5);
    A.YNSE = S.Money(From + 6);
    A.SJYNSE = S.Money(From + 7);
}

// The counterpart of ReadAmounts for parameters, which count from 1 while columns count from 0.
// Starting at 5, it fills parameters 5 to 12 and the next free one is 13.
void BindAmounts(TStatement& S, int From, const TAmounts& A) {
    S.Bind(From, A.SRE).Bind(From + 1, A.MSSD).Bind(From + 2, A.ZYKCJZE).Bind(From + 3, A.KCJJCXMHJ);
    S.Bind(From + 4, A.YNSSDE).Bind(From + 5, A.SL).Bind(From + 6, A.YNSE).Bind(From + 7, A.SJYNSE);
}

}  // namespace

// Gives the first fault found, or an empty text if there is none. The rate is not checked because
// the save methods overwrite it with kRate. Limits are inclusive: exempt income may equal the
// income, but 120 exempt out of 100 is refused.
String AmountFault(const TAmounts& A, const String& Remark) {
    struct {
        const char* Caption;
        Currency V;
    } const All[] = {{"收入额", A.SRE},          {"免税所得", A.MSSD},       {"准予扣除的捐赠额", A.ZYKCJZE},
                     {"扣除及减除项目合计", A.KCJJCXMHJ}, {"应纳税所得额", A.YNSSDE}, {"应纳税额", A.YNSE},
                     {"应扣缴税额", A.SJYNSE}};
    for (auto& F : All)
        if (F.V.IsNegative()) return String("项目[") + F.Caption + "]不能为负数。";
    if (A.SRE.IsZero()) return "项目[收入额]不能等于零。";
    if (A.SRE > kMaxAmount) return "项目[收入额]超过最大范围，请检查。";
    if (A.SRE < A.MSSD) return "项目[免税所得]不能大于项目[收入额]。";
    if (A.ZYKCJZE > A.SRE) return "项目[准予扣除的捐赠额]不能大于项目[收入额]。";
    if (A.YNSSDE > kMaxAmount) return "项目[应纳税所得额]超过最大范围，请检查。";
    if (A.YNSSDE < A.YNSE) return "项目[应纳税额]不能大于项目[应纳税所得额]。";
    return TextFault("备注", Remark, 250);
}

namespace {

// What a line needs to know of its report row: the row id to store it under, the period to copy,
// the declaration key to test and the company name for messages.
struct TRowRef {
    Int64 Id = 0;
    String Period, Key, Company;
};

// Finds a report row by its declare id and builds the key of the declaration it belongs to. If
// there is no such row, it returns false and leaves R as it was.
bool FindRow(TStore& Store, const String& DeclareID, TRowRef& R) {
    TStatement S(Store,
                 "SELECT r.id, r.period, c.sfhgt, c.zgswjgmc, c.nsrmc FROM report_row r JOIN company c ON c.id = "
                 "r.company_id WHERE r.declare_id = ?");
    S.Bind(1, DeclareID);
    if (!S.Step()) return false;
    R.Id = S.Int(0);
    R.Period = S.Text(1);
    R.Key = DeclareInfoKeyOf(R.Period, S.Int(2) != 0, S.Text(3));
    R.Company = S.Text(4);
    return true;
}

// Keeps a row with lines holding their sums; a row whose last line went keeps its own.
void SumLinesIntoRow(TStore& Store, Int64 RowId) {
    // SUM over no rows gives NULL, so the EXISTS test is what protects a row without lines. With
    // lines of 100 and 250 the row holds 350; without the second it holds 100; when the last line
    // goes too, it stays at 100 and can be edited by hand again. The rate is not summed.
    TStatement S(Store,
                 "UPDATE report_row SET sre = (SELECT SUM(sre) FROM detail_line WHERE row_id = ?1), "
                 "mssd = (SELECT SUM(mssd) FROM detail_line WHERE row_id = ?1), "
                 "zykcjze = (SELECT SUM(zykcjze) FROM detail_line WHERE row_id = ?1), "
                 "kcjjcxmhj = (SELECT SUM(kcjjcxmhj) FROM detail_line WHERE row_id = ?1), "
                 "ynssde = (SELECT SUM(ynssde) FROM detail_line WHERE row_id = ?1), "
                 "ynse = (SELECT SUM(ynse) FROM detail_line WHERE row_id = ?1), "
                 "sjynse = (SELECT SUM(sjynse) FROM detail_line WHERE row_id = ?1) "
                 "WHERE id = ?1 AND EXISTS(SELECT 1 FROM detail_line WHERE row_id = ?1)");
    S.Bind(1, RowId).Run();
}

}  // namespace

TTaxMgr::TTaxMgr(THostDataPtr Data, IntfPtr<TQYXXMgr> Register)
    : TManagerBase(std::move(Data)),
      FRegister(std::move(Register)),
      FLiveRows(std::make_shared<TLiveMap<TTaxSummaryItem>>()),
      FLiveLines(std::make_shared<TLiveMap<TTaxDetailItem>>()) {}

void TTaxMgr::GetTextByName(const String& Key, String& Text) {
    if (Key == "SSQ" || Key == "PERIOD")
        Text = FData->CurrentPeriod();
    else
        Text.clear();
}

// The new item is attached to this manager's live lines but has no id yet. SaveDetails relies on
// both: it refuses items of another manager and takes id 0 as "not saved".
void TTaxMgr::NewDetailItem(IntfPtr<IZDGXHLTaxDetailItem>& Item) {
    IntfPtr<TTaxDetailItem> I(New<TTaxDetailItem>());
    I->Attach(FLiveLines);
    Item = I;
}
void TTaxMgr::NewDetailItems(IntfPtr<IZDGXHLTaxDetailItems>& Items) { Items = New<TTaxDetailItems>(); }
// As with lines, the item has id 0 until SaveSummaries has inserted it.
void TTaxMgr::NewSummaryItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item) {
    IntfPtr<TTaxSummaryItem> I(New<TTaxSummaryItem>());
    I->Attach(FLiveRows);
    Item = I;
}
void TTaxMgr::NewSummaryItems(IntfPtr<IZDGXHLTaxSummaryItems>& Items) { Items = New<TTaxSummaryItems>(); }
void TTaxMgr::NewQueryCondition(IntfPtr<IZDGXHLQueryCondition>& Condition) { Condition = New<TQueryCondition>(); }

Integer TTaxMgr::GetTaxAuthorityNames(TStrings* Names) { return FRegister->GetTaxAuthorityNames(Names); }

// States 0 and 1 mean not sent or refused, and a missing declaration counts as not sent, so data
// can still be changed. Voiding sets the state back to 0 and opens the rows again. The unsigned
// conversion makes a negative value very large, so it counts as sent.
bool TTaxMgr::DeclarationSent(const String& Key) {
    TStatement S(*FData->Store, "SELECT send_state FROM declaration WHERE info_key = ?");
    S.Bind(1, Key);
    if (!S.Step()) return false;
    UInt64 State = static_cast<UInt64>(S.Int(0));
    return State >= 2;
}

// Fills the live object of the statement's current row, creating one if the id is new. Edits not
// yet saved on a live row are overwritten by the stored values.
IntfPtr<TTaxSummaryItem> TTaxMgr::RowFromStatement(TStatement& S) {
    Int64 Id = S.Int(0);
    IntfPtr<TTaxSummaryItem> I(FLiveRows->Find(Id));
    if (!I) {
        I = New<TTaxSummaryItem>();
        I->Attach(FLiveRows);
        I->SetId(Id, I.get());
    }
    I->D.DeclareID = S.Text(1);
    I->D.Period = S.Text(2);
    // The company is the register's object for that id, not a copy read from this query.
    I->Company = FRegister->CompanyById(S.Int(3));
    ReadAmounts(S, 4, I->D.A);
    I->D.Remark = S.Text(12);
    I->D.HasDetails = S.Int(13) != 0;
    return I;
}

// Reads the stored state of the given rows without changing any object. Callers run it inside
// their transaction, where it sees their own uncommitted writes, so a read error can still stop
// the commit. Ids without a live object are skipped, as nobody holds anything to refresh.
std::vector<TTaxMgr::TRowState> TTaxMgr::ReadRows(const std::set<Int64>& Ids) {
    std::vector<TRowState> R;
    TStatement S(*FData->Store, (String(kRowColumns) + " WHERE r.id = ?").c_str());
    for (Int64 Id : Ids) {
        if (!FLiveRows->Find(Id)) continue;
        S.Reset();
        S.Bind(1, Id);
        if (!S.Step()) continue;
        TRowState St{Id, {}};
        St.D.DeclareID = S.Text(1);
        St.D.Period = S.Text(2);
        ReadAmounts(S, 4, St.D.A);
        St.D.Remark = S.Text(12);
        St.D.HasDetails = S.Int(13) != 0;
        R.push_back(std::move(St));
    }
    return R;
}

// Second half of ReadRows, for use after the commit: it only copies data in memory. The object is
// looked up again by id, and the company reference is left as it is.
void TTaxMgr::ApplyRows(const std::vector<TRowState>& Rows) {
    for (auto& St : Rows)
        if (TTaxSummaryItem* I = FLiveRows->Find(St.Id)) I->D = St.D;
}

// Finds report rows of any period unless the condition names one. Filters that are unset or empty
// are ignored. It returns 0 on success, also when nothing is found, and -1 with the reason
// reported.
Integer TTaxMgr::LoadSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IZDGXHLQueryCondition* Condition, IProgress*) {
    try {
        if (!Items) Items = New<TTaxSummaryItems>();
        // The always true condition gives the query its WHERE, so each filter can simply be added
        // to it.
        TQueryText Q{String(kRowColumns) + " WHERE 1 = 1", {}};
        // Only this manager's own condition type is understood; null or another implementation
        // loads everything.
        if (auto* C = dynamic_cast<TQueryCondition*>(Condition)) {
            if (C->Period && !C->Period->empty()) Q.Equal("r.period", *C->Period);
            if (C->DeclareID && !C->DeclareID->empty()) Q.Equal("r.declare_id", *C->DeclareID);
            if (C->ZGSWJGMC && !C->ZGSWJGMC->empty()) Q.Contains("c.zgswjgmc", *C->ZGSWJGMC);
            if (C->Name && !C->Name->empty()) Q.Contains("c.nsrmc", *C->Name);
        }
        Q.Sql += " ORDER BY r.id";
        TStatement S(*FData->Store, Q.Sql.c_str());
        Q.BindTo(S);
        std::vector<IntfPtr<TTaxSummaryItem>> Found;
        while (S.Step()) Found.push_back(RowFromStatement(S));
        // Cleared only now, after the query has been read to its end, so an error leaves the old
        // entries in the list.
        Items->Clear();
        for (auto& I : Found) Items->Add(static_cast<IZDGXHLTaxSummaryItem*>(I.get()));
        Report(Format("共查询到%d条扣缴报告表数据。", {static_cast<int>(Found.size())}));
        return 0;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

// Finds shareholder lines in the order they were stored. The result is built in a list of its own
// and handed over at the end, so a failed load leaves the caller's entries in place.
Integer TTaxMgr::LoadDetails(IntfPtr<IZDGXHLTaxDetailItems>& Items, IZDGXHLQueryCondition* Condition,
                             IProgress* Progress) {
    try {
        if (!Items) Items = New<TTaxDetailItems>();
        TQueryText Q{String(kLineColumns) + " WHERE 1 = 1", {}};
        if (auto* C = dynamic_cast<TQueryCondition*>(Condition)) {
            // Unlike in LoadSummaries, a declare id that is set but empty still filters, and so
            // does not bring up the lines of all rows.
            if (C->DeclareID) Q.Equal("r.declare_id", *C->DeclareID);
            if (C->Period && !C->Period->empty()) Q.Equal("r.period", *C->Period);
            if (C->Name && !C->Name->empty()) Q.Contains("d.xm", *C->Name);
            if (C->ZZLX && !C->ZZLX->empty()) Q.Equal("d.zzlx", *C->ZZLX);
            if (C->ZZHM && !C->ZZHM->empty()) Q.Contains("d.zzhm", *C->ZZHM);
        }
        Q.Sql += " ORDER BY d.id";
        TStatement S(*FData->Store, Q.Sql.c_str());
        Q.BindTo(S);
        IntfPtr<TTaxDetailItems> Found(New<TTaxDetailItems>());
        while (S.Step()) {
            Int64 Id = S.Int(0);
            // A line already in use keeps its object and is refilled from the store, so unsaved
            // edits on it are lost.
            IntfPtr<TTaxDetailItem> I(FLiveLines->Find(Id));
            if (!I) {
                I = New<TTaxDetailItem>();
                I->Attach(FLiveLines);
                I->SetId(Id, I.get());
            }
            TLineData& D = I->D;
            D.DeclareID = S.Text(1);
            D.XM = S.Text(2);
            D.ZZLX = S.Text(3);
            D.ZZHM = S.Text(4);
            D.Period = S.Text(5);
            D.PeriodStart = S.Real(6);
            D.PeriodEnd = S.Real(7);
            ReadAmounts(S, 8, D.A);
            D.Remark = S.Text(16);
            Found->Push(std::move(I));
            // Progress is shown once per 10000 lines, at 10000, 20000 and so on; shorter results
            // show none.
            if (Found->Items().size() % 10000 == 0)
                Step(Progress, "正在读取股民明细数据……", static_cast<Integer>(Found->Items().size()), 0);
        }
        // Swapping the vectors hands over a large result without adding the lines one by one. A
        // list of another type has to be filled through its interface.
        if (auto* Own = dynamic_cast<TTaxDetailItems*>(Items.get())) {
            Own->Items().swap(Found->Items());
        } else {
            Items->Clear();
            for (auto& I : Found->Items()) Items->Add(static_cast<IZDGXHLTaxDetailItem*>(I.get()));
        }
        Report(String());
        return 0;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

// Checks a new row before its insert. It returns the fault, or an empty text with Company set to
// the register's own object, whose id the caller then stores.
String TTaxMgr::CheckRow(const TTaxSummaryItem& R, TQYXXItem*& Company) {
    // The row's company must be one of the register's stored companies.
    Company = R.Company ? FRegister->OwnStored(R.Company.get()) : nullptr;
    if (!Company) return "上市公司信息不全，系统不能进行保存，请检查！";
    return AmountFault(R.D.A, R.D.Remark);
}

// Inserts, updates or deletes report rows as one batch: the first fault found stops it before
// anything is written. It returns 0 on success and -1 with a reported reason. Objects are changed
// after the commit, so a failed save leaves them as the user edited them.
Integer TTaxMgr::SaveSummaries(IZDGXHLTaxSummaryItems* Items, const String& SaveType, IProgress*) {
    String Type = SaveTypeOf(SaveType);
    try {
        auto List = ListItems<IZDGXHLTaxSummaryItem>(Items);
        std::vector<TTaxSummaryItem*> Own;
        for (auto& I : List) {
            auto* T = dynamic_cast<TTaxSummaryItem*>(I.get());
            if (!T || !T->BelongsTo(FLiveRows.get())) {
                Report("只能保存由本报告表创建的数据。");
                return -1;
            }
            // Id 0 marks an unsaved item. The comparison refuses both wrong cases at once:
            // inserting a stored item, and updating or deleting one that was never stored.
            if ((Type == "INSERT") != (T->Id() == 0)) {
                Report(Type == "INSERT" ? "该数据已经保存过。" : "该数据尚未保存。");
                return -1;
            }
            Own.push_back(T);
        }
        TStore& St = *FData->Store;
        if (Type == "INSERT") {
            // New rows go into the current period, whatever period the item itself carries.
            String Period = FData->CurrentPeriod();
            std::vector<TQYXXItem*> Companies;
            // Catches two new rows of the same company in one batch; the query cannot see the
            // first, because nothing has been inserted yet.
            std::set<Int64> Seen;
            for (auto* T : Own) {
                TQYXXItem* C = nullptr;
                if (String F = CheckRow(*T, C); !F.empty()) {
                    Report(F);
                    return -1;
                }
                TStatement S(St, "SELECT 1 FROM report_row WHERE period = ? AND company_id = ?");
                S.Bind(1, Period).Bind(2, C->Id());
                if (S.Step() || !Seen.insert(C->Id()).second) {
                    Report("上市公司[" + C->D.NSRMC + "]本月已有扣缴报告表数据，不允许重复添加。");
                    return -1;
                }
                if (DeclarationSent(DeclareInfoKeyOf(Period, C->D.SFHGT, C->D.ZGSWJGMC))) {
                    Report("上市公司[" + C->D.NSRMC + "]所属的申报表已申报，不能再添加数据。");
                    return -1;
                }
                // Companies[I] belongs to Own[I]; the insert loop and the loop after the commit
                // depend on this.
                Companies.push_back(C);
            }
            std::vector<std::pair<Int64, String>> Ids;
            {
                TStore::TTransaction Tx(St);
                for (size_t I = 0; I < Own.size(); ++I) {
                    Int64 Id;
                    {
                        // The id is needed before the insert because the declare id contains it.
                        // The query runs again for each row and sees the inserts before it, so a
                        // table ending at 7 gives 8, then 9. If the highest row was deleted, its
                        // number is given out again.
                        TStatement M(St, "SELECT COALESCE(MAX(id), 0) + 1 FROM report_row");
                        M.Step();
                        Id = M.Int(0);
                    }
                    // Id 7 in period 202403 gives "ZD20240300000007".
                    String DeclareID = "ZD" + Period + Format("%.8d", {static_cast<Int64>(Id)});
                    // The fixed rate goes into a copy, so the item keeps its own value if the
                    // transaction fails.
                    TAmounts A = Own[I]->D.A;
                    A.SL = kRate;
                    TStatement S(St,
                                 "INSERT INTO report_row(id, declare_id, period, company_id, sre, mssd, zykcjze, "
                                 "kcjjcxmhj, ynssde, sl, ynse, sjynse, remark) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
                    S.Bind(1, Id).Bind(2, DeclareID).Bind(3, Period).Bind(4, Companies[I]->Id());
                    BindAmounts(S, 5, A);
                    S.Bind(13, Own[I]->D.Remark).Run();
                    Ids.emplace_back(Id, DeclareID);
                }
                Tx.Commit();
            }
            // The rows are stored now, so the items take over what was written. Setting the id
            // comes last and turns them into stored items, which a second INSERT refuses.
            for (size_t I = 0; I < Own.size(); ++I) {
                TTaxSummaryItem* T = Own[I];
                T->D.DeclareID = Ids[I].second;
                T->D.Period = Period;
                T->D.A.SL = kRate;
                T->D.HasDetails = false;
                T->Company = IntfPtr<IZDGXHLQYXXItem>(Companies[I]);
                T->SetId(Ids[I].first, T);
            }
            Report(Format("成功保存%d条扣缴报告表数据。", {static_cast<int>(Own.size())}));
            return 0;
        }
        if (Type == "UPDATE" || Type == "DELETE") {
            // What the store says about each row, kept in step with Own. Period, company and
            // existing lines are judged from here, not from the item, which may be out of date.
            struct TStored {
                String Key, Company;
                bool HasDetails;
            };
            std::vector<TStored> Stored;
            std::vector<TRowState> Fresh;
            for (auto* T : Own) {
                TStatement S(St,
                             "SELECT r.period, c.sfhgt, c.zgswjgmc, c.nsrmc, EXISTS(SELECT 1 FROM detail_line d WHERE "
                             "d.row_id = r.id) FROM report_row r JOIN company c ON c.id = r.company_id WHERE r.id = ?");
                S.Bind(1, T->Id());
                if (!S.Step()) {
                    // The stored row is gone, so the name has to come from the item, which may
                    // have no company.
                    Report("上市公司[" + (T->Company ? T->Company->GetNSRMC() : String()) + "]的数据已不存在。");
                    return -1;
                }
                TStored R{DeclareInfoKeyOf(S.Text(0), S.Int(1) != 0, S.Text(2)), S.Text(3), S.Int(4) != 0};
                if (DeclarationSent(R.Key)) {
                    Report(Format("上市公司[%s]", {R.Company}) + (Type == "DELETE" ? "数据已申报，不可删除。" : "数据已申报，不可修改。"));
                    return -1;
                }
                // Lines refer to their row by row_id, so a row can be deleted only after its
                // lines.
                if (Type == "DELETE" && R.HasDetails) {
                    Report("上市公司[" + R.Company + "]有明细数据，不可删除。");
                    return -1;
                }
                // A row with lines takes its amounts from them; only its remark is its own.
                if (Type == "UPDATE") {
                    String F = R.HasDetails ? TextFault("备注", T->D.Remark, 250) : AmountFault(T->D.A, T->D.Remark);
                    if (!F.empty()) {
                        Report(F);
                        return -1;
                    }
                }
                Stored.push_back(R);
            }
            {
                TStore::TTransaction Tx(St);
                for (size_t I = 0; I < Own.size(); ++I) {
                    if (Type == "DELETE") {
                        TStatement S(St, "DELETE FROM report_row WHERE id = ?");
                        S.Bind(1, Own[I]->Id()).Run();
                    } else if (Stored[I].HasDetails) {
                        TStatement S(St, "UPDATE report_row SET remark = ? WHERE id = ?");
                        S.Bind(1, Own[I]->D.Remark).Bind(2, Own[I]->Id()).Run();
                    } else {
                        TStatement S(St,
                                     "UPDATE report_row SET sre = ?, mssd = ?, zykcjze = ?, kcjjcxmhj = ?, ynssde = ?, "
                                     "sl = ?, ynse = ?, sjynse = ?, remark = ? WHERE id = ?");
                        TAmounts A = Own[I]->D.A;
                        A.SL = kRate;
                        BindAmounts(S, 1, A);
                        S.Bind(9, Own[I]->D.Remark).Bind(10, Own[I]->Id()).Run();
                    }
                }
                // The updated rows are read back before the commit: a failed read then stops the
                // save, and edits to amounts that come from lines are replaced by the stored ones.
                std::set<Int64> Ids;
                for (auto* T : Own) Ids.insert(T->Id());
                if (Type == "UPDATE") Fresh = ReadRows(Ids);
                Tx.Commit();
            }
            // Items change only once the store has; nothing here can fail any more.
            for (auto* T : Own)
                if (Type == "DELETE") T->Forget();
            // After a delete Fresh is empty and this does nothing.
            ApplyRows(Fresh);
            Report(Format(Type == "DELETE" ? "成功删除%d条扣缴报告表数据。" : "成功修改%d条扣缴报告表数据。",
                          {static_cast<int>(Own.size())}));
            return 0;
        }
        Report("不支持的保存方式：" + SaveType);
        return -1;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

// Saves shareholder lines as one batch, in three stages: check each line and prepare a copy, write
// all copies and new row sums in one transaction, then update the items. The first fault ends the
// call with -1 and nothing written.
Integer TTaxMgr::SaveDetails(IZDGXHLTaxDetailItems* Items, const String& SaveType, IProgress*) {
    String Type = SaveTypeOf(SaveType);
    if (Type.empty()) {
        Report("不支持的保存方式：" + SaveType);
        return -1;
    }
    try {
        TStore& St = *FData->Store;
        TCertTypeDict Certs;
        // One checked line: the caller's item, the report row it belongs to, and the copy of its
        // data to be written. The item takes over the copy only after the commit.
        struct TWork {
            TTaxDetailItem* Item;
            TRowRef Row;
            TLineData D;
        };
        std::vector<TWork> Work;
        // Report row id, certificate type and number of the lines accepted so far, to find
        // duplicates within the batch itself.
        std::set<std::pair<Int64, std::pair<String, String>>> Batch;
        for (auto& I : ListItems<IZDGXHLTaxDetailItem>(Items)) {
            auto* T = dynamic_cast<TTaxDetailItem*>(I.get());
            if (!T || !T->BelongsTo(FLiveLines.get())) {
                Report("只能保存由本报告表创建的明细数据。");
                return -1;
            }
            if ((Type == "INSERT") != (T->Id() == 0)) {
                Report(Type == "INSERT" ? "该明细已经保存过。" : "该明细尚未保存。");
                return -1;
            }
            TWork W{T, {}, T->D};
            if (Type != "INSERT") {
                // A stored line stays with the row it was saved under.
                TStatement S(St, "SELECT r.declare_id FROM detail_line d JOIN report_row r ON r.id = d.row_id WHERE d.id = ?");
                S.Bind(1, T->Id());
                if (!S.Step()) {
                    Report("股民[" + T->D.XM + "]的明细数据已不存在。");
                    return -1;
                }
                // Replaces whatever declare id the item carries, so an update cannot move a line
                // to another report row.
                W.D.DeclareID = S.Text(0);
            }
            if (!FindRow(St, W.D.DeclareID, W.Row)) {
                Report("明细所属的扣缴报告表数据不存在。");
                return -1;
            }
            if (DeclarationSent(W.Row.Key)) {
                Report("上市公司[" + W.Row.Company + "]数据已申报，明细不可" + (Type == "DELETE" ? "删除。" : "修改。"));
                return -1;
            }
            if (Type != "DELETE") {
                // Trimmed before the checks, so a name of blanks counts as empty and numbers
                // differing only in outer blanks count as duplicates.
                W.D.XM = Trim(W.D.XM);
                W.D.ZZHM = Trim(W.D.ZZHM);
                String F;
                if (W.D.XM.empty()) F = "股民姓名不能为空。";
                else if (Certs.NameOfCode(W.D.ZZLX.c_str()).empty()) F = "股民[" + W.D.XM + "]的证照类型不正确。";
                else if (W.D.ZZHM.empty()) F = "股民[" + W.D.XM + "]的证照号码不能为空。";
                if (F.empty()) F = TextFault("姓名", W.D.XM, 80);
                if (F.empty()) F = TextFault("证照号码", W.D.ZZHM, 30);
                if (F.empty()) F = AmountFault(W.D.A, W.D.Remark);
                if (F.empty()) {
                    // Leaving out the line's own id lets an update keep its certificate number.
                    // The check runs against the stored lines, so swapping the numbers of two
                    // lines in one batch is refused: the first still meets the old number of the
                    // second.
                    TStatement S(St, "SELECT 1 FROM detail_line WHERE row_id = ? AND zzlx = ? AND zzhm = ? AND id <> ?");
                    S.Bind(1, W.Row.Id).Bind(2, W.D.ZZLX).Bind(3, W.D.ZZHM).Bind(4, T->Id());
                    if (S.Step() || !Batch.insert({W.Row.Id, {W.D.ZZLX, W.D.ZZHM}}).second)
                        F = "股民[" + W.D.XM + "]的证照类型和证照号码与已有明细重复，不允许重复添加。";
                }
                if (!F.empty()) {
                    Report(F);
                    return -1;
                }
                // Period, its first and last day and the rate follow from the report row and the
                // fixed rate, so what the caller set in these fields is replaced.
                W.D.Period = W.Row.Period;
                W.D.PeriodStart = FData->Base->PeriodStartDate(W.Row.Period);
                W.D.PeriodEnd = FData->Base->PeriodEndDate(W.Row.Period);
                W.D.A.SL = kRate;
            }
            Work.push_back(std::move(W));
        }
        std::vector<Int64> NewIds;
        // A set, so a row with many lines in the batch is summed up once. It is filled for deletes
        // too, since they also change the sum.
        std::set<Int64> Rows;
        std::vector<TRowState> Fresh;
        {
            TStore::TTransaction Tx(St);
            for (auto& W : Work) {
                Rows.insert(W.Row.Id);
                if (Type == "DELETE") {
                    TStatement S(St, "DELETE FROM detail_line WHERE id = ?");
                    S.Bind(1, W.Item->Id()).Run();
                    continue;
                }
                // Both statements take parameters 1 to 16 in the same order, so one set of binds
                // serves them; the update adds the line's id as the 17th.
                const char* Sql = Type == "INSERT"
                                      ? "INSERT INTO detail_line(xm, zzlx, zzhm, period, period_start, period_end, sre, mssd, "
                                        "zykcjze, kcjjcxmhj, ynssde, sl, ynse, sjynse, remark, row_id) "
                                        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"
                                      : "UPDATE detail_line SET xm = ?, zzlx = ?, zzhm = ?, period = ?, period_start = ?, "
                                        "period_end = ?, sre = ?, mssd = ?, zykcjze = ?, kcjjcxmhj = ?, ynssde = ?, sl = ?, "
                                        "ynse = ?, sjynse = ?, remark = ? WHERE row_id = ? AND id = ?";
                TStatement S(St, Sql);
                S.Bind(1, W.D.XM).Bind(2, W.D.ZZLX).Bind(3, W.D.ZZHM).Bind(4, W.D.Period);
                S.Bind(5, W.D.PeriodStart).Bind(6, W.D.PeriodEnd);
                BindAmounts(S, 7, W.D.A);
                S.Bind(15, W.D.Remark).Bind(16, W.Row.Id);
                if (Type == "UPDATE") S.Bind(17, W.Item->Id());
                S.Run();
                // The new id must be taken right after its own insert, before the next one
                // replaces it. The vector stays in step with Work because a delete, which skips
                // this line, never mixes with other types in one call.
                NewIds.push_back(Type == "INSERT" ? St.LastInsertId() : W.Item->Id());
            }
            // The order matters: sums first, then the read that picks them up, then the commit.
            for (Int64 R : Rows) SumLinesIntoRow(St, R);
            Fresh = ReadRows(Rows);
            Tx.Commit();
        }
        for (size_t I = 0; I < Work.size(); ++I) {
            TTaxDetailItem* T = Work[I].Item;
            if (Type == "DELETE") {
                T->Forget();
                continue;
            }
            T->D = Work[I].D;
            // From here on the item counts as stored, and later loads of this line find the same
            // object.
            if (Type == "INSERT") T->SetId(NewIds[I], T);
        }
        // Callers holding the report rows see the new sums and the flag for existing lines without
        // loading again.
        ApplyRows(Fresh);
        const char* Done = Type == "INSERT" ? "成功保存%d条股民明细数据。"
                           : Type == "UPDATE" ? "成功修改%d条股民明细数据。"
                                              : "成功删除%d条股民明细数据。";
        Report(Format(Done, {static_cast<int>(Work.size())}));
        return 0;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}
