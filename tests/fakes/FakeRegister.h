// Recording fakes of the listed-company register for the register's screens: the
// manager records every call with its arguments (the condition's set filters or nil,
// the items by taxpayer id, the save type, the progress), answers scripted results and
// last results (nil too), and raises through OnCall; it takes its companies and column
// definitions as tables, and its Download hands scripted registrations to the module's
// handler and records the choice. Also the registrations, the column definitions, the
// condition, and a code dictionary with the Stock Connect authority.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "FakeTax.h"
#include "f_CodeDictIntf.h"
#include "f_OnlineHelpIntf.h"
#include "f_ZDGXHLQYXXIntf.h"

namespace fakes {

// A company with further fields for the grid (GetTextByName falls back to Fields).
class TRegisterCompany : public TFakeQYXXItem {
public:
    using TFakeQYXXItem::TFakeQYXXItem;
    std::map<String, String> Fields;
    String RaiseOn;  // a field whose reading raises Exception("读取失败")
    void GetTextByName(const String& Key, String& Text) override;
};

class TFakeRegisterInfo : public TInterfacedObjectT<IQYXXRegisterInfo> {
public:
    String CompanyName, LegalRepName, Address, Phone, RegisterType, TaxAuthorityName, TaxOfficeName,
        LevySubjectType;
    TDateTime RegisterDate = 0;

    String GetCompanyName() override { return CompanyName; }
    String GetLegalRepName() override { return LegalRepName; }
    String GetAddress() override { return Address; }
    String GetPhone() override { return Phone; }
    String GetRegisterType() override { return RegisterType; }
    String GetTaxAuthorityName() override { return TaxAuthorityName; }
    String GetTaxOfficeName() override { return TaxOfficeName; }
    String GetLevySubjectType() override { return LevySubjectType; }
    TDateTime GetRegisterDate() override { return RegisterDate; }
};

// A registration from its texts in the order of the chooser's columns 1 to 8.
IntfPtr<TFakeRegisterInfo> MakeRegistration(const String& Name, const String& LegalRep = "", const String& Phone = "",
                                            const String& Type = "", const String& Address = "",
                                            const String& Authority = "", const String& Office = "",
                                            const String& Levy = "", TDateTime Date = 0);

class TFakeRegisterInfos : public TInterfacedObjectT<IQYXXRegisterInfos> {
public:
    std::vector<IntfPtr<TFakeRegisterInfo>> Items;
    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void GetItem(Integer Index, IntfPtr<IQYXXRegisterInfo>& Info) override;
};

struct TColumnRow {
    TColumnRow(String Caption, Integer DataType = 0, Integer Width = 80, String FieldName = "", String TotalFlag = "",
               bool Visible = true, bool Fixed = false, bool KeepWhenHidden = false, bool Editable = false)
        : Caption(std::move(Caption)), DataType(DataType), Width(Width), FieldName(std::move(FieldName)),
          TotalFlag(std::move(TotalFlag)), Visible(Visible), Fixed(Fixed), KeepWhenHidden(KeepWhenHidden),
          Editable(Editable) {}
    String Caption;
    Integer DataType;
    Integer Width;
    String FieldName;
    String TotalFlag;
    bool Visible;
    bool Fixed;
    bool KeepWhenHidden;
    bool Editable;
};

class TFakeColumnDef : public TInterfacedObjectT<IQYXXColumnDef> {
public:
    explicit TFakeColumnDef(TColumnRow Row) : Row(std::move(Row)) {}
    TColumnRow Row;
    String GetCaption() override { return Row.Caption; }
    Integer GetDataType() override { return Row.DataType; }
    Integer GetWidth() override { return Row.Width; }
    String GetFieldName() override { return Row.FieldName; }
    String GetTotalFlag() override { return Row.TotalFlag; }
    bool GetVisible() override { return Row.Visible; }
    bool GetFixed() override { return Row.Fixed; }
    bool GetKeepWhenHidden() override { return Row.KeepWhenHidden; }
    bool GetEditable() override { return Row.Editable; }
};

class TFakeColumnDefs : public TInterfacedObjectT<IQYXXColumnDefs> {
public:
    std::vector<IntfPtr<TFakeColumnDef>> Items;
    Integer RaiseAt = -1;  // GetItem of this index raises
    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void GetItem(Integer Index, IntfPtr<IQYXXColumnDef>& Def) override;
};

// The filters set, each nil until a setter gives a text.
class TFakeQYXXCondition : public TInterfacedObjectT<IZDGXHLQYXXCondition> {
public:
    std::optional<String> ZGSWJGMC, SSGSMC, SBZT;
    // "ZGSWJGMC=x;SSGSMC=y;" of the set filters, in that order.
    String Describe() const;

    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    String GetZGSWJGMC() override { return ZGSWJGMC.value_or(""); }
    void SetZGSWJGMC(const char* V) override { Set(ZGSWJGMC, V); }
    String GetSSGSMC() override { return SSGSMC.value_or(""); }
    void SetSSGSMC(const char* V) override { Set(SSGSMC, V); }
    String GetSBZT() override { return SBZT.value_or(""); }
    void SetSBZT(const char* V) override { Set(SBZT, V); }

private:
    static void Set(std::optional<String>& F, const char* V) {
        if (V)
            F = String(V);
        else
            F.reset();
    }
};

// Calls, as recorded: "NewItem", "NewItems", "Download <id> <r1> <r2>",
// "Chosen <company name|nil>", "LoadObjects <filters|nil|empty> <progress|noprogress>",
// "SaveObjects <save type> <ids>", "UpdateObjects <ids>", "ExportObjects", "PrintObjects",
// "GetColumnDefs", "GetLastResult", "ExistsTaxpayerId <id>", "ExistsName <name>",
// "NewCondition", "GetTaxAuthorityNames". Ids are the items' NSRSBH joined by ",".
class TRecordingQYXXMgr : public TInterfacedObjectT<IZDGXHLQYXXMgr>, public TCallLog {
public:
    TRecordingQYXXMgr();

