// The process clock: real in the host, manual in tests. Timers, tick counts and
// Now/Date all read it, so a test advances time instead of sleeping.
#pragma once

#include <cstdint>
#include <functional>

namespace Clock {

// Milliseconds since an arbitrary start (monotonic).
uint64_t TickCount();
// Local wall time as a TDateTime value (days since 1899-12-30, fraction = time of day).
double NowDateTime();

// Switches to manual time: the tick count starts at startTicks and the wall clock at
// startDateTime; both move only through Advance/SetDateTime.
void UseManual(uint64_t startTicks = 1000, double startDateTime = 46000.5);
void UseReal();
bool IsManual();
void Advance(uint64_t ms);
void SetDateTime(double dt);

// Called after every manual Advance (the window system hooks its timer check here).
void SetAdvanceHook(std::function<void()> hook);

}  // namespace Clock
