/*
 * Serves tick counts and local time either from the system clocks or from two stored values, as a
 * flag decides. One mutex guards the flag, the stored values and the hook, and is held only for
 * short copies and updates. Advance moves both stored values by the same span and then runs the
 * hook.
 */
#include "Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace Clock {
namespace {
std::mutex gLock;
bool gManual = false;
uint64_t gTicks = 0;
double gDateTime = 0;
std::function<void()> gHook;

const auto gStart = std::chrono::steady_clock::now();
}  // namespace

uint64_t TickCount() {
    {
        std::lock_guard<std::mutex> g(gLock);
        if (gManual) return gTicks;
    }
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart).count());
}

double NowDateTime() {
    {
        std::lock_guard<std::mutex> g(gLock);
        if (gManual) return gDateTime;
    }
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    // Local seconds since the Unix epoch, then days since 1899-12-30 (25569 days earlier).
    double localSecs = static_cast<double>(secs + local.tm_gmtoff) + static_cast<double>(ms % 1000) / 1000.0;
    // At 12:00 local time on 1970-01-01 localSecs is 43200, which gives 25569.5.
    return 25569.0 + localSecs / 86400.0;
}

void UseManual(uint64_t startTicks, double startDateTime) {
    std::lock_guard<std::mutex> g(gLock);
    gManual = true;
    gTicks = startTicks;
    gDateTime = startDateTime;
}

void UseReal() {
    std::lock_guard<std::mutex> g(gLock);
    gManual = false;
}

bool IsManual() {
    std::lock_guard<std::mutex> g(gLock);
    return gManual;
}

void Advance(uint64_t ms) {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> g(gLock);
        gTicks += ms;
        gDateTime += static_cast<double>(ms) / 86400000.0;
        // The hook is copied here and called after the lock is released: gLock is not recursive,
        // so a hook that reads TickCount could deadlock if it ran under the lock.
        hook = gHook;
    }
    if (hook) hook();
}

void SetDateTime(double dt) {
    std::lock_guard<std::mutex> g(gLock);
    gDateTime = dt;
}

void SetAdvanceHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> g(gLock);
    gHook = std::move(hook);
}

}  // namespace Clock
