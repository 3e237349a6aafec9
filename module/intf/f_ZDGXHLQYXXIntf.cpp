/*
 * Gives access to the company register's manager; f_ZDGXHLTaxHZMgrIntf.cpp logs the same failure
 * text, so the tag tells them apart.
 */
#include "f_ZDGXHLQYXXIntf.h"

#include "f_ServiceIntf.h"

namespace {
constinit IInterface* Cache = nullptr;
}

IntfPtr<IZDGXHLQYXXMgr> ZDGXHLQYXXMgr() { return AccessServiceLogged<IZDGXHLQYXXMgr>(Cache, "创建工具箱系统管理接口失败！", "[ZDGXHLQYXXMgr]"); }

namespace f_ZDGXHLQYXXIntf {
void Finalize() { Cache = nullptr; }
}  // namespace f_ZDGXHLQYXXIntf
