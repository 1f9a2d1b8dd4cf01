// The vocabulary of device types, channel modes, ranges and device-wide settings as the device dialog,
// the channel view and the graph set-up show it: each entry's stored code (the value a list entry
// carries) and its text. Plain tables; the code that fills a list reads them in order. The type facts
// themselves (channels, settings, the modes a type's channels list and a configuration may hold) are in
// device_types.h.
#ifndef TELLARC_SHARED_DEVICE_VOCABULARY_H
#define TELLARC_SHARED_DEVICE_VOCABULARY_H

#include <cstdint>
#include <span>
#include <string_view>

// One list entry: the stored code and the text shown.
struct CodeText {
    int16_t code;
    std::string_view text;
};

// ---- Device types, in the order of the dialog's type list cboQEPType (item data = type index) ----
struct TypeListEntry {
    int16_t typeIndex;
    std::string_view text;
};
inline constexpr TypeListEntry kTypeList[] = {
    {0, "No Device"},          {1, "K1 Solid State 3 Pole"}, {2, "K2 Solid State 6 Pole"}, {3, "K3 Reed Relay 3 Pole"},
    {4, "K4 Reed Relay 500V"}, {7, "U1 Universal QEP"},      {8, "U2 Universal QEP 500V"}, {5, "D1 Digital I/O"},
    {6, "D2 Switch I/O"},
};
// The position of a type index in kTypeList, and its text there; -1 and "" for a value it does not list.
int TypeListPosition(int16_t typeIndex);
std::string_view TypeListText(int16_t typeIndex);

// ---- Channel modes: every code and its text ----
inline constexpr CodeText kModeTexts[] = {
    {0, "Skip"},
    {10, "Volts DC"},
    {20, "Resistance 4 Term"},
    {21, "Resistance 3 Term"},
    {22, "Resistance 2 Term"},
    {31, "Thermocouple Type E"},
    {32, "Thermocouple Type J"},
    {33, "Thermocouple Type K"},
    {34, "Thermocouple Type R"},
    {35, "Thermocouple Type S"},
    {36, "Thermocouple Type T"},
    {37, "Thermocouple Type B"},
    {38, "Thermocouple Type N"},
    {39, "User Thermocouple 1"},
    {30, "User Thermocouple 2"},
    {40, "RTD/PRT 100 Ohm 4 Term"},
    {41, "RTD/PRT 100 Ohm 3 Term"},
    {42, "RTD/PRT 10 Ohm 4 Term"},
    {43, "RTD/PRT 10 Ohm 3 Term"},
    {50, "Current DC"},
    {60, "Strain 1/2 Bridge 4mA"},
    {61, "Strain 1/2 Bridge 0.8mA"},
    {62, "Strain 1/4 Bridge 4mA"},
    {63, "Strain 1/4 Bridge 0.8mA"},
    {64, "Strain Full Bridge 8mA"},
    {65, "Strain Full Bridge 1.6mA"},
    {66, "Strain 3 Wire Bridge 4mA"},
    {67, "Strain 3 Wire Bridge 0.8mA"},
    {70, "Digital Status"},
    {74, "Event Totalise"},
    {75, "Event Increment"},
    {76, "Event Capture"},
    {80, "Switch Output"},
    {90, "Frequency"},
    {91, "Multiple Periods"},
    {92, "'One Shot' Time"},
};
// The text of a mode code; "" for a code without one.
std::string_view ModeText(int16_t code);

// ---- Range and option lists cboRange, by mode, type and channel ----
inline constexpr CodeText kRangesVolts[] = {{0, "Autorange"}, {1, "20mV"}, {2, "200mV"}, {3, "2V"}, {4, "10V"}};
inline constexpr CodeText kRangesVoltsK2[] = {{0, "Autorange"}, {1, "20mV"}, {2, "200mV"}, {3, "2V"}};
inline constexpr CodeText kRangesOhms[] = {{0, "Autorange"}, {1, "25 Ohm"}, {2, "250 Ohm"}, {3, "2k5 Ohm"}};
inline constexpr CodeText kRangesOhmsUniversal[] = {
    {0, "Autorange"}, {1, "25 Ohm"}, {2, "250 Ohm"}, {3, "2k5 Ohm"}, {4, "25k Ohm"}};
inline constexpr CodeText kRangesOhms3Universal[] = {{0, "Autorange"}, {3, "2k5 Ohm"}, {4, "25k Ohm"}};
inline constexpr CodeText kRangesRtd[] = {{0, "Autorange"}, {1, "20mV"}, {2, "200mV"}, {3, "2V"}};
inline constexpr CodeText kRangesCurrent[] = {{0, "Autorange"}, {1, "200uA"}, {2, "2mA"}, {3, "20mA"}, {4, "100mA"}};
inline constexpr CodeText kRangesStrain[] = {{0, "Autorange"}, {1, "20mV"}, {2, "200mV"}, {3, "2V"}};
inline constexpr CodeText kRangesStatusHardware[] = {{0, "(Hardware Sel.)"}};
inline constexpr CodeText kRangesStatusUniversal[] = {{0, "TTL Logic"}, {1, "3V/9V Logic"}, {2, "Volt Free Contact"}};
inline constexpr CodeText kRangesStatus[] = {{0, "TTL Logic"}};
inline constexpr CodeText kRangesEdge[] = {{0, "-ve going edge"}, {1, "+ve going edge"}, {2, "+/-ve going edge"}};
inline constexpr CodeText kRangesSwitch[] = {{0, "Off (high)"}, {1, "On (low)"}};
inline constexpr CodeText kRangesSwitchUniversal[] = {{0, "Off (high)"}, {1, "On (low)"}, {2, "Trip Output"}};
inline constexpr CodeText kRangesFrequency[] = {{0, "10ms"}, {1, "100ms"}, {2, "1s"}, {3, "10s"}};
inline constexpr CodeText kRangesPeriods[] = {
    {0, "1 period"}, {1, "10 periods"}, {2, "100 periods"}, {3, "1000 periods"}};
