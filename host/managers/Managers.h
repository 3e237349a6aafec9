// The host's four business managers over the store: the listed-company register, the
// withholding report with its shareholder lines, the declarations per tax authority
// and the monthly summary. Every operation runs in one transaction: a failure rolls
// it back, leaves the items handed in as they were and says why in the last result.
// Items are updated from the store only after a commit.
#pragma once

#include <functional>
#include <memory>
#include <set>

#include "BaseFuncs.h"
#include "Format.h"
#include "GlobalAccess.h"
#include "HostInfos.h"
#include "Records.h"
#include "Sheets.h"
#include "TaxAuthority.h"

// What every manager reaches.
struct THostData {
    TStorePtr Store;
    IntfPtr<THostSettings> Settings;
    IntfPtr<TBaseFuncs> Base;
    std::shared_ptr<TTaxAuthority> Authority;
    std::function<IntfPtr<IUIService>()> UI;  // may give nil
    String DataFolder;

    String CurrentPeriod() {
        String P;
        Settings->GetCurrentPeriod(P);
        return P;
    }
};
using THostDataPtr = std::shared_ptr<THostData>;

// The last-result keeping that every manager shares.
class TManagerBase {
protected:
    TManagerBase(THostDataPtr Data) : FData(std::move(Data)), FLast(New<TResultInfo>()) {}
    // Sets the report; the status to return is the caller's.
    void Report(const String& Text, Integer Kind = 1) { FLast->SetInfo(Kind, Text); }
    String LastText() const { return FLast->Text(); }
    // False, with the authority's reason as the report, while the authority is offline.
    bool AuthorityReachable();
    // Writes Text (GBK) into a new ".~tmp" report file and makes it the report (kind 2).
    void ReportFile(const String& Text);
    // Tells the host's progress display how far a long operation is (nil: nobody).
    static void Step(IProgress* Progress, const String& Text, Integer Position, Integer Max);
    // Shows Text in the report viewer with "保存;关闭"; 保存 keeps it under
    // <data folder>/prints. 0 done, -1 (with the report) when there is no viewer.
    Integer PrintPreview(const String& Title, const std::vector<String>& Header,
                         const std::vector<std::vector<String>>& Rows);

    // Writes a row (RowOf) for each listed TIntf record as Sheet into the export's file
    // and reports Done with the count and the file; -1 with the report otherwise.
    template <class TIntf, class TRowOf>
    Integer ExportRecords(IExportInfo* Info, const String& Sheet, const std::vector<String>& Header, const char* Done,
                          TRowOf RowOf) {
        auto* E = dynamic_cast<TExportInfo*>(Info);
        if (!E || E->FileName().empty()) {
            Report("导出参数无效。");
            return -1;
        }
        try {
            std::vector<std::vector<sheets::TOutCell>> Rows;
            for (auto& I : ListItems<TIntf>(E->Items()))
                if (I) Rows.push_back(RowOf(I.get()));
            sheets::WriteWorkbook(E->FileName(), Sheet, Header, Rows);
            Report(Format(Done, {static_cast<int>(Rows.size()), E->FileName()}));
            return 0;
        } catch (Exception& X) {
            Report(X.Message);
            return -1;
        }
    }
    // Previews a line (CellsOf) for each listed TIntf record under Title.
    template <class TIntf, class TCellsOf>
    Integer PrintRecords(IPrintInfo* Info, const String& Title, const std::vector<String>& Header, TCellsOf CellsOf) {
        auto* P = dynamic_cast<TPrintInfo*>(Info);
        if (!P) {
            Report("打印参数无效。");
            return -1;
        }
        try {
            std::vector<std::vector<String>> Rows;
            for (auto& I : ListItems<TIntf>(P->Items()))
                if (I) Rows.push_back(CellsOf(I.get()));
            return PrintPreview(Title, Header, Rows);
        } catch (Exception& X) {
            Report(X.Message);
            return -1;
        }
    }

    THostDataPtr FData;
    IntfPtr<TResultInfo> FLast;
};

class TQYXXMgr : public TInterfacedObjectT<IZDGXHLQYXXMgr>, public TManagerBase {
public:
    explicit TQYXXMgr(THostDataPtr Data);

