// The real libTalvenor.so loaded, started, stopped and unloaded three times in one
// process: whatever the module leaves in the platform's process-wide tables must go
// with it, or the next load (or the next lookup) reaches into the unloaded library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "Clock.h"
#include "DateTime.h"
#include "Forms.h"
#include "FormsImpl.h"
#include "HintWindow.h"
#include "HostServices.h"
#include "MainFrame.h"
#include "ModuleLibHost.h"
#include "ModuleSymbols.h"
#include "TalvenorExports.h"
#include "TestKit.h"
#include "TypInfo.h"

namespace {

template <class T>
T Export(void* Lib, const char* Name) {
    return reinterpret_cast<T>(dlsym(Lib, Name));
}

class ModuleReload : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(1000, EncodeDate(2024, 6, 15) + 0.5);
        ModuleLibHost::Reset();
        THostServiceOptions O;
        O.DataFolder = Data.Path;
        O.Database = ":memory:";
        O.Period = "202405";
        O.AppPath = Data.Path + "/";
        Services = std::make_unique<THostServices>(O);
        Host = std::make_unique<TServiceHost>(TServiceHostOptions{Data.Path, "host.log", false});
        Host->Start();
        Services->Register(Host->Factory());
        ModuleLibHost::SetAppPath(Data.Path + "/");
        ModuleLibHost::SetCurFuncCode("ZDGXHL04");
    }
    void TearDown() override {
        VclApplication()->SetShowHint(SavedShowHint);
        Host->Stop();
        Host.reset();
        Services.reset();
        ModuleLibHost::Reset();
        Clock::UseReal();
    }

    // One life of the module; the page is opened when OpenPage and the module has it.
    void LoadRunAndUnload(bool OpenPage) {
        void* Lib = dlopen(TALVENOR_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Lib, nullptr) << dlerror();
        auto SetAppHandle = Export<TSetAppHandleProc>(Lib, "SetAppHandle_50F165E61988");
        auto ServicesInit = Export<TServicesInitProc>(Lib, "ServicesInit_50F165E61988");
        auto GetServiceClass = Export<TGetServiceClassProc>(Lib, "GetServiceClass_50F165E61988");
        auto ServicesFinal = Export<TServicesFinalProc>(Lib, "ServicesFinal_50F165E61988");
        ASSERT_TRUE(SetAppHandle && ServicesInit && GetServiceClass && ServicesFinal);
        SetAppHandle(static_cast<uintptr_t>(Application->GetHandle()));
        ServicesInit((String("SERVICEDLL=") + TALVENOR_LIB_PATH + ";").c_str());
        // The module found the service host again.
        char Err[256] = "";
        EXPECT_EQ(GetServiceClass("Missing", Err, sizeof Err), nullptr);
        EXPECT_STREQ(Err, "Missing服务不存在或尚未注册！");

        auto Show = Export<TShowZDGXHLDeclareFeedbackProc>(Lib, "ShowZDGXHLDeclareFeedback");
        if (OpenPage && Show) {
            auto* Frame = New<Tfrm_MainFrame>(nullptr);
            Frame->SetBorderStyle(bsNone);
            Frame->SetBounds(0, 0, 1024, 700);
            ModuleLibHost::SetMainFrameHandle(Frame->GetHandle());
            Frame->Show();
            const char* Params = "";
            Show(static_cast<uintptr_t>(Application->GetHandle()), 0, &Params);
            EXPECT_EQ(Frame->GetPageCount(), 1);
            for (int I = 0; I < 5; ++I) {
                Clock::Advance(100);
                Application->ProcessMessages();
            }
            // The page's panels are the module's published classes.
            EXPECT_NE(FindClassInfo("TVrelPanel"), nullptr);
            // The module's callout hints, with a hint window of its class.
            using TSetCustomHints = void (*)(bool, TApplicationBase*);
            auto SetCustomHints = reinterpret_cast<TSetCustomHints>(
                FindModuleFunction(Lib, TALVENOR_LIB_PATH, "TCustomHint::SetCustomHints(bool, TApplicationBase*)"));
            ASSERT_NE(SetCustomHints, nullptr);
            SetCustomHints(true, VclApplication());
            EXPECT_NE(VclApplication()->GetHintWindow(), nullptr);
            while (Frame->GetPageCount() > 0) {
                Frame->ClosePage(0);
                Application->ProcessMessages();
            }
            Frame->Free();
            Application->ProcessMessages();
            ModuleLibHost::SetMainFrameHandle(0);
        }

        ServicesFinal();
        Host->Factory().FreeServices();
        ASSERT_EQ(dlclose(Lib), 0);
        ASSERT_EQ(dlopen(TALVENOR_LIB_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
        // Nothing of the module is left to find; the hints go on with
        // the default class.
        EXPECT_EQ(FindClassInfo("TVrelPanel"), nullptr);
        EXPECT_EQ(FindClassInfo("TVrelFrameController"), nullptr);
        TApplicationBase* App = VclApplication();
        EXPECT_TRUE(App->GetHintWindowClass() == DefaultHintWindowClass());
        if (THintWindowBase* Wnd = App->GetHintWindow()) {
            EXPECT_EQ(typeid(*Wnd), typeid(THintWindow));
        }
    }

    ScratchFolder Data{"module-reload"};
    const bool SavedShowHint = VclApplication()->GetShowHint();
    std::unique_ptr<THostServices> Services;
    std::unique_ptr<TServiceHost> Host;
};

TEST_F(ModuleReload, LoadsUnloadsAndLoadsAgainThreeTimes) {
    if (void* Held = dlopen(TALVENOR_LIB_PATH, RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(Held);
        GTEST_SKIP() << "another test of this process keeps the module loaded";
    }
    for (int Round = 1; Round <= 3; ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round));
        LoadRunAndUnload(Round == 2);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
