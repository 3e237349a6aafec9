/*
 * Gives access to the monthly summary's manager, through a cache slot separate from the company
 * register's.
 */
#include "f_ZDGXHLTaxHZMgrIntf.h"

#include "f_ServiceIntf.h"

namespace {
constinit IInterface* Cache = nullptr;
}

IntfPtr<IZDGXHLTaxHZMgr> ZDGXHLTaxHZMgr() { return AccessServiceLogged<IZDGXHLTaxHZMgr>(Cache, "创建工具箱系统管理接口失败！", "[ZDGXHLTaxHZMgr]"); }

namespace f_ZDGXHLTaxHZMgrIntf {
void Finalize() { Cache = nullptr; }
}  // namespace f_ZDGXHLTaxHZMgrIntf
