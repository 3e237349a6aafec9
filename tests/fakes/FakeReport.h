// Recording fakes for the withholding report page: the tax manager with its rows (loads
// copy them, saves, imports, exports and prints record what they got and answer with
// scripted statuses and results), its row list with FindByDeclareID, the query
// condition, a declaration manager whose FindDeclareInfo answers by key with a send
// state, the authority dictionary, and parameter objects that keep what they are given.
#pragma once

#include <map>

#include "FakeTax.h"
#include "f_ZDGXHLDeclareIntf.h"

namespace fakes {

class TFakeSummaryItems : public TInterfacedObjectT<IZDGXHLTaxSummaryItems> {
public:
    std::vector<IntfPtr<IInterface>> Items;
    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void Clear() override { Items.clear(); }
    void Add(IInterface* Item) override { Items.emplace_back(Item); }
    void Add(IZDGXHLTaxSummaryItem* Item) override { Items.emplace_back(static_cast<IInterface*>(Item)); }
    void GetItem(Integer Index, IntfPtr<IInterface>& Item) override;
    void FindByDeclareID(const String& Id, IntfPtr<IZDGXHLTaxSummaryItem>& Item) override;
    TFakeTaxSummaryItem* Row(size_t Index) const;
};

// Keeps every setting as "SetPeriod 201601" in Calls.
class TFakeQueryCondition : public TInterfacedObjectT<IZDGXHLQueryCondition>, public TCallLog {
public:
    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    void SetName(const char* V) override { Record(String("SetName ") + (V ? V : "nil")); }
    void SetZZLX(const char* V) override { Record(String("SetZZLX ") + (V ? V : "nil")); }
    void SetZZHM(const char* V) override { Record(String("SetZZHM ") + (V ? V : "nil")); }
    void SetDeclareID(const char* V) override { Record(String("SetDeclareID ") + (V ? V : "nil")); }
    void SetZGSWJGMC(const char* V) override { Record(String("SetZGSWJGMC ") + (V ? V : "nil")); }
    void SetPeriod(const char* V) override { Record(String("SetPeriod ") + (V ? V : "nil")); }
};

class TKeptImportInfo : public TInterfacedObjectT<IImportInfo> {
public:
    String FileName, Layout;
    Integer Mode = -1;
    void SetFileName(const String& V) override { FileName = V; }
    void SetMode(Integer V) override { Mode = V; }
    void SetColumnSpec(const String& V) override { Layout = V; }
};

class TKeptExportInfo : public TInterfacedObjectT<IExportInfo> {
public:
    String FileName;
    Integer Mode = -1;
    IntfPtr<IItems> Items;
    void SetFileName(const String& V) override { FileName = V; }
    void SetMode(Integer V) override { Mode = V; }
    void SetItems(IItems* V) override { Items = IntfPtr<IItems>(V); }
};

class TKeptPrintInfo : public TInterfacedObjectT<IPrintInfo> {
public:
    Integer Mode = -1;
    IntfPtr<IItems> Items;
    void SetMode(Integer V) override { Mode = V; }
    void SetItems(IItems* V) override { Items = IntfPtr<IItems>(V); }
};

// The tax manager. Rows are what a load gives (in order, the condition recorded);
// every save keeps its type and the rows it got. Statuses and the last result are
// scripted; LastResult nil gives nil.
class TFakeTaxMgr : public TInterfacedObjectT<IZDGXHLTaxMgr>, public TCallLog {
public:
    TFakeTaxMgr();
    std::vector<IntfPtr<TFakeTaxSummaryItem>> Rows;
    // A row of the register company Company (nil: none) with amounts and a declaration id.
    TFakeTaxSummaryItem* AddRow(IZDGXHLQYXXItem* Company, const String& DeclareID, Currency SRE = Currency());

