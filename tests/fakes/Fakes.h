// Recording fakes of the host services for the module's tests. Each fake keeps the
// calls it received as short texts ("FindService {GUID}", "LogTaggedError [X]msg",
// ...) and answers what the test scripted.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "System.h"
#include "f_CommonIntf.h"
#include "f_MenuMgrIntf.h"
#include "f_ServiceIntf.h"
#include "f_UIIntf.h"

namespace fakes {

// How a scripted failure is thrown.
enum class TThrow { None, Exception, Other };
// The message is used for both throwing kinds and ignored for None.
void ThrowAs(TThrow Kind, const String& Message);

// Each operation passes through Record, which logs first and then throws if the test asked for it.
// Details and levels are not kept, so tests can check names and messages only.
class TFakeDebugger : public TInterfacedObjectT<IDebugger> {
public:
    // The answer of IsTracing, on by default so that code which asks first goes on to its trace
    // calls.
    bool Tracing = true;
    TThrow Throws = TThrow::None;  // every operation, IsTracing included
    // In order of arrival, with the operation name first and its main argument after a space.
    std::vector<String> Calls;

    bool IsTracing() override;
    void StartSession() override;
    void EnterMethod(const String& Name, const String& Detail) override;
    void ExitMethod(const String& Name, const String& Detail) override;
    void BeginFunction(const char* FuncCode, const char* Detail, Integer Level) override;
    void LogError(const char* Msg, const char* Detail, Integer Level) override;
    void LogTaggedError(const String& Msg, const String& Detail, Integer Level) override;

private:
    void Record(String Call);
};

// The position in Classes is the index that IndexOfService returns and GetServiceClass accepts, so
// entries must not be removed or reordered between the two calls.
class TFakeRegistry : public TInterfacedObjectT<IModuleServiceRegistry> {
public:
    // Name and class pointer. The pointer is handed back as it is and is not owned here.
    std::vector<std::pair<String, void*>> Classes;
    TThrow Throws = TThrow::None;  // IndexOfService

    void* GetServiceClass(Integer Index) override;
    Integer IndexOfService(const String& Name) override;
};

class TFakeDirectory : public TInterfacedObjectT<IServiceDirectory> {
public:
    // Returned only for ModuleServiceRegistryKey. Left empty, it makes that key answer null too.
    IntfPtr<IModuleServiceRegistry> Registry;
    std::vector<Integer> Keys;  // asked keys

    void GetRegistry(Integer Key, IntfPtr<IModuleServiceRegistry>& Result) override;
};

// Services holds live objects that FindService looks up by IID, while Creators makes an object on
// request. CreateService does not add its result to Services, so a created object is found later
// only if someone registers it.
class TFakeFactory : public TInterfacedObjectT<IServiceFactory> {
public:
    // May be left empty to play a host without a directory; GetServiceDirectory then returns null.
    IntfPtr<IServiceDirectory> Directory;
    IntfPtr<IDebugger> DebuggerIntf;
    std::vector<String> Calls;
    // A list and not a map, so one IID can occur more than once: FindService returns the last
    // entry and FreeService removes the first.
    std::vector<std::pair<TGUID, IntfPtr<IInterface>>> Services;
    // By the string form of a GUID.
    std::map<String, std::function<IntfPtr<IInterface>()>> Creators;
    // Looked up by exact name; a missing name gives null.
    std::map<String, void*> Procs;
    // Addresses of the callers' cache variables. They must stay valid until FreeAll, because
    // FreeService and FreeAll write null through them.
    std::vector<IInterface**> CacheRefs;
    // When set, the address is not stored, so a later FreeService cannot clear that cache.
    TThrow CacheRefThrows = TThrow::None;  // AddCacheRef

    void GetServiceDirectory(IntfPtr<IServiceDirectory>& Dir) override;
    void GetDebugger(IntfPtr<IDebugger>& Dbg) override;
    void FindService(const TGUID& IID, IntfPtr<IInterface>& Obj) override;
    void RegisterService(const TGUID& IID, IInterface* Obj) override;
    void AddCacheRef(IInterface** Ref) override;
    bool HasCacheRef(IInterface** Ref) override;
    bool CreateService(const String& ClassName, const TGUID& IID, IntfPtr<IInterface>& Obj) override;
    void* GetProcByName(const String& Name) override;

    template <class I>
    void AddCreator(std::function<IntfPtr<IInterface>()> Creator) {
        // CreateService searches this map with its ClassName, so a creator added here is found
        // only when the caller passes the GUID as text. Adding one again for the same interface
        // replaces the first.
        Creators[GUIDToString(I::IID)] = std::move(Creator);
    }
    // Adds the service as test setup: unlike RegisterService it leaves no entry in Calls, so
    // CountCalls sees only what the tested code did.
    void AddSingleton(const TGUID& IID, IInterface* Obj) { Services.emplace_back(IID, IntfPtr<IInterface>(Obj)); }
    // Frees the service: the caches that refer to it become nil first.
    void FreeService(const TGUID& IID);
    // Frees every service and forgets the cache addresses.
    void FreeAll();
    size_t CountCalls(const String& Prefix) const;
};

// Registers the service-library window class with an entry table that leads to Factory,
// and removes it again. One at a time.
class TFakeServiceHost {
public:
    TFakeServiceHost();
    ~TFakeServiceHost();
    TFakeServiceHost(const TFakeServiceHost&) = delete;
    TFakeServiceHost& operator=(const TFakeServiceHost&) = delete;

