// The one table of device types: for each type index 0 to 8 (the QepType field, g_CurQepType) its
// two-character code, its channel count, the device-wide settings it carries, its default modes, and
// the channel modes and ranges a configuration may give it. Every part of the viewer asks this table;
// none compares type indexes or codes of its own. The texts the device dialog shows for types, modes
// and ranges are in device_vocabulary.h.
#ifndef TELLARC_SHARED_DEVICE_TYPES_H
#define TELLARC_SHARED_DEVICE_TYPES_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The type indexes (records.h spells them QEP_TYPE_K1 ... as well).
namespace qep_type {
inline constexpr int16_t None = 0, K1 = 1, K2 = 2, K3 = 3, K4 = 4, D1 = 5, D2 = 6, U1 = 7, U2 = 8;
inline constexpr int16_t Count = 9;  // indexes 0 to 8
}  // namespace qep_type

// A channel mode a type accepts and the range codes it accepts with it: bit r of ranges set = range
// code r accepted.
struct ModeRanges {
    int16_t mode;
    uint16_t ranges;
};

struct DeviceType {
    int16_t index;          // 0 to 8
    std::string_view code;  // "K1" ... "U2"; "" for index 0 (no device)
    int16_t channels;       // channel count of a configuration: 0, 10, 20 or 32
    bool analogSettings;    // calibration, integration time and temperature unit (KA, FR, UN)
    bool thermoSettings;    // thermocouple reference and open-thermocouple check (AM or TE, TC)
    bool universal;         // user thermocouples, equations, unit conversion, alarms and alarm groups
    bool watchdogs;         // hardware and software watchdog (HW, SW)
    bool strain;            // strain-gauge channels (gauge factor and offset records)
    bool digital;           // a digital I/O type (D1, D2)
    bool eventCounters;     // has event counters that the Operate menu can clear
    bool eventCapture;      // captures events (the Operate menu's event capture items)
    bool calibrationOn;     // CalOn of the default configuration
    // Channels with sample rate and time-out (RA, TI): channel indexes from digitalFrom on; -1 none.
    int16_t digitalFrom;
    // Time-out codes a configuration may give (bit n = code n); 0 when the type ignores time-outs.
    uint16_t timeouts;
    // Default mode of channel index ch: lowMode below modeSplit, highMode from it.
    int16_t lowMode, highMode, modeSplit;
    // The modes (other than 0, skip) and ranges a configuration may give the type's channels.
    std::span<const ModeRanges> modes;

    int16_t DefaultMode(int ch) const { return ch < modeSplit ? lowMode : highMode; }
    bool HasDigitalSettings(int ch) const { return digitalFrom >= 0 && ch >= digitalFrom; }
    // The accepted ranges of a mode (bit mask), or nothing when the type does not offer the mode.
    const ModeRanges *FindMode(int16_t mode) const;
};

// The entry of type index TypeIdx; index 0 (no device) for any value outside 1 to 8.
const DeviceType &DeviceTypeOf(int16_t TypeIdx);

// Type index 0 to 8 of a two-character device type code: "K1" 1, "K2" 2, "K3" 3, "K4" 4, "D1" 5,
// "D2" 6, "U1" 7, "U2" 8; anything else (the whole text compared exactly, case-sensitive) 0.
int16_t GetQEPTypeCode(std::string_view Code);
// The two-character code of type index TypeIdx (1 to 8), the reverse of GetQEPTypeCode; "" for any
// other index.
const char *QEPTypeText(int16_t TypeIdx);
// Channel count of a configuration of type index TypeIdx: 0 none, 10 K2, 32 D2, 20 the others.
int16_t ConfigChannelCount(int16_t TypeIdx);

// Whether a channel mode is known to any type (0, skip, included).
bool IsKnownMode(int16_t Mode);

// How a channel mode and range fit a device type (type index 0 to 8).
enum class ModeRangeFit {
    Ok,
    SkipRange,     // mode 0 with a range other than 0
    BadRange,      // a mode of the type with a range outside its set
    TypeMismatch,  // a known mode that the type does not offer
    UnknownMode,   // a mode no type has
};
ModeRangeFit ModeRangeCheck(int16_t QepType, int16_t Mode, int16_t Range);

// Mode families (the dialog switches its frames by them; the file writer and command builder pick the
// strain records by them).
inline constexpr bool IsThermocoupleMode(int16_t m) { return m >= 30 && m <= 39; }
inline constexpr bool IsRtdMode(int16_t m) { return m >= 40 && m <= 43; }
inline constexpr bool IsStrainMode(int16_t m) { return m >= 60 && m <= 67; }

#endif
