// The one table of device types: for each type index 0 to 8 (the QepType field, g_CurQepType) its
// two-character code, its channel counts, the device-wide settings it carries, its default modes, the
// channel modes the device dialog lists for it and the modes and ranges a configuration may give it.
// Every part of the viewer asks this table; none compares type indexes or codes of its own. The texts
// the device dialog shows for types, modes and ranges are in device_vocabulary.h.
#ifndef TELLARC_SHARED_DEVICE_TYPES_H
#define TELLARC_SHARED_DEVICE_TYPES_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The type indexes.
namespace qep_type {
inline constexpr int16_t None = 0, K1 = 1, K2 = 2, K3 = 3, K4 = 4, D1 = 5, D2 = 6, U1 = 7, U2 = 8;
inline constexpr int16_t Count = 9;  // indexes 0 to 8
}  // namespace qep_type

// The type code of a status text where no device answered.
inline constexpr std::string_view kNoDeviceCode = "NC";

// The universal types' channels: inputs 1 to 18 (indexes 0 to 17), then the outputs 19 and 20, digital
// channels that the alarm groups drive (group 0 channel 19, group 1 channel 20).
inline constexpr int16_t kUniversalInputs = 18;

// ---- The device dialog's channel-mode lists cboChanMode, in list order ----
inline constexpr int16_t kModesRelay[] = {0, 10, 31, 32, 33, 34, 35, 36, 37, 38, 50};  // K1, K3, K4
inline constexpr int16_t kModesK2[] = {0, 10, 20, 21, 40, 41, 60, 61, 62, 63, 64, 65, 66, 67};
inline constexpr int16_t kModesD1[] = {0, 70, 74, 75, 76, 80, 90, 91, 92};
inline constexpr int16_t kModesD2Low[] = {0, 70, 76};       // D2 channels 1-28
inline constexpr int16_t kModesD2High[] = {0, 70, 76, 80};  // D2 channels 29-32
// Universal channels 1-18; the even-numbered channels leave out kModesOddOnly.
inline constexpr int16_t kModesUniversalLow[] = {0,  10, 20, 21, 22, 31, 32, 33, 34, 35, 36,
                                                 37, 38, 39, 30, 40, 41, 42, 43, 50, 70};
inline constexpr int16_t kModesOddOnly[] = {20, 21, 40, 41, 42, 43};
inline constexpr int16_t kModesUniversalHigh[] = {0, 70, 74, 75, 80, 90, 91};  // universal channels 19-20
inline constexpr int16_t kModesNone[] = {0};
// The switch-output entry that the D2 channels 29-32 add and remove at the end of their list.
inline constexpr int16_t kSwitchOutputMode = 80;

// A channel mode a type accepts and the range codes it accepts with it: bit r of ranges set = range
// code r accepted.
struct ModeRanges {
    int16_t mode;
    uint16_t ranges;
};

struct DeviceType {
    int16_t index = qep_type::None;  // 0 to 8
    std::string_view code;           // "K1" ... "U2"; "" for index 0 (no device)
    int16_t channels = 0;            // channel count of a configuration: 0, 10, 20 or 32
    // Channels of a device that reports the code: its NumChannels after the status query and the
    // channel count of the scan log's device record (20 for a code of no type).
    int16_t liveChannels = 0;
    int16_t eventLogChannels = 0;        // channel count of the event log's device record: 20 D1, 32 any other code
    bool analogSettings = false;         // calibration, integration time and temperature unit (KA, FR, UN)
    bool thermoSettings = false;         // thermocouple reference and open-thermocouple check (AM or TE, TC)
    bool universal = false;              // user thermocouples, equations, unit conversion, alarms and alarm groups
    bool watchdogs = false;              // hardware and software watchdog (HW, SW)
    bool strain = false;                 // strain-gauge channels (gauge factor and offset records)
    bool digital = false;                // a digital I/O type (D1, D2)
    bool eventCounters = false;          // has event counters that the Operate menu can clear
    bool eventCapture = false;           // captures events (the Operate menu's event capture items)
    bool eventChannelsFromZero = false;  // its event records number the channels from 0 (D2), not from 1
    bool calibrationOn = false;          // CalOn of the default configuration
    // Channels with sample rate and time-out (RA, TI): channel indexes from digitalFrom on; -1 none.
    int16_t digitalFrom = -1;
    // Time-out codes a configuration may give (bit n = code n); 0 when the type ignores time-outs.
    uint16_t timeouts = 0;
    // Default mode of channel index ch: lowMode below modeSplit, highMode from it.
    int16_t lowMode = 0, highMode = 0, modeSplit = 0;
    // The device dialog's channel-mode list as the type is applied, and the list of the channels from
    // upperModesFrom on (-1: every channel has the first list).
    std::span<const int16_t> modeList;
    std::span<const int16_t> upperModes;
    int16_t upperModesFrom = -1;
    // The modes (other than 0, skip) and ranges a configuration may give the type's channels.
    std::span<const ModeRanges> modes;

