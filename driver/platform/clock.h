// clock.h - the millisecond tick count and sleeping, for the driver libraries.
#ifndef CARDLINK_PLATFORM_CLOCK_H
#define CARDLINK_PLATFORM_CLOCK_H

#include <cstdint>

namespace cardlink::platform {

// Milliseconds of a monotonic clock, as an unsigned 32-bit count that wraps around every 49.7 days:
// elapsed times are differences taken modulo 2^32. Never goes backwards when the wall clock is set.
uint32_t TickCountMs();

// Sleeps at least `ms` milliseconds; a signal does not cut the sleep short.
void SleepMs(uint32_t ms);

}  // namespace cardlink::platform

#endif
