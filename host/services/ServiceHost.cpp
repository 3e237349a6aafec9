/*
 * Implements the host side of the service library. Start publishes one factory per process through
 * a registered window class whose window-procedure field carries an entry table, and modules call
 * that table to get a counted factory pointer. From the factory they reach the directory, the
 * registry behind it, the debugger, and services looked up by GUID. The factory holds counted
 * references to services but only bare addresses of the modules' cache variables, so it nulls
 * those variables before it releases the services. Registry, debugger and factory each guard their
 * state with their own mutex, and the factory releases removed services outside its lock.
 */
#include "ServiceHost.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/time.h>

#include "SysUtils.h"
#include "Windows.h"

String HostDataFolder() {
    // A variable that is set but empty counts as unset, so the search moves on to the next one.
    // With only HOME=/home/u set, the result is /home/u/.local/share/talvenor.
    if (const char* Dir = std::getenv("TALVENOR_DATA_DIR"); Dir && *Dir) return Dir;
    if (const char* Xdg = std::getenv("XDG_DATA_HOME"); Xdg && *Xdg) return String(Xdg) + "/talvenor";
    if (const char* Home = std::getenv("HOME"); Home && *Home) return String(Home) + "/.local/share/talvenor";
    // With none of the variables usable the path is relative, so it resolves against the process's
    // current directory.
    return "talvenor";
}

// ---------------------------------------------------------------------------
// Registry and directory.

void* TModuleServiceRegistry::GetServiceClass(Integer Index) {
    // The bounds test and the read share one lock, so an index that Clear has made stale gives
    // null instead of a read past the end.
    std::lock_guard<std::mutex> G(FLock);
    if (Index < 0 || static_cast<size_t>(Index) >= FClasses.size()) return nullptr;
    return FClasses[static_cast<size_t>(Index)].second;
}

// Names match without regard to case. Entries are appended or replaced in place, so a returned
// index keeps its meaning until Clear.
Integer TModuleServiceRegistry::IndexOfService(const String& Name) {
    std::lock_guard<std::mutex> G(FLock);
    for (size_t I = 0; I < FClasses.size(); ++I)
        if (SameText(FClasses[I].first, Name)) return static_cast<Integer>(I);
    return -1;
}

void TModuleServiceRegistry::RegisterServiceClass(const String& Name, void* ServiceClass) {
    std::lock_guard<std::mutex> G(FLock);
    for (auto& C : FClasses)
        if (SameText(C.first, Name)) {
            // The pointer is replaced in its existing slot, which keeps indexes already handed out
            // for this name correct.
            C.second = ServiceClass;
            return;
        }
    FClasses.emplace_back(Name, ServiceClass);
}

Integer TModuleServiceRegistry::_Release() {
    // A copy: the last release deletes the object and its members with it.
    std::function<void(Integer)> Observer = OnRelease;
    // Left is 0 when this call destroyed the object, so from here on only locals may be touched.
    Integer Left = TInterfacedObjectT<IModuleServiceRegistry>::_Release();
    if (Observer) Observer(Left);
    return Left;
}

void TModuleServiceRegistry::Clear() {
    std::lock_guard<std::mutex> G(FLock);
    FClasses.clear();
}

void TServiceDirectory::GetRegistry(Integer Key, IntfPtr<IModuleServiceRegistry>& Registry) {
    // Any other key clears the caller's pointer, so a value left from an earlier call cannot be
    // mistaken for a result.
    Registry = Key == ModuleServiceRegistryKey ? FRegistry : nullptr;
}

// ---------------------------------------------------------------------------
// Debugger.

TFileDebugger::TFileDebugger(String LogFile, bool Tracing) : FLogFile(std::move(LogFile)), FTracing(Tracing) {}

bool TFileDebugger::IsTracing() {
    std::lock_guard<std::mutex> G(FLock);
    return FTracing;
}

void TFileDebugger::SetTracing(bool Value) {
    std::lock_guard<std::mutex> G(FLock);
    FTracing = Value;
}

