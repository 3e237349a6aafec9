/*
 * Fetches the host's global access object and, through it, the sub-services. Just the global
 * object has a cache slot here; a sub-service is asked for again on each call, so a caller that
 * needs one repeatedly can keep the returned pointer.
 */
#include "f_UIIntf.h"

#include "f_BaseFuncIntf.h"
#include "f_ServiceIntf.h"

namespace {
constinit IInterface* GlobalAccessCache = nullptr;

// The member pointer picks the sub-service and fixes T, so a new accessor needs no more than its
// getter's name.
template <class T>
IntfPtr<T> SubService(void (IGlobalAccess::*Getter)(IntfPtr<T>&)) {
    IntfPtr<T> Service;
    if (IntfPtr<IGlobalAccess> GA = GlobalAccess()) (GA.get()->*Getter)(Service);
    return Service;
}
}  // namespace

IntfPtr<IGlobalAccess> GlobalAccess() {
    return AccessService<IGlobalAccess>(GlobalAccessCache, "创建全局访问接口失败！");
}

IntfPtr<IUIService> UIService() { return SubService(&IGlobalAccess::GetUIService); }
IntfPtr<IBaseFuncs> BaseFuncs() { return SubService(&IGlobalAccess::GetBaseFuncs); }
IntfPtr<IFormHostService> FormHostService() { return SubService(&IGlobalAccess::GetFormHostService); }

IntfPtr<IContextService> ContextService() {
    try {
        // SubService calls GlobalAccess and then the getter, so this one try covers a raise from
        // either.
        return SubService(&IGlobalAccess::GetContextService);
    } catch (...) {
        return nullptr;
    }
}

IntfPtr<IAppSettings> AppSettings() { return SubService(&IGlobalAccess::GetAppSettings); }
IntfPtr<IFeedbackSettings> FeedbackSettings() { return SubService(&IGlobalAccess::GetFeedbackSettings); }
IntfPtr<IFeedbackState> FeedbackState() { return SubService(&IGlobalAccess::GetFeedbackState); }
IntfPtr<IPeriodInfo> PeriodInfo() { return SubService(&IGlobalAccess::GetPeriodInfo); }

namespace f_UIIntf {
void Finalize() { GlobalAccessCache = nullptr; }
}  // namespace f_UIIntf
