// End to end: the real libTalvenor.so loaded by dlopen into the stand-in host.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Forms.h"
#include "ModuleSymbols.h"
#include "ServiceHost.h"
#include "TalvenorExports.h"
#include "TestKit.h"
#include "f_MenuMgrIntf.h"

namespace {

// The test's files go to a scratch folder of the build tree.
struct TempDir : ScratchFolder {
    TempDir() : ScratchFolder("host") {}
};

// A file that cannot be opened gives an empty string, so a search for an expected log line fails
// as an ordinary expectation.
std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

// Only the identity and the reference count of this object matter to the tests; its answers are
// fixed.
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
    // Its address alone serves as the class: the registry hands the pointer back and the test
    // compares it.
    int ServiceClass = 0;
    Host.Registry().RegisterServiceClass("TalvenorService", &ServiceClass);

    TApplication* App = Application;
    // Kept to prove after the unload that the module has put the original screen object back.
    TScreen* OriginalScreen = Screen;
    App->SetHandle(0x100);

    // RTLD_NOW makes an unresolved symbol fail here and not in some later call; RTLD_LOCAL keeps
    // the module's symbols from mixing with those of the test.
    void* Lib = dlopen(LibPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Lib, nullptr) << dlerror();
    auto SetAppHandle = Export<TSetAppHandleProc>(Lib, "SetAppHandle_50F165E61988");
    auto ServicesInit = Export<TServicesInitProc>(Lib, "ServicesInit_50F165E61988");
    auto GetServiceClass = Export<TGetServiceClassProc>(Lib, "GetServiceClass_50F165E61988");
    auto ServicesFinal = Export<TServicesFinalProc>(Lib, "ServicesFinal_50F165E61988");
    ASSERT_TRUE(SetAppHandle && ServicesInit && GetServiceClass && ServicesFinal);
    // Nothing but the exports is visible.
    EXPECT_EQ(dlsym(Lib, "_Z11MenuManagerv"), nullptr);

    // Two calls show which handle is given back: after the unload it is 0x201, the one in force
    // before the last call, and not the 0x100 set by the host.
    SetAppHandle(0x201);
    SetAppHandle(0x202);
    EXPECT_EQ(App->GetHandle(), 0x202u);
    ServicesInit(("SERVICEDLL=" + LibPath + ";").c_str());

    // The module found the factory through the window class: the registry answers.
    char Err[256] = "x";
    // The buffer starts as "x", so finding it empty proves that a successful call clears it.
    EXPECT_EQ(GetServiceClass("TalvenorService", Err, sizeof Err), &ServiceClass);
    EXPECT_STREQ(Err, "");
    EXPECT_EQ(GetServiceClass("Missing", Err, sizeof Err), nullptr);
    EXPECT_STREQ(Err, "Missing服务不存在或尚未注册！");

    // The module knows its own file.
    using TFileName = String (*)();
    // The ABI tag is part of the demangled name because the function returns a std::string of the
    // newer library ABI; without it the lookup would find nothing.
    auto ModuleFileNameFn = reinterpret_cast<TFileName>(FindModuleFunction(Lib, LibPath, "ModuleFileName[abi:cxx11]()"));
    ASSERT_NE(ModuleFileNameFn, nullptr);
    // Both paths are made canonical, so links or relative parts in either spelling do not matter.
    EXPECT_EQ(std::filesystem::canonical(ModuleFileNameFn()), std::filesystem::canonical(LibPath));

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
    // The second call must come from the module's cache: the same object, and the creator has
    // still run only once.
    EXPECT_EQ(MenuManagerFn().get(), M.get());
    EXPECT_EQ(Created, 1);
    EXPECT_EQ(Host.Factory().ServiceCount(), 1u);
    EXPECT_EQ(Host.Factory().CacheRefCount(), 1u);
    M = nullptr;

    ServicesFinal();