void TFileDebugger::StartSession() { Write("SESSION", "----", String(), 0, true); }
void TFileDebugger::EnterMethod(const String& Name, const String& Detail) { Write("ENTER", Name, Detail, 0, true); }
void TFileDebugger::ExitMethod(const String& Name, const String& Detail) { Write("EXIT", Name, Detail, 0, true); }
void TFileDebugger::BeginFunction(const char* FuncCode, const char* Detail, Integer Level) {
    // Null texts become empty strings here, because building a string from a null character
    // pointer is undefined.
    Write("FUNCTION", FuncCode ? FuncCode : "", Detail ? Detail : "", Level, true);
}
void TFileDebugger::LogError(const char* Msg, const char* Detail, Integer Level) {
    Write("ERROR", Msg ? Msg : "", Detail ? Detail : "", Level, false);
}
void TFileDebugger::LogTaggedError(const String& Msg, const String& Detail, Integer Level) {
    Write("ERROR", Msg, Detail, Level, false);
}

void TFileDebugger::Write(const char* Kind, const String& Text, const String& Detail, Integer Level, bool Trace) {
    std::lock_guard<std::mutex> G(FLock);
    if (Trace && !FTracing) return;
    timeval Now{};
    gettimeofday(&Now, nullptr);
    std::tm Local{};
    time_t Secs = Now.tv_sec;
    localtime_r(&Secs, &Local);
    char Stamp[40];
    // The microseconds are cut to milliseconds, not rounded: 45678 becomes 45 and prints as "045".
    std::snprintf(Stamp, sizeof Stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", Local.tm_year + 1900, Local.tm_mon + 1,
                  Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec, static_cast<int>(Now.tv_usec / 1000));
    String Line = String(Stamp) + " " + Kind + " " + Text;
    if (!Detail.empty()) Line += " | " + Detail;
    if (Level != 0) Line += " (level " + std::to_string(Level) + ")";
    Line += "\n";
    std::error_code Ec;
    std::filesystem::path P(FLogFile);
    // Errors go into Ec instead of being thrown. If the folder cannot be made, fopen fails and the
    // line is dropped without disturbing the caller.
    if (P.has_parent_path()) std::filesystem::create_directories(P.parent_path(), Ec);
    // The file is opened in append mode and closed again for each line, so no handle stays open
    // between calls.
    if (FILE* F = std::fopen(FLogFile.c_str(), "ab")) {
        std::fwrite(Line.data(), 1, Line.size(), F);
        std::fclose(F);
    }
}

// ---------------------------------------------------------------------------
// Factory.

namespace {
// Brings GUID text to the one spelling that RegisterCreator uses for its keys, so a GUID written
// in lower case still finds its creator.
String CreatorKey(const String& ClassName) {
    TGUID G;
    return TryStringToGUID(ClassName, G) ? GUIDToString(G) : UpperCase(ClassName);
}

// Different interface pointers of one object can differ in address, but by the COM rule a query
// for IInterface gives the same pointer each time, which makes it fit for comparison. The result
// is borrowed: its count is given back at once, so it is valid only while the caller's own
// reference keeps the object alive.
IInterface* Identity(IInterface* Obj) {
    if (!Obj) return nullptr;
    void* P = nullptr;
    if (Obj->QueryInterface(IInterface::IID, &P) != S_OK || !P) return Obj;
    auto* Id = static_cast<IInterface*>(P);
    Id->_Release();
    return Id;
}
}  // namespace

TServiceFactory::TServiceFactory(IServiceDirectory* Directory, IDebugger* Debugger)
    : FDirectory(Directory), FDebugger(Debugger) {}

void TServiceFactory::GetServiceDirectory(IntfPtr<IServiceDirectory>& Dir) {
    std::lock_guard<std::mutex> G(FLock);
    Dir = FDirectory;
}

void TServiceFactory::GetDebugger(IntfPtr<IDebugger>& Dbg) {
    std::lock_guard<std::mutex> G(FLock);
    Dbg = FDebugger;
}

void TServiceFactory::FindService(const TGUID& IID, IntfPtr<IInterface>& Obj) {
    std::lock_guard<std::mutex> G(FLock);
    Obj = nullptr;
    for (auto& S : FServices)
        if (S.first == IID) {
            Obj = S.second;
            return;
        }
}

