// The host's global access service and its sub-services.
#pragma once

#include "DateTime.h"
#include "System.h"
#include "f_BaseFuncIntf.h"

struct IReportViewer : IInterface {
    TALVENOR_INTERFACE(IReportViewer, IInterface, "{5F4C8380-92EB-4A41-A459-94DFB2A7EDE5}")
    // Buttons: captions separated by ";"; the result is the 1-based number of the
    // pressed button.
    virtual Integer ShowText(const char* Text, const String& Buttons, const String& Title) = 0;
    virtual Integer ShowFile(const String& FileName, const String& Buttons, const String& Title) = 0;
};

struct IProgress : IInterface {
    TALVENOR_INTERFACE(IProgress, IInterface, "{15F14D18-D49C-4789-96E7-27FF0A7A5046}")
    virtual void Close() = 0;
};

struct IUIService : IInterface {
    TALVENOR_INTERFACE(IUIService, IInterface, "{48E1C55B-0026-4FB0-9DCB-174156FD2DF5}")
    virtual void ShowMessage(const String& Text, const String& Detail) = 0;
    // True when the user agrees.
    virtual bool Confirm(const String& Text, const String& Detail) = 0;
    // 2 when the user declines.
    virtual Integer Ask(const String& Text, const String& Detail) = 0;
    virtual void GetReportViewer(IntfPtr<IReportViewer>& Viewer) = 0;
    virtual void GetProgress(IntfPtr<IProgress>& Progress) = 0;
};

struct IFormHostService : IInterface {
    TALVENOR_INTERFACE(IFormHostService, IInterface, "{9F2C8DAA-6BFA-4822-BB0F-2FDEC443A0AF}")
    // Opens another host function's page.
    virtual void OpenFunction(intptr_t ParentForm, const String& FuncCode, const String& Params) = 0;
};

struct IContextService : IInterface {
    TALVENOR_INTERFACE(IContextService, IInterface, "{D4EDC2DA-CDF4-41E8-BBFE-5F2168212F9D}")
    virtual Integer GetContextId() = 0;
};

struct IAppSettings : IInterface {
    TALVENOR_INTERFACE(IAppSettings, IInterface, "{91F68D47-BCF7-4E83-AB8D-6527BDD0A101}")
    virtual void GetAppPath(String& Path) = 0;
    virtual bool UseNgStyle() = 0;
};

struct IFeedbackSettings : IInterface {
    TALVENOR_INTERFACE(IFeedbackSettings, IInterface, "{851B998D-2FED-4B24-A8A7-1C504C5B545F}")
    virtual Integer GetFeedbackWaitSeconds() = 0;
};

struct IFeedbackState : IInterface {
    TALVENOR_INTERFACE(IFeedbackState, IInterface, "{516C2C72-F42A-4CDF-AE2C-1DAE15FB8FC3}")
    virtual void SetLastRequestTime(TDateTime Time) = 0;
};

struct IPeriodInfo : IInterface {
    TALVENOR_INTERFACE(IPeriodInfo, IInterface, "{34B7D8FC-5DD2-4C1C-A6E5-11CF596AED2F}")
    virtual void GetCurrentPeriod(String& Period) = 0;
};

struct IGlobalAccess : IInterface {
    TALVENOR_INTERFACE(IGlobalAccess, IInterface, "{5C139B2E-E55D-406F-918F-31B4A9740291}")
    virtual void GetUIService(IntfPtr<IUIService>& Service) = 0;
    virtual void GetBaseFuncs(IntfPtr<IBaseFuncs>& Service) = 0;
    virtual void GetFormHostService(IntfPtr<IFormHostService>& Service) = 0;
    virtual void GetContextService(IntfPtr<IContextService>& Service) = 0;
    virtual void GetAppSettings(IntfPtr<IAppSettings>& Service) = 0;
    virtual void GetFeedbackSettings(IntfPtr<IFeedbackSettings>& Service) = 0;
    virtual void GetFeedbackState(IntfPtr<IFeedbackState>& Service) = 0;
    virtual void GetPeriodInfo(IntfPtr<IPeriodInfo>& Service) = 0;
};

// The process-wide global access service; raises "创建全局访问接口失败！" when the
// factory cannot create it (and raises without the service host).
IntfPtr<IGlobalAccess> GlobalAccess();
// Sub-services through GlobalAccess (nil when it gives nil). ContextService also gives
// nil when GlobalAccess or the host's getter raises; the others let it pass.
IntfPtr<IUIService> UIService();
IntfPtr<IBaseFuncs> BaseFuncs();
IntfPtr<IFormHostService> FormHostService();
IntfPtr<IContextService> ContextService();
IntfPtr<IAppSettings> AppSettings();
IntfPtr<IFeedbackSettings> FeedbackSettings();
IntfPtr<IFeedbackState> FeedbackState();
IntfPtr<IPeriodInfo> PeriodInfo();

namespace f_UIIntf {
void Finalize();  // drops the cached service without releasing it
}