    std::vector<IntfPtr<TRegisterCompany>> Companies;
    TRegisterCompany* Add(const String& Id, const String& Name, const String& Authority = "", bool HGT = false);

    // Results by operation name ("SaveObjects", "Download", ...); missing: 0.
    std::map<String, Integer> Results;
    // What GetLastResult gives; nil by default.
    IntfPtr<IResultInfo> LastResult;
    // Sets LastResult to a result of Kind with Text.
    void SetLastResult(Integer Kind, const String& Text);

    // Download: the registrations of an id. More than one: the handler is asked, and a
    // choice (or a single registration) becomes a company; no choice gives -1.
    std::map<String, std::vector<IntfPtr<TFakeRegisterInfo>>> Registrations;
    bool NilCandidates = false;  // the handler gets a nil list
    std::vector<IntfPtr<IQYXXRegisterInfo>> Choices;

    // Nil: GetColumnDefs gives nil.
    IntfPtr<TFakeColumnDefs> Columns;
    void SetColumns(const std::vector<TColumnRow>& Rows);

    std::vector<String> AuthorityNames;
    // The conditions handed out, in order.
    std::vector<IntfPtr<TFakeQYXXCondition>> Conditions;
    // The export and print infos the calls got.
    std::vector<IntfPtr<IExportInfo>> Exports;
    std::vector<IntfPtr<IPrintInfo>> Prints;

    static String Ids(IItems* Items);
    Integer ResultOf(const String& Op) const;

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
    void GetLastResult(IntfPtr<IResultInfo>& Result) override;
    bool ExistsTaxpayerId(const String& Id) override;
    bool ExistsName(const String& Name) override;
    void NewCondition(IntfPtr<IZDGXHLQYXXCondition>& Condition) override;
    Integer GetTaxAuthorityNames(TStrings* Names) override;
    Integer UpdateObjects(IZDGXHLQYXXItems* Items, IProgress* Progress) override;
};

// Export and print parameters that keep what they were given.
class TRecordingExportInfo : public TInterfacedObjectT<IExportInfo> {
public:
    String FileName;
    Integer Mode = -1;
    IItems* Items = nullptr;  // not held: the page's list
    void SetFileName(const String& V) override { FileName = V; }
    void SetMode(Integer V) override { Mode = V; }
    void SetItems(IItems* V) override { Items = V; }
};

class TRecordingPrintInfo : public TInterfacedObjectT<IPrintInfo> {
public:
    Integer Mode = -1;
    IItems* Items = nullptr;
    void SetMode(Integer V) override { Mode = V; }
    void SetItems(IItems* V) override { Items = V; }
};

// A host procedure of the "NewPrintInfo" kind making a TRecordingPrintInfo.
void NewRecordingPrintInfoProc(void** Obj);

// The host's online help: records the notices, shows nothing.
class TFakeOnlineHelpMgr : public TInterfacedObjectT<IOnlineHelpMgr>, public TCallLog {
public:
    void ShowBusinessGuide(const String& FuncCode, String&) override { Record("ShowBusinessGuide " + FuncCode); }
    void ShowFAQ(const String& FuncCode, String&) override { Record("ShowFAQ " + FuncCode); }
    void NotifyFormShow(const String& FuncCode, String&) override { Record("NotifyFormShow " + FuncCode); }
    void NotifyFormClose(String&) override { Record("NotifyFormClose"); }
};

// The Stock Connect authority: DefaultCode and the names of codes (unknown: empty).
class TFakeFJXXCodeDict : public TInterfacedObjectT<IZDGXHLFJXXCodeDict>, public TCallLog {
public:
    String DefaultCode = "13100000000";
    std::map<String, String> Names{{"13100000000", "国家税务总局上海市税务局第一稽查局"}};
    bool Raises = false;  // both calls raise Exception("字典不可用")
    void GetDefaultAuthorityCode(String& Code) override;
    void GetAuthorityName(const String& Code, String& Name) override;
};

// The code dictionary with the certificate types and the Stock Connect authority.
class TRegisterCodeDict : public TFakeCodeDict {
public:
    IntfPtr<TFakeFJXXCodeDict> FJXX;  // nil: the dictionary gives none
    TRegisterCodeDict() : FJXX(New<TFakeFJXXCodeDict>()) {}
    void GetZDGXHLFJXXCodeDict(IntfPtr<IZDGXHLFJXXCodeDict>& Dict) override { Dict = FJXX; }
};

}  // namespace fakes
