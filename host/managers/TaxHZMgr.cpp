/*
 * Keeps the monthly summary of dividend tax per listed company and the summary declarations made
 * from it, one for each tax authority. Download fills the month's rows, CreateDeclareInfos makes a
 * declaration for each authority found in them, and Declare, Feedback and VoidDeclaration then
 * change its state. Rows and declarations meet through period and authority name. The changing
 * methods work on copies, write the store, and touch the caller's objects after the commit. Two
 * live maps, keyed by row id, let repeated loads hand out the same objects.
 */
#include <set>

#include "Format.h"
#include "Managers.h"
#include "Sheets.h"
#include "SysUtils.h"

namespace {
// LoadItems reads these columns by position; a column added in the middle shifts the indexes after
// it.
const char* const kHZColumns =
    "SELECT id, period, ssgsnsrsbh, ssgsmc, zgswjgmc, sfhgt, sfmxsb, sre, mssd, zykcjze, ynssde, sl, ynse, yingkjse "
    "FROM summary_row";
// DeclFromRow depends on this order, with the id in column 0.
const char* const kHZDeclColumns =
    "SELECT id, period, zgswjgmc, declare_no, state, state_text, feedback, send_time FROM summary_declaration";

// The captions stand in the order in which HZCells builds its cells, and Export also picks cells
// by index, so a new column has to be placed in all three.
const char* const kHeader[] = {"申报状态", "是否沪港通", "是否明细申报", "主管税务机关", "上市公司名称",
                               "上市公司纳税人识别号", "收入额", "免税所得", "准予扣除的捐赠额", "应纳税所得额",
                               "税率", "应纳税额", "应扣缴税额"};

// The summary rate is a fraction: 0.2 becomes 20 and is shown as "20.00%".
String RateText(Currency Fraction) { return FormatCurr("0.00", Fraction * Currency(100)) + "%"; }
}  // namespace

TTaxHZMgr::TTaxHZMgr(THostDataPtr Data)
    : TManagerBase(std::move(Data)),
      FLiveItems(std::make_shared<TLiveMap<THZItem>>()),
      FLiveDecls(std::make_shared<TLiveMap<THZDeclareInfo>>()) {}

void TTaxHZMgr::GetTextByName(const String& Key, String& Text) {
    if (Key == "SSQ" || Key == "PERIOD")
        Text = FData->CurrentPeriod();
    else
        Text.clear();
}

void TTaxHZMgr::NewDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos) { Infos = New<THZDeclareInfos>(); }

// The state is looked up by period and authority because a summary row holds none of its own.
// Without a declaration row the text is the same "未申报" that HZCells falls back to.
String TTaxHZMgr::StateTextOf(const String& Period, const String& Authority) {
    TStatement S(*FData->Store, "SELECT state_text FROM summary_declaration WHERE period = ? AND zgswjgmc = ?");
    S.Bind(1, Period).Bind(2, Authority);
    return S.Step() ? S.Text(0) : String("未申报");
}