inline constexpr CodeText kRangesOneShot[] = {{0, "-ve going start"}, {1, "+ve going start"}};

// Which range list a mode gets: the first rule whose modes hold the mode and whose type and channel
// conditions hold. Mode 0 and modes of no rule: no entries. The strain type (K2) measures up to 2 V.
enum class TypeIs : uint8_t { Any, Strain, Universal };
enum class ChannelIs : uint8_t { Any, Low, High };  // universal inputs 1-18 (Low) or outputs 19-20 (High)
struct RangeRule {
    int16_t modeFrom, modeTo;  // the modes modeFrom to modeTo
    TypeIs type;
    ChannelIs channel;
    std::span<const CodeText> entries;
};
inline constexpr RangeRule kRangeRules[] = {
    {10, 10, TypeIs::Strain, ChannelIs::Any, kRangesVoltsK2},
    {30, 39, TypeIs::Strain, ChannelIs::Any, kRangesVoltsK2},
    {10, 10, TypeIs::Any, ChannelIs::Any, kRangesVolts},
    {30, 39, TypeIs::Any, ChannelIs::Any, kRangesVolts},
    {20, 20, TypeIs::Universal, ChannelIs::Any, kRangesOhmsUniversal},
    {22, 22, TypeIs::Universal, ChannelIs::Any, kRangesOhmsUniversal},
    {20, 20, TypeIs::Any, ChannelIs::Any, kRangesOhms},
    {22, 22, TypeIs::Any, ChannelIs::Any, kRangesOhms},
    {21, 21, TypeIs::Universal, ChannelIs::Any, kRangesOhms3Universal},
    {21, 21, TypeIs::Any, ChannelIs::Any, kRangesOhms},
    {40, 43, TypeIs::Any, ChannelIs::Any, kRangesRtd},
    {50, 50, TypeIs::Any, ChannelIs::Any, kRangesCurrent},
    {60, 67, TypeIs::Any, ChannelIs::Any, kRangesStrain},
    {70, 70, TypeIs::Universal, ChannelIs::High, kRangesStatusHardware},
    {70, 70, TypeIs::Universal, ChannelIs::Low, kRangesStatusUniversal},
    {70, 70, TypeIs::Any, ChannelIs::Any, kRangesStatus},
    {74, 76, TypeIs::Any, ChannelIs::Any, kRangesEdge},
    {80, 80, TypeIs::Universal, ChannelIs::Any, kRangesSwitchUniversal},
    {80, 80, TypeIs::Any, ChannelIs::Any, kRangesSwitch},
    {90, 90, TypeIs::Any, ChannelIs::Any, kRangesFrequency},
    {91, 91, TypeIs::Any, ChannelIs::Any, kRangesPeriods},
    {92, 92, TypeIs::Any, ChannelIs::Any, kRangesOneShot},
};
// The range list of mode on type index typeIndex, channel index chan (0-based); empty when none.
std::span<const CodeText> RangeList(int16_t mode, int16_t typeIndex, int16_t chan);

// ---- Device-wide setting lists ----
// cboIntegration: stored as the list position (FR0 to FR5); entries carry no item data.
inline constexpr std::string_view kIntegrationTexts[] = {"20ms 50Hz (FR0)", "16.67ms 60Hz (FR1)", "5ms (FR2)",
                                                         "4.17ms (FR3)",    "1.25ms (FR4)",       "1.04ms (FR5)"};
// cboSampleRate: stored as the list position (RA0 to RA4); entries carry no item data.
inline constexpr std::string_view kSampleRateTexts[] = {"Default (RA0)", "20Hz (RA1)", "1KHz (RA2)", "10KHz (RA3)",
                                                        "100KHz (RA4)"};
// cboScanPeriod: item data in milliseconds, 0 = off.
inline constexpr CodeText kScanPeriods[] = {
    {0, "Off"},       {250, "250ms"},   {500, "500ms"},   {750, "750ms"},   {1000, "1000ms"}, {1500, "1500ms"},
    {2000, "2000ms"}, {2500, "2500ms"}, {3000, "3000ms"}, {4000, "4000ms"}, {5000, "5000ms"}, {10000, "10000ms"},
};
// cboTimeout: item data 6 = the default entry, 0 to 5 = TI0 to TI5. The five basic entries, and the
// two the universal types add at positions 5 and 6.
inline constexpr CodeText kTimeoutsBasic[] = {
    {6, "Default (TI1)"}, {0, "200ms (TI0)"}, {1, "2s (TI1)"}, {2, "20s (TI2)"}, {3, "50s (TI3)"}};
inline constexpr CodeText kTimeoutsUniversal[] = {{4, "70s (TI4)"}, {5, "130s (TI5)"}};
// g_TimeoutListState: which time-out list cboTimeout holds.
inline constexpr int16_t kTimeoutListBasic = 2;      // the five basic entries
inline constexpr int16_t kTimeoutListUniversal = 1;  // also "70s (TI4)" and "130s (TI5)"

#endif
