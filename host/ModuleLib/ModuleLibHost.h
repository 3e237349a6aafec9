// The host's side of the host library: what its functions answer and what a module
// hands over through them. Used by the host program and by tests; modules never
// include this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "WinDef.h"

#define MODULELIB_HOST_API __attribute__((visibility("default")))

namespace ModuleLibHost {

struct TSkin {
    std::string Scheme;
    int32_t FontCharSet = 134;  // GB2312_CHARSET
    int32_t FontSize = 9;
    uint32_t SysFontColor = 0x000000;
    uint32_t ModuleBackColor = 0xFFFFFF;
    uint32_t ModuleToolBarColor = 0xF5F5F5;
    std::string TitleBarBackImg;
    bool TitleBarBackImgStretch = false;
    std::string TitleBarLogImg;
    uint32_t TitleFontColor = 0xFFFFFF;
    uint32_t BottomBarColor = 0xF0F0F0;
};

struct TFormShowRequest {
    intptr_t Parent = 0;
    void* Form = nullptr;
    std::string Params;
    intptr_t Reserved1 = 0;
    intptr_t Reserved2 = 0;
    intptr_t Reserved3 = 0;
    int32_t Flag = 0;
};

struct TBalloonRequest {
    std::string Text;
    std::string Title;
    int32_t X = 0;
    int32_t Y = 0;
    void* HostBlock = nullptr;
    int32_t HostValue = 0;
    int32_t Timeout = 0;
    void** WorkBuffer = nullptr;
    uint8_t IconKind = 0;
    uint8_t HostFlag = 0;
};

// What the host hands out as the user and company records (opaque to modules).
struct TUserInfoRecord {
    std::string Code;
    std::string Name;
};
struct TCompanyInfoRecord {
    std::string TaxpayerId;
    std::string Name;
    std::string AuthorityCode;
};

// A sub-application record as the host library hands it out: the code at offset 507
// (length byte, then at most 255 bytes) and Value at offset 2056.
MODULELIB_HOST_API std::vector<uint8_t> MakeSubAppRecord(const std::string& Code, int32_t Value);
inline constexpr size_t SubAppCodeOffset = 507;
inline constexpr size_t SubAppValueOffset = 2056;

// Back to the defaults: no handles, empty texts, no records, default skin, no handlers.
MODULELIB_HOST_API void Reset();

MODULELIB_HOST_API void SetAppHandle(HWND Handle);
MODULELIB_HOST_API void SetMainFrameHandle(HWND Handle);
MODULELIB_HOST_API void SetAppPath(const std::string& Path);
MODULELIB_HOST_API void SetCurFuncCode(const std::string& Code);
MODULELIB_HOST_API void SetCurSubAppCode(const std::string& Code);
// The record GetSubAppMoudleByPath answers for FileName (an empty record removes it).
MODULELIB_HOST_API void SetSubAppOfFile(const std::string& FileName, std::vector<uint8_t> Record);
MODULELIB_HOST_API void SetSubAppPath(const std::string& Code, const std::string& Path);
// The record GetpSubAppInfo answers for Code (an empty record removes it).
MODULELIB_HOST_API void SetSubAppInfo(const std::string& Code, std::vector<uint8_t> Record);
MODULELIB_HOST_API void SetCurParentForm(intptr_t Value);
MODULELIB_HOST_API void SetMainFrameParentForm(intptr_t Value);
MODULELIB_HOST_API void SetUserInfoVO(void* Value);
MODULELIB_HOST_API void SetCompanyInfoVO(void* Value);
MODULELIB_HOST_API void SetSkin(const TSkin& Skin);
MODULELIB_HOST_API TSkin GetSkin();
// The user's configuration that GetUserConfigParam reads (an empty value removes it).
MODULELIB_HOST_API void SetUserConfigParam(const std::string& Name, const std::string& Value);

// What the module hands over. Without a handler the requests are only recorded.
MODULELIB_HOST_API void SetFormShowHandler(std::function<void(const TFormShowRequest&)> Handler);
MODULELIB_HOST_API void SetSkinCtrlsHandler(std::function<void(void* Form)> Handler);
MODULELIB_HOST_API void SetBalloonHandler(std::function<void(const TBalloonRequest&)> Handler);
MODULELIB_HOST_API void SetCloseBalloonHandler(std::function<void()> Handler);
MODULELIB_HOST_API void SetCloseSplashHandler(std::function<void()> Handler);

MODULELIB_HOST_API std::vector<TFormShowRequest> FormShowRequests();
MODULELIB_HOST_API std::vector<void*> SkinnedForms();
// While on, the names of the context and skin functions as the module calls them;
// switching clears the log.
MODULELIB_HOST_API void RecordCalls(bool On);
MODULELIB_HOST_API std::vector<std::string> Calls();
MODULELIB_HOST_API std::vector<TBalloonRequest> BalloonRequests();
MODULELIB_HOST_API int CloseSplashCount();
MODULELIB_HOST_API int CloseBalloonCount();

}  // namespace ModuleLibHost
