// Trace and error lines, written through the host's debugger. Without the service host
// every function does nothing; a failure of the host's logger never leaves them.
#pragma once

#include <exception>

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

// The text written for a failure that carries no message of its own.
inline constexpr const char* UnknownFailureText = "未知错误";

// Runs Body at a boundary of the module (an export, a handler that must not fail):
// any exception, of the Exception family or not, is written as "[" + Tag + "]" + its
// message and goes no further. True when Body ran through.
template <class F>
bool LogExceptions(const String& Tag, F&& Body) noexcept {
    try {
        Body();
        return true;
    } catch (Exception& E) {
        try {
            LogError("[" + Tag + "]" + E.Message, String(), 0);
        } catch (...) {
        }
    } catch (std::exception& E) {
        try {
            LogError("[" + Tag + "]" + E.what(), String(), 0);
        } catch (...) {
        }
    } catch (...) {
        try {
            LogError("[" + Tag + "]" + UnknownFailureText, String(), 0);
        } catch (...) {
        }
    }
    return false;
}
