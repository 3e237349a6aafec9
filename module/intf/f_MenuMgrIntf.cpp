/*
 * Hands out the host's menu manager, with one raw pointer as its cache that Finalize clears
 * without a release.
 */
#include "f_MenuMgrIntf.h"

#include "f_ServiceIntf.h"

namespace {
constinit IInterface* Cache = nullptr;
}

IntfPtr<IMenuManager> MenuManager() { return AccessServiceLogged<IMenuManager>(Cache, "创建代理版管理接口失败！", "[MenuManager]"); }

namespace f_MenuMgrIntf {
void Finalize() { Cache = nullptr; }
}  // namespace f_MenuMgrIntf
