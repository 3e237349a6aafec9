/*
 * Gives access to the manager of report rows and shareholder lines; after Finalize the next call
 * starts with an empty cache.
 */
#include "f_ZDGXHLTaxMgrIntf.h"

#include "f_ServiceIntf.h"

namespace {
constinit IInterface* Cache = nullptr;
}

IntfPtr<IZDGXHLTaxMgr> ZDGXHLTaxMgr() { return AccessServiceLogged<IZDGXHLTaxMgr>(Cache, "创建中登股息红利明细管理接口失败！", "[DataTransManager]"); }

namespace f_ZDGXHLTaxMgrIntf {
void Finalize() { Cache = nullptr; }
}  // namespace f_ZDGXHLTaxMgrIntf
