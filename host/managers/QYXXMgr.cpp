/*
 * Keeps the register of listed companies: it queries them, adds them by hand or from the tax
 * authority, refreshes, deletes, exports and prints them. Rows become items through FromRow, which
 * uses the live map FLive so that a company already in memory is reused, and the same map tells
 * this register's items from foreign ones. The writing operations check the whole list first, then
 * write in one transaction, and touch the items only after the commit. Their entry points turn
 * exceptions into a report and -1.
 */
#include "Classes.h"
#include "CodeDict.h"
#include "Format.h"
#include "Managers.h"
#include "Sheets.h"
#include "SysUtils.h"
#include "TaxpayerId.h"

namespace {
// FromRow reads these columns by position, so a change in their order or number must be made there
// too. Callers append their own WHERE clause.
const char* const kCompanyColumns =
    "SELECT id, context_id, nsrsbh, nsrmc, zgswjgmc, sfhgt, legal_rep, address, phone, register_type, tax_office, "
    "levy_type, register_date, registration_id FROM company";

// One table drives the grid columns, the export and print headers and the cell texts, which keeps
// captions and values in step. Field is the key handed to the item's GetTextByName.
struct TColumn {
    const char* Caption;
    Integer DataType;
    Integer Width;
    const char* Field;
};
const TColumn kColumns[] = {
    {"上市公司纳税人识别号", 0, 160, "NSRSBH"}, {"上市公司名称", 0, 220, "NSRMC"},
    {"主管税务机关", 0, 180, "ZGSWJGMC"},       {"是否沪港通", 0, 80, "SFHGT"},
    {"法定代表人", 0, 90, "FDDBR"},             {"登记注册类型", 0, 120, "DJZCLX"},
    {"生产经营地址", 0, 220, "SCJYDZ"},         {"联系电话", 0, 110, "LXDH"},
    {"主管税务所（科、分局）", 0, 180, "ZGSWSKFJ"}, {"登记日期", 6, 90, "DJRQ"},
};
}  // namespace

TQYXXMgr::TQYXXMgr(THostDataPtr Data) : TManagerBase(std::move(Data)), FLive(std::make_shared<TLiveMap<TQYXXItem>>()) {}

// Attaching the item to FLive is what lets SaveObjects accept it later. Its id stays 0 until an
// insert has been committed.
void TQYXXMgr::NewItem(IntfPtr<IZDGXHLQYXXItem>& Item) {
    IntfPtr<TQYXXItem> I(New<TQYXXItem>());
    I->Attach(FLive);
    Item = I;
}

void TQYXXMgr::NewItems(IntfPtr<IZDGXHLQYXXItems>& Items) { Items = New<TQYXXItems>(); }
void TQYXXMgr::NewCondition(IntfPtr<IZDGXHLQYXXCondition>& Condition) { Condition = New<TQYXXCondition>(); }

// A company that is already live is refreshed in place, so all lists holding it see the new
// values, and edits not yet saved in that item are overwritten. A new item must be attached before
// SetId, since it is found again through the map under that id.
IntfPtr<TQYXXItem> TQYXXMgr::FromRow(TStatement& S) {
    Int64 Id = S.Int(0);
    IntfPtr<TQYXXItem> I(FLive->Find(Id));
    if (!I) {
        I = New<TQYXXItem>();
        I->Attach(FLive);
        I->SetId(Id, I.get());
    }
    TCompanyData& D = I->D;
    D.ContextId = static_cast<Integer>(S.Int(1));
    D.NSRSBH = S.Text(2);
    D.NSRMC = S.Text(3);
    D.ZGSWJGMC = S.Text(4);
    D.SFHGT = S.Int(5) != 0;
    D.LegalRep = S.Text(6);
    D.Address = S.Text(7);
    D.Phone = S.Text(8);
    D.RegisterType = S.Text(9);
    D.TaxOffice = S.Text(10);
    D.LevyType = S.Text(11);
    D.RegisterDate = S.Real(12);
    D.RegistrationId = S.Int(13);  // NULL reads as 0: none known
    return I;
}

