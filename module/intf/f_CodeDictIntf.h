// The host's code dictionary: certificate types and tax authorities.
#pragma once

#include "System.h"

struct ICertTypeDict : IInterface {
    TALVENOR_INTERFACE(ICertTypeDict, IInterface, "{0B58A56C-CD6E-4B4C-94DC-8EED0DC1E95C}")
    virtual String CodeOfName(const char* Name) = 0;
    virtual String NameOfCode(const char* Code) = 0;
    // Names separated by carriage return and line feed.
    virtual String NameList() = 0;
    virtual String ResidentIdCardCode() = 0;
    virtual String OtherCheckedCode1() = 0;
    virtual String OtherCheckedCode2() = 0;
};

struct IZDGXHLFJXXCodeDict : IInterface {
    TALVENOR_INTERFACE(IZDGXHLFJXXCodeDict, IInterface, "{7CF4B481-C4AF-41CD-B279-6C0994B1BDD8}")
    virtual void GetDefaultAuthorityCode(String& Code) = 0;
    virtual void GetAuthorityName(const String& Code, String& Name) = 0;
};

struct ICodeDict : IInterface {
    TALVENOR_INTERFACE(ICodeDict, IInterface, "{5E66734C-D7F6-412E-BB11-75A736E78733}")
    virtual void GetCertTypeDict(IntfPtr<ICertTypeDict>& Dict) = 0;
    virtual void GetZDGXHLFJXXCodeDict(IntfPtr<IZDGXHLFJXXCodeDict>& Dict) = 0;
};

// Raises "创建编码字典访问接口失败！" when the factory cannot create it.
IntfPtr<ICodeDict> CodeDict();
// Through CodeDict (nil when it gives nil).
IntfPtr<ICertTypeDict> CertTypeDict();
IntfPtr<IZDGXHLFJXXCodeDict> ZDGXHLFJXXCodeDict();

namespace f_CodeDictIntf {
void Finalize();
}
