#include "f_DebugIntf.h"

#include "f_ServiceIntf.h"

// Every function fetches the debugger afresh for each host call and keeps nothing.
// Whatever the host's logger throws stays here: logging is called from exception
// handlers, and a second failure there must not replace the first one.

namespace {
bool Tracing() {
    if (!ServiceLibraryLoaded()) return false;
    IntfPtr<IDebugger> Dbg = Debugger();
    return Dbg && Dbg->IsTracing();
}
}  // namespace

void DebugStartSession() {
    try {
        if (!Tracing()) return;
        if (IntfPtr<IDebugger> Dbg = Debugger()) Dbg->StartSession();
    } catch (...) {
    }
}

void DebugBeginFunction(const String& FuncCode, const String& Detail, Integer Level) {
    try {
        if (!Tracing()) return;
        if (IntfPtr<IDebugger> Dbg = Debugger()) Dbg->BeginFunction(FuncCode.c_str(), Detail.c_str(), Level);
    } catch (...) {
    }
}

void TraceEnter(const String& Name, const String& Detail) {
    try {
        if (!Tracing()) return;
        if (IntfPtr<IDebugger> Dbg = Debugger()) Dbg->EnterMethod(Name, Detail);
    } catch (...) {
    }
}

void TraceExit(const String& Name, const String& Detail) {
    try {
        if (!Tracing()) return;
        if (IntfPtr<IDebugger> Dbg = Debugger()) Dbg->ExitMethod(Name, Detail);
    } catch (...) {
    }
}

void LogError(const String& Msg, const String& Detail, Integer Level) {
    try {
        if (!ServiceLibraryLoaded()) return;
        IntfPtr<IDebugger> Dbg = Debugger();
        if (!Dbg) return;
        if (!Msg.empty() && Msg[0] == '[')
            Dbg->LogTaggedError(Msg, Detail, Level);
        else
            Dbg->LogError(Msg.c_str(), Detail.c_str(), Level);
    } catch (...) {
    }
}