// Loads the current period's rows that match the condition. The list is emptied only after all
// queries have succeeded, so a failed load leaves its entries in place; the error goes to Report
// and false is returned.
bool TTaxHZMgr::LoadItems(IntfPtr<IZDGXHLTaxHZItems>& Items, IZDGXHLQYXXCondition* Condition, IProgress*) {
    try {
        if (!Items) Items = New<THZItems>();
        String Period = FData->CurrentPeriod();
        TQueryText Q{String(kHZColumns) + " WHERE period = ?", {Period}};
        String StateFilter;
        if (Condition) {
            String A = Condition->GetZGSWJGMC(), N = Condition->GetSSGSMC();
            // The declaration state is not a column of summary_row, so this filter cannot join the
            // SQL and is applied to the loaded items at the end.
            StateFilter = Condition->GetSBZT();
            if (!A.empty()) Q.Contains("zgswjgmc", A);
            if (!N.empty()) Q.Contains("ssgsmc", N);
        }
        Q.Sql += " ORDER BY id";
        TStatement S(*FData->Store, Q.Sql.c_str());
        Q.BindTo(S);
        std::vector<IntfPtr<THZItem>> Found;
        while (S.Step()) {
            Int64 Id = S.Int(0);
            IntfPtr<THZItem> I(FLiveItems->Find(Id));
            // A row that already has a live item refills that item, so a caller holding it from an
            // earlier load sees the new values. Only an unknown id gets a new object.
            if (!I) {
                I = New<THZItem>();
                I->Attach(FLiveItems);
                I->SetId(Id, I.get());
            }
            THZData& D = I->D;
            D.Period = S.Text(1);
            D.SSGSNSRSBH = S.Text(2);
            D.SSGSMC = S.Text(3);
            D.ZGSWJGMC = S.Text(4);
            D.SFHGT = static_cast<Integer>(S.Int(5));
            D.SFMXSB = static_cast<Integer>(S.Int(6));
            D.SRE = S.Money(7);
            D.MSSD = S.Money(8);
            D.ZYKCJZE = S.Money(9);
            D.YNSSDE = S.Money(10);
            D.SL = S.Money(11);
            D.YNSE = S.Money(12);
            D.YINGKJSE = S.Money(13);
            Found.push_back(I);
        }
        // The lookups run in a second pass, after the row query has been read to its end. They
        // also refresh items that the state filter will leave out of the list.
        for (auto& I : Found) {
            THZData& D = I->D;
            // Stock Connect companies may have no taxpayer id: they are known by name.
            TStatement K(*FData->Store, D.SFHGT ? "SELECT id FROM company WHERE sfhgt <> 0 AND nsrmc = ? ORDER BY id LIMIT 1"
                                                : "SELECT id FROM company WHERE sfhgt = 0 AND upper(nsrsbh) = upper(?) "
                                                  "AND nsrsbh <> '' ORDER BY id LIMIT 1");
            // The value bound must fit the query chosen above: the name for a Stock Connect
            // company, the taxpayer id for others. An empty taxpayer id finds nothing because the
            // query excludes empty ids, and RegisterKey is then empty. With several matches the
            // lowest company id wins.
            K.Bind(1, D.SFHGT ? D.SSGSMC : D.SSGSNSRSBH);
            D.RegisterKey = K.Step() ? IntToStr(K.Int(0)) : String();
            D.SBZT = StateTextOf(D.Period, D.ZGSWJGMC);
        }
        Items->Clear();
        for (auto& I : Found)
            if (StateFilter.empty() || I->D.SBZT == StateFilter) Items->Add(static_cast<IZDGXHLTaxHZItem*>(I.get()));
        Report(String());
        return true;
    } catch (Exception& E) {
        Report(E.Message);
        return false;
    }
}

// Turns the current row of a kHZDeclColumns query into its live object, reusing the object if the
// id is already known. The statement must stand on a row; the caller does the stepping.
IntfPtr<THZDeclareInfo> TTaxHZMgr::DeclFromRow(TStatement& S) {
    Int64 Id = S.Int(0);
    IntfPtr<THZDeclareInfo> I(FLiveDecls->Find(Id));
    if (!I) {
        I = New<THZDeclareInfo>();
        I->Attach(FLiveDecls);
        I->SetId(Id, I.get());
    }
    THZDeclData& D = I->D;
    D.Period = S.Text(1);
    D.ZGSWJGMC = S.Text(2);
    D.DeclareNo = S.Text(3);
    D.State = static_cast<Integer>(S.Int(4));
    D.StateText = S.Text(5);
    D.Feedback = S.Text(6);
    D.SendTime = S.Real(7);
    TStatement A(*FData->Store, "SELECT name, code FROM authority WHERE name = ?");
    A.Bind(1, D.ZGSWJGMC);
    // An authority name missing from the authority table leaves this null, and Declare refuses
    // such a declaration.
    D.Authority = A.Step() ? IntfPtr<IZDGXHLTaxAuthority>(New<TTaxAuthorityRec>(A.Text(0), A.Text(1))) : nullptr;
    return I;
}

