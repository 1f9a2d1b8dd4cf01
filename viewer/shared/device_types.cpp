/*
 * Holds the compile-time table of device types and answers lookups in it. Type() expands each
 * compact Row into a DeviceType, and the rows must stand in index order because DeviceTypeOf uses
 * the type index as the array position. Type lookups by code first turn the code into an index
 * through GetQEPTypeCode; ModeRangeCheck goes on to the entry's FindMode. The table is constant,
 * so the references, spans and pointers handed out stay valid while the program runs.
 */
#include "shared/device_types.h"

#include <array>

namespace {
// Range sets: codes 0 to n, and the 3-terminal resistance set of the universal types (0, 3, 4).
constexpr uint16_t upTo(int n) { return static_cast<uint16_t>((1u << (n + 1)) - 1); }
constexpr uint16_t kZeroThreeFour = 0b11001;

// upTo(4) is (1 << 5) - 1 = 31, bits 0 to 4 set, so each mode here takes range codes 0 to 4. Mode
// 0 is left out because ModeRangeCheck settles it before any lookup.
constexpr ModeRanges kRelayModes[] = {
    // K1, K3, K4
    {10, upTo(4)}, {31, upTo(4)}, {32, upTo(4)}, {33, upTo(4)}, {34, upTo(4)},
    {35, upTo(4)}, {36, upTo(4)}, {37, upTo(4)}, {38, upTo(4)}, {50, upTo(4)},
};
// Wider than the dialog's list: 22, 42 and 43 are accepted in a configuration although kModesK2
// does not offer them.
constexpr ModeRanges kK2Modes[] = {
    {10, upTo(3)}, {20, upTo(3)}, {21, upTo(3)}, {22, upTo(3)}, {40, upTo(3)}, {41, upTo(3)},
    {42, upTo(3)}, {43, upTo(3)}, {60, upTo(3)}, {61, upTo(3)}, {62, upTo(3)}, {63, upTo(3)},
    {64, upTo(3)}, {65, upTo(3)}, {66, upTo(3)}, {67, upTo(3)},
};
constexpr ModeRanges kD1Modes[] = {
    {70, upTo(0)}, {74, upTo(2)}, {75, upTo(2)}, {76, upTo(2)},
    {80, upTo(1)}, {90, upTo(3)}, {91, upTo(3)}, {92, upTo(1)},
};
// These sets hold for the type as a whole, not by channel: mode 80 is accepted for D2 here, while
// the dialog lists offer it only from channel index 28.
constexpr ModeRanges kD2Modes[] = {{70, upTo(0)}, {76, upTo(2)}, {80, upTo(1)}};
constexpr ModeRanges kUniversalModes[] = {
    {10, upTo(4)}, {20, upTo(4)}, {21, kZeroThreeFour}, {22, upTo(4)}, {30, upTo(4)}, {31, upTo(4)}, {32, upTo(4)},
    {33, upTo(4)}, {34, upTo(4)}, {35, upTo(4)},        {36, upTo(4)}, {37, upTo(4)}, {38, upTo(4)}, {39, upTo(4)},
    {40, upTo(4)}, {41, upTo(4)}, {42, upTo(4)},        {43, upTo(4)}, {50, upTo(4)}, {70, upTo(2)}, {74, upTo(2)},
    {75, upTo(2)}, {80, upTo(2)}, {90, upTo(3)},        {91, upTo(3)},
};

constexpr uint16_t kD1Timeouts = 0b1001111;  // 0 to 3 and 6 (the default entry)
constexpr uint16_t kUniversalTimeouts = upTo(6);
constexpr int16_t kD2SwitchOutputsFrom = 28;  // channel index of channel 29

constexpr std::span<const int16_t> kNoList;
constexpr std::span<const ModeRanges> kNoModes;
constexpr int16_t U = kUniversalInputs;

// The settings and behaviours of a type, one bit each in a row of the table.
enum : uint16_t {
    kAnalog = 1 << 0,
    kThermo = 1 << 1,
    kUniversal = 1 << 2,
    kWatchdogs = 1 << 3,
    kStrain = 1 << 4,
    kDigital = 1 << 5,
    kEventCounters = 1 << 6,
    kEventCapture = 1 << 7,
    kEventsFromZero = 1 << 8,
    kCalibrationOn = 1 << 9,
};
// A row of the table; Type() makes the entry of it.
struct Row {
    // Rows are filled by position, so a field added or moved here shifts the values of each row in
    // kTypes.
    int16_t index;
    std::string_view code;
    int16_t channels, eventLogChannels;
    uint16_t flags;
    int16_t digitalFrom;
    uint16_t timeouts;
    int16_t lowMode, highMode, modeSplit;
    std::span<const int16_t> modeList, upperModes;
    int16_t upperModesFrom;
    std::span<const ModeRanges> modes;
};

constexpr DeviceType Type(const Row &r) {
    // Tests one flag bit: K4 sets only kCalibrationOn, so it gets calibrationOn true and
    // analogSettings false. A new flag needs a free bit and its own line in the initializer below,
    // placed in DeviceType's declaration order.
    const auto has = [&](uint16_t bit) { return (r.flags & bit) != 0; };
    const int16_t live = r.index == qep_type::None ? 20 : r.channels;
    return {.index = r.index,
            .code = r.code,
            .channels = r.channels,
            .liveChannels = live,
            .eventLogChannels = r.eventLogChannels,
            .analogSettings = has(kAnalog),
            .thermoSettings = has(kThermo),
            .universal = has(kUniversal),
            .watchdogs = has(kWatchdogs),
            .strain = has(kStrain),
            .digital = has(kDigital),
            .eventCounters = has(kEventCounters),
            .eventCapture = has(kEventCapture),
            .eventChannelsFromZero = has(kEventsFromZero),
            .calibrationOn = has(kCalibrationOn),
            .digitalFrom = r.digitalFrom,
            .timeouts = r.timeouts,
            .lowMode = r.lowMode,
            .highMode = r.highMode,
            .modeSplit = r.modeSplit,
            .modeList = r.modeList,
            .upperModes = r.upperModes,
            .upperModesFrom = r.upperModesFrom,
            .modes = r.modes};
}

// Columns: index, code, channels, eventLogChannels, flags, digitalFrom, timeouts, lowMode, highMode,
// modeSplit, modeList, upperModes, upperModesFrom, modes. The live channel count is the configured one;
// a code of no type counts 20.
constexpr std::array<DeviceType, qep_type::Count> kTypes = {{
    Type({0, "", 0, 32, 0, -1, 0, 0, 0, 0, kModesNone, kNoList, -1, kNoModes}),
    Type(
        {1, "K1", 20, 32, kAnalog | kThermo | kCalibrationOn, -1, 0, 10, 10, 0, kModesRelay, kNoList, -1, kRelayModes}),
    Type({2, "K2", 10, 32, kAnalog | kStrain | kCalibrationOn, -1, 0, 10, 10, 0, kModesK2, kNoList, -1, kK2Modes}),
    Type(
        {3, "K3", 20, 32, kAnalog | kThermo | kCalibrationOn, -1, 0, 10, 10, 0, kModesRelay, kNoList, -1, kRelayModes}),
    Type({4, "K4", 20, 32, kCalibrationOn, -1, 0, 10, 10, 0, kModesRelay, kNoList, -1, kRelayModes}),
    Type({5, "D1", 20, 20, kDigital | kEventCounters | kEventCapture, 0, kD1Timeouts, 70, 70, 0, kModesD1, kNoList, -1,
          kD1Modes}),
    Type({6, "D2", 32, 32, kWatchdogs | kDigital | kEventCapture | kEventsFromZero, -1, 0, 70, 70, 0, kModesD2Low,
          kModesD2High, kD2SwitchOutputsFrom, kD2Modes}),
    Type({7, "U1", 20, 32, kAnalog | kThermo | kUniversal | kWatchdogs | kEventCounters | kCalibrationOn, U,
          kUniversalTimeouts, 10, 70, U, kModesUniversalLow, kModesUniversalHigh, U, kUniversalModes}),
    Type({8, "U2", 20, 32, kAnalog | kThermo | kUniversal | kWatchdogs | kEventCounters | kCalibrationOn, U,
          kUniversalTimeouts, 10, 70, U, kModesUniversalLow, kModesUniversalHigh, U, kUniversalModes}),
}};

// Codes of units that answer on the network but are no type of the table.
constexpr std::string_view kUnpolledCodes[] = {"X1", "X2"};
}  // namespace

