// clock.h - the millisecond tick count and sleeping, for the driver libraries.
//
// Every wait of both libraries runs on this one clock: the fixed pauses sleep on it and the time limits
// are counted on it. The real clock is CLOCK_MONOTONIC; a test may put a scripted clock in its place
// (UseClock), for example one whose sleeps move its count on at once instead of waiting.
#ifndef CARDLINK_PLATFORM_CLOCK_H
#define CARDLINK_PLATFORM_CLOCK_H

#include <cstdint>
#include <functional>

namespace cardlink::platform {

// Milliseconds of a monotonic clock, as an unsigned 32-bit count that wraps around every 49.7 days:
// elapsed times are differences taken modulo 2^32. Never goes backwards when the wall clock is set.
uint32_t TickCountMs();

// Sleeps at least `ms` milliseconds; a signal does not cut the sleep short.
void SleepMs(uint32_t ms);

// The clock behind TickCountMs and SleepMs. A clock with an empty member stands for the real one.
struct Clock {
    std::function<uint32_t()> tickMs;
    std::function<void(uint32_t ms)> sleepMs;
};
// The real clock, for a scripted clock that builds on it.
Clock RealClock();
// Replaces the clock (tests only). Call it while nothing waits on the clock: the replacement is not
// guarded against a wait in another thread.
void UseClock(Clock clock);

}  // namespace cardlink::platform

#endif
