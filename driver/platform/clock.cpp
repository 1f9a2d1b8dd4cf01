// clock.cpp - the millisecond tick count and sleeping (see clock.h).
#include "clock.h"

#include <cerrno>
#include <ctime>
#include <utility>

namespace cardlink::platform {
namespace {

uint32_t MonotonicMs() {
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void MonotonicSleep(uint32_t ms) {
    if (ms == 0) return;
    // Sleep until an absolute deadline, so that a signal handled in between does not shorten the
    // sleep nor make it drift.
    timespec deadline {};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(ms / 1000u);
    deadline.tv_nsec += static_cast<long>(ms % 1000u) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

Clock &Current() {
    static Clock clock = RealClock();
    return clock;
}

}  // namespace

Clock RealClock() { return Clock {MonotonicMs, MonotonicSleep}; }

uint32_t TickCountMs() { return Current().tickMs(); }

void SleepMs(uint32_t ms) { Current().sleepMs(ms); }

void UseClock(Clock clock) {
    if (!clock.tickMs || !clock.sleepMs) clock = RealClock();
    Current() = std::move(clock);
}

}  // namespace cardlink::platform