void TServiceFactory::RegisterService(const TGUID& IID, IInterface* Obj) {
    if (!Obj) return;
    // Held first: freeing the old registration may drop the last reference to Obj
    // when the same object is registered again.
    IntfPtr<IInterface> Keep(Obj);
    {
        std::lock_guard<std::mutex> G(FLock);
        for (auto& S : FServices)
            if (S.first == IID && Identity(S.second.get()) == Identity(Obj)) return;  // already the one
    }
    // FreeService takes FLock itself, and the mutex is not recursive, so the block above has to
    // end before this call.
    FreeService(IID);  // a new registration replaces the old one
    std::lock_guard<std::mutex> G(FLock);
    FServices.emplace_back(IID, std::move(Keep));
}

// Stores the address of the caller's variable, not its value. The variable must stay in place
// until FreeServices forgets it, since FreeService reads and writes through the address.
void TServiceFactory::AddCacheRef(IInterface** Ref) {
    if (!Ref) return;
    std::lock_guard<std::mutex> G(FLock);
    for (auto* R : FCacheRefs)
        if (R == Ref) return;
    FCacheRefs.push_back(Ref);
}

bool TServiceFactory::HasCacheRef(IInterface** Ref) {
    std::lock_guard<std::mutex> G(FLock);
    for (auto* R : FCacheRefs)
        if (R == Ref) return true;
    return false;
}

bool TServiceFactory::CreateService(const String& ClassName, const TGUID& IID, IntfPtr<IInterface>& Obj) {
    Obj = nullptr;
    TServiceCreator Creator;
    {
        std::lock_guard<std::mutex> G(FLock);
        auto It = FCreators.find(CreatorKey(ClassName));
        if (It == FCreators.end()) return false;
        // The creator is copied so that it runs without the lock and may call back into this
        // factory.
        Creator = It->second;
    }
    IntfPtr<IInterface> New = Creator();
    void* P = nullptr;
    // Hand out the object only when it is what was asked for.
    if (!New || New->QueryInterface(IID, &P) != S_OK || !P) return false;
    // The query only tests for support, so its reference is given back while New keeps the object
    // alive. The caller receives the creator's own pointer, not the one queried for IID.
    static_cast<IInterface*>(P)->_Release();
    Obj = New;
    return true;
}

void* TServiceFactory::GetProcByName(const String& Name) {
    std::lock_guard<std::mutex> G(FLock);
    auto It = FProcs.find(Name);
    return It == FProcs.end() ? nullptr : It->second;
}

void TServiceFactory::RegisterCreator(const TGUID& IID, TServiceCreator Creator) {
    std::lock_guard<std::mutex> G(FLock);
    FCreators[GUIDToString(IID)] = std::move(Creator);
}

void TServiceFactory::RegisterProc(const String& Name, void* Proc) {
    std::lock_guard<std::mutex> G(FLock);
    FProcs[Name] = Proc;
}

void TServiceFactory::FreeService(const TGUID& IID) {
    IntfPtr<IInterface> Freed;
    {
        std::lock_guard<std::mutex> G(FLock);
        for (auto It = FServices.begin(); It != FServices.end(); ++It)
            if (It->first == IID) {
                // Moving the reference out keeps the object alive past the erase and delays its
                // destruction until the lock is gone.
                Freed = std::move(It->second);
                FServices.erase(It);
                break;
            }
        if (!Freed) return;
        // The caches hold the service under some interface of it: compare identities
        // while the object is still alive.
        IInterface* Id = Identity(Freed.get());
        // Caches are nulled without a release, as they hold no count that the factory knows of.
        // Their addresses stay listed, so a cache filled again later is still covered.
        for (auto* Ref : FCacheRefs)
            if (*Ref && Identity(*Ref) == Id) *Ref = nullptr;
    }
    Freed = nullptr;  // released outside the lock: its destructor may call back
}

void TServiceFactory::FreeServices() {
    std::vector<std::pair<TGUID, IntfPtr<IInterface>>> Freed;
    {
        std::lock_guard<std::mutex> G(FLock);
        // Every cache is cleared before any service goes, so a destructor that runs below finds
        // null there and not a freed object.
        for (auto* Ref : FCacheRefs) *Ref = nullptr;
        FCacheRefs.clear();
        Freed.swap(FServices);
    }
    // Last registered first.
    while (!Freed.empty()) Freed.pop_back();
}

