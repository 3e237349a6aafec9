/*
 * Gives access to the declaration manager; the log tag is also used in f_ZDGXHLTaxMgrIntf.cpp, so
 * the failure text tells them apart.
 */
#include "f_ZDGXHLDeclareIntf.h"

#include "f_ServiceIntf.h"

namespace {
constinit IInterface* Cache = nullptr;
}

IntfPtr<IZDGXHLDeclareInfoMgr> ZDGXHLDeclareInfoMgr() { return AccessServiceLogged<IZDGXHLDeclareInfoMgr>(Cache, "创建中登股息红利申报信息管理接口失败！", "[DataTransManager]"); }

namespace f_ZDGXHLDeclareIntf {
void Finalize() { Cache = nullptr; }
}  // namespace f_ZDGXHLDeclareIntf
