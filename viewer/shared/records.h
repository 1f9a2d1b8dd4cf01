// The viewer's program-wide records: the live state of a device, its configuration with the nested
// channel, analog, thermocouple, digital, strain, user-thermocouple, post-linearisation and
// alarm-group records, the event table entry, the log descriptor and the graph state of a device.
//
// Widths follow the records' definitions: int16_t for integers and flags, int32_t for long values,
// float for 4-byte singles, double for 8-byte floats. Texts are eight-bit (Latin-1) byte strings:
// std::string where the text has a variable length, FixedText<N> where it has exactly N characters.
// Every record starts out zero (numbers 0, texts empty); default_QEP_config and the acquisition reset
// give the start values.
#ifndef TELLARC_SHARED_RECORDS_H
#define TELLARC_SHARED_RECORDS_H

#include <cstdint>
#include <string>

#include "shared/device_types.h"
#include "shared/fixed_text.h"

// Devices on one network, channels per device, and the entries of the configuration's channel tables.
inline constexpr int kMaxQeps = 50;
inline constexpr int kMaxChannels = 32;
inline constexpr int kConfigChannels = 33;
inline constexpr int kStreams = 4;
inline constexpr int kMaxEvents = 28;

// Reset values of the peaks: the singles nearest to 3.4E+38 and -3.4E+38.
inline constexpr float kPeakMinReset = 3.4E+38f;
inline constexpr float kPeakMaxReset = -3.4E+38f;

// The icon states of the main window.
enum IconStateValue : int16_t {
    ICON_PLAIN = 0,
    ICON_SELECTED = 1,
    ICON_DATA = 2,
    ICON_SELECTED_DATA = 3,
    ICON_ERROR = 4,
    ICON_LOG_PLAIN = 5,
    ICON_LOG_SELECTED = 6,
    ICON_LOG_DATA = 7,
    ICON_LOG_SELECTED_DATA = 8,
};

// The live state of one device (element of g_QepTable).
struct QepRecord {
    FixedText<12> Ident;  // status text read on stream 3 after "ST"; "NC" = no device
    int16_t NumChannels = 0;
    float Value[kMaxChannels] = {};  // stream-0 values, scaled by the channel's M and C
    float Stream1Value[kMaxChannels] = {};
    float Stream1InitVolt[kMaxChannels] = {};
    FixedText<255> Stream2Text;
    FixedText<255> Stream3Text;
    float PeakMin[kMaxChannels] = {};
    float PeakMax[kMaxChannels] = {};
    int16_t PeakMinNew[kMaxChannels] = {};
    int16_t PeakMaxNew[kMaxChannels] = {};
    int16_t ValueStatus[kMaxChannels] = {};  // <= 128 decimals to show, > 128 is 128 + device error code
    int16_t Stream1Status[kMaxChannels] = {};
    int16_t RxTxFailed = 0;
    int16_t IconState = 0;
    int16_t StreamNew[kStreams] = {};
    int16_t LogPending[kStreams] = {};
    int16_t InScanLog = 0;
    int16_t InEventLog = 0;
    int16_t MultiViewChan[kMaxChannels] = {};
    int16_t Stream1New[kMaxChannels] = {};
    int16_t Stream1Shown[kMaxChannels] = {};
};

struct ChanConfigRec {
    int16_t Mode = 0;   // channel mode code, 0 = skip
    int16_t Range = 0;  // range or option code of the mode
    std::string Label;  // at most 15 characters
    std::string Unit;   // at most 5 characters
    float M = 0.0f;     // M*x+C
    float C = 0.0f;
    int16_t PostLinEq = 0;  // 0 none, 1 or 2
    int16_t LowAlarmOn = 0;
    float LowAlarmLimit = 0.0f;
    float LowAlarmHyst = 0.0f;
    int16_t HighAlarmOn = 0;
    float HighAlarmLimit = 0.0f;
    float HighAlarmHyst = 0.0f;
};

struct AnalogConfigRec {
    int16_t Integration = 0;  // 0 to 5, sent as "FR0" to "FR5"
    int16_t DegF = 0;
};

