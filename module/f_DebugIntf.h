// Trace and error lines, written through the host's debugger. Without the service host
// every function does nothing; a failure of the host's logger never leaves them.
#pragma once

#include "System.h"

void DebugStartSession();
void DebugBeginFunction(const String& FuncCode, const String& Detail, Integer Level);
void TraceEnter(const String& Name, const String& Detail);
void TraceExit(const String& Name, const String& Detail);
// A message that begins with "[" (a tag, then "]" and the text) goes to the tagged log,
// any other to the plain one. Tracing is not asked.
void LogError(const String& Msg, const String& Detail, Integer Level);

// TraceEnter now, TraceExit when the scope ends (also when it ends by an exception).
class TTraceScope {
public:
    explicit TTraceScope(String Name) : FName(std::move(Name)) { TraceEnter(FName, String()); }
    ~TTraceScope() { TraceExit(FName, String()); }
    TTraceScope(const TTraceScope&) = delete;
    TTraceScope& operator=(const TTraceScope&) = delete;

private:
    String FName;
};
