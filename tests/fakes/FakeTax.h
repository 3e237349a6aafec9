// Recording fakes of the report rows, the shareholder lines, the listed-company
// register (companies, their list and the manager's load) and the certificate-type
// dictionary, for the screens' tests. Rows and lines keep their fields, record every
// setter with its value in order ("SetSRE 100.0000", "SetRemark x") and can raise from
// a named setter (a failing host).
#pragma once

#include <vector>

#include "FakeScreenServices.h"
#include "f_CodeDictIntf.h"
#include "f_ZDGXHLQYXXIntf.h"
#include "f_ZDGXHLTaxMgrIntf.h"

namespace fakes {

// Fields as texts through GetTextByName, kept in a map.
class TFakeQYXXItem : public TInterfacedObjectT<IZDGXHLQYXXItem> {
public:
    TFakeQYXXItem() = default;
    TFakeQYXXItem(String Id, String Name, String Authority = "", bool HGT = false)
        : NSRSBH(std::move(Id)), NSRMC(std::move(Name)), ZGSWJGMC(std::move(Authority)), SFHGT(HGT) {}
    String NSRSBH, NSRMC, ZGSWJGMC;
    bool SFHGT = false;
    Integer ContextId = 0;

    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    String GetNSRSBH() override { return NSRSBH; }
    String GetNSRMC() override { return NSRMC; }
    String GetZGSWJGMC() override { return ZGSWJGMC; }
    bool GetSFHGT() override { return SFHGT; }
    void SetContextId(Integer Id) override { ContextId = Id; }
    void SetNSRSBH(const String& V) override { NSRSBH = V; }
    void SetNSRMC(const String& V) override { NSRMC = V; }
    void SetSFHGT(bool V) override { SFHGT = V; }
};

// A list that may hold nil entries, as a careless manager's list might.
class TFakeQYXXItems : public TInterfacedObjectT<IZDGXHLQYXXItems> {
public:
    std::vector<IntfPtr<IInterface>> Items;
    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void Clear() override { Items.clear(); }
    void Add(IInterface* Item) override { Items.emplace_back(Item); }
    void GetItem(Integer Index, IntfPtr<IInterface>& Item) override;
};

// The register manager: NewItems and LoadObjects (the whole register, nil entries
// included, whatever the condition) answer; the other operations record and fail.
class TFakeQYXXMgr : public TInterfacedObjectT<IZDGXHLQYXXMgr>, public TCallLog {
public:
    std::vector<IntfPtr<TFakeQYXXItem>> Companies;  // a nil entry stays nil in the list
    Integer LoadResult = 0;
    // Adds a company and returns it.
    TFakeQYXXItem* Add(const String& Id, const String& Name, const String& Authority = "", bool HGT = false);

