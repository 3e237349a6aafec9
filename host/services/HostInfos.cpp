#include "HostInfos.h"

namespace {
template <class T, class I>
void MakeInto(void** Obj) {
    if (!Obj) return;
    I* Raw = New<T>();
    Raw->_AddRef();  // the caller adopts this reference
    *Obj = Raw;
}
}  // namespace

void NewErrorInfoProc(void** Obj) { MakeInto<TResultInfo, IResultInfo>(Obj); }
void NewPrintInfoProc(void** Obj) { MakeInto<TPrintInfo, IPrintInfo>(Obj); }