    // Unload: the module lets go of the registry before it gives back the saved
    // application handle, and the detach handler puts the screen object back last.
    TScreen OtherScreen;
    // A different object serves as a marker, so the callback below can tell whether the screen has
    // been restored yet.
    Screen = &OtherScreen;
    std::vector<std::pair<HWND, TScreen*>> AtRelease;
    // Records the state at the moment the module releases the registry. Handle 0x202 and the
    // marker screen mean that neither has been put back by then.
    Host.Registry().OnRelease = [&](Integer) { AtRelease.emplace_back(Application->GetHandle(), Screen); };
    // Must come before dlclose: the registered cache variable lies in the module's memory, and
    // clearing it after the unload would write to an address that is gone.
    Host.Factory().FreeServices();
    EXPECT_EQ(Host.Factory().CacheRefCount(), 0u);
    ASSERT_EQ(dlclose(Lib), 0);
    // The callback refers to AtRelease, which is destroyed before the host is.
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

// Restores an environment variable when the scope ends.
class TEnvVar {
public:
    explicit TEnvVar(const char* Name) : FName(Name) {
        // FHad tells a variable that was set to an empty string from one that was not set at all,
        // so each is restored as it was.
        if (const char* V = std::getenv(Name)) FOld = V, FHad = true;
    }
    ~TEnvVar() {
        if (FHad)
            ::setenv(FName, FOld.c_str(), 1);
        else
            ::unsetenv(FName);
    }
    void Set(const char* Value) { Value ? ::setenv(FName, Value, 1) : ::unsetenv(FName); }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* FName;
    std::string FOld;
    bool FHad = false;
};

TEST(ServiceHost, DataFolderFollowsTheEnvironment) {
    TEnvVar Data("TALVENOR_DATA_DIR"), Xdg("XDG_DATA_HOME"), Home("HOME");
    Data.Set("/srv/talvenor-data-test");
    EXPECT_EQ(HostDataFolder(), "/srv/talvenor-data-test");
    Data.Set(nullptr);
    Xdg.Set("/srv/xdg");
    EXPECT_EQ(HostDataFolder(), "/srv/xdg/talvenor");
    Xdg.Set(nullptr);
    Home.Set("/srv/home");
    EXPECT_EQ(HostDataFolder(), "/srv/home/.local/share/talvenor");
}

TEST(ServiceHost, TracingIsASettingAndErrorsAreAlwaysWritten) {
    TempDir Data;
    // The "logs" folder does not exist yet, so the debugger has to create it before the first line
    // can be written.
    IntfPtr<TFileDebugger> Dbg(New<TFileDebugger>(Data.Path + "/logs/t.log", false));
    Dbg->EnterMethod("A.B", "");
    Dbg->LogTaggedError("[A.B]failed", "", 0);
    Dbg->SetTracing(true);
    Dbg->EnterMethod("A.B", "");
    Dbg->BeginFunction("F01", "", 0);
    Dbg->LogError("plain", "detail", 2);
    std::string Log = ReadFile(Data.Path + "/logs/t.log");
    EXPECT_EQ(Log.find("ENTER A.B"), Log.rfind("ENTER A.B"));  // once, after tracing was on
    EXPECT_NE(Log.find(" ERROR [A.B]failed\n"), std::string::npos);
    EXPECT_NE(Log.find(" FUNCTION F01\n"), std::string::npos);
    // Detail and level are appended when there is a detail; the tagged error above has none and
    // ends right after its text.
    EXPECT_NE(Log.find(" ERROR plain | detail (level 2)\n"), std::string::npos);
    EXPECT_LT(Log.find("[A.B]failed"), Log.find("ENTER A.B"));
}

TEST(ServiceHost, FreeingAServiceClearsTheCachesThatReferToIt) {
    TempDir Data;
    TServiceHost Host(TServiceHostOptions{Data.Path, "x.log", false});
    IntfPtr<TTestMenuManager> M(New<TTestMenuManager>());
    Host.Factory().RegisterService(IMenuManager::IID, static_cast<IMenuManager*>(M.get()));
    IInterface* Cache = static_cast<IMenuManager*>(M.get());
    IInterface* Other = nullptr;
    Host.Factory().AddCacheRef(&Cache);
    Host.Factory().AddCacheRef(&Cache);
    Host.Factory().AddCacheRef(&Other);
    EXPECT_TRUE(Host.Factory().HasCacheRef(&Cache));
    EXPECT_EQ(Host.Factory().CacheRefCount(), 2u);
    EXPECT_EQ(M->RefCount(), 2);
    Host.Factory().FreeService(IMenuManager::IID);
    EXPECT_EQ(Cache, nullptr);
    EXPECT_EQ(M->RefCount(), 1);
    EXPECT_EQ(Host.Factory().ServiceCount(), 0u);

    // Registering the registered object again changes nothing: it stays alive and
    // the caches that refer to it stay set. A different object replaces it.
    Host.Factory().RegisterService(IMenuManager::IID, static_cast<IMenuManager*>(M.get()));
    Cache = static_cast<IMenuManager*>(M.get());
    IMenuManager* Raw = M.get();
    M = nullptr;  // the factory holds the only reference now
    Host.Factory().RegisterService(IMenuManager::IID, Raw);
    EXPECT_EQ(Host.Factory().ServiceCount(), 1u);
    EXPECT_EQ(Cache, static_cast<IInterface*>(Raw));
    EXPECT_EQ(static_cast<TTestMenuManager*>(Raw)->RefCount(), 1);
    IntfPtr<TTestMenuManager> Next(New<TTestMenuManager>());
    Host.Factory().RegisterService(IMenuManager::IID, static_cast<IMenuManager*>(Next.get()));
    EXPECT_EQ(Cache, nullptr);
    EXPECT_EQ(Host.Factory().ServiceCount(), 1u);
    Host.Factory().FreeService(IMenuManager::IID);

    // Creation by the string form of the GUID, in any case of the hexadecimal digits.
    Host.Factory().RegisterCreator(IMenuManager::IID, [] {
        return IntfPtr<IInterface>(static_cast<IMenuManager*>(New<TTestMenuManager>()));
    });
    IntfPtr<IInterface> Obj;
    EXPECT_TRUE(Host.Factory().CreateService("{a2ffa8d3-1399-48b4-be4b-e17e584261fb}", IMenuManager::IID, Obj));
    EXPECT_TRUE(Obj);
    // Not when the object is not what was asked for.
    EXPECT_FALSE(Host.Factory().CreateService(GUIDToString(IMenuManager::IID), IDebugger::IID, Obj));
    EXPECT_FALSE(Obj);
    EXPECT_FALSE(Host.Factory().CreateService("{00000000-0000-0000-0000-000000000001}", IMenuManager::IID, Obj));
}

}  // namespace
