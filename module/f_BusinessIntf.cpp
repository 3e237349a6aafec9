#include "f_BusinessIntf.h"

#include "Forms.h"
#include "SysUtils.h"
#include "f_DebugIntf.h"

namespace {
// All unit state is plain data set up and torn down by Initialize/Finalize, so that
// the library's start and stop sequence alone decides when it exists.
constinit IModuleServiceRegistry* RegistryCache = nullptr;  // holds a counted reference
constinit TCallbackList* InitList = nullptr;
constinit TCallbackList* FinalList = nullptr;
constinit TFormatSettings* DateSettings = nullptr;
constinit String* LibraryFile = nullptr;
constinit String* LibraryFolder = nullptr;
constinit HWND SavedHandle = 0;

// Starts from the locale's settings and fixes the parts that must not vary with it. The short date
// leaves single-digit months and days unpadded, the long one pads them; in the time format nn
// means minutes, because mm is the month.
TFormatSettings* MakeDateSettings() {
    auto* S = new TFormatSettings(GetLocaleFormatSettings());
    S->DateSeparator = '-';
    S->TimeSeparator = ':';
    S->TimeAMString.clear();
    S->TimePMString.clear();
    S->ShortDateFormat = "yyyy-m-d";
    S->LongDateFormat = "yyyy-mm-dd";
    S->ShortTimeFormat = "hh:nn:ss";
    return S;
}

void RunCallback(TCallbackProc Proc) {
    if (!Proc) return;
    // One failing step must not keep the others from running.
    LogExceptions("RunCallback", [Proc] { Proc(); });
}
}  // namespace

// For "A=1;SERVICEDLL=/x/m.so;" and key SERVICEDLL, P is 4, Start is 4 + 10 + 1 = 15 and the next
// semicolon is at 22, so Value is the 7 characters "/x/m.so". Without a closing semicolon the
// value runs to the end; a missing key leaves it empty.
void GetParamValue(const String& Params, const String& Key, String& Value) {
    Value.clear();
    if (Key.empty()) return;
    size_t P = Params.find(Key + "=");
    if (P == String::npos) return;
    size_t Start = P + Key.size() + 1;
    size_t E = Params.find(';', Start);
    if (E == String::npos) E = Params.size();
    Value = Params.substr(Start, E - Start);
}

String GetParamValue(const String& Params, const String& Key) {
    String Value;
    GetParamValue(Params, Key, Value);
    return Value;
}

IntfPtr<IModuleServiceRegistry> ModuleServiceRegistry() {
    if (!RegistryCache && ServiceLibraryLoaded()) {
        IntfPtr<IModuleServiceRegistry> R;
        if (IntfPtr<IServiceDirectory> Dir = ServiceDirectory()) Dir->GetRegistry(ModuleServiceRegistryKey, R);
        if (R) {
            // The cache needs a count of its own, since R gives its one back at the end of this
            // block. A failed lookup is not cached, so the next call tries again.
            R->_AddRef();
            RegistryCache = R.get();
        }
    }
    return IntfPtr<IModuleServiceRegistry>(RegistryCache);
}

TCallbackList& InitCallbacks() {
    if (!InitList) InitList = new TCallbackList();
    return *InitList;
}

TCallbackList& FinalCallbacks() {
    if (!FinalList) FinalList = new TCallbackList();
    return *FinalList;
}

const TFormatSettings& ModuleDateSettings() {
    if (!DateSettings) DateSettings = MakeDateSettings();
    return *DateSettings;
}

String ServiceLibraryFile() { return LibraryFile ? *LibraryFile : String(); }
String ServiceLibraryFolder() { return LibraryFolder ? *LibraryFolder : String(); }
HWND SavedAppHandle() { return SavedHandle; }

void* GetServiceClass(const String& Name, String& Err) {
    Err.clear();
    IntfPtr<IModuleServiceRegistry> Registry = ModuleServiceRegistry();
    if (!Registry) {
        // Without the service host there is nothing to ask.
        Err = Format("服务宿主不存在，无法取得%s服务！", {Name});
        return nullptr;
    }
    Integer Index = Registry->IndexOfService(Name);
    if (Index < 0) {
        Err = Format("%s服务不存在或尚未注册！", {Name});
        return nullptr;
    }
    return ModuleServiceRegistry()->GetServiceClass(Index);
}

void SetAppHandle(HWND Handle) {
    if (!Application) return;
    // Every call overwrites the saved handle: unloading gives back the one that the
    // last call replaced.
    SavedHandle = Application->GetHandle();
    Application->SetHandle(Handle);
}

void ServicesInit(const String& Params) {
    // Without a SERVICEDLL entry both stored paths become empty, replacing those of an earlier
    // call.
    String File = GetParamValue(Params, "SERVICEDLL");
    if (!LibraryFile) LibraryFile = new String();
    if (!LibraryFolder) LibraryFolder = new String();
    *LibraryFile = File;
    *LibraryFolder = ExtractFilePath(File);
    // Indexes, not iterators: a callback may add further callbacks.
    for (size_t I = 0; I < InitCallbacks().size(); ++I) RunCallback(InitCallbacks()[I]);
}

void ServicesFinal() {
    // Runs the last added callback first: with three entries the order is 2, 1, 0. The size is
    // tested again in the loop because a callback may have shortened the list.
    for (size_t I = FinalCallbacks().size(); I-- > 0;) {
        if (I < FinalCallbacks().size()) RunCallback(FinalCallbacks()[I]);
    }
}

namespace f_BusinessIntf {

void Initialize() {
    if (!DateSettings) DateSettings = MakeDateSettings();
}

void Finalize() {
    if (IModuleServiceRegistry* R = std::exchange(RegistryCache, nullptr)) {
        LogExceptions("f_BusinessIntf.Finalize", [R] { R->_Release(); });
    }
    if (HWND H = std::exchange(SavedHandle, 0); H != 0 && Application) Application->SetHandle(H);
    delete std::exchange(InitList, nullptr);
    delete std::exchange(FinalList, nullptr);
    delete std::exchange(DateSettings, nullptr);
    delete std::exchange(LibraryFile, nullptr);
    delete std::exchange(LibraryFolder, nullptr);
}

}  // namespace f_BusinessIntf
