// The monthly summary: rows per listed company, declarations and their manager. A
// summary row's rate is a fraction (0.2 means 20 %).
#pragma once

#include "Currency.h"
#include "System.h"
#include "f_CommonIntf.h"
#include "f_ZDGXHLQYXXIntf.h"

struct IProgress;

// A summary row, read only. SFHGT and SFMXSB: 1 = yes.
struct IZDGXHLTaxHZItem : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLTaxHZItem, IBusinessObject, "{6EFA5459-5435-4B3A-B3FA-EAAAE048BD12}")
    virtual String GetSSGSNSRSBH() = 0;
    virtual String GetSSGSMC() = 0;
    // Empty when the company is not in the register.
    virtual String GetRegisterKey() = 0;
    virtual String GetZGSWJGMC() = 0;
    virtual Integer GetSFHGT() = 0;
    virtual Integer GetSFMXSB() = 0;
    virtual Currency GetSRE() = 0;
    virtual Currency GetMSSD() = 0;
    virtual Currency GetZYKCJZE() = 0;
    virtual Currency GetYNSSDE() = 0;
    virtual Currency GetSL() = 0;
    virtual Currency GetYNSE() = 0;
    virtual Currency GetYINGKJSE() = 0;
};

struct IZDGXHLTaxHZItems : IItems {
    TALVENOR_INTERFACE(IZDGXHLTaxHZItems, IItems, "{7B712FDE-7C4B-4E59-A6D5-D1BDCA6C0009}")
};

// The tax authority of a summary declaration; the module reads only its name.
struct IZDGXHLTaxAuthority : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLTaxAuthority, IBusinessObject, "{09DE4661-4144-4662-AEBB-5603866BEDBB}")
    virtual String GetName() = 0;
};

// State 0 or 1: failed or not declared; 2: in process; any other: declared.
struct IZDGXHLHZDeclareInfo : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLHZDeclareInfo, IBusinessObject, "{9DF63058-8DAE-43AA-9C15-260B1457EAB3}")
    virtual String GetDeclareNo() = 0;
    virtual Integer GetState() = 0;
    virtual String GetFeedbackText() = 0;
    virtual String GetStateText() = 0;
    // Authority nil when that authority does not exist.
    virtual void GetTaxAuthority(IntfPtr<IZDGXHLTaxAuthority>& Authority) = 0;
    virtual bool NeedsDeclare() = 0;
    virtual bool NeedsFeedback() = 0;
};

struct IZDGXHLHZDeclareInfos : IItems {
    TALVENOR_INTERFACE(IZDGXHLHZDeclareInfos, IItems, "{CCC95105-B0A8-40EF-8804-A7B2AA144B55}")
    using IItems::Add;
    virtual void Add(IZDGXHLHZDeclareInfo* Info) = 0;
};

struct IZDGXHLTaxHZMgr : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLTaxHZMgr, IBusinessObject, "{10E34BFF-9B7C-47D4-9EB8-F86F0A77A14D}")
    virtual void NewDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos) = 0;
    virtual bool LoadDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IZDGXHLQYXXCondition* Condition) = 0;
    virtual bool LoadItems(IntfPtr<IZDGXHLTaxHZItems>& Items, IZDGXHLQYXXCondition* Condition,
                           IProgress* Progress) = 0;
    virtual bool Download(IntfPtr<IZDGXHLTaxHZItems>& Items, IProgress* Progress) = 0;
    virtual bool Declare(IZDGXHLHZDeclareInfos* Infos) = 0;
    virtual bool Feedback(IZDGXHLHZDeclareInfos* Infos, IProgress* Progress) = 0;
    // 0 = done.
    virtual Integer Export(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, const String& FileName,
                           IProgress* Progress) = 0;
    virtual void GetLastResult(IntfPtr<IResultInfo>& Result) = 0;
    virtual Integer Print(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, IProgress* Progress) = 0;
    // Info nil when the item's authority has no declaration.
    virtual void FindDeclareInfo(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItem* Item,
                                 IntfPtr<IZDGXHLHZDeclareInfo>& Info) = 0;
    virtual bool CreateDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IProgress* Progress) = 0;
};

// Logs "[ZDGXHLTaxHZMgr]" + the failure and gives nil when it cannot be had.
IntfPtr<IZDGXHLTaxHZMgr> ZDGXHLTaxHZMgr();

namespace f_ZDGXHLTaxHZMgrIntf {
void Finalize();
}
