// The host's global access service: the non-UI sub-services (base functions, context,
// application settings, feedback settings and state, the current period) over the
// store's settings table, plus the user-interface and form-host services that the
// host's windows plug in once they exist.
#pragma once

#include "Store.h"
#include "f_UIIntf.h"

// Settings kept in the store. The current period is the --period value when one was
// given, else the stored one, else the month before today's (host clock).
class THostSettings : public TInterfacedObjectT<IContextService, IAppSettings, IFeedbackSettings, IFeedbackState,
                                                IPeriodInfo> {
public:
    THostSettings(TStorePtr Store, String AppPath);

    Integer GetContextId() override;
    void GetAppPath(String& Path) override;
    bool UseNgStyle() override;
    Integer GetFeedbackWaitSeconds() override;
    void SetLastRequestTime(TDateTime Time) override;
    void GetCurrentPeriod(String& Period) override;

    // Raises EConvertError for a text that is not a period "YYYYMM".
    void SetCurrentPeriod(const String& Period);
    TDateTime GetLastRequestTime();
    void SetFeedbackWaitSeconds(Integer Seconds);
    // The simulated tax authority answers no call while offline.
    bool AuthorityOffline();
    void SetAuthorityOffline(bool Offline);
    TStore& Store() { return *FStore; }

private:
    TStorePtr FStore;
    String FAppPath;
};

// Where the user-interface service lives once plugged in: shared with the services
// that tell the user something, without their holding the global access service.
struct TUISlot {
    IntfPtr<IUIService> UI;
};

class TGlobalAccess : public TInterfacedObjectT<IGlobalAccess> {
public:
    TGlobalAccess(IntfPtr<IBaseFuncs> BaseFuncs, IntfPtr<THostSettings> Settings,
                  std::shared_ptr<TUISlot> Slot = nullptr);

    void GetUIService(IntfPtr<IUIService>& Service) override;
    void GetBaseFuncs(IntfPtr<IBaseFuncs>& Service) override;
    void GetFormHostService(IntfPtr<IFormHostService>& Service) override;
    void GetContextService(IntfPtr<IContextService>& Service) override;
    void GetAppSettings(IntfPtr<IAppSettings>& Service) override;
    void GetFeedbackSettings(IntfPtr<IFeedbackSettings>& Service) override;
    void GetFeedbackState(IntfPtr<IFeedbackState>& Service) override;
    void GetPeriodInfo(IntfPtr<IPeriodInfo>& Service) override;

    // Plugged in by the host's windows; nil until then.
    void SetUIService(IntfPtr<IUIService> Service) { FSlot->UI = std::move(Service); }
    void SetFormHostService(IntfPtr<IFormHostService> Service) { FFormHost = std::move(Service); }

    THostSettings& Settings() { return *FSettings; }
    IntfPtr<IUIService> UI() const { return FSlot->UI; }
    std::shared_ptr<TUISlot> UISlot() const { return FSlot; }

private:
    IntfPtr<IBaseFuncs> FBaseFuncs;
    IntfPtr<THostSettings> FSettings;
    std::shared_ptr<TUISlot> FSlot;
    IntfPtr<IFormHostService> FFormHost;
};