    void NewItem(IntfPtr<IZDGXHLQYXXItem>& Item) override;
    void NewItems(IntfPtr<IZDGXHLQYXXItems>& Items) override;
    Integer Download(const String& TaxpayerId, Integer, Integer, TSelectRegisterQYXXEvent) override;
    Integer LoadObjects(IntfPtr<IZDGXHLQYXXItems>& Items, IZDGXHLQYXXCondition* Condition,
                        IProgress* Progress) override;
    Integer SaveObjects(IZDGXHLQYXXItems*, const String& SaveType, IProgress*) override;
    Integer ExportObjects(IExportInfo*, IProgress*) override;
    Integer PrintObjects(IPrintInfo*, IProgress*) override;
    void GetColumnDefs(IntfPtr<IQYXXColumnDefs>& Defs) override { Defs = nullptr; }
    void GetLastResult(IntfPtr<IResultInfo>& Result) override;
    bool ExistsTaxpayerId(const String&) override { return false; }
    bool ExistsName(const String&) override { return false; }
    void NewCondition(IntfPtr<IZDGXHLQYXXCondition>& Condition) override { Condition = nullptr; }
    Integer GetTaxAuthorityNames(TStrings*) override { return 0; }
    Integer UpdateObjects(IZDGXHLQYXXItems*, IProgress*) override { return -1; }
};

// What rows and lines share: the setter record and the scripted failure.
struct TFieldLog : TCallLog {
    String RaiseOn;  // a setter's name ("SetYNSE"): it raises Exception(RaiseMessage)
    String RaiseMessage = "写入失败";
    // The setters in order, with their values.
    std::vector<String> Setters() const;
    void Set(const String& Name, const String& Value);
    // A setter: recorded, raising when scripted to (the field then keeps its value).
    void Store(const char* Name, String& Field, const String& V);
    void Store(const char* Name, Currency& Field, Currency V);
};

class TFakeTaxSummaryItem : public TInterfacedObjectT<IZDGXHLTaxSummaryItem>, public TFieldLog {
public:
    IntfPtr<IZDGXHLQYXXItem> Company;
    Currency SRE, MSSD, ZYKCJZE, YNSSDE, SL = Currency(20), YNSE, KCJJCXMHJ, SJYNSE;
    String Remark, DeclareID, DeclareInfoKey, Period = "201601";
    bool HasDetails = false;

    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    IntfPtr<IZDGXHLQYXXItem> GetCompany() override { return Company; }
    void SetCompany(IZDGXHLQYXXItem* Value) override;
    Currency GetSRE() override { return SRE; }
    void SetSRE(Currency V) override { Store("SetSRE", SRE, V); }
    Currency GetMSSD() override { return MSSD; }
    void SetMSSD(Currency V) override { Store("SetMSSD", MSSD, V); }
    Currency GetZYKCJZE() override { return ZYKCJZE; }
    void SetZYKCJZE(Currency V) override { Store("SetZYKCJZE", ZYKCJZE, V); }
    Currency GetYNSSDE() override { return YNSSDE; }
    void SetYNSSDE(Currency V) override { Store("SetYNSSDE", YNSSDE, V); }
    Currency GetSL() override { return SL; }
    void SetSL(Currency V) override { Store("SetSL", SL, V); }
    Currency GetYNSE() override { return YNSE; }
    void SetYNSE(Currency V) override { Store("SetYNSE", YNSE, V); }
    String GetRemark() override { return Remark; }
    void SetRemark(const String& V) override { Store("SetRemark", Remark, V); }
    String GetDeclareID() override { return DeclareID; }
    String GetDeclareInfoKey() override { return DeclareInfoKey; }
    String GetPeriod() override { return Period; }
    bool GetHasDetails() override { return HasDetails; }
    void SetKCJJCXMHJ(Currency V) override { Store("SetKCJJCXMHJ", KCJJCXMHJ, V); }
    void SetSJYNSE(Currency V) override { Store("SetSJYNSE", SJYNSE, V); }
};

class TFakeTaxDetailItem : public TInterfacedObjectT<IZDGXHLTaxDetailItem>, public TFieldLog {
public:
    String XM, ZZLX, ZZHM, Period = "201601", Remark, DeclareID;
    Currency SRE, MSSD, ZYKCJZE, SL = Currency(20), KCJJCXMHJ, YNSSDE, YNSE, SJYNSE;
    TDateTime PeriodStart = 0, PeriodEnd = 0;

    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    String GetXM() override { return XM; }
    void SetXM(const String& V) override { Store("SetXM", XM, V); }
    String GetZZLX() override { return ZZLX; }
    void SetZZLX(const String& V) override { Store("SetZZLX", ZZLX, V); }
    String GetZZHM() override { return ZZHM; }
    void SetZZHM(const String& V) override { Store("SetZZHM", ZZHM, V); }
    String GetPeriod() override { return Period; }
    void SetPeriod(const String& V) override { Store("SetPeriod", Period, V); }
    Currency GetSRE() override { return SRE; }
    void SetSRE(Currency V) override { Store("SetSRE", SRE, V); }
    Currency GetMSSD() override { return MSSD; }
    void SetMSSD(Currency V) override { Store("SetMSSD", MSSD, V); }
    Currency GetZYKCJZE() override { return ZYKCJZE; }
    void SetZYKCJZE(Currency V) override { Store("SetZYKCJZE", ZYKCJZE, V); }
    String GetRemark() override { return Remark; }
    void SetRemark(const String& V) override { Store("SetRemark", Remark, V); }
    Currency GetSL() override { return SL; }
    void SetDeclareID(const String& V) override { Store("SetDeclareID", DeclareID, V); }
    void SetPeriodStart(TDateTime V) override;
    void SetPeriodEnd(TDateTime V) override;
    void SetKCJJCXMHJ(Currency V) override { Store("SetKCJJCXMHJ", KCJJCXMHJ, V); }
    void SetYNSSDE(Currency V) override { Store("SetYNSSDE", YNSSDE, V); }
    void SetYNSE(Currency V) override { Store("SetYNSE", YNSE, V); }
    void SetSJYNSE(Currency V) override { Store("SetSJYNSE", SJYNSE, V); }
};

// Certificate types as (code, name) pairs; exact lookups, unknown: empty.
class TFakeCertTypeDict : public TInterfacedObjectT<ICertTypeDict>, public TCallLog {
public:
    TFakeCertTypeDict();  // 居民身份证 (201), 军官证 (202), 外国护照 (208), 其他 (299)
    std::vector<std::pair<String, String>> Types;
    String ResidentCode = "201", Other1 = "202", Other2 = "208";

    String CodeOfName(const char* Name) override;
    String NameOfCode(const char* Code) override;
    String NameList() override;
    String ResidentIdCardCode() override { return ResidentCode; }
    String OtherCheckedCode1() override { return Other1; }
    String OtherCheckedCode2() override { return Other2; }
};

class TFakeCodeDict : public TInterfacedObjectT<ICodeDict> {
public:
    IntfPtr<TFakeCertTypeDict> CertTypes;  // nil: the dictionary gives none
    TFakeCodeDict() : CertTypes(New<TFakeCertTypeDict>()) {}
    void GetCertTypeDict(IntfPtr<ICertTypeDict>& Dict) override { Dict = CertTypes; }
    void GetZDGXHLFJXXCodeDict(IntfPtr<IZDGXHLFJXXCodeDict>& Dict) override { Dict = nullptr; }
};

}  // namespace fakes