size_t TServiceFactory::ServiceCount() {
    std::lock_guard<std::mutex> G(FLock);
    return FServices.size();
}

size_t TServiceFactory::CacheRefCount() {
    std::lock_guard<std::mutex> G(FLock);
    return FCacheRefs.size();
}

// The members are swapped into locals that are destroyed on return, after the lock has ended, so
// destructors run from here may use the factory again.
void TServiceFactory::Drop() {
    IntfPtr<IServiceDirectory> Dir;
    IntfPtr<IDebugger> Dbg;
    std::map<String, TServiceCreator> Creators;
    {
        std::lock_guard<std::mutex> G(FLock);
        Dir.swap(FDirectory);
        Dbg.swap(FDebugger);
        Creators.swap(FCreators);
        FProcs.clear();
    }
}

// ---------------------------------------------------------------------------
// The host and its entry table.

namespace {
// Not counted: the running host's FFactory keeps the object alive while it is published here.
std::atomic<IServiceFactory*> CurrentFactory{nullptr};

void GetServiceFactoryEntry(IServiceFactory** Factory) {
    if (!Factory) return;
    IServiceFactory* F = CurrentFactory.load();
    // The added reference belongs to the caller, who must release it. Without a running host the
    // caller gets null.
    if (F) F->_AddRef();
    *Factory = F;
}

const TServiceLibraryEntries Entries{&GetServiceFactoryEntry};
}  // namespace

// The objects are built from the inside out: the directory needs the registry, and the factory
// needs the directory and the debugger. Nothing is visible to modules until Start.
TServiceHost::TServiceHost(TServiceHostOptions Options) {
    String Folder = Options.DataFolder.empty() ? HostDataFolder() : Options.DataFolder;
    const char* TraceEnv = std::getenv("TALVENOR_TRACE");
    bool Tracing = Options.Tracing || (TraceEnv && String(TraceEnv) == "1");
    FRegistry = IntfPtr<TModuleServiceRegistry>(New<TModuleServiceRegistry>());
    FDirectory = IntfPtr<TServiceDirectory>(New<TServiceDirectory>(FRegistry.get()));
    FDebugger = IntfPtr<TFileDebugger>(New<TFileDebugger>(Folder + "/" + Options.LogFileName, Tracing));
    FFactory = IntfPtr<TServiceFactory>(New<TServiceFactory>(FDirectory.get(), FDebugger.get()));
}

TServiceHost::~TServiceHost() {
    // An exception that left a destructor would end the process.
    try {
        Stop();
    } catch (...) {
    }
    // A module may still hold counted references to the factory or directory. Dropping their
    // members lets go of the objects behind them even then.
    FFactory->Drop();
    FDirectory->Drop();
}

void TServiceHost::Start() {
    if (FStarted) return;
    IServiceFactory* Expected = nullptr;
    // The exchange succeeds only while the slot is null, so of two hosts starting at once just one
    // gets it.
    if (!CurrentFactory.compare_exchange_strong(Expected, FFactory.get()))
        throw Exception("another service host is running in this process");
    WNDCLASS Wc{};
    Wc.style = CS_GLOBALCLASS;
    // The class's window-procedure field carries the entry table, not a procedure:
    // modules read it through GetClassInfo and never create windows of this class.
    Wc.lpfnWndProc = reinterpret_cast<WNDPROC>(const_cast<TServiceLibraryEntries*>(&Entries));
    Wc.hInstance = ThisModuleHandle();
    Wc.lpszClassName = ServiceLibraryClassName;
    if (!RegisterClass(&Wc)) {
        // Gives the slot back, so that a later Start is not refused because of this failed one.
        CurrentFactory.store(nullptr);
        throw Exception(String("cannot register the window class ") + ServiceLibraryClassName);
    }
    FStarted = true;
}

void TServiceHost::Stop() {
    if (!FStarted) return;
    // Services go first, while the class and the factory are still published, so a destructor can
    // still reach the factory through them.
    FFactory->FreeServices();
    UnregisterClass(ServiceLibraryClassName, ThisModuleHandle());
    CurrentFactory.store(nullptr);
    FStarted = false;
}
