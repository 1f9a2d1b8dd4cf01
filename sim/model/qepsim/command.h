// command.h - the device command language as a device parses it, and the settings it keeps.
//
// A unit (what one driver transmission carries) holds one or more commands separated by ";" ("RE;ST",
// "SPvvvv", "CO", "IN05"). A command is a two-letter keyword and its operands: digits, or values. A value
// is written between single quotes in a command text, and the transmission puts its 4 bytes (a single-
// precision number, most significant first) in place of the quoted text, quotes included: on the wire
// a value is 4 raw bytes of any value, ";", "'", blanks and 0 included, so only the keyword tells how
// many follow. Channel commands are "CH", the channel number and a second keyword ("CH12MO312",
// "CH05HLvvvvhhhh", "CH19GO103L05H"). Blanks are never part of a unit (the transmission drops them).
#ifndef QEPSIM_COMMAND_H
#define QEPSIM_COMMAND_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qepsim {

struct Command {
    std::string keyword;        // "SE", "SP", "CH", "ME", ...
    std::string sub;            // channel commands: "MO", "GA", "OF", "RA", "TI", "PL", "HL", "LL", "GO"
    int channel = 0;            // CH n, and the channel of ME, IN, CL
    int number = -1;            // the integer operand: KA FR UN TC HW SW EV RA TI, UT/PL/ch-PL equation,
                                // GO output state
    int mode = -1, range = -1;  // MO ("3A" is mode 30)
    std::vector<float> values;  // the values in order
    std::vector<std::pair<int, char>> members;  // GO: (channel, 'L' or 'H')
};

struct ParseResult {
    std::vector<Command> commands;
    std::vector<size_t> valueOffsets;  // where each value's 4 bytes begin in the unit
    std::string error;                 // empty when the unit parsed
    bool ok() const { return error.empty(); }
};

ParseResult ParseUnit(std::span<const uint8_t> unit);

// The unit as text, as it was written before the transmission: values shown as decimal numbers between
// single quotes, other bytes below 0x20 or above 0x7E as \xNN ("SP'1000'" for the bytes S P 44 7A 00 00).
// A unit that does not parse is shown byte by byte.
std::string RenderUnit(std::span<const uint8_t> unit);

// A float as the 4 bytes the language carries (most significant first), and back.
std::array<uint8_t, 4> FloatBytes(float v);
float BytesFloat(const uint8_t *b);

struct AlarmGroup {
    int state = 0;
    std::vector<std::pair<int, char>> members;
    bool operator==(const AlarmGroup &) const = default;
};

struct ChannelSettings {
    int mode = -1, range = -1;  // -1: never configured (the channel measures)
    std::optional<float> gaugeFactor;
    std::optional<std::pair<float, float>> strainOffset;  // offset, initial voltage
    int sampleRate = -1, timeout = -1, postLin = 0;
    std::optional<std::pair<float, float>> highAlarm, lowAlarm;  // limit, hysteresis
    int counterClears = 0;
};

struct DeviceSettings {
    bool setup = false, arm = false;
    std::optional<float> scanPeriod;  // ms
    int calibration = -1;             // KA operand
    int integration = -1, degF = -1, openTcCheck = -1;
    bool ambientRef = false;
    std::optional<float> externalTemp;
    std::array<std::optional<std::array<float, 12>>, 2> userThermo;
    std::array<std::optional<std::array<float, 6>>, 2> postLin;
    int hwWatchdog = -1, swWatchdogTime = -1;
    bool contScan = false;
    std::array<std::optional<AlarmGroup>, 2> alarmGroups;  // CH19GO, CH20GO
    std::array<ChannelSettings, 32> channels;
};

}  // namespace qepsim

#endif