struct ThermoConfigRec {
    int16_t AmbientRef = 0;  // 1 ambient, 0 the external temperature ExtTemp
    float ExtTemp = 0.0f;
    int16_t OpenTcCheck = 0;
};

struct DigitalConfigRec {
    int16_t SampleRate[kConfigChannels] = {};  // 0 default, 1 20 Hz, 2 1 kHz, 3 10 kHz, 4 100 kHz
    int16_t Timeout[kConfigChannels] = {};     // 0 200 ms ... 5 130 s, 6 default
    int16_t HwWatchdog = 0;
    int16_t SwWatchdog = 0;
    int16_t SwWatchdogTime = 0;  // seconds, 1 to 255
};

struct StrainConfigRec {
    float GaugeFactor = 0.0f;
    float Offset = 0.0f;
    float InitialVolt = 0.0f;
};

struct UserThermoRec {
    int16_t Enabled = 0;  // -1 = defined; only exactly -1 counts
    float Poly[6] = {};
    float InvPoly[6] = {};
};

struct PostLinRec {
    int16_t Enabled = 0;  // -1 = defined
    float Coef[6] = {};
};

struct AlarmGroupRec {
    int16_t OutputState = 0;  // 0 disassert, 1 assert, 2 group disabled
    int16_t High[18] = {};    // element n-1: the high alarm of channel n is a member
    int16_t Low[18] = {};
};

// The configuration of one device (element of g_QepConfig and g_QepConfigEdit).
struct QepConfigRec {
    int16_t QepType = 0;  // type index 0 to 8
    int16_t NumChannels = 0;
    int16_t ScanPeriod = 0;  // ms, 0 = off
    int16_t SetupOn = 0;
    int16_t ArmOn = 0;
    int16_t CalOn = 0;
    int16_t ContScan = 0;
    ChanConfigRec Chan[kConfigChannels];  // channel n is entry n-1
    AnalogConfigRec Analog;
    ThermoConfigRec Thermo;
    DigitalConfigRec Digital;
    StrainConfigRec Strain[kConfigChannels];
    int16_t SixPole[kConfigChannels] = {};
    UserThermoRec UserThermo[3];  // entries 1 and 2 are used, never 0
    PostLinRec PostLin[3];        // entries 1 and 2 are used, never 0
    AlarmGroupRec AlarmGroup[3];  // 0 drives output channel 19, 1 output channel 20, 2 unused
};

// The events of the last stream-2 text of one device (element of g_EventTable).
struct EventRec {
    int16_t ChanNo[kMaxEvents] = {};
    int16_t Day[kMaxEvents] = {};
    int16_t Hour[kMaxEvents] = {};
    int16_t Minute[kMaxEvents] = {};
    int16_t Month[kMaxEvents] = {};
    int16_t Millisecond[kMaxEvents] = {};
    int16_t Second[kMaxEvents] = {};
    int16_t Level[kMaxEvents] = {};  // 1 high or rising, 0 low or falling
    int16_t Kind[kMaxEvents] = {};   // 1 level event, 0 edge event
};

// The last date/time record found in a device's event texts (element of g_EventDateTime): the date and
// time of the events that follow it. All 0 until the device's first date/time record.
struct EventDateTimeRec {
    int16_t Month = 0;
    int16_t Day = 0;
    int16_t Hour = 0;
    int16_t Minute = 0;
};

// One log file (g_ScanLog, g_EventLog).
struct LogFileInfo {
    std::string FileName;     // empty = not set up
    int32_t Interval = 0;     // ms chosen by the user, 0 = every poll
    int32_t EffInterval = 0;  // interval in use, set when the log starts
    std::string Comment;
    int16_t FileNum = 0;
};

// The graph selection and sample state of one device (element of g_GraphChan).
struct GraphChanRec {
    float RefValue[kMaxChannels] = {};
    float MaxDev[kMaxChannels] = {};
    float PlotValue[kMaxChannels] = {};
    int16_t On[kMaxChannels] = {};
    int16_t Pick[kMaxChannels] = {};
};

#endif