    void NewItem(IntfPtr<IZDGXHLQYXXItem>& Item) override;
    void NewItems(IntfPtr<IZDGXHLQYXXItems>& Items) override;
    Integer Download(const String& TaxpayerId, Integer Reserved1, Integer Reserved2,
                     TSelectRegisterQYXXEvent OnSelect) override;
    Integer LoadObjects(IntfPtr<IZDGXHLQYXXItems>& Items, IZDGXHLQYXXCondition* Condition,
                        IProgress* Progress) override;
    Integer SaveObjects(IZDGXHLQYXXItems* Items, const String& SaveType, IProgress* Progress) override;
    Integer ExportObjects(IExportInfo* Info, IProgress* Progress) override;
    Integer PrintObjects(IPrintInfo* Info, IProgress* Progress) override;
    void GetColumnDefs(IntfPtr<IQYXXColumnDefs>& Defs) override;
    void GetLastResult(IntfPtr<IResultInfo>& Result) override { Result = FLast; }
    bool ExistsTaxpayerId(const String& Id) override;
    bool ExistsName(const String& Name) override;
    void NewCondition(IntfPtr<IZDGXHLQYXXCondition>& Condition) override;
    Integer GetTaxAuthorityNames(TStrings* Names) override;
    Integer UpdateObjects(IZDGXHLQYXXItems* Items, IProgress* Progress) override;

    // The company stored under Id (the live item when there is one), nil when none.
    IntfPtr<TQYXXItem> CompanyById(Int64 Id);
    // Item as one of this register's stored companies, nil when it is not.
    TQYXXItem* OwnStored(IInterface* Item);

private:
    IntfPtr<TQYXXItem> FromRow(TStatement& S);
    String CheckNew(const TCompanyData& D);
    Integer StoreDownloaded(const TCompanyData& D);

    std::shared_ptr<TLiveMap<TQYXXItem>> FLive;
};

class TTaxMgr : public TInterfacedObjectT<IZDGXHLTaxMgr>, public TManagerBase {
public:
    TTaxMgr(THostDataPtr Data, IntfPtr<TQYXXMgr> Register);

    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    void NewDetailItem(IntfPtr<IZDGXHLTaxDetailItem>& Item) override;
    void NewDetailItems(IntfPtr<IZDGXHLTaxDetailItems>& Items) override;
    void NewSummaryItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item) override;
    void NewSummaryItems(IntfPtr<IZDGXHLTaxSummaryItems>& Items) override;
    void NewQueryCondition(IntfPtr<IZDGXHLQueryCondition>& Condition) override;
    Integer LoadDetails(IntfPtr<IZDGXHLTaxDetailItems>& Items, IZDGXHLQueryCondition* Condition,
                        IProgress* Progress) override;
    Integer LoadSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IZDGXHLQueryCondition* Condition,
                          IProgress* Progress) override;
    Integer SaveDetails(IZDGXHLTaxDetailItems* Items, const String& SaveType, IProgress* Progress) override;
    Integer SaveSummaries(IZDGXHLTaxSummaryItems* Items, const String& SaveType, IProgress* Progress) override;
    Integer ImportSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IImportInfo* Info, IProgress* Progress) override;
    Integer ExportSummaries(IExportInfo* Info, IProgress* Progress) override;
    Integer PrintSummaries(IPrintInfo* Info, IProgress* Progress) override;
    void GetLastResult(IntfPtr<IResultInfo>& Result) override { Result = FLast; }
    Integer GetTaxAuthorityNames(TStrings* Names) override;

    // True when the declaration under Key was sent (its rows and lines are frozen).
    bool DeclarationSent(const String& Key);

private:
    IntfPtr<TTaxSummaryItem> RowFromStatement(TStatement& S);
    // Live rows' new states, read inside the saving transaction and applied after it.
    struct TRowState {
        Int64 Id;
        TRowData D;
    };
    std::vector<TRowState> ReadRows(const std::set<Int64>& Ids);
    void ApplyRows(const std::vector<TRowState>& Rows);
    String CheckRow(const TTaxSummaryItem& R, TQYXXItem*& Company);

    IntfPtr<TQYXXMgr> FRegister;
    std::shared_ptr<TLiveMap<TTaxSummaryItem>> FLiveRows;
    std::shared_ptr<TLiveMap<TTaxDetailItem>> FLiveLines;
};

