// scripted_clock_card.cpp - libcardlink_real.so on a scripted clock, for the viewer's end-to-end tests
// through the simulated card.
//
// The library is the delivered card library (the same logic and the same exports) with one change,
// made through its services when it is loaded: a sleep does not wait but moves the library's own clock
// on by its length, and the tick count the library reads is the real one plus everything slept so far.
// So Qep_Init's fixed pauses (6.3 s, and 200 ms for every device asked for) take no time, while the
// waits that watch the tick count (the handshake, a busy card) still end after their limits, counted
// on the moved clock. The test reads the time slept through ScriptedClock_SleptMs, looked up in the
// loaded library.
#include <atomic>
#include <cstdint>

#include "card_backend.h"
#include "clock.h"

namespace {

std::atomic<uint64_t> g_sleptMs {0};

struct ScriptedClock {
    ScriptedClock() {
        cardlink_real::Services s = cardlink_real::Services::Real();
        s.sleepMs = [](uint32_t ms) { g_sleptMs += ms; };
        s.tickMs = [] { return cardlink::platform::TickCountMs() + static_cast<uint32_t>(g_sleptMs.load()); };
        cardlink_real::SetServices(std::move(s));
    }
} g_scriptedClock;

}  // namespace

// Milliseconds the library has slept on its clock since it was loaded.
extern "C" __attribute__((visibility("default"))) uint64_t ScriptedClock_SleptMs() { return g_sleptMs.load(); }