    // Public so that a test can script answers and read logs while the host lives. The constructor
    // has already linked the four, and replacing one here would not change those links.
    IntfPtr<TFakeFactory> Factory;
    IntfPtr<TFakeDebugger> Debugger;
    IntfPtr<TFakeDirectory> Directory;
    IntfPtr<TFakeRegistry> Registry;
};

// Both operations add one entry to Shown and return the same scripted Result, so the order of
// texts and files can be checked in one list.
class TFakeReportViewer : public TInterfacedObjectT<IReportViewer> {
public:
    struct TShown {
        String Text;  // the file name for ShowFile
        String Buttons;
        String Title;
        // Set by ShowFile at the time of the call; it stays false for ShowText.
        bool FileExisted = false;
    };
    std::vector<TShown> Shown;
    // Plays the button the user chose.
    Integer Result = 1;

    Integer ShowText(const char* Text, const String& Buttons, const String& Title) override;
    Integer ShowFile(const String& FileName, const String& Buttons, const String& Title) override;
};

// Counts the calls to Close, so a test can tell a missing close from a double one.
class TFakeProgress : public TInterfacedObjectT<IProgress> {
public:
    int Closed = 0;
    void Close() override { ++Closed; }
};

// Shows nothing and never waits: each message or question lands in Messages and the preset answer
// comes back at once.
class TFakeUIService : public TInterfacedObjectT<IUIService> {
public:
    // Messages and questions share this list in call order; their details are dropped.
    std::vector<String> Messages;
    // Empty unless the test sets it, in which case GetReportViewer hands it out.
    IntfPtr<TFakeReportViewer> Viewer;
    bool ConfirmAnswer = true;
    Integer AskAnswer = 1;

    void ShowMessage(const String& Text, const String& Detail) override;
    bool Confirm(const String& Text, const String& Detail) override;
    Integer Ask(const String& Text, const String& Detail) override;
    void GetReportViewer(IntfPtr<IReportViewer>& Result) override;
    void GetProgress(IntfPtr<IProgress>& Progress) override;
};

class TFakeContextService : public TInterfacedObjectT<IContextService> {
public:
    Integer ContextId = 0;
    Integer GetContextId() override { return ContextId; }
};

// Offers the UI and context services set by the test. The other getters write null, so tested code
// must manage without those services.
class TFakeGlobalAccess : public TInterfacedObjectT<IGlobalAccess> {
public:
    IntfPtr<TFakeUIService> UI;
    IntfPtr<IContextService> Context;
    // Checked before Context is handed out, so a test can make just this lookup fail.
    TThrow ContextThrows = TThrow::None;

    void GetUIService(IntfPtr<IUIService>& Service) override;
    void GetBaseFuncs(IntfPtr<IBaseFuncs>& Service) override;
    void GetFormHostService(IntfPtr<IFormHostService>& Service) override;
    void GetContextService(IntfPtr<IContextService>& Service) override;
    void GetAppSettings(IntfPtr<IAppSettings>& Service) override;
    void GetFeedbackSettings(IntfPtr<IFeedbackSettings>& Service) override;
    void GetFeedbackState(IntfPtr<IFeedbackState>& Service) override;
    void GetPeriodInfo(IntfPtr<IPeriodInfo>& Service) override;
};

// Keeps the last kind and text. Clear returns both to the state of a new object, 0 and empty.
class TFakeResultInfo : public TInterfacedObjectT<IResultInfo> {
public:
    Integer Kind = 0;
    String Text;

    Integer GetKind() override { return Kind; }
    void GetText(String& Result) override { Result = Text; }
    void Clear() override {
        Kind = 0;
        Text.clear();
    }
    void SetInfo(Integer NewKind, const String& NewText) override {
        Kind = NewKind;
        Text = NewText;
    }
};

// Accepts and forgets its settings; it serves callers that need an object but whose settings are
// not checked.
class TFakeImportInfo : public TInterfacedObjectT<IImportInfo> {
public:
    void SetFileName(const String&) override {}
    void SetMode(Integer) override {}
    void SetColumnSpec(const String&) override {}
};

class TFakeExportInfo : public TInterfacedObjectT<IExportInfo> {
public:
    void SetFileName(const String&) override {}
    void SetMode(Integer) override {}
    void SetItems(IItems*) override {}
};

class TFakePrintInfo : public TInterfacedObjectT<IPrintInfo> {
public:
    void SetMode(Integer) override {}
    void SetItems(IItems*) override {}
};

class TFakeMenuManager : public TInterfacedObjectT<IMenuManager> {
public:
    bool CanOpen = true;
    bool CanOpenFunction(const String&) override { return CanOpen; }
    // A fixed code, so a test can recognise it wherever it is passed on.
    void GetDetailFuncCode(String& FuncCode) override { FuncCode = "DETAIL"; }
};

// Host procedures of the "NewErrorInfo" / "NewPrintInfo" kind: store a new object.
void NewFakeResultInfoProc(void** Obj);
// The stored object carries one reference that the caller must release.
void NewFakePrintInfoProc(void** Obj);

}  // namespace fakes
