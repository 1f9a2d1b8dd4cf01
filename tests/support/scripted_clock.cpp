// scripted_clock.cpp - a driver library on a scripted clock, for end-to-end tests through the delivered
// logic and exports without the real pauses.
//
// Built into libcardlink_real.so (the viewer's card tests) and into libcardlink.so (the serial tests),
// each otherwise the delivered library, with one change made through the driver's clock when the library
// is loaded: a sleep does not wait but moves the library's own clock on by its length, and the tick count
// the library reads is the real one plus everything slept so far. So the fixed pauses of Qep_Init (the
// card's 6.3 s and 200 ms for every device asked for, the serial box's 2.1 s) take no time, while the
// waits that watch the tick count (the card's handshake and busy card, a serial reply) still end after
// their limits, counted on the moved clock: a serial reply that never comes still costs its real second.
// The test reads the time slept through ScriptedClock_SleptMs, looked up in the loaded library.
#include <atomic>
#include <cstdint>

#include "clock.h"

namespace {

std::atomic<uint64_t> g_sleptMs {0};

struct ScriptedClock {
    ScriptedClock() {
        cardlink::platform::Clock real = cardlink::platform::RealClock();
        cardlink::platform::UseClock({[real] { return real.tickMs() + static_cast<uint32_t>(g_sleptMs.load()); },
                                      [](uint32_t ms) { g_sleptMs += ms; }});
    }
} g_scriptedClock;

}  // namespace

// Milliseconds the library has slept on its clock since it was loaded.
extern "C" __attribute__((visibility("default"))) uint64_t ScriptedClock_SleptMs() { return g_sleptMs.load(); }
