// The service host's side as the module sees it: the factory, the service directory,
// the module service registry and the debugger, how the module finds the factory
// (a global window class whose window-procedure field points to an entry table), and
// the once-only accessor template that every service accessor follows.
#pragma once

#include "Owned.h"
#include "System.h"
#include "f_DebugIntf.h"

struct IServiceDirectory;
struct IModuleServiceRegistry;
struct IDebugger;

// The factory of the service host: singletons by GUID, creation by the string form of
// a GUID, cache variables that it clears when it frees a service, named procedures.
struct IServiceFactory : IInterface {
    TALVENOR_INTERFACE(IServiceFactory, IInterface, "{B822F3A3-8EEF-4176-A790-35A9112982E5}")
    virtual void GetServiceDirectory(IntfPtr<IServiceDirectory>& Dir) = 0;
    virtual void GetDebugger(IntfPtr<IDebugger>& Dbg) = 0;
    // Obj := the registered singleton, or nil.
    virtual void FindService(const TGUID& IID, IntfPtr<IInterface>& Obj) = 0;
    virtual void RegisterService(const TGUID& IID, IInterface* Obj) = 0;
    // Ref is the address of a module variable holding an uncounted reference to a
    // service; the factory sets it to nil when it frees the service.
    virtual void AddCacheRef(IInterface** Ref) = 0;
    virtual bool HasCacheRef(IInterface** Ref) = 0;
    // ClassName is GUIDToString(IID). False when the factory cannot create it.
    virtual bool CreateService(const String& ClassName, const TGUID& IID, IntfPtr<IInterface>& Obj) = 0;
    // Address of a host procedure (TObjectMakerProc) or nil.
    virtual void* GetProcByName(const String& Name) = 0;
};

// A host procedure that stores a new object, as a counted reference of the interface
// its name promises, into the variable whose address it receives.
using TObjectMakerProc = void (*)(void** Obj);

struct IModuleServiceRegistry : IInterface {
    TALVENOR_INTERFACE(IModuleServiceRegistry, IInterface, "{7CA51557-CCED-4E5C-94D1-0CDCFBB7989A}")
    virtual void* GetServiceClass(Integer Index) = 0;
    // Below 0 when no service of that name is registered.
    virtual Integer IndexOfService(const String& Name) = 0;
};

struct IServiceDirectory : IInterface {
    TALVENOR_INTERFACE(IServiceDirectory, IInterface, "{0D7ED2BB-2AEF-40F7-AF88-2D2A28D8DD94}")
    virtual void GetRegistry(Integer Key, IntfPtr<IModuleServiceRegistry>& Registry) = 0;
};

struct IDebugger : IInterface {
    TALVENOR_INTERFACE(IDebugger, IInterface, "{58D16229-D65F-4693-BEA3-29BD8E9ECAD9}")
    virtual bool IsTracing() = 0;
    virtual void StartSession() = 0;
    virtual void EnterMethod(const String& Name, const String& Detail) = 0;
    virtual void ExitMethod(const String& Name, const String& Detail) = 0;
    virtual void BeginFunction(const char* FuncCode, const char* Detail, Integer Level) = 0;
    virtual void LogError(const char* Msg, const char* Detail, Integer Level) = 0;
    virtual void LogTaggedError(const String& Msg, const String& Detail, Integer Level) = 0;
};

// The service host registers this global window class; the window-procedure field of
// the class holds the address of a TServiceLibraryEntries table.
inline constexpr const char* ServiceLibraryClassName = "_com.kalvorn.servcie.servicelibraryclass";
// The key under which the service directory hands out the module service registry.
inline constexpr Integer ModuleServiceRegistryKey = 389;

// Stores the process-wide factory (a counted reference) into *Factory.
using TServiceFactoryEntry = void (*)(IServiceFactory** Factory);
struct TServiceLibraryEntries {
    TServiceFactoryEntry GetServiceFactory;  // first entry; the module uses no other
};

// True when the service host was found at load.
bool ServiceLibraryLoaded();
// A fresh counted reference on every call. Raises Exception without the service host.
IntfPtr<IServiceFactory> ServiceFactory();
IntfPtr<IServiceDirectory> ServiceDirectory();
// Fetched afresh on every call.
IntfPtr<IDebugger> Debugger();

// Load and unload steps of this unit (run by the library's start and stop sequence).
namespace f_ServiceIntf {
void Initialize();  // looks for the service host
void Finalize();    // forgets it
}  // namespace f_ServiceIntf

// ---------------------------------------------------------------------------
// Accessors. Cache is a module variable holding the service without a counted
// reference; the factory keeps the service alive and clears Cache when it frees it.

// Finds or creates the service, caches and registers the cache; raises on failure
// (FailText when the factory cannot create it).
template <class T>
IntfPtr<T> AccessService(IInterface*& Cache, const char* FailText) {
    if (!Cache) {
        IntfPtr<T> Intf;
        IntfPtr<IInterface> Obj;
        ServiceFactory()->FindService(T::IID, Obj);
        if (Obj) {
            Obj = nullptr;
            ServiceFactory()->FindService(T::IID, Obj);
            Intf = IntfCast<T>(Obj);
        } else {
            if (!ServiceFactory()->CreateService(GUIDToString(T::IID), T::IID, Obj)) throw Exception(FailText);
            Intf = IntfCast<T>(Obj);
            ServiceFactory()->RegisterService(T::IID, Obj.get());
        }
        Cache = static_cast<IInterface*>(Intf.get());
        // A cache the factory does not know of would not be cleared when the service
        // is freed, and would then point at a freed object.
        auto Rollback = OnFailure([&] { Cache = nullptr; });
        if (!ServiceFactory()->HasCacheRef(&Cache)) ServiceFactory()->AddCacheRef(&Cache);
    }
    return IntfPtr<T>(static_cast<T*>(Cache));
}

// As AccessService, but a failure of the Exception family is logged as Tag + message
// and gives nil; other exceptions pass on.
template <class T>
IntfPtr<T> AccessServiceLogged(IInterface*& Cache, const char* FailText, const char* Tag) {
    try {
        return AccessService<T>(Cache, FailText);
    } catch (Exception& E) {
        LogError(String(Tag) + E.Message, String(), 0);
        return nullptr;
    }
}
