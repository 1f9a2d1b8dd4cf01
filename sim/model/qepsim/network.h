// network.h - the device model of the instrument-network simulator: up to 50 measurement devices on
// one network, as the serial interface box and the simulated interface card both see them.
//
// The model knows nothing of either interface. An interface asks it four things:
//   Answers(address)            is the device there and answering (power on, not silent or gone)?
//   Deliver(address, unit)      hand one command unit (the raw bytes of one driver transmission: each
//                               value as its 4 bytes, no quotes) to a device; 0 = every answering device
//   Peek/Take(address, stream)  the oldest data waiting in a stream, as a StreamItem
//   SetPower(on)                the network's power (the box's power-off command, the card's register)
//
// Devices (Device) have one of the eight types, a 12-byte status text, one value source per channel
// and the settings decoded from every configuration command they took (DeviceSettings), which a test
// reads back with Settings(address). What each stream carries:
//   0  scans: one reading (value + status word) per channel. A trigger ("TR") makes one scan; after the
//      continuous-scan preamble ("CO", or "CO" in a configuration) a trigger starts scanning every scan
//      period ("SP"); "HA" and "RE" stop it. Only the newest scan waits (a newer one replaces it).
//   1  answers to "ME n" (the channel's reading and a second value 0) and "IN nn" (strain offset and
//      initial voltage), two readings each, queued in request order.
//   2  event texts: while event capture is on ("EV1"), each event becomes a 4-byte group of the text
//      waiting on the stream, after a date/time group whenever the minute changes; at most 28 groups,
//      ended by a zero group when shorter than 112 bytes.
//   3  the 12-byte status text, put there by "ST" (also in "RE;ST").
// Reading status words: below 128 the number of decimals, 128 + a device error code for a reading that
// is not valid (255 = 127 "not measured", also given by a channel configured to mode 0, skip).
//
// A unit is parsed whole by the command language's grammar (ParseUnit); a unit that does not parse, or
// names a channel the device does not have, is rejected and changes nothing.
//
// Faults per device (DeviceFaults): silent, disappears after a number of commands, rejects commands
// that begin with a given text, answers "IN" late (by the model's clock) or never; per channel, a
// device error code in place of the value. A late answer keeps its place: stream-1 answers to later
// requests wait behind it.
//
// Time: the model reads a clock that a test may replace (SetClock) so continuous scans and periodic
// events happen exactly when the test moves the clock on.
//
// Thread safety: every member locks the network's mutex; results are copies.
#ifndef QEPSIM_NETWORK_H
#define QEPSIM_NETWORK_H

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qepsim/command.h"