    // Whether the index names a device (1 to 8) rather than none.
    bool IsDevice() const { return index != qep_type::None; }
    int16_t DefaultMode(int ch) const { return ch < modeSplit ? lowMode : highMode; }
    // Whether the type has channels with sample rate and time-out (D1, the universal types), and channel
    // index ch is one.
    bool HasDigitalChannels() const { return digitalFrom >= 0; }
    bool HasDigitalSettings(int ch) const { return HasDigitalChannels() && ch >= digitalFrom; }
    // Whether channel index ch is one of the universal inputs 1 to 18, or one of the outputs 19 and 20.
    bool IsUniversalInput(int ch) const { return universal && ch >= 0 && ch < kUniversalInputs; }
    bool IsUniversalOutput(int ch) const { return universal && ch >= kUniversalInputs && ch < channels; }
    // The device dialog's channel-mode list of channel index ch.
    std::span<const int16_t> ChannelModes(int ch) const {
        return upperModesFrom >= 0 && ch >= upperModesFrom ? upperModes : modeList;
    }
    // The accepted ranges of a mode (bit mask), or nothing when the type does not offer the mode.
    const ModeRanges *FindMode(int16_t mode) const;
};

// The entry of type index TypeIdx; index 0 (no device) for any value outside 1 to 8.
const DeviceType &DeviceTypeOf(int16_t TypeIdx);
// Whether TypeIdx is a type index at all (0 to 8).
bool IsTypeIndex(int16_t TypeIdx);

// Type index 0 to 8 of a two-character device type code: "K1" 1, "K2" 2, "K3" 3, "K4" 4, "D1" 5,
// "D2" 6, "U1" 7, "U2" 8; anything else (the whole text compared exactly, case-sensitive) 0.
int16_t GetQEPTypeCode(std::string_view Code);
// The entry of a device's type code (GetQEPTypeCode); index 0 for a code of no type.
const DeviceType &DeviceTypeOfCode(std::string_view Code);
// Whether a device reporting Code is of type index TypeIdx (a code of no type is of type 0).
bool CodeIsType(std::string_view Code, int16_t TypeIdx);
// The two-character code of type index TypeIdx (1 to 8), the reverse of GetQEPTypeCode; "" for any
// other index.
const char *QEPTypeText(int16_t TypeIdx);
// Channel count of a configuration of type index TypeIdx: 0 none, 10 K2, 32 D2, 20 the others.
int16_t ConfigChannelCount(int16_t TypeIdx);

// Whether a status text's type code is kNoDeviceCode: no device answered there.
bool IsNoDeviceCode(std::string_view Code);
// The capability characters of a device's 12-character status text: character 4 is "A" when the
// device's scan period can be set, character 7 "F" when its integration time can be set.
inline bool CanSetScanPeriod(std::string_view Ident) { return Ident.size() > 3 && Ident[3] == 'A'; }
inline bool CanSetIntegration(std::string_view Ident) { return Ident.size() > 6 && Ident[6] == 'F'; }
// Whether a type code is X1 or X2: a unit that answers on the network but is no type of the table;
// the network diagram draws it and takes it out of polling.
bool IsUnpolledCode(std::string_view Code);

// The device dialog's channel-mode list of a type index as the type is applied (universal: channels
// 1-18; D2: channels 1-28; any index outside 1 to 8: kModesNone).
std::span<const int16_t> TypeModeList(int16_t TypeIdx);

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
inline constexpr bool IsStrainMode(int16_t m) { return m >= 60 && m <= 67; }

#endif
