/*
 * Creates host objects in two ways: through a named host procedure whose address is kept, or
 * through the service factory by GUID. Each successful call hands the caller a new object.
 */
#include "f_CommonIntf.h"

#include "f_ServiceIntf.h"

namespace {
// Addresses of the host procedures, looked up once found; the objects are not cached.
constinit void* NewErrorInfoProc = nullptr;
constinit void* NewPrintInfoProc = nullptr;

template <class T>
IntfPtr<T> MakeByProc(void*& Proc, const char* Name) {
    IntfPtr<T> Obj;
    // A failed lookup leaves Proc nil, so the next call asks the host again.
    if (!Proc) Proc = ServiceFactory()->GetProcByName(Name);
    if (Proc) {
        void* Raw = nullptr;
        reinterpret_cast<TObjectMakerProc>(Proc)(&Raw);
        // Raw already carries a counted reference; Adopt takes it over, where adding another would
        // leak the object.
        Obj = IntfPtr<T>::Adopt(static_cast<T*>(Raw));
    }
    return Obj;
}

template <class T>
IntfPtr<T> MakeByFactory() {
    IntfPtr<T> Obj;
    IntfPtr<IInterface> New;
    // The result stays nil when creation fails.
    if (ServiceFactory()->CreateService(GUIDToString(T::IID), T::IID, New)) Supports<T>(New, Obj);
    return Obj;
}
}  // namespace

IntfPtr<IResultInfo> NewErrorInfo() { return MakeByProc<IResultInfo>(NewErrorInfoProc, "NewErrorInfo"); }
IntfPtr<IPrintInfo> NewPrintInfo() { return MakeByProc<IPrintInfo>(NewPrintInfoProc, "NewPrintInfo"); }
IntfPtr<IImportInfo> NewImportInfo() { return MakeByFactory<IImportInfo>(); }
IntfPtr<IExportInfo> NewExportInfo() { return MakeByFactory<IExportInfo>(); }

namespace f_CommonIntf {
void Finalize() {
    NewErrorInfoProc = nullptr;
    NewPrintInfoProc = nullptr;
}
}  // namespace f_CommonIntf