namespace qepsim {

inline constexpr int kMaxDevices = 50;
inline constexpr int kMaxChannels = 32;
inline constexpr int kStreams = 4;
inline constexpr int kStatusTextLength = 12;
inline constexpr int kEventTextLength = 112;
inline constexpr int kNotMeasured = 127;

enum class DeviceType : int { K1 = 1, K2, K3, K4, D1, D2, U1, U2 };

// "K1" ... "U2"; nullopt for anything else.
std::optional<DeviceType> ParseDeviceType(std::string_view code);
int ChannelCount(DeviceType type);
// The status text a device of this type reports when the scenario names none: type code, connector
// "C", "A" (scan period settable), " ", retry count 0, "F" when the integration time is settable
// (K1 K2 K3 U1 U2) else byte 0, " ", version "V1.0".
std::string DefaultStatusText(DeviceType type);

struct Reading {
    float value = 0.0f;
    int16_t status = 0;  // < 128 decimals; 128 + device error code otherwise
    bool operator==(const Reading &) const = default;
};

// Where a channel's values come from. k is the device's scan number (0 for the first scan).
struct ValueSource {
    enum class Kind { Constant, Ramp, Noise };
    Kind kind = Kind::Constant;
    double base = 0.0;               // constant value, ramp start, noise mean
    double step = 0.0;               // ramp: added per scan
    double amplitude = 0.0;          // noise: uniform in [base - amplitude, base + amplitude]
    uint32_t seed = 1;               // noise: the same seed gives the same values
    int decimals = 3;                // status word of a valid reading
    int errorCode = 0;               // nonzero: every reading has status 128 + errorCode (value NaN)
    double strainOffset = 0.0;       // answer to "IN": offset
    double strainInitialVolt = 0.0;  // answer to "IN": initial voltage
    float ValueAt(uint64_t k, int channel) const;
};

// The source a channel has until told otherwise: the constant address x 100 + channel (101, 102, ...),
// 3 decimals.
ValueSource DefaultSource(int address, int channel);

struct DeviceFaults {
    bool silent = false;            // never answers
    int disappearAfter = -1;        // >= 0: answers that many more commands, then never again
    std::string rejectPrefix;       // commands (units) that begin with this text are rejected
    int initialiseDelayMs = 0;      // the answer to "IN" waits on stream 1 only this long after the request
    bool initialiseSilent = false;  // "IN" is taken but never answered
    bool operator==(const DeviceFaults &) const = default;
};

// One event for stream 2.
struct Event {
    int channel = 0;  // 0..31 (bits 0-4 of the group's first byte)
    bool level = false;
    bool edge = true;
    // Local date and time; month 0 = take the wall clock at the moment the event is added.
    int month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Periodic events: while capture is on, every `periodMs` the channel's level toggles (an edge event).
struct EventGenerator {
    int channel = 0;
    int periodMs = 1000;
};

struct StreamItem {
    std::vector<Reading> readings;  // streams 0 and 1
    std::vector<uint8_t> bytes;     // streams 2 and 3
    // Size in bytes as an interface moves it: 4 per reading, or the byte count.
    size_t Size() const { return readings.empty() ? bytes.size() : readings.size() * 4; }
};

// A command unit as a device received it.
struct ReceivedUnit {
    std::chrono::steady_clock::time_point when;
    std::vector<uint8_t> raw;
    bool accepted = false;
    std::string text;  // RenderUnit(raw): quoted values shown as decimal numbers
};

struct DeviceInfo {
    int address = 0;
    DeviceType type = DeviceType::K1;
    std::string statusText;  // 12 bytes
    int scanState = 0;       // 0 idle, 1 "CO" received, 2 scanning
    bool eventCapture = false;
    uint64_t scans = 0;  // scans made so far
    bool answering = false;
    DeviceFaults faults;
    std::array<size_t, kStreams> waiting {};  // items waiting per stream
};

class Network {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    Network();
    ~Network();
    Network(const Network &) = delete;
    Network &operator=(const Network &) = delete;

    // --- Building the network (scenario, tests) ---
    // Adds a device; false when the address is outside 1..50 or taken.
    bool AddDevice(int address, DeviceType type);
    bool SetStatusText(int address, std::string text);  // padded with blanks / cut to 12 bytes
    // channel 1..ChannelCount(type)
    bool SetChannelSource(int address, int channel, const ValueSource &source);
    bool SetFaults(int address, const DeviceFaults &faults);
    bool AddEventGenerator(int address, const EventGenerator &generator);
    bool SetEventCapture(int address, bool on);
    void SetClock(Clock clock);
    void SetWallClock(WallClock clock);

    // --- What an interface asks ---
    bool Answers(int address);
    enum class Result { Accepted, NoAnswer, Rejected };
    Result Deliver(int address, std::span<const uint8_t> unit);
    Result Deliver(int address, std::string_view unit) {
        return Deliver(address, std::span(reinterpret_cast<const uint8_t *>(unit.data()), unit.size()));
    }
    std::optional<StreamItem> Peek(int address, int stream);
    std::optional<StreamItem> Take(int address, int stream);
    void SetPower(bool on);
    bool Power();

    // --- Test API ---
    std::optional<DeviceInfo> Info(int address);
    std::optional<DeviceSettings> Settings(int address);
    std::vector<ReceivedUnit> Received(int address);
    // Puts data on a stream as the device would (a status text, an event text, readings).
    bool Push(int address, int stream, StreamItem item);
    // Adds one event to the device's stream-2 text; false when capture is off or the device is absent.
    bool AddEvent(int address, const Event &event);
    // The addresses of every device, answering or not.
    std::vector<int> Addresses();

private:
    struct Device;
    Device *Find(int address);
    void Update(Device &d);
    void Scan(Device &d);
    void AddEventLocked(Device &d, Event e, std::chrono::system_clock::time_point at);
    void SetCaptureLocked(Device &d, bool on);
    bool AnswersLocked(Device &d) const;
    std::optional<StreamItem> PeekLocked(int address, int stream);
    void Apply(Device &d, const Command &c);
    void Answer(Device &d, StreamItem item, int delayMs);

    std::mutex mutex_;
    std::map<int, std::unique_ptr<Device>> devices_;
    bool power_ = true;
    Clock clock_;
    WallClock wallClock_;
};

}  // namespace qepsim

#endif