// A live item is returned as it stands, without reading the store, so it may carry edits that are
// not saved yet.
IntfPtr<TQYXXItem> TQYXXMgr::CompanyById(Int64 Id) {
    if (TQYXXItem* Live = FLive->Find(Id)) return IntfPtr<TQYXXItem>(Live);
    TStatement S(*FData->Store, (String(kCompanyColumns) + " WHERE id = ?").c_str());
    S.Bind(1, Id);
    return S.Step() ? FromRow(S) : nullptr;
}

// The id test shuts out items made by NewItem that were never saved; they belong to the register
// but have no row to update or delete.
TQYXXItem* TQYXXMgr::OwnStored(IInterface* Item) {
    auto* I = dynamic_cast<TQYXXItem*>(Item);
    return I && I->BelongsTo(FLive.get()) && I->Id() != 0 ? I : nullptr;
}

// Letter case is ignored on both sides, so 91ab finds a stored 91AB. An empty number never exists,
// because companies without one may be stored side by side.
bool TQYXXMgr::ExistsTaxpayerId(const String& Id) {
    String T = Trim(Id);
    if (T.empty()) return false;
    TStatement S(*FData->Store, "SELECT 1 FROM company WHERE upper(nsrsbh) = upper(?) LIMIT 1");
    S.Bind(1, T);
    return S.Step();
}

bool TQYXXMgr::ExistsName(const String& Name) {
    TStatement S(*FData->Store, "SELECT 1 FROM company WHERE nsrmc = ? LIMIT 1");
    S.Bind(1, Trim(Name));
    return S.Step();
}

