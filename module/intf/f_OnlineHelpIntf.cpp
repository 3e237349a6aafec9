/*
 * Reaches the host's online-help manager through its own cache slot; Finalize nulls the slot and
 * calls nothing on the manager.
 */
#include "f_OnlineHelpIntf.h"

#include "f_ServiceIntf.h"

namespace {
constinit IInterface* Cache = nullptr;
}

IntfPtr<IOnlineHelpMgr> OnlineHelpMgr() { return AccessServiceLogged<IOnlineHelpMgr>(Cache, "创建在线帮助管理接口失败！", "[OnlineHelpMgr]"); }

namespace f_OnlineHelpIntf {
void Finalize() { Cache = nullptr; }
}  // namespace f_OnlineHelpIntf