// Writes the fields that a state change can alter; period and authority name are left alone, since
// they tie the declaration to its summary rows. It opens no transaction itself, so SaveDecls can
// group several calls into one.
void TTaxHZMgr::SaveDecl(const THZDeclData& D, Int64 Id) {
    TStatement S(*FData->Store,
                 "UPDATE summary_declaration SET declare_no = ?, state = ?, state_text = ?, feedback = ?, send_time = ? "
                 "WHERE id = ?");
    S.Bind(1, D.DeclareNo).Bind(2, D.State).Bind(3, D.StateText).Bind(4, D.Feedback).Bind(5, D.SendTime).Bind(6, Id);
    S.Run();
}

// Loads the current period's declarations. Unlike in LoadItems, the state text is a stored column
// here, so both filters go into the SQL: the authority by part of its name, the state by its exact
// text.
bool TTaxHZMgr::LoadDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IZDGXHLQYXXCondition* Condition) {
    try {
        if (!Infos) Infos = New<THZDeclareInfos>();
        TQueryText Q{String(kHZDeclColumns) + " WHERE period = ?", {FData->CurrentPeriod()}};
        if (Condition && !Condition->GetZGSWJGMC().empty()) Q.Contains("zgswjgmc", Condition->GetZGSWJGMC());
        if (Condition && !Condition->GetSBZT().empty()) Q.Equal("state_text", Condition->GetSBZT());
        // Appended last because the filters above still extend the WHERE clause. The id settles
        // the order of equal names.
        Q.Sql += " ORDER BY zgswjgmc COLLATE GBK, id";
        TStatement S(*FData->Store, Q.Sql.c_str());
        Q.BindTo(S);
        std::vector<IntfPtr<THZDeclareInfo>> Found;
        while (S.Step()) Found.push_back(DeclFromRow(S));
        Infos->Clear();
        for (auto& I : Found) Infos->Add(static_cast<IZDGXHLHZDeclareInfo*>(I.get()));
        Report(String());
        return true;
    } catch (Exception& E) {
        Report(E.Message);
        return false;
    }
}

