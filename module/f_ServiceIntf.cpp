#include "f_ServiceIntf.h"

#include "Windows.h"

namespace {
// Set once at load, cleared at unload; plain data so that no static constructor
// order is involved.
constinit TServiceFactoryEntry FactoryEntry = nullptr;

[[noreturn]] void RaiseNoServiceHost() { throw Exception("未找到服务宿主，无法取得服务工厂！"); }
}  // namespace

namespace f_ServiceIntf {

void Initialize() {
    FactoryEntry = nullptr;
    WNDCLASS Info{};
    if (GetClassInfo(ThisModuleHandle(), ServiceLibraryClassName, &Info) && Info.lpfnWndProc) {
        // The field carries the address of the host's entry table, not a procedure.
        auto* Entries = reinterpret_cast<const TServiceLibraryEntries*>(Info.lpfnWndProc);
        FactoryEntry = Entries->GetServiceFactory;
    }
}

void Finalize() { FactoryEntry = nullptr; }

}  // namespace f_ServiceIntf

bool ServiceLibraryLoaded() { return FactoryEntry != nullptr; }

IntfPtr<IServiceFactory> ServiceFactory() {
    TServiceFactoryEntry Entry = FactoryEntry;
    if (!Entry) RaiseNoServiceHost();
    IServiceFactory* Raw = nullptr;
    Entry(&Raw);
    // The entry hands over a counted reference.
    IntfPtr<IServiceFactory> Factory = IntfPtr<IServiceFactory>::Adopt(Raw);
    if (!Factory) RaiseNoServiceHost();
    return Factory;
}

IntfPtr<IServiceDirectory> ServiceDirectory() {
    IntfPtr<IServiceDirectory> Dir;
    ServiceFactory()->GetServiceDirectory(Dir);
    return Dir;
}

IntfPtr<IDebugger> Debugger() {
    IntfPtr<IDebugger> Dbg;
    ServiceFactory()->GetDebugger(Dbg);
    return Dbg;
}
