// Shared fixture of the end-to-end tests: the stand-in host's main window with its
// SQLite managers (an in-memory database), simulated tax authority, UI and form-host
// services and menu manager, the real libTalvenor.so loaded and started, on the manual
// clock (2024-06-15, period 202405). A test folder of the build tree is the data and
// the application folder. The including test defines TALVENOR_LIB_PATH and
// ENDTOEND_OUT_DIR and links the host's libraries. One module load per process: a test
// executable holds one such test.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "Clock.h"
#include "DateTime.h"
#include "Forms.h"
#include "HostServices.h"
#include "HostUIServices.h"
#include "Input.h"
#include "MainFrame.h"
#include "MenuManager.h"
#include "ModuleLibHost.h"
#include "ServiceHost.h"
#include "TalvenorExports.h"

class ModuleEndToEnd : public ::testing::Test {
protected:
    // Everything up to a shown main window. Seed runs on the store before the module
    // starts; FuncCode is the host's current function.
    void Start(const String& Name, const char* FuncCode, int Width, int Height, std::function<void()> Seed) {
        Clock::UseManual(1000, EncodeDate(2024, 6, 15) + 0.5);
        ModuleLibHost::Reset();
        Application->ResetTerminated();
        Folder = String(ENDTOEND_OUT_DIR) + "/" + Name;
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        THostServiceOptions O;
        O.DataFolder = Folder;
        O.Database = ":memory:";
        O.Period = "202405";
        O.AppPath = Folder + "/";
        Services = std::make_unique<THostServices>(O);
        if (Seed) Seed();

        Host = std::make_unique<TServiceHost>(TServiceHostOptions{Folder, "host.log", false});
        Host->Start();
        Services->Register(Host->Factory());
        Host->Factory().RegisterCreator(IMenuManager::IID,
                                        [] { return IntfPtr<IInterface>(static_cast<IMenuManager*>(New<TMenuManager>())); });
        UI = IntfPtr<TUIService>(New<TUIService>());
        // Dialogs nobody answers give their closing answer and are kept in GetShown.
        UI->OnUnanswered = [](const THostDialogRecord&) {};
        FormHost = IntfPtr<TFormHostService>(New<TFormHostService>());
        Services->Global->SetUIService(IntfPtr<IUIService>(static_cast<IUIService*>(UI.get())));
        Services->Global->SetFormHostService(IntfPtr<IFormHostService>(static_cast<IFormHostService*>(FormHost.get())));
        ModuleLibHost::SetAppPath(Folder + "/");
        ModuleLibHost::SetCurFuncCode(FuncCode);

        Lib = dlopen(TALVENOR_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Lib, nullptr) << dlerror();
        reinterpret_cast<TSetAppHandleProc>(dlsym(Lib, "SetAppHandle_50F165E61988"))(
            static_cast<uintptr_t>(Application->GetHandle()));
        reinterpret_cast<TServicesInitProc>(dlsym(Lib, "ServicesInit_50F165E61988"))(
            (String("SERVICEDLL=") + TALVENOR_LIB_PATH + ";").c_str());

        Frame = New<Tfrm_MainFrame>(nullptr);
        Frame->SetBorderStyle(bsNone);
        ModuleLibHost::SetMainFrameHandle(Frame->GetHandle());
        Frame->SetBounds(0, 0, Width, Height);
        Frame->AddMenuTable();
        Frame->SetUIService(UI.get());
        void* L = Lib;
        Frame->ResolveExport = [L](const char* Export) { return dlsym(L, Export); };
        Frame->SetSkinScheme(0);
        Frame->Show();
        Pump();
    }
    void TearDown() override {
        if (Frame) {
            while (Frame->GetPageCount() > 0) {
                Frame->ClosePage(0);
                Pump();
            }
            Frame->Free();
        }
        Pump();
        if (Lib) reinterpret_cast<TServicesFinalProc>(dlsym(Lib, "ServicesFinal_50F165E61988"))();
        if (Host) Host->Factory().FreeServices();
        UI = nullptr;
        FormHost = nullptr;
        if (Lib) dlclose(Lib);
        if (Host) Host->Stop();
        Host.reset();
        Services.reset();
        ModuleLibHost::Reset();
        Clock::UseReal();
    }

    void Pump() { Application->ProcessMessages(); }
    // In steps of at most 100 ms: a timer that fell behind fires once.
    void Advance(uint64_t Ms) {
        for (; Ms > 0; Ms -= std::min<uint64_t>(Ms, 100)) {
            Clock::Advance(std::min<uint64_t>(Ms, 100));
            Pump();
        }
    }
    void Click(TControl* C, int X, int Y) {
        ASSERT_NE(C, nullptr);
        TPoint P = C->ClientToScreen(Point(X, Y));
        InjectClick(P.x, P.y);
        Pump();
        Advance(600);  // the next click is no double click
    }
    void Click(TControl* C) { Click(C, C->GetWidth() / 2, C->GetHeight() / 2); }

    String Folder;
    std::unique_ptr<THostServices> Services;
    std::unique_ptr<TServiceHost> Host;
    IntfPtr<TUIService> UI;
    IntfPtr<TFormHostService> FormHost;
    void* Lib = nullptr;
    Tfrm_MainFrame* Frame = nullptr;
};
