// Declarations per tax authority and their manager.
#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "System.h"
#include "f_CommonIntf.h"

struct IProgress;

// A declaration per tax authority, read only. GetSendState: 0 or 1 not sent or
// failed, 2 and above sent.
struct IZDGXHLDeclareInfo : IInterface {
    TALVENOR_INTERFACE(IZDGXHLDeclareInfo, IInterface, "{A40E1B85-E599-4DFB-AD3A-C60EC0902E8E}")
    virtual String GetZGSWJGMC() = 0;
    virtual bool GetSFHGT() = 0;
    virtual String GetDeclareNo() = 0;
    virtual Integer GetCompanyCount() = 0;
    virtual String GetPeriod() = 0;
    virtual Currency GetIncomeTotal() = 0;
    virtual Currency GetTaxPayable() = 0;
    virtual Currency GetTaxPaid() = 0;
    virtual TDateTime GetLastSendTime() = 0;
    virtual Integer GetDeclareState() = 0;
    virtual String GetDeclareFeedback() = 0;
    virtual Integer GetDeductState() = 0;
    virtual String GetDeductFeedback() = 0;
    virtual Integer GetVoidState() = 0;
    virtual String GetStateText() = 0;
    virtual void GetLastResult(IntfPtr<IResultInfo>& Result) = 0;
    virtual Integer GetSendState() = 0;
    virtual bool NeedsDeclare() = 0;
    virtual bool NeedsFeedback() = 0;
    virtual bool CanAmend() = 0;
    virtual bool CanVoid() = 0;
};

// Answered by the declarations whose row actions (details, void) the feedback page
// offers: a declaration without it gets no action area.
struct IZDGXHLDeclareAction : IInterface {
    TALVENOR_INTERFACE(IZDGXHLDeclareAction, IInterface, "{9775DAB0-88BD-448A-80E1-D291FE54DBD9}")
};

struct IZDGXHLDeclareInfos : IItems {
    TALVENOR_INTERFACE(IZDGXHLDeclareInfos, IItems, "{7C0A1D68-21E2-45A9-B2FF-F72D53897A98}")
    using IItems::Add;
    virtual void Add(IZDGXHLDeclareInfo* Info) = 0;
};

struct IZDGXHLDeclareInfoMgr : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLDeclareInfoMgr, IBusinessObject, "{C80ED850-A574-4EE2-B84B-EEB2459A828C}")
    virtual void GetLastResult(IntfPtr<IResultInfo>& Result) = 0;
    virtual void NewDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos) = 0;
    // 0 = loaded.
    virtual Integer LoadDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos, const String& Period,
                                     IProgress* Progress) = 0;
    // -1 = failure; otherwise each info's send state tells.
    virtual Integer Declare(IZDGXHLDeclareInfos* Infos, IProgress* Progress) = 0;
    virtual Integer Feedback(IZDGXHLDeclareInfos* Infos, IProgress* Progress) = 0;  // -1 = failure
    virtual Integer Amend(IZDGXHLDeclareInfos* Infos, IProgress* Progress) = 0;     // 0 done, -1 failure
    virtual Integer Void(IZDGXHLDeclareInfos* Infos, IProgress* Progress) = 0;      // 0 = sent
    // Info nil when there is none.
    virtual void FindDeclareInfo(const String& Key, IntfPtr<IZDGXHLDeclareInfo>& Info) = 0;
};

// Logs "[DataTransManager]" + the failure and gives nil when it cannot be had.
IntfPtr<IZDGXHLDeclareInfoMgr> ZDGXHLDeclareInfoMgr();

namespace f_ZDGXHLDeclareIntf {
void Finalize();
}