// Replaces the month's summary rows with the authority's. The rows come from bureau_summary or, if
// that has none for the period, from accepted report declarations. Deleting, inserting and
// reloading share one transaction, and the caller's list is refilled only after the commit.
bool TTaxHZMgr::Download(IntfPtr<IZDGXHLTaxHZItems>& Items, IProgress* Progress) {
    try {
        if (!AuthorityReachable()) return false;
        TStore& St = *FData->Store;
        String Period = FData->CurrentPeriod();
        {
            // States 2 and 3 are waiting and accepted. Replacing the rows under such a declaration
            // would leave it standing for figures that are no longer there.
            TStatement S(St, "SELECT 1 FROM summary_declaration WHERE period = ? AND state IN (2, 3) LIMIT 1");
            S.Bind(1, Period);
            if (S.Step()) {
                Report("本月汇总数据已申报或正在申报处理中，不能重新下载。");
                return false;
            }
        }
        // The field order equals the column order of both queries below, because Read fills the
        // struct by position. Amounts are taken as the stored integers and bound again as such,
        // without passing through Currency.
        struct TRow {
            String Id, Name, Authority;
            Int64 Hgt, Mx, Sre, Mssd, Don, Taxable, Sl, Ynse, Yingkj;
        };
        std::vector<TRow> Rows;
        auto Read = [&](TStatement& S) {
            while (S.Step())
                Rows.push_back({S.Text(0), S.Text(1), S.Text(2), S.Int(3), S.Int(4), S.Int(5), S.Int(6), S.Int(7),
                                S.Int(8), S.Int(9), S.Int(10), S.Int(11)});
        };
        {
            TStatement S(St,
                         "SELECT ssgsnsrsbh, ssgsmc, zgswjgmc, sfhgt, sfmxsb, sre, mssd, zykcjze, ynssde, sl, ynse, "
                         "yingkjse FROM bureau_summary WHERE period = ? ORDER BY id");
            S.Bind(1, Period);
            Read(S);
        }
        if (Rows.empty()) {
            // Else what the authority accepted of this month's report, per company.
            TStatement S(St,
                         "SELECT c.nsrsbh, c.nsrmc, d.zgswjgmc, c.sfhgt <> 0, EXISTS(SELECT 1 FROM detail_line l "
                         "WHERE l.row_id = r.id), r.sre, r.mssd, r.zykcjze, r.ynssde, r.sl / 100, r.ynse, r.sjynse "
                         "FROM report_row r JOIN company c ON c.id = r.company_id JOIN declaration d ON d.info_key = "
                         "r.period || '|' || CASE WHEN c.sfhgt <> 0 THEN 'HGT' ELSE 'SWJG|' || c.zgswjgmc END "
                         "WHERE r.period = ? AND d.declare_state = 3 AND d.void_state = 0 ORDER BY r.id");
            S.Bind(1, Period);
            Read(S);
        }
        if (Rows.empty()) {
            String P;
            FData->Base->FormatPeriod(Period, "yyyy年MM月", P);
            Report(Format("税务机关暂无%s上市公司股息红利汇总数据。", {P}));
            return false;
        }
        // A separate list receives the reload, so the caller's list is not touched if a later step
        // fails.
        IntfPtr<IZDGXHLTaxHZItems> Fresh(New<THZItems>());
        {
            TStore::TTransaction Tx(St);
            TStatement D1(St, "DELETE FROM summary_row WHERE period = ?");
            D1.Bind(1, Period).Run();
            // Declarations not yet sent, refused or voided go with the old rows.
            // CreateDeclareInfos has to be called again to make new ones.
            TStatement D2(St, "DELETE FROM summary_declaration WHERE period = ? AND state IN (0, 1)");
            D2.Bind(1, Period).Run();
            TStatement Ins(St,
                           "INSERT INTO summary_row(period, ssgsnsrsbh, ssgsmc, zgswjgmc, sfhgt, sfmxsb, sre, mssd, "
                           "zykcjze, ynssde, sl, ynse, yingkjse) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
            for (auto& R : Rows) {
                // One prepared insert serves all rows and must be reset before each new set of
                // values.
                Ins.Reset();
                Ins.Bind(1, Period).Bind(2, R.Id).Bind(3, R.Name).Bind(4, R.Authority).Bind(5, R.Hgt).Bind(6, R.Mx);
                Ins.Bind(7, R.Sre).Bind(8, R.Mssd).Bind(9, R.Don).Bind(10, R.Taxable).Bind(11, R.Sl).Bind(12, R.Ynse);
                Ins.Bind(13, R.Yingkj).Run();
            }
            // The old rows' items are not the new rows' (row ids may come again): forget
            // them, and read the new ones before the commit, so nothing can fail after it.
            for (auto It = FLiveItems->Items.begin(); It != FLiveItems->Items.end();) {
                THZItem* I = It->second;
                // The iterator moves on before Forget is called, so the loop stays valid even if
                // Forget takes the entry out of the map.
                ++It;
                if (I->D.Period == Period) I->Forget();
            }
            // LoadItems catches its own errors and returns false, so the failure is thrown again
            // here to skip the commit. The null condition loads the whole month.
            if (!LoadItems(Fresh, nullptr, Progress)) throw EStoreError(LastText());
            Tx.Commit();
        }
        if (!Items) Items = New<THZItems>();
        Items->Clear();
        for (auto& I : ListItems<IZDGXHLTaxHZItem>(Fresh.get())) Items->Add(static_cast<IZDGXHLTaxHZItem*>(I.get()));
        Report(Format("成功下载%d条上市公司股息红利汇总数据。", {static_cast<int>(Rows.size())}));
        return true;
    } catch (Exception& E) {
        Report(E.Message);
        return false;
    }
}

// Makes sure each authority in the month's rows has a declaration, then returns all declarations
// of the period. Without rows it reports that and returns false.
bool TTaxHZMgr::CreateDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IProgress*) {
    try {
        TStore& St = *FData->Store;
        String Period = FData->CurrentPeriod();
        std::vector<String> Authorities;
        {
            TStatement S(St, "SELECT DISTINCT zgswjgmc FROM summary_row WHERE period = ? ORDER BY zgswjgmc COLLATE GBK");
            S.Bind(1, Period);
            while (S.Step()) Authorities.push_back(S.Text(0));
        }
        if (Authorities.empty()) {
            Report("本月没有上市公司股息红利汇总数据，无法生成申报表。");
            return false;
        }
        IntfPtr<IZDGXHLHZDeclareInfos> Fresh(New<THZDeclareInfos>());
        {
            TStore::TTransaction Tx(St);
            // OR IGNORE skips an insert that would break a uniqueness rule instead of failing, so
            // a declaration that already exists keeps its number, state and feedback when this
            // method runs again.
            TStatement Ins(St, "INSERT OR IGNORE INTO summary_declaration(period, zgswjgmc) VALUES(?, ?)");
            for (auto& A : Authorities) {
                Ins.Reset();
                Ins.Bind(1, Period).Bind(2, A).Run();
            }
            // Read back before the commit, so a failed load leaves nothing committed and the
            // caller's list unchanged.
            if (!LoadDeclareInfos(Fresh, nullptr)) throw EStoreError(LastText());
            Tx.Commit();
        }
        if (!Infos) Infos = New<THZDeclareInfos>();
        Infos->Clear();
        for (auto& I : ListItems<IZDGXHLHZDeclareInfo>(Fresh.get())) Infos->Add(static_cast<IZDGXHLHZDeclareInfo*>(I.get()));
        Report(String());
        return true;
    } catch (Exception& E) {
        Report(E.Message);
        return false;
    }
}

