// The host library that modules import by name: the host's context, its skin values,
// the page hand-over, the splash window and balloons. C linkage and plain types:
// handles and opaque values are pointer-sized integers, texts are zero-terminated
// UTF-8.
//
// Out-texts: the caller supplies Buffer and its capacity Size in bytes; the function
// returns the full length of the text in bytes (without the terminator) and writes as
// much as fits, cut at a character boundary and always terminated when Size > 0. A
// result >= Size means the text was cut.
#pragma once

#include <cstdint>
#include <string>

#include "WinDef.h"

#define MODULELIB_API extern "C" __attribute__((visibility("default")))

// Context.
MODULELIB_API HWND GetAppHandle();
MODULELIB_API HWND GetMainFrameHandle();  // 0 when there is none
MODULELIB_API int32_t GetAppPath(char* Buffer, int32_t Size);  // ends with "/"
MODULELIB_API int32_t GetCurFuncCode(char* Buffer, int32_t Size);
MODULELIB_API int32_t GetCurSubAppCode(char* Buffer, int32_t Size);
// The host's record of the sub-application that the file belongs to, or nil. Records
// hold the sub-application's code as a length byte and characters at offset 507 and a
// 32-bit value at offset 2056.
MODULELIB_API const void* GetSubAppMoudleByPath(const char* FileName);
MODULELIB_API int32_t GetSubAppPath(const char* Code, char* Buffer, int32_t Size);
MODULELIB_API const void* GetpSubAppInfo(const char* Code);
MODULELIB_API intptr_t GetCurParentForm();
MODULELIB_API intptr_t GetnwMainFrameParentForm();
MODULELIB_API void* GetUserInfoVO();
MODULELIB_API void* GetCompanyInfoVO();
// A setting of the user's configuration by name; empty when it is not set.
MODULELIB_API int32_t GetUserConfigParam(const char* Name, char* Buffer, int32_t Size);

// Skin: the current values. Colours are TColor values ($00BBGGRR, system colours
// $FF000000 + index).
MODULELIB_API int32_t gsSysSkinScheme(char* Buffer, int32_t Size);
MODULELIB_API int32_t giSysFontCharSet();
MODULELIB_API int32_t giSysFontSize();
MODULELIB_API uint32_t gclSysFontColor();
MODULELIB_API uint32_t gclModuleBackColor();
MODULELIB_API uint32_t gclModuleToolBarColor();
// Picture files, absolute or relative to GetAppPath; empty for none.
MODULELIB_API int32_t gclFormTitleBarBackImg(char* Buffer, int32_t Size);
MODULELIB_API BOOL gclFormTitleBarBackImgStretch();
MODULELIB_API int32_t gclFormTitleBarLogImg(char* Buffer, int32_t Size);
MODULELIB_API uint32_t gclFormTitleFontColor();
MODULELIB_API uint32_t gclFormBottomBarColor();
MODULELIB_API void SetSkinSchemeCtrls(void* Form);

// Pages: the host embeds Form as a page of its main window.
MODULELIB_API void ModuleFormShowProc(intptr_t Parent, void* Form, const char* Params, intptr_t Reserved1,
                                      intptr_t Reserved2, intptr_t Reserved3, int32_t Flag);
MODULELIB_API void CloseSplash();
MODULELIB_API void DoPopupBalloon(const char* Text, const char* Title, int32_t X, int32_t Y, void* HostBlock,
                                  int32_t HostValue, int32_t Timeout, void** WorkBuffer, uint8_t IconKind,
                                  uint8_t HostFlag);
MODULELIB_API void DoCloseBalloon();

// Reads an out-text of the host library whole, e.g.
//   std::string Path = ModuleLibText([](char* B, int32_t N) { return GetAppPath(B, N); });
template <class F>
std::string ModuleLibText(F&& Call) {
    char Small[256];
    int32_t N = Call(Small, static_cast<int32_t>(sizeof Small));
    if (N < 0) return std::string();
    if (N < static_cast<int32_t>(sizeof Small)) return std::string(Small, static_cast<size_t>(N));
    std::string Big(static_cast<size_t>(N) + 1, '\0');
    int32_t M = Call(Big.data(), N + 1);
    Big.resize(static_cast<size_t>(M < 0 ? 0 : (M < N ? M : N)));
    return Big;
}