Integer TQYXXMgr::GetTaxAuthorityNames(TStrings* Names) {
    if (!Names) {
        Report("没有接收名称的列表。");
        return -1;
    }
    try {
        TStatement S(*FData->Store, "SELECT name FROM authority ORDER BY name COLLATE GBK");
        // The list is emptied only once the statement could be prepared, so a failure there leaves
        // the caller's names as they were.
        Names->Clear();
        while (S.Step()) Names->Add(S.Text(0));
        Report(String());
        return 0;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

void TQYXXMgr::GetColumnDefs(IntfPtr<IQYXXColumnDefs>& Defs) {
    IntfPtr<TColumnDefs> D(New<TColumnDefs>());
    for (const TColumn& C : kColumns) D->Defs.push_back(IntfPtr<IQYXXColumnDef>(New<TColumnDef>(C.Caption, C.DataType, C.Width, C.Field)));
    Defs = D;
}

// A missing list is created and a given one is refilled. Without a condition, or with both of its
// texts empty, the query returns the whole register.
Integer TQYXXMgr::LoadObjects(IntfPtr<IZDGXHLQYXXItems>& Items, IZDGXHLQYXXCondition* Condition, IProgress*) {
    try {
        if (!Items) Items = New<TQYXXItems>();
        TQueryText Q{String(kCompanyColumns) + " WHERE 1 = 1", {}};
        if (Condition) {
            String A = Condition->GetZGSWJGMC(), N = Condition->GetSSGSMC();
            if (!A.empty()) Q.Contains("zgswjgmc", A);
            if (!N.empty()) Q.Contains("nsrmc", N);
        }
        Q.Sql += " ORDER BY zgswjgmc COLLATE GBK, nsrmc COLLATE GBK, id";
        TStatement S(*FData->Store, Q.Sql.c_str());
        Q.BindTo(S);
        // All rows are read before the caller's list is cleared, so a failing query does not empty
        // it. These references also keep the items alive across Clear, which may drop the last
        // other reference to an item about to be added again.
        std::vector<IntfPtr<TQYXXItem>> Found;
        while (S.Step()) Found.push_back(FromRow(S));
        Items->Clear();
        for (auto& I : Found) Items->Add(static_cast<IZDGXHLQYXXItem*>(I.get()));
        Report(Format("共查询到%d条上市公司信息。", {static_cast<int>(Found.size())}));
        return 0;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

// Returns the first fault as a text for the user, or an empty string. A company with SFHGT set
// needs a name and may lack a taxpayer number; for others it is the reverse. That is why the later
// tests skip an empty number or name. Duplicates are sought only in the store, so SaveObjects
// compares the new records with each other itself.
String TQYXXMgr::CheckNew(const TCompanyData& D) {
    if (D.SFHGT) {
        if (Trim(D.NSRMC).empty()) return "上市公司纳税人名称不能为空。";
    } else if (Trim(D.NSRSBH).empty()) {
        return "上市公司纳税人识别号不能为空。";
    }
    if (!D.NSRSBH.empty() && !FData->Base->IsValidTaxpayerId(D.NSRSBH))
        return "上市公司纳税人识别号[" + D.NSRSBH + "]格式不正确，只允许输入数字或字母。";
    String F = TextFault("上市公司纳税人识别号", D.NSRSBH, 20);
    if (F.empty()) F = TextFault("上市公司纳税人名称", D.NSRMC, 200);
    if (!F.empty()) return F;
    if (!D.NSRSBH.empty() && ExistsTaxpayerId(D.NSRSBH)) return "企业[" + D.NSRSBH + "]已存在，不允许重复添加。";
    if (!D.NSRMC.empty() && ExistsName(D.NSRMC)) return "企业[" + D.NSRMC + "]已存在，不允许重复添加。";
    return String();
}

namespace {
// Zero stands for no known registration and is stored as NULL, which FromRow reads back as 0.
void BindRegistration(TStatement& S, int Index, Int64 RegistrationId) {
    if (RegistrationId != 0)
        S.Bind(Index, RegistrationId);
    else
        S.BindNull(Index);
}

// Opens no transaction of its own: the caller must hold one and commit it. The bind numbers follow
// the column list, so a new column needs a place in both.
void InsertCompany(TStore& Store, const TCompanyData& D) {
    TStatement S(Store,
                 "INSERT INTO company(context_id, nsrsbh, nsrmc, zgswjgmc, sfhgt, legal_rep, address, phone, "
                 "register_type, tax_office, levy_type, register_date, registration_id) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    S.Bind(1, D.ContextId).Bind(2, D.NSRSBH).Bind(3, D.NSRMC).Bind(4, D.ZGSWJGMC).Bind(5, D.SFHGT);
    S.Bind(6, D.LegalRep).Bind(7, D.Address).Bind(8, D.Phone).Bind(9, D.RegisterType).Bind(10, D.TaxOffice);
    S.Bind(11, D.LevyType).Bind(12, D.RegisterDate);
    BindRegistration(S, 13, D.RegistrationId);
    S.Run();
}
}  // namespace

// Handles INSERT and DELETE. Each branch validates the full list before its transaction starts, so
// one refused item means that nothing is written.
Integer TQYXXMgr::SaveObjects(IZDGXHLQYXXItems* Items, const String& SaveType, IProgress*) {
    String Type = SaveTypeOf(SaveType);
    try {
        auto List = ListItems<IZDGXHLQYXXItem>(Items);
        if (Type == "INSERT") {
            std::vector<TQYXXItem*> Own;
            std::vector<TCompanyData> Data;
            for (auto& I : List) {
                auto* T = dynamic_cast<TQYXXItem*>(I.get());
                if (!T || !T->BelongsTo(FLive.get())) {
                    Report("只能保存由本登记簿创建的企业信息。");
                    return -1;
                }
                if (T->Id() != 0) {
                    Report("企业[" + T->D.NSRMC + "]已经保存过。");
                    return -1;
                }
                // Work goes on in a copy, so a refused or failed save leaves the user's item
                // untouched; the trimmed values reach it after the commit.
                TCompanyData D = T->D;
                D.RegistrationId = 0;  // typed in, not downloaded
                D.NSRSBH = Trim(D.NSRSBH);
                D.NSRMC = Trim(D.NSRMC);
                // The authority of such a company is fixed by the store, whatever the item held
                // before.
                if (D.SFHGT) D.ZGSWJGMC = StockConnectAuthorityName(*FData->Store);
                if (String F = CheckNew(D); !F.empty()) {
                    Report(F);
                    return -1;
                }
                // CheckNew cannot see records of this batch, as none is stored yet. Numbers are
                // compared without regard to case and names exactly, and empty values never match,
                // so two companies without a number can be added together. The same item listed
                // twice is caught here too.
                for (auto& Other : Data)
                    if ((!D.NSRSBH.empty() && SameText(Other.NSRSBH, D.NSRSBH)) || (!D.NSRMC.empty() && Other.NSRMC == D.NSRMC)) {
                        Report("企业[" + D.NSRMC + "]重复，不允许重复添加。");
                        return -1;
                    }
                Own.push_back(T);
                Data.push_back(D);
            }
            std::vector<Int64> Ids;
            {
                TStore::TTransaction Tx(*FData->Store);
                for (auto& D : Data) {
                    InsertCompany(*FData->Store, D);
                    Ids.push_back(FData->Store->LastInsertId());
                }
                Tx.Commit();
            }
            // Reached only after the commit, so an item never carries an id whose row was rolled
            // back.
            for (size_t I = 0; I < Own.size(); ++I) {
                Own[I]->D = Data[I];
                Own[I]->SetId(Ids[I], Own[I]);
            }
            Report(Format("成功保存%d条上市公司信息。", {static_cast<int>(Own.size())}));
            return 0;
        }
        if (Type == "DELETE") {
            std::vector<TQYXXItem*> Own;
            for (auto& I : List) {
                TQYXXItem* T = OwnStored(I.get());
                if (!T) {
                    Report("只能删除本登记簿中已保存的企业信息。");
                    return -1;
                }
                // Report rows refer to the company by its id and would be left without it, so a
                // single such row blocks the whole delete.
                TStatement S(*FData->Store, "SELECT 1 FROM report_row WHERE company_id = ? LIMIT 1");
                S.Bind(1, T->Id());
                if (S.Step()) {
                    Report("上市公司[" + T->D.NSRMC + "]已有扣缴报告表数据，不可删除。");
                    return -1;
                }
                Own.push_back(T);
            }
            {
                TStore::TTransaction Tx(*FData->Store);
                TStatement S(*FData->Store, "DELETE FROM company WHERE id = ?");
                for (auto* T : Own) {
                    S.Reset();
                    S.Bind(1, T->Id()).Run();
                }
                Tx.Commit();
            }
            // The items may still be held by the caller; they are cut off from the register only
            // now, since a failed delete must leave them usable.
            for (auto* T : Own) T->Forget();
            Report(Format("成功删除%d条上市公司信息。", {static_cast<int>(Own.size())}));
            return 0;
        }
        // UPDATE is a type SaveTypeOf knows, but this register does not take it, so it ends here
        // like an unknown or absent one. The message shows the raw parameter text.
        Report("不支持的保存方式：" + SaveType);
        return -1;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

// Adds one registration as a new company under the current context id, with SFHGT off. The
// RegistrationId from the authority is kept, so UpdateObjects can later ask for exactly this
// registration. Exceptions are left to Download, which reports them.
Integer TQYXXMgr::StoreDownloaded(const TCompanyData& Reg) {
    TCompanyData D = Reg;
    D.ContextId = FData->Settings->GetContextId();
    D.SFHGT = false;
    if (ExistsTaxpayerId(D.NSRSBH)) {
        Report("企业[" + D.NSRSBH + "]已存在，不允许重复添加。");
        return -1;
    }
    if (String F = TextFault("上市公司纳税人名称", D.NSRMC, 200); !F.empty()) {
        Report(F);
        return -1;
    }
    TStore::TTransaction Tx(*FData->Store);
    InsertCompany(*FData->Store, D);
    Tx.Commit();
    Report("上市公司[" + D.NSRMC + "]企业信息下载成功。");
    return 0;
}

Integer TQYXXMgr::Download(const String& TaxpayerId, Integer, Integer, TSelectRegisterQYXXEvent OnSelect) {
    try {
        if (!AuthorityReachable()) return -1;
        String Id = Trim(TaxpayerId);
        // Only numbers of 18 characters are tested for their check character, in upper case so
        // that lower-case input passes. Other lengths go to the authority as typed.
        if (Id.size() == 18 && !IsValidCreditCode(UpperCase(Id))) {
            Report(Format("纳税人识别号[%s]校验码不正确。", {Id}));
            return -1;
        }
        auto Regs = FData->Authority->Registrations(Id);
        if (Regs.empty()) {
            Report(Format("税务机关未查询到纳税人识别号[%s]的登记信息。", {Id}));
            return -1;
        }
        if (Regs.size() == 1) return StoreDownloaded(Regs[0]);
        // Several registrations share the number, so the user has to choose. The candidates are
        // kept in this list until the chosen one has been stored.
        IntfPtr<TRegisterInfos> Candidates(New<TRegisterInfos>());
        for (auto& R : Regs) {
            IntfPtr<TRegisterInfo> Info(New<TRegisterInfo>());
            Info->D = R;
            Candidates->Items.push_back(Info);
        }
        IntfPtr<IQYXXRegisterInfo> Chosen;
        if (OnSelect) OnSelect(Candidates.get(), Chosen);
        // The answer counts only if it is one of the objects offered, compared by address. No
        // handler, no choice or a foreign object leaves Pick nil, and nothing is stored.
        TRegisterInfo* Pick = nullptr;
        for (auto& C : Candidates->Items)
            if (Chosen && static_cast<IQYXXRegisterInfo*>(C.get()) == Chosen.get()) Pick = C.get();
        if (!Pick) {
            Report("未选择登记信息，企业信息未下载。");
            return -1;
        }
        return StoreDownloaded(Pick->D);
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

// Fetches current data for each item first and writes it afterwards, so one company that is
// missing or may not change stops the update before any row is touched.
Integer TQYXXMgr::UpdateObjects(IZDGXHLQYXXItems* Items, IProgress*) {
    try {
        if (!AuthorityReachable()) return -1;
        std::vector<TQYXXItem*> Own;
        std::vector<TCompanyData> Fresh;
        for (auto& I : ListItems<IZDGXHLQYXXItem>(Items)) {
            TQYXXItem* T = OwnStored(I.get());
            if (!T) {
                Report("只能更新本登记簿中已保存的企业信息。");
                return -1;
            }
            if (T->D.SFHGT) {
                Report("沪港通企业暂不支持企业信息更新。");
                return -1;
            }
            std::optional<TCompanyData> Pick;
            if (T->D.RegistrationId != 0) {
                // The registration the user chose at the download, whatever its name now.
                Pick = FData->Authority->Registration(T->D.RegistrationId, T->D.NSRSBH);
                if (!Pick) {
                    Report(Format("税务机关未查询到上市公司[%s]下载时所选的登记信息（纳税人识别号[%s]）。",
                                  {T->D.NSRMC, T->D.NSRSBH}));
                    return -1;
                }
            } else {
                auto Regs = FData->Authority->Registrations(T->D.NSRSBH);
                if (Regs.empty()) {
                    Report(Format("税务机关未查询到纳税人识别号[%s]的登记信息。", {T->D.NSRSBH}));
                    return -1;
                }
                // Downloaded before the choice was kept: the registration of the same name
                // is the company's, and is kept from now on; else the id's first one.
                Pick = Regs[0];
                // With registrations A and B and a company named like B, Pick starts as A without
                // an id and becomes B with B's id. If no name matches, A's data is used but its id
                // is not kept, so the next update searches by number again.
                Pick->RegistrationId = 0;
                for (auto& R : Regs)
                    if (R.NSRMC == T->D.NSRMC) Pick = R;
            }
            // A company's rows in a sent declaration stay with the authority they were sent to.
            if (Pick->ZGSWJGMC != T->D.ZGSWJGMC) {
                // Asked only when the authority would change. The key is built from each report
                // row's period and the old authority name, which is still the one in the item;
                // states 0 and 1 do not block the change.
                TStatement Sent(*FData->Store,
                                "SELECT 1 FROM report_row r JOIN declaration d ON d.info_key = r.period || '|SWJG|' || ? "
                                "WHERE r.company_id = ? AND (d.send_state >= 2 OR d.send_state < 0) LIMIT 1");
                Sent.Bind(1, T->D.ZGSWJGMC).Bind(2, T->Id());
                if (Sent.Step()) {
                    Report("上市公司[" + T->D.NSRMC + "]的数据已申报，不能更改其主管税务机关。");
                    return -1;
                }
            }
            // The context id is the register's own and not the authority's, so it is carried over
            // from the item.
            TCompanyData D = *Pick;
            D.ContextId = T->D.ContextId;
            D.SFHGT = false;
            Own.push_back(T);
            Fresh.push_back(D);
        }
        {
            TStore::TTransaction Tx(*FData->Store);
            TStatement S(*FData->Store,
                         "UPDATE company SET nsrmc = ?, zgswjgmc = ?, legal_rep = ?, address = ?, phone = ?, "
                         "register_type = ?, tax_office = ?, levy_type = ?, register_date = ?, registration_id = ? "
                         "WHERE id = ?");
            for (size_t I = 0; I < Own.size(); ++I) {
                const TCompanyData& D = Fresh[I];
                // The statement is prepared once and reset for each company before new values are
                // bound.
                S.Reset();
                S.Bind(1, D.NSRMC).Bind(2, D.ZGSWJGMC).Bind(3, D.LegalRep).Bind(4, D.Address).Bind(5, D.Phone);
                S.Bind(6, D.RegisterType).Bind(7, D.TaxOffice).Bind(8, D.LevyType).Bind(9, D.RegisterDate);
                BindRegistration(S, 10, D.RegistrationId);
                S.Bind(11, Own[I]->Id()).Run();
            }
            Tx.Commit();
        }
        for (size_t I = 0; I < Own.size(); ++I) {
            // The UPDATE leaves nsrsbh alone, so the item keeps its own number too; otherwise it
            // could differ from its row, for example in letter case.
            Fresh[I].NSRSBH = Own[I]->D.NSRSBH;
            Own[I]->D = Fresh[I];
        }
        Report(Format("成功更新%d条上市公司信息。", {static_cast<int>(Own.size())}));
        return 0;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

namespace {
// Yields the texts in kColumns order, the same order as CompanyHeader, so cells and captions line
// up in both the export and the print.
std::vector<String> CompanyCells(IZDGXHLQYXXItem* I) {
    std::vector<String> R;
    for (const TColumn& C : kColumns) {
        String T;
        I->GetTextByName(C.Field, T);
        R.push_back(T);
    }
    return R;
}
std::vector<String> CompanyHeader() {
    std::vector<String> H;
    for (const TColumn& C : kColumns) H.push_back(C.Caption);
    return H;
}
}  // namespace

// Every cell is written as text, so a long taxpayer number is not turned into a rounded number by
// the spreadsheet. The %d and %s in the message take the row count and the file name, in that
// order.
Integer TQYXXMgr::ExportObjects(IExportInfo* Info, IProgress*) {
    return ExportRecords<IZDGXHLQYXXItem>(Info, "上市公司信息", CompanyHeader(), "成功导出%d条上市公司信息到文件%s。",
                                          [](IZDGXHLQYXXItem* I) {
                                              std::vector<sheets::TOutCell> Row;
                                              for (String& T : CompanyCells(I))
                                                  Row.push_back({sheets::TOutCell::TKind::Text, T, {}});
                                              return Row;
                                          });
}

Integer TQYXXMgr::PrintObjects(IPrintInfo* Info, IProgress*) {
    return PrintRecords<IZDGXHLQYXXItem>(Info, "上市公司信息登记表", CompanyHeader(),
                                         [](IZDGXHLQYXXItem* I) { return CompanyCells(I); });
}
