#pragma once
// Time. Everything that waits or measures goes through here, so tests can run on a fake clock.
#include <cstdint>
#include <functional>

namespace vc::platform::clock {

// Milliseconds since an arbitrary start, never going backwards.
int64_t NowMs();
// Waits ms milliseconds (the fake clock advances instead of waiting).
void Pause(int64_t ms);
// The system's monotonic clock in microseconds, comparable across processes on one machine.
int64_t MonotonicUs();
// The wall clock: seconds since 1970 counted in local time (the UTC seconds plus the zone's
// offset now), the form the program keeps its dates in. Not affected by the fake clock.
int64_t LocalNowSeconds();

// A fake clock for tests: NowMs() returns its time, Pause() advances it at once.
void UseFakeClock(int64_t start_ms = 0);
void AdvanceFakeClock(int64_t ms);
void UseRealClock();
bool IsFake();

}  // namespace vc::platform::clock