    struct TSave {
        String SaveType;
        std::vector<IntfPtr<IInterface>> Items;
    };
    std::vector<TSave> Saves;
    std::map<String, Integer> SaveStatus;  // by save type; missing: 0
    // Runs for a save before it answers (may change Rows, as a store would).
    std::function<void(TSave&)> OnSave;
    IntfPtr<TFakeResultInfo> Result;  // nil: GetLastResult gives nil
    IntfPtr<TFakeQueryCondition> LastCondition;
    // Import: the rows it reads, its status, and the parameters it got.
    std::vector<IntfPtr<TFakeTaxSummaryItem>> ImportRows;
    Integer ImportStatus = 0;
    IntfPtr<IImportInfo> ImportInfo;
    Integer ExportStatus = 0;
    IntfPtr<IExportInfo> ExportInfo;
    Integer PrintStatus = 0;
    IntfPtr<IPrintInfo> PrintInfo;
    std::vector<String> AuthorityNames;

    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    void NewDetailItem(IntfPtr<IZDGXHLTaxDetailItem>& Item) override;
    void NewDetailItems(IntfPtr<IZDGXHLTaxDetailItems>& Items) override { Items = nullptr; }
    void NewSummaryItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item) override;
    void NewSummaryItems(IntfPtr<IZDGXHLTaxSummaryItems>& Items) override;
    void NewQueryCondition(IntfPtr<IZDGXHLQueryCondition>& Condition) override;
    Integer LoadDetails(IntfPtr<IZDGXHLTaxDetailItems>&, IZDGXHLQueryCondition*, IProgress*) override { return -1; }
    Integer LoadSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IZDGXHLQueryCondition* Condition,
                          IProgress* Progress) override;
    Integer SaveDetails(IZDGXHLTaxDetailItems*, const String&, IProgress*) override { return -1; }
    Integer SaveSummaries(IZDGXHLTaxSummaryItems* Items, const String& SaveType, IProgress* Progress) override;
    Integer ImportSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IImportInfo* Info, IProgress* Progress) override;
    Integer ExportSummaries(IExportInfo* Info, IProgress* Progress) override;
    Integer PrintSummaries(IPrintInfo* Info, IProgress* Progress) override;
    void GetLastResult(IntfPtr<IResultInfo>& R) override { R = Result; }
    Integer GetTaxAuthorityNames(TStrings* Names) override;
};

class TFakeSendInfo : public TInterfacedObjectT<IZDGXHLDeclareInfo> {
public:
    explicit TFakeSendInfo(Integer State) : SendState(State) {}
    Integer SendState;
    String GetZGSWJGMC() override { return String(); }
    bool GetSFHGT() override { return false; }
    String GetDeclareNo() override { return String(); }
    Integer GetCompanyCount() override { return 0; }
    String GetPeriod() override { return String(); }
    Currency GetIncomeTotal() override { return Currency(); }
    Currency GetTaxPayable() override { return Currency(); }
    Currency GetTaxPaid() override { return Currency(); }
    TDateTime GetLastSendTime() override { return 0; }
    Integer GetDeclareState() override { return 0; }
    String GetDeclareFeedback() override { return String(); }
    Integer GetDeductState() override { return 0; }
    String GetDeductFeedback() override { return String(); }
    Integer GetVoidState() override { return 0; }
    String GetStateText() override { return String(); }
    void GetLastResult(IntfPtr<IResultInfo>& R) override { R = nullptr; }
    Integer GetSendState() override { return SendState; }
    bool NeedsDeclare() override { return false; }
    bool NeedsFeedback() override { return false; }
    bool CanAmend() override { return false; }
    bool CanVoid() override { return false; }
};

// FindDeclareInfo answers by key from SendStates (missing: nil) and records the key;
// the other operations fail.
class TFakeDeclareLookup : public TInterfacedObjectT<IZDGXHLDeclareInfoMgr>, public TCallLog {
public:
    std::map<String, Integer> SendStates;
    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    void GetLastResult(IntfPtr<IResultInfo>& R) override { R = nullptr; }
    void NewDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos) override { Infos = nullptr; }
    Integer LoadDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>&, const String&, IProgress*) override { return -1; }
    Integer Declare(IZDGXHLDeclareInfos*, IProgress*) override { return -1; }
    Integer Feedback(IZDGXHLDeclareInfos*, IProgress*) override { return -1; }
    Integer Amend(IZDGXHLDeclareInfos*, IProgress*) override { return -1; }
    Integer Void(IZDGXHLDeclareInfos*, IProgress*) override { return -1; }
    void FindDeclareInfo(const String& Key, IntfPtr<IZDGXHLDeclareInfo>& Info) override;
};

class TReportAuthorityDict : public TInterfacedObjectT<IZDGXHLFJXXCodeDict> {
public:
    String DefaultCode = "13101030000";
    std::map<String, String> Names{{"13101030000", "国家税务总局上海市税务局第三税务分局"}};
    void GetDefaultAuthorityCode(String& Code) override { Code = DefaultCode; }
    void GetAuthorityName(const String& Code, String& Name) override;
};

// The certificate types of TFakeCodeDict and the authority dictionary.
class TFakeReportCodeDict : public TFakeCodeDict {
public:
    IntfPtr<TReportAuthorityDict> Authorities{New<TReportAuthorityDict>()};
    void GetZDGXHLFJXXCodeDict(IntfPtr<IZDGXHLFJXXCodeDict>& Dict) override { Dict = Authorities; }
};

// Host procedures that hand out the kept parameter objects last made (for the tests).
void NewKeptPrintInfoProc(void** Obj);
extern IntfPtr<TKeptPrintInfo> LastKeptPrintInfo;

}  // namespace fakes
