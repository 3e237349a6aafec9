/*
 * Fetches the host's code dictionary through the shared accessor and asks it for a sub-dictionary
 * on each call; only the main dictionary is cached.
 */
#include "f_CodeDictIntf.h"

#include "f_ServiceIntf.h"

namespace {
constinit IInterface* CodeDictCache = nullptr;
}

IntfPtr<ICodeDict> CodeDict() { return AccessService<ICodeDict>(CodeDictCache, "创建编码字典访问接口失败！"); }

IntfPtr<ICertTypeDict> CertTypeDict() {
    IntfPtr<ICertTypeDict> Dict;
    if (IntfPtr<ICodeDict> CD = CodeDict()) CD->GetCertTypeDict(Dict);
    return Dict;
}

IntfPtr<IZDGXHLFJXXCodeDict> ZDGXHLFJXXCodeDict() {
    IntfPtr<IZDGXHLFJXXCodeDict> Dict;
    if (IntfPtr<ICodeDict> CD = CodeDict()) CD->GetZDGXHLFJXXCodeDict(Dict);
    return Dict;
}

namespace f_CodeDictIntf {
// The cache is uncounted, so there is nothing to release.
void Finalize() { CodeDictCache = nullptr; }
}  // namespace f_CodeDictIntf
