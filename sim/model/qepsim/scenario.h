// scenario.h - the simulator's scenario file: which devices are on the network, where their values come
// from, and which faults to inject. The format is in sim/README.md; in short, one statement a line,
// "#" starts a comment, words are separated by blanks, and texts go between double quotes (escapes:
// \xNN for any byte, \\ and \"):
//     throttle 230400
//     power off
//     device ADDR TYPE [status "TEXT"] [capture] [silent] [disappear-after N] [reject "PREFIX"]
//     channel ADDR CH|all [constant V] [ramp START STEP] [noise MEAN AMP] [seed S] [decimals D]
//                         [error CODE] [strain OFFSET VOLT]
//     events ADDR CH every MS
//     fault KIND [VALUE|"TEXT"] [match "TEXT"] [skip N] [count N|always]
#ifndef QEPSIM_SCENARIO_H
#define QEPSIM_SCENARIO_H

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qepsim/faults.h"
#include "qepsim/network.h"

namespace qepsim {

struct DeviceSpec {
    int address = 0;
    DeviceType type = DeviceType::K1;
    std::optional<std::string> statusText;
    DeviceFaults faults;
    bool capture = false;
    std::map<int, ValueSource> channels;  // channel number 1.. -> source
    std::vector<EventGenerator> generators;
};

struct Scenario {
    std::vector<DeviceSpec> devices;
    std::vector<FaultRule> faults;
    int throttleBaud = 0;  // 0: the box answers as fast as it can
    bool powerOn = true;
};

// Parses a scenario text; on error gives nullopt and "line N: what is wrong" in *error.
std::optional<Scenario> ParseScenario(std::string_view text, std::string *error);
std::optional<Scenario> LoadScenario(const std::string &path, std::string *error);
// Builds the network (which should be empty) and fills the fault plan (when given).
void ApplyScenario(const Scenario &scenario, Network &network, FaultPlan *faults);

}  // namespace qepsim

#endif
