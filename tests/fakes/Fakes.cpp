/*
 * These fakes of the host services write the calls they receive to text logs, hand back answers
 * set by the test and throw scripted failures through ThrowAs. TFakeServiceHost links them
 * together: the registry hangs on the directory, and the directory and the debugger hang on the
 * factory. It then publishes the factory in one global pointer and registers a window class that
 * carries the address of an entry table. Code that finds the class reads the table and calls its
 * entry, which hands out the factory with a reference added. The destructor takes this apart
 * again, starting with the class.
 */
#include "Fakes.h"

#include <atomic>
#include <stdexcept>

#include "SysUtils.h"
#include "Windows.h"
#include "f_BaseFuncIntf.h"

namespace fakes {

// None simply returns, so callers can run this unconditionally. Other throws a standard library
// exception instead of Exception, which lets a test drive both kinds of handler.
void ThrowAs(TThrow Kind, const String& Message) {
    switch (Kind) {
        case TThrow::None:
            return;
        case TThrow::Exception:
            throw Exception(Message);
        case TThrow::Other:
            throw std::runtime_error(Message);
    }
}

// ---------------------------------------------------------------------------

void TFakeDebugger::Record(String Call) {
    // Logged before the scripted throw, so a failing call still shows up in Calls.
    Calls.push_back(std::move(Call));
    ThrowAs(Throws, "debugger failure");
}
bool TFakeDebugger::IsTracing() {
    Record("IsTracing");
    return Tracing;
}
void TFakeDebugger::StartSession() { Record("StartSession"); }
void TFakeDebugger::EnterMethod(const String& Name, const String&) { Record("EnterMethod " + Name); }
void TFakeDebugger::ExitMethod(const String& Name, const String&) { Record("ExitMethod " + Name); }
// A null code is logged as empty text, because building a String from a null pointer is undefined.
// The detail and the level are dropped.
void TFakeDebugger::BeginFunction(const char* FuncCode, const char*, Integer) {
    Record(String("BeginFunction ") + (FuncCode ? FuncCode : ""));
}
void TFakeDebugger::LogError(const char* Msg, const char*, Integer) {
    Record(String("LogError ") + (Msg ? Msg : ""));
}
void TFakeDebugger::LogTaggedError(const String& Msg, const String&, Integer) { Record("LogTaggedError " + Msg); }

// ---------------------------------------------------------------------------

void* TFakeRegistry::GetServiceClass(Integer Index) {
    // With two classes, 0 and 1 are valid while -1 and 2 give null, so the -1 of IndexOfService
    // can be passed straight in.
    if (Index < 0 || static_cast<size_t>(Index) >= Classes.size()) return nullptr;
    return Classes[static_cast<size_t>(Index)].second;
}

Integer TFakeRegistry::IndexOfService(const String& Name) {
    // The scripted failure comes before the search, so it strikes known and unknown names alike.
    // Otherwise the first entry with the name wins.
    ThrowAs(Throws, "registry failure");
    for (size_t I = 0; I < Classes.size(); ++I)
        if (Classes[I].first == Name) return static_cast<Integer>(I);
    return -1;
}

void TFakeDirectory::GetRegistry(Integer Key, IntfPtr<IModuleServiceRegistry>& Result) {
    Keys.push_back(Key);
    // A key other than the module registry's clears Result, but it has already been noted in Keys.
    Result = Key == ModuleServiceRegistryKey ? Registry : nullptr;
}

// ---------------------------------------------------------------------------

void TFakeFactory::GetServiceDirectory(IntfPtr<IServiceDirectory>& Dir) {
    Calls.push_back("GetServiceDirectory");
    Dir = Directory;
}
void TFakeFactory::GetDebugger(IntfPtr<IDebugger>& Dbg) {
    Calls.push_back("GetDebugger");
    Dbg = DebuggerIntf;
}
void TFakeFactory::FindService(const TGUID& IID, IntfPtr<IInterface>& Obj) {
    Calls.push_back("FindService " + GUIDToString(IID));
    // Cleared first, so an unknown IID yields null and not the caller's old value.
    Obj = nullptr;
    // The loop runs to the end, so of two services with the same IID the one registered last is
    // returned.
    for (auto& S : Services)
        if (S.first == IID) Obj = S.second;
}
void TFakeFactory::RegisterService(const TGUID& IID, IInterface* Obj) {
    Calls.push_back("RegisterService " + GUIDToString(IID));
    Services.emplace_back(IID, IntfPtr<IInterface>(Obj));
}
void TFakeFactory::AddCacheRef(IInterface** Ref) {
    Calls.push_back("AddCacheRef");
    // Throws after the call is logged but before the address is stored, so a failed registration
    // leaves CacheRefs unchanged.
    ThrowAs(CacheRefThrows, "cache registration failure");
    CacheRefs.push_back(Ref);
}
// Compares the addresses of the cache variables, not the objects they point to.
bool TFakeFactory::HasCacheRef(IInterface** Ref) {
    Calls.push_back("HasCacheRef");
    for (auto* R : CacheRefs)
        if (R == Ref) return true;
    return false;
}
bool TFakeFactory::CreateService(const String& ClassName, const TGUID&, IntfPtr<IInterface>& Obj) {
    Calls.push_back("CreateService " + ClassName);
    Obj = nullptr;
    auto It = Creators.find(ClassName);
    if (It == Creators.end()) return false;
    Obj = It->second();
    // A creator that returns an empty pointer counts as a failure, just like an unknown class
    // name.
    return static_cast<bool>(Obj);
}
void* TFakeFactory::GetProcByName(const String& Name) {
    Calls.push_back("GetProcByName " + Name);
    // Uses find because operator[] would add an empty entry for each unknown name.
    auto It = Procs.find(Name);
    return It == Procs.end() ? nullptr : It->second;
}

namespace {
// Two interface pointers of one object can differ in value, but COM rules make a query for the
// base interface return the same pointer each time. That pointer is what gets compared. Null stays
// null, and an object that refuses the query stands for itself.
IInterface* Identity(IInterface* Obj) {
    void* P = nullptr;
    if (!Obj || Obj->QueryInterface(IInterface::IID, &P) != S_OK) return Obj;
    // Drops the reference the query added. The pointer serves only for comparison, and the
    // caller's own reference keeps the object alive.
    static_cast<IInterface*>(P)->_Release();
    return static_cast<IInterface*>(P);
}
}  // namespace

void TFakeFactory::FreeService(const TGUID& IID) {
    for (auto It = Services.begin(); It != Services.end(); ++It) {
        if (!(It->first == IID)) continue;
        // Taken while the service entry still holds the object, since the caches are matched by
        // identity and may hold another interface of it.
        IInterface* Id = Identity(It->second.get());
        for (auto* Ref : CacheRefs)
            if (*Ref && Identity(*Ref) == Id) *Ref = nullptr;
        // Erased only after the caches are cleared, as this may release the last reference and
        // Identity must not query a dead object. The iterator is invalid afterwards, hence the
        // immediate return; a further entry with the same IID stays.
        Services.erase(It);
        return;
    }
}

void TFakeFactory::FreeAll() {
    // Writes through each stored address, so the cache variables must still exist here. They are
    // raw pointers and nothing is released through them.
    for (auto* Ref : CacheRefs) *Ref = nullptr;
    CacheRefs.clear();
    Services.clear();
}

size_t TFakeFactory::CountCalls(const String& Prefix) const {
    size_t N = 0;
    // With the prefix "FindService" the entry "FindService {...}" counts. An empty prefix counts
    // every call.
    for (auto& C : Calls)
        if (C.compare(0, Prefix.size(), Prefix) == 0) ++N;
    return N;
}

// ---------------------------------------------------------------------------

namespace {
// Holds no reference of its own; the Factory member of the host keeps the object alive.
std::atomic<IServiceFactory*> CurrentFactory{nullptr};

void FakeFactoryEntry(IServiceFactory** Factory) {
    IServiceFactory* F = CurrentFactory.load();
    // The added reference passes to the caller, who must release it. Without a live host the
    // caller gets null.
    if (F) F->_AddRef();
    *Factory = F;
}

const TServiceLibraryEntries FakeEntries{&FakeFactoryEntry};
}  // namespace

TFakeServiceHost::TFakeServiceHost()
    : Factory(New<TFakeFactory>()),
      Debugger(New<TFakeDebugger>()),
      Directory(New<TFakeDirectory>()),
      Registry(New<TFakeRegistry>()) {
    Directory->Registry = Registry.get();
    Factory->Directory = Directory.get();
    Factory->DebuggerIntf = Debugger.get();
    // Set after the links and before the class is registered, so whoever finds the class reaches a
    // fully linked factory.
    CurrentFactory.store(Factory.get());
    WNDCLASS Wc{};
    // A global class can be found by other modules in the process, not just by the one that
    // registers it.
    Wc.style = CS_GLOBALCLASS;
    // The procedure field carries the address of a data table, so no window may be created from
    // this class: Windows would call the table as code.
    Wc.lpfnWndProc = reinterpret_cast<WNDPROC>(const_cast<TServiceLibraryEntries*>(&FakeEntries));
    Wc.hInstance = ThisModuleHandle();
    Wc.lpszClassName = ServiceLibraryClassName;
    // Registration fails if the name is already taken in this module, for instance by a second
    // host that lives at the same time.
    if (!RegisterClass(&Wc)) throw Exception("fake service host: class already registered");
}

TFakeServiceHost::~TFakeServiceHost() {
    // Goes first, so that the class can no longer lead anyone to a factory that is being emptied.
    UnregisterClass(ServiceLibraryClassName, ThisModuleHandle());
    CurrentFactory.store(nullptr);
    Factory->FreeAll();
    // Tests may hold the factory longer than the host, so its links are cut explicitly and not
    // left to its destructor.
    Factory->Directory = nullptr;
    Factory->DebuggerIntf = nullptr;
    Directory->Registry = nullptr;
}

// ---------------------------------------------------------------------------

Integer TFakeReportViewer::ShowText(const char* Text, const String& Buttons, const String& Title) {
    Shown.push_back({Text ? Text : "", Buttons, Title, false});
    return Result;
}

Integer TFakeReportViewer::ShowFile(const String& FileName, const String& Buttons, const String& Title) {
    // Existence is sampled during the call, because the file may be gone by the time the test
    // looks.
    Shown.push_back({FileName, Buttons, Title, FileExists(FileName)});
    return Result;
}

void TFakeUIService::ShowMessage(const String& Text, const String&) { Messages.push_back(Text); }
bool TFakeUIService::Confirm(const String& Text, const String&) {
    Messages.push_back(Text);
    return ConfirmAnswer;
}
Integer TFakeUIService::Ask(const String& Text, const String&) {
    Messages.push_back(Text);
    return AskAnswer;
}
void TFakeUIService::GetReportViewer(IntfPtr<IReportViewer>& Result) { Result = Viewer; }
// Callers get no progress object here and must cope with null.
void TFakeUIService::GetProgress(IntfPtr<IProgress>& Progress) { Progress = nullptr; }

void TFakeGlobalAccess::GetUIService(IntfPtr<IUIService>& Service) { Service = UI; }
void TFakeGlobalAccess::GetBaseFuncs(IntfPtr<IBaseFuncs>& Service) { Service = nullptr; }
void TFakeGlobalAccess::GetFormHostService(IntfPtr<IFormHostService>& Service) { Service = nullptr; }
void TFakeGlobalAccess::GetContextService(IntfPtr<IContextService>& Service) {
    // Throws before Service is written, so the caller's pointer keeps its earlier value.
    ThrowAs(ContextThrows, "context failure");
    Service = Context;
}
void TFakeGlobalAccess::GetAppSettings(IntfPtr<IAppSettings>& Service) { Service = nullptr; }
void TFakeGlobalAccess::GetFeedbackSettings(IntfPtr<IFeedbackSettings>& Service) { Service = nullptr; }
void TFakeGlobalAccess::GetFeedbackState(IntfPtr<IFeedbackState>& Service) { Service = nullptr; }
void TFakeGlobalAccess::GetPeriodInfo(IntfPtr<IPeriodInfo>& Service) { Service = nullptr; }

void NewFakeResultInfoProc(void** Obj) {
    IResultInfo* R = New<TFakeResultInfo>();
    // This reference belongs to the caller, since the raw pointer written to Obj cannot count one
    // itself.
    R->_AddRef();
    *Obj = R;
}

void NewFakePrintInfoProc(void** Obj) {
    IPrintInfo* R = New<TFakePrintInfo>();
    R->_AddRef();
    *Obj = R;
}

}  // namespace fakes
