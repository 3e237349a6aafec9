// The listed-company register: its manager, companies, lists, conditions, column
// definitions and the registrations offered while a company is downloaded.
#pragma once

#include "DateTime.h"
#include "System.h"
#include "f_CommonIntf.h"

class TStrings;
struct IProgress;

// One registration of a taxpayer id, read only. RegisterDate MinDateTime or 0: none.
struct IQYXXRegisterInfo : IInterface {
    TALVENOR_INTERFACE(IQYXXRegisterInfo, IInterface, "{590D6ECF-B98F-4C63-87ED-226C207717FF}")
    virtual String GetCompanyName() = 0;
    virtual String GetLegalRepName() = 0;
    virtual String GetAddress() = 0;
    virtual String GetPhone() = 0;
    virtual String GetRegisterType() = 0;
    virtual String GetTaxAuthorityName() = 0;
    virtual String GetTaxOfficeName() = 0;
    virtual String GetLevySubjectType() = 0;
    virtual TDateTime GetRegisterDate() = 0;
};

struct IQYXXRegisterInfos : IInterface {
    TALVENOR_INTERFACE(IQYXXRegisterInfos, IInterface, "{A2944F7F-72B3-4B7A-87D6-4765F41D8845}")
    virtual Integer GetCount() = 0;
    virtual void GetItem(Integer Index, IntfPtr<IQYXXRegisterInfo>& Info) = 0;
};

// Called by Download with the candidates when several registrations share the id;
// Chosen nil: none chosen.
using TSelectRegisterQYXXEvent = TEvent<IQYXXRegisterInfos*, IntfPtr<IQYXXRegisterInfo>&>;

// One grid column as the register manager defines it, read only.
struct IQYXXColumnDef : IInterface {
    TALVENOR_INTERFACE(IQYXXColumnDef, IInterface, "{094C7762-4E77-43D3-9494-445AE2382BF6}")
    virtual String GetCaption() = 0;
    virtual Integer GetDataType() = 0;
    virtual Integer GetWidth() = 0;  // pixels
    virtual String GetFieldName() = 0;
    virtual String GetTotalFlag() = 0;
    virtual bool GetVisible() = 0;
    virtual bool GetFixed() = 0;
    virtual bool GetKeepWhenHidden() = 0;
    virtual bool GetEditable() = 0;
};

struct IQYXXColumnDefs : IInterface {
    TALVENOR_INTERFACE(IQYXXColumnDefs, IInterface, "{997A6BE0-1BFD-4FE4-A6E5-234E8F336192}")
    virtual Integer GetCount() = 0;
    virtual void GetItem(Integer Index, IntfPtr<IQYXXColumnDef>& Def) = 0;
};

// A listed company.
struct IZDGXHLQYXXItem : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLQYXXItem, IBusinessObject, "{B05856D6-DCA1-40F7-B38B-80CCD202758D}")
    virtual String GetNSRSBH() = 0;    // taxpayer id
    virtual String GetNSRMC() = 0;     // name
    virtual String GetZGSWJGMC() = 0;  // tax authority's name
    virtual bool GetSFHGT() = 0;       // Stock Connect company
    virtual void SetContextId(Integer Id) = 0;
    virtual void SetNSRSBH(const String& Value) = 0;
    virtual void SetNSRMC(const String& Value) = 0;
    virtual void SetSFHGT(bool Value) = 0;
};

struct IZDGXHLQYXXItems : IItems {
    TALVENOR_INTERFACE(IZDGXHLQYXXItems, IItems, "{51F9C996-033B-4B58-A802-978E484671AE}")
};

// Filters of the register and the monthly summary; nil removes a filter.
struct IZDGXHLQYXXCondition : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLQYXXCondition, IBusinessObject, "{C0724C90-8028-4EF4-AE31-C68A355B0BC9}")
    virtual String GetZGSWJGMC() = 0;
    virtual void SetZGSWJGMC(const char* Value) = 0;
    virtual String GetSSGSMC() = 0;
    virtual void SetSSGSMC(const char* Value) = 0;
    virtual String GetSBZT() = 0;
    virtual void SetSBZT(const char* Value) = 0;
};

struct IZDGXHLQYXXMgr : IInterface {
    TALVENOR_INTERFACE(IZDGXHLQYXXMgr, IInterface, "{1452DABD-7D83-4B4F-BA9B-F64B8CCA73AD}")
    virtual void NewItem(IntfPtr<IZDGXHLQYXXItem>& Item) = 0;
    virtual void NewItems(IntfPtr<IZDGXHLQYXXItems>& Items) = 0;
    // Fetches the id's registration and stores the company. 0 = done.
    virtual Integer Download(const String& TaxpayerId, Integer Reserved1, Integer Reserved2,
                             TSelectRegisterQYXXEvent OnSelect) = 0;
    // Condition nil: all. -1 = failure.
    virtual Integer LoadObjects(IntfPtr<IZDGXHLQYXXItems>& Items, IZDGXHLQYXXCondition* Condition,
                                IProgress* Progress) = 0;
    // INSERT: 0 = done; DELETE: -1 = failure.
    virtual Integer SaveObjects(IZDGXHLQYXXItems* Items, const String& SaveType, IProgress* Progress) = 0;
    virtual Integer ExportObjects(IExportInfo* Info, IProgress* Progress) = 0;  // 0 = done
    virtual Integer PrintObjects(IPrintInfo* Info, IProgress* Progress) = 0;    // 0 = done
    virtual void GetColumnDefs(IntfPtr<IQYXXColumnDefs>& Defs) = 0;
    virtual void GetLastResult(IntfPtr<IResultInfo>& Result) = 0;
    virtual bool ExistsTaxpayerId(const String& Id) = 0;
    virtual bool ExistsName(const String& Name) = 0;
    virtual void NewCondition(IntfPtr<IZDGXHLQYXXCondition>& Condition) = 0;
    virtual Integer GetTaxAuthorityNames(TStrings* Names) = 0;  // 0 = done
    // Fetches the companies' registration data again. -1 = failure.
    virtual Integer UpdateObjects(IZDGXHLQYXXItems* Items, IProgress* Progress) = 0;
};

// Logs "[ZDGXHLQYXXMgr]" + the failure and gives nil when it cannot be had.
IntfPtr<IZDGXHLQYXXMgr> ZDGXHLQYXXMgr();

namespace f_ZDGXHLQYXXIntf {
void Finalize();
}
