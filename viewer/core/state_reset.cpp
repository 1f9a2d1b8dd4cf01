// The one reset of the viewer's state (state_reset.h).
#include "core/state_reset.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/poll_tick.h"
#include "core/startup.h"
#include "shared/globals.h"

namespace {
std::vector<StateReset> &registered() {
    static std::vector<StateReset> resets;
    return resets;
}

// Core's own state. The graph feed's list of graphed channels needs none: it is made afresh whenever a
// graph is built and read only while a graph runs (g_GraphActive 1).
void resetCore() {
    g_StatusCommand.clear();
    std::fill(std::begin(g_StatusPending), std::end(g_StatusPending), int16_t {0});
    g_StatusPendingCount = 0;
    PollTick() = PollTickState {};
}
}  // namespace

void RegisterStateReset(StateReset reset) {
    std::vector<StateReset> &resets = registered();
    if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void ResetAllState() {
    ResetProgramState();
    resetCore();
    for (StateReset reset : registered()) reset();
}