// Mode 0 gives nullptr for each type, as no mode table lists it; callers that accept skip must
// test for it first.
const ModeRanges *DeviceType::FindMode(int16_t mode) const {
    for (const ModeRanges &m : modes) {
        if (m.mode == mode) return &m;
    }
    return nullptr;
}

// The range check comes before the cast, since a negative index would turn into a huge unsigned
// one. Out-of-range values get entry 0, so callers need no check of their own.
const DeviceType &DeviceTypeOf(int16_t TypeIdx) {
    return IsTypeIndex(TypeIdx) ? kTypes[static_cast<std::size_t>(TypeIdx)] : kTypes[0];
}

bool IsTypeIndex(int16_t TypeIdx) { return TypeIdx >= 0 && TypeIdx < qep_type::Count; }

int16_t GetQEPTypeCode(std::string_view Code) {
    for (const DeviceType &t : kTypes) {
        if (t.IsDevice() && Code == t.code) return t.index;
    }
    return qep_type::None;
}

const DeviceType &DeviceTypeOfCode(std::string_view Code) { return DeviceTypeOf(GetQEPTypeCode(Code)); }

bool CodeIsType(std::string_view Code, int16_t TypeIdx) { return GetQEPTypeCode(Code) == TypeIdx; }

// Returning data() as a C string works because each code views a whole string literal, which ends
// in a null character; a view of part of a longer text would run on past the code.
const char *QEPTypeText(int16_t TypeIdx) { return DeviceTypeOf(TypeIdx).code.data(); }

