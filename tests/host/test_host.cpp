// End to end: the real libTalvenor.so loaded by dlopen into the stand-in host.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Forms.h"
#include "ModuleSymbols.h"
#include "ServiceHost.h"
#include "TalvenorExports.h"
#include "f_MenuMgrIntf.h"

namespace {

class TempDir {
public:
    TempDir() {
        char Tmpl[] = "/tmp/talvenor-host-XXXXXX";
        Path = mkdtemp(Tmpl);
    }
    ~TempDir() {
        std::error_code Ec;
        std::filesystem::remove_all(Path, Ec);
    }
    std::string Path;
};

std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

class TTestMenuManager : public TInterfacedObjectT<IMenuManager> {
public:
    bool CanOpenFunction(const String&) override { return true; }
    void GetDetailFuncCode(String& FuncCode) override { FuncCode.clear(); }
};

template <class T>
T Export(void* Lib, const char* Name) {
    return reinterpret_cast<T>(dlsym(Lib, Name));
}

TEST(EndToEnd, TheModuleLoadsFindsTheFactoryServesAndUnloadsInOrder) {
    const std::string LibPath = TALVENOR_LIB_PATH;
    TempDir Data;
    TServiceHostOptions Options;
    Options.DataFolder = Data.Path;
    Options.Tracing = true;
    TServiceHost Host(Options);
    Host.Start();
    int ServiceClass = 0;
    Host.Registry().RegisterServiceClass("TalvenorService", &ServiceClass);

    TApplication* App = Application;
    TScreen* OriginalScreen = Screen;
    App->SetHandle(0x100);

    void* Lib = dlopen(LibPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Lib, nullptr) << dlerror();
    auto SetAppHandle = Export<TSetAppHandleProc>(Lib, "SetAppHandle_50F165E61988");
    auto ServicesInit = Export<TServicesInitProc>(Lib, "ServicesInit_50F165E61988");
    auto GetServiceClass = Export<TGetServiceClassProc>(Lib, "GetServiceClass_50F165E61988");
    auto ServicesFinal = Export<TServicesFinalProc>(Lib, "ServicesFinal_50F165E61988");
    ASSERT_TRUE(SetAppHandle && ServicesInit && GetServiceClass && ServicesFinal);
    // Nothing but the exports is visible.
    EXPECT_EQ(dlsym(Lib, "_Z11MenuManagerv"), nullptr);

    SetAppHandle(0x201);
    SetAppHandle(0x202);
    EXPECT_EQ(App->GetHandle(), 0x202u);
    ServicesInit(("SERVICEDLL=" + LibPath + ";").c_str());

    // The module found the factory through the window class: the registry answers.
    char Err[256] = "x";
    EXPECT_EQ(GetServiceClass("TalvenorService", Err, sizeof Err), &ServiceClass);
    EXPECT_STREQ(Err, "");
    EXPECT_EQ(GetServiceClass("Missing", Err, sizeof Err), nullptr);
    EXPECT_STREQ(Err, "Missing服务不存在或尚未注册！");

    // An accessor inside the module: first the factory cannot create the service (a
    // tagged error reaches the host's log file), then it can.
    using TAccessor = IntfPtr<IMenuManager> (*)();
    auto MenuManagerFn = reinterpret_cast<TAccessor>(FindModuleFunction(Lib, LibPath, "MenuManager()"));
    ASSERT_NE(MenuManagerFn, nullptr);
    EXPECT_FALSE(MenuManagerFn());
    EXPECT_NE(ReadFile(Host.LogFile()).find(" ERROR [MenuManager]创建代理版管理接口失败！\n"), std::string::npos)
        << ReadFile(Host.LogFile());

    int Created = 0;
    Host.Factory().RegisterCreator(IMenuManager::IID, [&] {
        ++Created;
        return IntfPtr<IInterface>(static_cast<IMenuManager*>(New<TTestMenuManager>()));
    });
    IntfPtr<IMenuManager> M = MenuManagerFn();
    ASSERT_TRUE(M);
    EXPECT_EQ(MenuManagerFn().get(), M.get());
    EXPECT_EQ(Created, 1);
    EXPECT_EQ(Host.Factory().ServiceCount(), 1u);
    EXPECT_EQ(Host.Factory().CacheRefCount(), 1u);
    M = nullptr;

    ServicesFinal();

    // Unload: the module lets go of the registry before it gives back the saved
    // application handle, and the detach handler puts the screen object back last.
    TScreen OtherScreen;
    Screen = &OtherScreen;
    std::vector<std::pair<HWND, TScreen*>> AtRelease;
    Host.Registry().OnRelease = [&](Integer) { AtRelease.emplace_back(Application->GetHandle(), Screen); };
    Host.Factory().FreeServices();
    EXPECT_EQ(Host.Factory().CacheRefCount(), 0u);
    ASSERT_EQ(dlclose(Lib), 0);
    Host.Registry().OnRelease = nullptr;

    ASSERT_EQ(AtRelease.size(), 1u);
    EXPECT_EQ(AtRelease[0].first, 0x202u);
    EXPECT_EQ(AtRelease[0].second, &OtherScreen);
    EXPECT_EQ(App->GetHandle(), 0x201u);
    EXPECT_EQ(Screen, OriginalScreen);
    EXPECT_EQ(Application, App);

    Host.Stop();
    App->SetHandle(0);
}

TEST(EndToEnd, HostLibraryFoldersFollowTheEnvironment) {
    ::setenv("TALVENOR_DATA_DIR", "/tmp/talvenor-data-test", 1);
    EXPECT_EQ(HostDataFolder(), "/tmp/talvenor-data-test");
    ::unsetenv("TALVENOR_DATA_DIR");
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(HostDataFolder(), "/tmp/xdg/talvenor");
}

}  // namespace