// Gives the first declaration whose authority name equals the item's exactly, or null for a null
// item or no match. The period is not compared. HZCells uses this to fill the state column.
void TTaxHZMgr::FindDeclareInfo(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItem* Item,
                                IntfPtr<IZDGXHLHZDeclareInfo>& Info) {
    Info = nullptr;
    if (!Item) return;
    String Authority = Item->GetZGSWJGMC();
    for (auto& I : ListItems<IZDGXHLHZDeclareInfo>(Infos)) {
        auto* T = dynamic_cast<THZDeclareInfo*>(I.get());
        if (T && T->D.ZGSWJGMC == Authority) {
            Info = I;
            return;
        }
    }
}

// Collects the list's entries as this manager's own stored declarations, or refuses the whole list
// if a single one is foreign, no longer attached or without an id. The collected pointers own
// nothing; the caller's list must keep the objects alive while they are used.
bool TTaxHZMgr::OwnDecls(IZDGXHLHZDeclareInfos* Infos, const char* Refusal, std::vector<THZDeclareInfo*>& Own) {
    for (auto& I : ListItems<IZDGXHLHZDeclareInfo>(Infos)) {
        auto* T = dynamic_cast<THZDeclareInfo*>(I.get());
        if (!T || !T->BelongsTo(FLiveDecls.get()) || T->Id() == 0) {
            Report(Refusal);
            return false;
        }
        Own.push_back(T);
    }
    return true;
}

// Writes Next[I] under the id of Own[I], so both vectors must have the same length and order. One
// transaction covers the lot: either all declarations are stored or none.
void TTaxHZMgr::SaveDecls(const std::vector<THZDeclareInfo*>& Own, const std::vector<THZDeclData>& Next) {
    TStore::TTransaction Tx(*FData->Store);
    for (size_t I = 0; I < Own.size(); ++I) SaveDecl(Next[I], Own[I]->Id());
    Tx.Commit();
}