int16_t ConfigChannelCount(int16_t TypeIdx) { return DeviceTypeOf(TypeIdx).channels; }

bool IsNoDeviceCode(std::string_view Code) { return Code == kNoDeviceCode; }

bool IsUnpolledCode(std::string_view Code) {
    for (std::string_view c : kUnpolledCodes) {
        if (Code == c) return true;
    }
    return false;
}

std::span<const int16_t> TypeModeList(int16_t TypeIdx) { return DeviceTypeOf(TypeIdx).modeList; }

bool IsKnownMode(int16_t Mode) {
    if (Mode == 0) return true;
    for (const DeviceType &t : kTypes) {
        if (t.FindMode(Mode)) return true;
    }
    return false;
}

// The tests run from general to specific, so the first failure names the cause. For K2, mode 23 is
// UnknownMode, mode 31 is TypeMismatch because only other types have it, and mode 10 with range 4
// is BadRange: the mask is 15 and 1 << 4 is 16, with no bit in common. K1 has mask 31 for mode 10,
// so the same pair is Ok.
ModeRangeFit ModeRangeCheck(int16_t QepType, int16_t Mode, int16_t Range) {
    if (Mode == 0) return Range == 0 ? ModeRangeFit::Ok : ModeRangeFit::SkipRange;
    if (!IsKnownMode(Mode)) return ModeRangeFit::UnknownMode;
    const ModeRanges *m = DeviceTypeOf(QepType).FindMode(Mode);
    if (!m) return ModeRangeFit::TypeMismatch;
    // The limits keep the shift within the 16 bits of the mask; shifting by a negative count would
    // be undefined.
    if (Range < 0 || Range > 15 || (m->ranges & (1u << Range)) == 0) return ModeRangeFit::BadRange;
    return ModeRangeFit::Ok;
}
