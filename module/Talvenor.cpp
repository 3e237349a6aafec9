// Main unit of the module: the start and stop sequence and the service-library exports.
#include "Talvenor.h"

#include <cstring>

#include "FormsImpl.h"
#include "TalvenorExports.h"
#include "TypInfo.h"
#include "f_BusinessIntf.h"
#include "f_CodeDictIntf.h"
#include "f_CommonIntf.h"
#include "f_DebugIntf.h"
#include "f_MenuMgrIntf.h"
#include "f_OnlineHelpIntf.h"
#include "f_PictureCatalogue.h"
#include "f_ServiceIntf.h"
#include "f_UIIntf.h"
#include "f_ZDGXHLDeclareIntf.h"
#include "f_ZDGXHLQYXXIntf.h"
#include "f_ZDGXHLTaxHZMgrIntf.h"
#include "f_ZDGXHLTaxMgrIntf.h"

constinit TApplication* SavedApplication = nullptr;
constinit TScreen* SavedScreen = nullptr;
void (*DllProc)(Integer Reason) = nullptr;

void DllDetach(Integer Reason) {
    if (Reason != 0) return;
    Application = SavedApplication;
    Screen = SavedScreen;
}

namespace {

// The application outlives the module: a hint window class whose maker is the module's
// code (the callout hint, or the plain class instantiated here) goes back to the
// default, and a hint window made of it goes with it.
void ForgetModuleHintWindow() {
    TApplicationBase* App = VclApplication();
    if (!App) return;
    const HINSTANCE Self = ThisModuleHandle();
    const THintWindowClass Cls = App->GetHintWindowClass();
    const bool OwnClass = Cls && HInstanceOf(reinterpret_cast<const void*>(Cls.Create)) == Self;
    THintWindowBase* Wnd = App->GetHintWindow();
    const bool OwnWindow = Wnd && HInstanceOf(&typeid(*Wnd)) == Self;
    if (!OwnClass && !OwnWindow) return;
    const bool Show = App->GetShowHint();
    App->SetShowHint(false);  // frees the hint window
    if (OwnClass) App->SetHintWindowClass(THintWindowClass{});
    App->SetShowHint(Show);
}

}  // namespace

namespace Talvenor {

void Start() {
    // The service host first: every later unit may reach a host service.
    f_ServiceIntf::Initialize();
    // Then the units after the form bases and before the tree, JPEG and GDI+ units.
    f_BusinessIntf::Initialize();

    // Main block.
    SavedApplication = Application;
    SavedScreen = Screen;
    DllProc = DllDetach;
}

void Stop() {
    // Reverse order of the load: screen units first (the picture catalogue and the
    // hint window), then the accessor units, which drop their caches without releasing them.
    TPictureCatalogue::Release();
    ForgetModuleHintWindow();
    f_ZDGXHLTaxHZMgrIntf::Finalize();
    f_ZDGXHLDeclareIntf::Finalize();
    f_ZDGXHLTaxMgrIntf::Finalize();
    f_ZDGXHLQYXXIntf::Finalize();
    f_CodeDictIntf::Finalize();
    f_MenuMgrIntf::Finalize();
    f_OnlineHelpIntf::Finalize();
    f_UIIntf::Finalize();
    f_CommonIntf::Finalize();
    f_BusinessIntf::Finalize();
    f_ServiceIntf::Finalize();

    // The process detaches the module.
    if (auto Proc = std::exchange(DllProc, nullptr)) Proc(0);
}

}  // namespace Talvenor

namespace {
__attribute__((constructor)) void TalvenorLoad() {
    // A load step that fails leaves the module without a service host; nothing may
    // leave the loader's call.
    LogExceptions("TalvenorLoad", [] { Talvenor::Start(); });
}

__attribute__((destructor)) void TalvenorUnload() {
    LogExceptions("TalvenorUnload", [] {
        Talvenor::Stop();
        // The published classes were registered by static objects, which do not run
        // again for a restart of the units, only for a new load.
        UnregisterPublishedOf(reinterpret_cast<const void*>(&TalvenorUnload));
    });
}
}  // namespace

void CopyOutText(const String& Text, char* Buffer, int32_t Capacity) {
    if (!Buffer || Capacity <= 0) return;
    size_t N = Text.size();
    if (N > static_cast<size_t>(Capacity) - 1) {
        N = static_cast<size_t>(Capacity) - 1;
        // Back off continuation bytes so that no character is split.
        while (N > 0 && (static_cast<unsigned char>(Text[N]) & 0xC0) == 0x80) --N;
    }
    std::memcpy(Buffer, Text.data(), N);
    Buffer[N] = '\0';
}

// ---------------------------------------------------------------------------
// Service-library exports. Whatever is thrown inside stays inside.

void* GetServiceClass_50F165E61988(const char* Name, char* Err, int32_t ErrCapacity) {
    void* Result = nullptr;
    String ErrText;
    try {
        Result = GetServiceClass(Name ? String(Name) : String(), ErrText);
    } catch (Exception& E) {
        Result = nullptr;
        ErrText = E.Message;
    } catch (...) {
        Result = nullptr;
        ErrText = "查询服务类时发生未知错误！";
    }
    CopyOutText(ErrText, Err, ErrCapacity);
    return Result;
}

void SetAppHandle_50F165E61988(uintptr_t Handle) {
    LogExceptions("SetAppHandle", [Handle] { SetAppHandle(static_cast<HWND>(Handle)); });
}

void SetServiceFactory_50F165E61988(void* /*Factory*/) {}

void ServicesInit_50F165E61988(const char* Params) {
    LogExceptions("ServicesInit", [Params] { ServicesInit(Params ? String(Params) : String()); });
}

void ServicesFinal_50F165E61988(void) {
    LogExceptions("ServicesFinal", [] { ServicesFinal(); });
}
