// The stand-in service host: the factory that modules reach through the global
// service-library window class, the service directory with the module service
// registry (key 389), and the debugger that writes trace and error lines into a log
// file under the host's data folder.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "System.h"
#include "f_ServiceIntf.h"

// The host's data folder: $TALVENOR_DATA_DIR when set, else $XDG_DATA_HOME/talvenor,
// else ~/.local/share/talvenor.
String HostDataFolder();

// Module service classes by name, as GetServiceClass_50F165E61988 hands them out.
class TModuleServiceRegistry : public TInterfacedObjectT<IModuleServiceRegistry> {
public:
    void* GetServiceClass(Integer Index) override;
    Integer IndexOfService(const String& Name) override;

    void RegisterServiceClass(const String& Name, void* ServiceClass);
    void Clear();

    // Called after every release with the count left (for watching a module let go).
    Integer _Release() override;
    std::function<void(Integer Left)> OnRelease;

private:
    std::mutex FLock;
    std::vector<std::pair<String, void*>> FClasses;
};

class TServiceDirectory : public TInterfacedObjectT<IServiceDirectory> {
public:
    explicit TServiceDirectory(IModuleServiceRegistry* Registry) : FRegistry(Registry) {}
    void GetRegistry(Integer Key, IntfPtr<IModuleServiceRegistry>& Registry) override;
    void Drop() { FRegistry = nullptr; }

private:
    IntfPtr<IModuleServiceRegistry> FRegistry;
};

// One line per call: "<time> <KIND> <text>[ | <detail>][ (level n)]". Trace lines only
// while tracing is on; error lines always.
class TFileDebugger : public TInterfacedObjectT<IDebugger> {
public:
    TFileDebugger(String LogFile, bool Tracing);

    bool IsTracing() override;
    void StartSession() override;
    void EnterMethod(const String& Name, const String& Detail) override;
    void ExitMethod(const String& Name, const String& Detail) override;
    void BeginFunction(const char* FuncCode, const char* Detail, Integer Level) override;
    void LogError(const char* Msg, const char* Detail, Integer Level) override;
    void LogTaggedError(const String& Msg, const String& Detail, Integer Level) override;

    void SetTracing(bool Value);
    String LogFile() const { return FLogFile; }

private:
    void Write(const char* Kind, const String& Text, const String& Detail, Integer Level, bool Trace);

    std::mutex FLock;
    String FLogFile;
    bool FTracing;
};

// Makes a new service object; nil when it cannot.
using TServiceCreator = std::function<IntfPtr<IInterface>()>;

class TServiceFactory : public TInterfacedObjectT<IServiceFactory> {
public:
    TServiceFactory(IServiceDirectory* Directory, IDebugger* Debugger);

    void GetServiceDirectory(IntfPtr<IServiceDirectory>& Dir) override;
    void GetDebugger(IntfPtr<IDebugger>& Dbg) override;
    void FindService(const TGUID& IID, IntfPtr<IInterface>& Obj) override;
    void RegisterService(const TGUID& IID, IInterface* Obj) override;
    void AddCacheRef(IInterface** Ref) override;
    bool HasCacheRef(IInterface** Ref) override;
    bool CreateService(const String& ClassName, const TGUID& IID, IntfPtr<IInterface>& Obj) override;
    void* GetProcByName(const String& Name) override;

    // The table of creators, by the string form of the interface's GUID.
    void RegisterCreator(const TGUID& IID, TServiceCreator Creator);
    void RegisterProc(const String& Name, void* Proc);
    // Frees one service: every cache that refers to it is set to nil first.
    void FreeService(const TGUID& IID);
    // Frees every service and forgets every cache address (a module's caches live in
    // the module, so this runs before a module is unloaded).
    void FreeServices();
    size_t ServiceCount();
    size_t CacheRefCount();
    // Drops the directory and the debugger (shut-down).
    void Drop();

private:
    std::mutex FLock;
    IntfPtr<IServiceDirectory> FDirectory;
    IntfPtr<IDebugger> FDebugger;
    std::vector<std::pair<TGUID, IntfPtr<IInterface>>> FServices;
    std::vector<IInterface**> FCacheRefs;
    std::map<String, TServiceCreator> FCreators;
    std::map<String, void*> FProcs;
};

struct TServiceHostOptions {
    String DataFolder;  // empty: HostDataFolder()
    String LogFileName = "talvenor.log";
    bool Tracing = false;  // also switched on by TALVENOR_TRACE=1
};

// Registers the service-library class on Start and unregisters it on Stop. One service
// host per process at a time.
class TServiceHost {
public:
    explicit TServiceHost(TServiceHostOptions Options = {});
    ~TServiceHost();
    TServiceHost(const TServiceHost&) = delete;
    TServiceHost& operator=(const TServiceHost&) = delete;

    // Raises Exception when the class cannot be registered (another host runs).
    void Start();
    // Frees the services and unregisters the class.
    void Stop();
    bool Started() const { return FStarted; }

    TServiceFactory& Factory() { return *FFactory; }
    TModuleServiceRegistry& Registry() { return *FRegistry; }
    TFileDebugger& Debugger() { return *FDebugger; }
    String LogFile() const { return FDebugger->LogFile(); }

private:
    IntfPtr<TServiceFactory> FFactory;
    IntfPtr<TModuleServiceRegistry> FRegistry;
    IntfPtr<TServiceDirectory> FDirectory;
    IntfPtr<TFileDebugger> FDebugger;
    bool FStarted = false;
};