class TDeclareInfoMgr : public TInterfacedObjectT<IZDGXHLDeclareInfoMgr>, public TManagerBase {
public:
    explicit TDeclareInfoMgr(THostDataPtr Data);

    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    void GetLastResult(IntfPtr<IResultInfo>& Result) override { Result = FLast; }
    void NewDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos) override;
    Integer LoadDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos, const String& Period, IProgress* Progress) override;
    Integer Declare(IZDGXHLDeclareInfos* Infos, IProgress* Progress) override;
    Integer Feedback(IZDGXHLDeclareInfos* Infos, IProgress* Progress) override;
    Integer Amend(IZDGXHLDeclareInfos* Infos, IProgress* Progress) override;
    Integer Void(IZDGXHLDeclareInfos* Infos, IProgress* Progress) override;
    void FindDeclareInfo(const String& Key, IntfPtr<IZDGXHLDeclareInfo>& Info) override;

    // Brings the period's declarations in line with its report rows (not-sent ones only).
    void SyncPeriod(const String& Period);

private:
    using TStep = std::function<bool(TDeclData&)>;
    Integer Act(IZDGXHLDeclareInfos* Infos, const TStep& Change, const char* What, IProgress* Progress);
    IntfPtr<TDeclareInfo> FromRow(TStatement& S);
    void Save(const TDeclData& D, Int64 Id);
    std::vector<TDeclaredLine> LinesOf(const TDeclData& D);

    std::shared_ptr<TLiveMap<TDeclareInfo>> FLive;
};

class TTaxHZMgr : public TInterfacedObjectT<IZDGXHLTaxHZMgr>, public TManagerBase {
public:
    explicit TTaxHZMgr(THostDataPtr Data);

    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    void NewDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos) override;
    bool LoadDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IZDGXHLQYXXCondition* Condition) override;
    bool LoadItems(IntfPtr<IZDGXHLTaxHZItems>& Items, IZDGXHLQYXXCondition* Condition, IProgress* Progress) override;
    bool Download(IntfPtr<IZDGXHLTaxHZItems>& Items, IProgress* Progress) override;
    bool Declare(IZDGXHLHZDeclareInfos* Infos) override;
    bool Feedback(IZDGXHLHZDeclareInfos* Infos, IProgress* Progress) override;
    Integer Export(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, const String& FileName,
                   IProgress* Progress) override;
    void GetLastResult(IntfPtr<IResultInfo>& Result) override { Result = FLast; }
    Integer Print(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, IProgress* Progress) override;
    void FindDeclareInfo(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItem* Item,
                         IntfPtr<IZDGXHLHZDeclareInfo>& Info) override;
    bool CreateDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IProgress* Progress) override;

    // A void of an accepted summary declaration: back to 0 with "作废成功未申报".
    bool VoidDeclaration(IZDGXHLHZDeclareInfo* Info);

private:
    IntfPtr<THZDeclareInfo> DeclFromRow(TStatement& S);
    void SaveDecl(const THZDeclData& D, Int64 Id);
    // The declarations of Infos, each one this manager loaded; false (Refusal
    // reported) at the first that is not.
    bool OwnDecls(IZDGXHLHZDeclareInfos* Infos, const char* Refusal, std::vector<THZDeclareInfo*>& Own);
    // Stores Next[I] for Own[I], all in one transaction.
    void SaveDecls(const std::vector<THZDeclareInfo*>& Own, const std::vector<THZDeclData>& Next);
    String StateTextOf(const String& Period, const String& Authority);

    std::shared_ptr<TLiveMap<THZItem>> FLiveItems;
    std::shared_ptr<TLiveMap<THZDeclareInfo>> FLiveDecls;
};

// The four managers sharing one store, made together.
struct THostManagers {
    THostDataPtr Data;
    IntfPtr<TQYXXMgr> Register;
    IntfPtr<TTaxMgr> Tax;
    IntfPtr<TDeclareInfoMgr> Declarations;
    IntfPtr<TTaxHZMgr> Summary;

    explicit THostManagers(THostDataPtr Data);
};

// The save type of a parameter text: "INSERT", "UPDATE", "DELETE" or "" when none.
String SaveTypeOf(const String& SaveType);
// Why a text cannot be kept (GBK cannot encode it, or it is longer than MaxBytes GBK
// bytes); empty when it can. Caption names the field.
String TextFault(const String& Caption, const String& Text, int MaxBytes);