// Sends the declarations that still need it. A refusal by the authority is a result, not a
// failure: the declaration is stored as refused, the reason is added to the reported text, and the
// method still returns true.
bool TTaxHZMgr::Declare(IZDGXHLHZDeclareInfos* Infos) {
    try {
        if (!AuthorityReachable()) return false;
        std::vector<THZDeclareInfo*> Own;
        if (!OwnDecls(Infos, "只能申报由本管理器加载的申报表。", Own)) return false;
        std::vector<THZDeclData> Next;
        String Text;
        for (auto* T : Own) {
            THZDeclData D = T->D;
            if (!T->NeedsDeclare()) {
                // Skipped declarations are pushed too, unchanged, to keep Next in step with Own.
                Next.push_back(D);
                continue;
            }
            String Refusal;
            if (!D.Authority) {
                Refusal = "税务机关[" + D.ZGSWJGMC + "]不存在。";
            } else {
                // Each company whose tax to withhold differs from its tax payable adds a sentence.
                // One with 200.00 against 180.00 is therefore enough to refuse the authority's
                // whole declaration.
                TStatement S(*FData->Store,
                             "SELECT ssgsmc FROM summary_row WHERE period = ? AND zgswjgmc = ? AND yingkjse <> ynse "
                             "ORDER BY id");
                S.Bind(1, D.Period).Bind(2, D.ZGSWJGMC);
                while (S.Step()) Refusal += "上市公司[" + S.Text(0) + "]应扣缴税额与应纳税额不一致。";
            }
            FData->Authority->SendSummary(D, Refusal);
            // Given once and kept for later sends, also when the first send is refused. Id 42 in
            // period 202403 gives "HZ202403000042".
            if (D.DeclareNo.empty()) D.DeclareNo = "HZ" + D.Period + Format("%.6d", {T->Id()});
            if (!Refusal.empty()) Text += Refusal + "\r\n";
            Next.push_back(std::move(D));
        }
        // The store is written first; if it throws, the objects below keep their old state.
        SaveDecls(Own, Next);
        for (size_t I = 0; I < Own.size(); ++I) {
            IntfPtr<IZDGXHLTaxAuthority> Keep = Own[I]->D.Authority;
            Own[I]->D = Next[I];
            Own[I]->D.Authority = Keep;
        }
        Report(Text);
        return true;
    } catch (Exception& E) {
        Report(E.Message);
        return false;
    }
}

// Asks for the answer to each declaration and reports one line for each. Those not waiting come
// back from AnswerSummary unchanged and are listed with their present state.
bool TTaxHZMgr::Feedback(IZDGXHLHZDeclareInfos* Infos, IProgress*) {
    try {
        if (!AuthorityReachable()) return false;
        std::vector<THZDeclareInfo*> Own;
        if (!OwnDecls(Infos, "只能处理由本管理器加载的申报表。", Own)) return false;
        std::vector<THZDeclData> Next;
        String Text;
        for (auto* T : Own) {
            THZDeclData D = T->D;
            bool Answered = FData->Authority->AnswerSummary(D);
            Text += Format("申报编号[%s]、主管税务机关[%s]：%s", {D.DeclareNo, D.ZGSWJGMC, D.StateText});
            // State is still 2 only if the wait has not passed, so just these lines ask the user
            // to come back later.
            if (!Answered && D.State == 2) Text += "，请稍后再获取反馈";
            Text += "。\r\n";
            Next.push_back(std::move(D));
        }
        SaveDecls(Own, Next);
        for (size_t I = 0; I < Own.size(); ++I) Own[I]->D = Next[I];
        if (Own.empty()) Text = "没有需要获取反馈的申报表。\r\n";
        Report(Text);
        return true;
    } catch (Exception& E) {
        Report(E.Message);
        return false;
    }
}

// Voids an accepted declaration at once, with no waiting state, unlike the void of a monthly
// declaration. The number is kept, so a later Declare uses it again. State 0 also lets Download
// replace the month's rows.
bool TTaxHZMgr::VoidDeclaration(IZDGXHLHZDeclareInfo* Info) {
    auto* T = dynamic_cast<THZDeclareInfo*>(Info);
    if (!T || !T->BelongsTo(FLiveDecls.get()) || T->D.State != 3) {
        Report("只有申报成功的汇总申报表可以作废。");
        return false;
    }
    try {
        THZDeclData D = T->D;
        D.State = 0;
        D.StateText = "作废成功未申报";
        D.Feedback = "作废成功";
        TStore::TTransaction Tx(*FData->Store);
        SaveDecl(D, T->Id());
        Tx.Commit();
        T->D = D;
        Report("作废成功。");
        return true;
    } catch (Exception& E) {
        Report(E.Message);
        return false;
    }
}

