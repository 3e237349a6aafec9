/*
 * Works out the module's sub-application from the path of its own file and gathers what the host
 * reports into one record. The code found by CurrentSubAppCode is the key for both the path and
 * the record lookup, so an empty code ends either early. Nothing is cached: one LoadHostContext
 * call derives the code four times.
 */
#include "f_HostContext.h"

#include <cstring>

#include "ModuleLib.h"
#include "Windows.h"
#include "f_HostFrame.h"

namespace {
constexpr size_t SubAppCodeOffset = 507;
constexpr size_t SubAppValueOffset = 2056;
}  // namespace

String ModuleFileName() {
    // Linux paths may be longer than the original's 260 characters.
    char Buffer[4096];
    DWORD N = GetModuleFileName(ThisModuleHandle(), Buffer, sizeof Buffer);
    // A result equal to the buffer size means the path was cut off; an empty string is returned
    // rather than a partial path.
    if (N == 0 || N >= sizeof Buffer) return String();
    return String(Buffer, N);
}

String CurrentSubAppCode() {
    String File = ModuleFileName();
    if (const void* Rec = GetSubAppMoudleByPath(File.c_str())) {
        const auto* Bytes = static_cast<const unsigned char*>(Rec);
        // Length-prefixed text: a 3 at offset 507 means the characters are at 508 to 510. A zero
        // length gives an empty code without trying the fallback below.
        size_t Len = Bytes[SubAppCodeOffset];
        return String(reinterpret_cast<const char*>(Bytes + SubAppCodeOffset + 1), Len);
    }
    return ModuleLibText([](char* B, int32_t N) { return GetCurSubAppCode(B, N); });
}

String CurrentSubAppPath() {
    String Code = CurrentSubAppCode();
    if (Code.empty()) return String();
    return ModuleLibText([&](char* B, int32_t N) { return GetSubAppPath(Code.c_str(), B, N); });
}

const void* CurrentSubAppInfo() {
    String Code = CurrentSubAppCode();
    if (Code.empty()) return nullptr;
    return GetpSubAppInfo(Code.c_str());
}

Integer CurrentSubAppInfoValue() {
    const void* Rec = CurrentSubAppInfo();
    if (!Rec) return 0;
    Integer Value = 0;
    // Copying the bytes avoids relying on the record's alignment or declared type.
    std::memcpy(&Value, static_cast<const unsigned char*>(Rec) + SubAppValueOffset, sizeof Value);
    return Value;
}

THostContext LoadHostContext() {
    THostContext C;
    C.AppHandle = GetAppHandle();
    C.MainFrameHandle = GetMainFrameHandle();
    C.AppPath = ModuleLibText([](char* B, int32_t N) { return GetAppPath(B, N); });
    C.SubAppPath = CurrentSubAppPath();
    C.SubAppCode = CurrentSubAppCode();
    C.FuncCode = ModuleLibText([](char* B, int32_t N) { return GetCurFuncCode(B, N); });
    // Stored as a bare pointer, unlike the strings; THostContext never frees it.
    C.SubAppInfo = CurrentSubAppInfo();
    C.SubAppInfoValue = CurrentSubAppInfoValue();
    C.UserInfo = GetUserInfoVO();
    C.CompanyInfo = GetCompanyInfoVO();
    C.CurParentForm = GetCurParentForm();
    C.MainFrameParentForm = GetnwMainFrameParentForm();
    C.SkinScheme = ModuleLibText([](char* B, int32_t N) { return gsSysSkinScheme(B, N); });
    return C;
}

void HelpKeyToMainFrame(Word Key) {
    if (Key == VK_F1) NotifyMainFrame(WM_SHOWHELP);
}
