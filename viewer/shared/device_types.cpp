#include "shared/device_types.h"

#include <array>

namespace {
// Range sets: codes 0 to n, and the 3-terminal resistance set of the universal types (0, 3, 4).
constexpr uint16_t upTo(int n) { return static_cast<uint16_t>((1u << (n + 1)) - 1); }
constexpr uint16_t kZeroThreeFour = 0b11001;

constexpr ModeRanges kRelayModes[] = {
    // K1, K3, K4
    {10, upTo(4)}, {31, upTo(4)}, {32, upTo(4)}, {33, upTo(4)}, {34, upTo(4)},
    {35, upTo(4)}, {36, upTo(4)}, {37, upTo(4)}, {38, upTo(4)}, {50, upTo(4)},
};
constexpr ModeRanges kK2Modes[] = {
    {10, upTo(3)}, {20, upTo(3)}, {21, upTo(3)}, {22, upTo(3)}, {40, upTo(3)}, {41, upTo(3)},
    {42, upTo(3)}, {43, upTo(3)}, {60, upTo(3)}, {61, upTo(3)}, {62, upTo(3)}, {63, upTo(3)},
    {64, upTo(3)}, {65, upTo(3)}, {66, upTo(3)}, {67, upTo(3)},
};
constexpr ModeRanges kD1Modes[] = {
    {70, upTo(0)}, {74, upTo(2)}, {75, upTo(2)}, {76, upTo(2)},
    {80, upTo(1)}, {90, upTo(3)}, {91, upTo(3)}, {92, upTo(1)},
};
constexpr ModeRanges kD2Modes[] = {{70, upTo(0)}, {76, upTo(2)}, {80, upTo(1)}};
constexpr ModeRanges kUniversalModes[] = {
    {10, upTo(4)}, {20, upTo(4)}, {21, kZeroThreeFour}, {22, upTo(4)}, {30, upTo(4)}, {31, upTo(4)}, {32, upTo(4)},
    {33, upTo(4)}, {34, upTo(4)}, {35, upTo(4)},        {36, upTo(4)}, {37, upTo(4)}, {38, upTo(4)}, {39, upTo(4)},
    {40, upTo(4)}, {41, upTo(4)}, {42, upTo(4)},        {43, upTo(4)}, {50, upTo(4)}, {70, upTo(2)}, {74, upTo(2)},
    {75, upTo(2)}, {80, upTo(2)}, {90, upTo(3)},        {91, upTo(3)},
};

constexpr uint16_t kD1Timeouts = 0b1001111;  // 0 to 3 and 6 (the default entry)
constexpr uint16_t kUniversalTimeouts = upTo(6);

// index, code, channels, analog, thermo, universal, watchdogs, strain, digital, eventCounters,
// eventCapture, calibrationOn, digitalFrom, timeouts, lowMode, highMode, modeSplit, modes
constexpr std::array<DeviceType, qep_type::Count> kTypes = {{
    {0, "", 0, false, false, false, false, false, false, false, false, false, -1, 0, 0, 0, 0, {}},
    {1, "K1", 20, true, true, false, false, false, false, false, false, true, -1, 0, 10, 10, 0, kRelayModes},
    {2, "K2", 10, true, false, false, false, true, false, false, false, true, -1, 0, 10, 10, 0, kK2Modes},
    {3, "K3", 20, true, true, false, false, false, false, false, false, true, -1, 0, 10, 10, 0, kRelayModes},
    {4, "K4", 20, false, false, false, false, false, false, false, false, true, -1, 0, 10, 10, 0, kRelayModes},
    {5, "D1", 20, false, false, false, false, false, true, true, true, false, 0, kD1Timeouts, 70, 70, 0, kD1Modes},
    {6, "D2", 32, false, false, false, true, false, true, false, true, false, -1, 0, 70, 70, 0, kD2Modes},
    {7, "U1", 20, true, true, true, true, false, false, true, false, true, 18, kUniversalTimeouts, 10, 70, 18,
     kUniversalModes},
    {8, "U2", 20, true, true, true, true, false, false, true, false, true, 18, kUniversalTimeouts, 10, 70, 18,
     kUniversalModes},
}};
}  // namespace

const ModeRanges *DeviceType::FindMode(int16_t mode) const {
    for (const ModeRanges &m : modes) {
        if (m.mode == mode) return &m;
    }
    return nullptr;
}

const DeviceType &DeviceTypeOf(int16_t TypeIdx) {
    return TypeIdx >= 1 && TypeIdx < qep_type::Count ? kTypes[static_cast<std::size_t>(TypeIdx)] : kTypes[0];
}

int16_t GetQEPTypeCode(std::string_view Code) {
    for (const DeviceType &t : kTypes) {
        if (t.index != 0 && Code == t.code) return t.index;
    }
    return 0;
}

const char *QEPTypeText(int16_t TypeIdx) { return DeviceTypeOf(TypeIdx).code.data(); }

int16_t ConfigChannelCount(int16_t TypeIdx) { return DeviceTypeOf(TypeIdx).channels; }

bool IsKnownMode(int16_t Mode) {
    if (Mode == 0) return true;
    for (const DeviceType &t : kTypes) {
        if (t.FindMode(Mode)) return true;
    }
    return false;
}

ModeRangeFit ModeRangeCheck(int16_t QepType, int16_t Mode, int16_t Range) {
    if (Mode == 0) return Range == 0 ? ModeRangeFit::Ok : ModeRangeFit::SkipRange;
    if (!IsKnownMode(Mode)) return ModeRangeFit::UnknownMode;
    const ModeRanges *m = DeviceTypeOf(QepType).FindMode(Mode);
    if (!m) return ModeRangeFit::TypeMismatch;
    if (Range < 0 || Range > 15 || (m->ranges & (1u << Range)) == 0) return ModeRangeFit::BadRange;
    return ModeRangeFit::Ok;
}