namespace {
// Builds one table row as text, for Print and for the text columns of Export. The item must not be
// null; both callers skip null entries first.
std::vector<String> HZCells(TTaxHZMgr& Mgr, IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItem* I) {
    IntfPtr<IZDGXHLHZDeclareInfo> Info;
    Mgr.FindDeclareInfo(Infos, I, Info);
    return {Info ? Info->GetStateText() : String("未申报"), I->GetSFHGT() == 1 ? "是" : "否",
            I->GetSFMXSB() == 1 ? "是" : "否", I->GetZGSWJGMC(), I->GetSSGSMC(), I->GetSSGSNSRSBH(),
            AmountText(I->GetSRE()), AmountText(I->GetMSSD()), AmountText(I->GetZYKCJZE()),
            AmountText(I->GetYNSSDE()), RateText(I->GetSL()), AmountText(I->GetYNSE()), AmountText(I->GetYINGKJSE())};
}
std::vector<String> HZHeader() { return std::vector<String>(std::begin(kHeader), std::end(kHeader)); }
}  // namespace

// Writes the items to a workbook and returns 0, or -1 with the reason reported.
Integer TTaxHZMgr::Export(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, const String& FileName, IProgress*) {
    try {
        std::vector<std::vector<sheets::TOutCell>> Rows;
        for (auto& I : ListItems<IZDGXHLTaxHZItem>(Items)) {
            if (!I) continue;
            std::vector<String> Cells = HZCells(*this, Infos, I.get());
            Currency Amounts[] = {I->GetSRE(), I->GetMSSD(), I->GetZYKCJZE(), I->GetYNSSDE()};
            std::vector<sheets::TOutCell> Row;
            // Cells 0 to 5 and the rate in cell 10 are taken as text. The amounts in columns 6 to
            // 9, 11 and 12 are read from the item again, so the sheet receives numbers instead of
            // formatted strings.
            for (int K = 0; K < 6; ++K) Row.push_back({sheets::TOutCell::TKind::Text, Cells[static_cast<size_t>(K)], {}});
            for (Currency A : Amounts) Row.push_back({sheets::TOutCell::TKind::Amount, String(), A});
            Row.push_back({sheets::TOutCell::TKind::Text, Cells[10], {}});
            Row.push_back({sheets::TOutCell::TKind::Amount, String(), I->GetYNSE()});
            Row.push_back({sheets::TOutCell::TKind::Amount, String(), I->GetYINGKJSE()});
            Rows.push_back(std::move(Row));
        }
        sheets::WriteWorkbook(FileName, "汇总申报", HZHeader(), Rows);
        Report(Format("成功导出%d条汇总数据到文件%s。", {static_cast<int>(Rows.size()), FileName}));
        return 0;
    } catch (Exception& X) {
        Report(X.Message);
        return -1;
    }
}

Integer TTaxHZMgr::Print(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, IProgress*) {
    try {
        std::vector<std::vector<String>> Rows;
        for (auto& I : ListItems<IZDGXHLTaxHZItem>(Items))
            if (I) Rows.push_back(HZCells(*this, Infos, I.get()));
        return PrintPreview("上市公司股息红利报表申报确认", HZHeader(), Rows);
    } catch (Exception& X) {
        Report(X.Message);
        return -1;
    }
}

THostManagers::THostManagers(THostDataPtr D) : Data(std::move(D)) {
    // Register has to exist before Tax, which takes it in its constructor; all managers share the
    // same host data.
    Register = New<TQYXXMgr>(Data);
    Tax = New<TTaxMgr>(Data, Register);
    Declarations = New<TDeclareInfoMgr>(Data);
    Summary = New<TTaxHZMgr>(Data);
}
