// The device model: devices, their streams and what each command does to them.
#include "qepsim/network.h"

#include <cmath>
#include <ctime>
#include <limits>

namespace qepsim {

namespace {

struct TypeRow {
    DeviceType type;
    const char *code;
    int channels;
    bool integrationSettable;
};

// Row finds a type by its enum value minus 1, without a search or a bounds check, so the rows must
// stay in the order of the enum.
constexpr TypeRow kTypes[] = {
    {DeviceType::K1, "K1", 20, true},  {DeviceType::K2, "K2", 10, true},  {DeviceType::K3, "K3", 20, true},
    {DeviceType::K4, "K4", 20, false}, {DeviceType::D1, "D1", 20, false}, {DeviceType::D2, "D2", 32, false},
    {DeviceType::U1, "U1", 20, true},  {DeviceType::U2, "U2", 20, true},
};

const TypeRow &Row(DeviceType t) { return kTypes[static_cast<int>(t) - 1]; }

// A fixed mixing function without state: the same input gives the same output, which makes noise
// repeatable from run to run.
uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Two decimal digits, one in each half of the byte: 59 gives 0x59. Higher digits are dropped, so
// 123 gives 0x23.
uint8_t Bcd(int v) { return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10)); }

// The value is NaN, so an error cannot pass for a measurement; the status carries 128 plus the
// code.
Reading ErrorReading(int code) { return {std::numeric_limits<float>::quiet_NaN(), static_cast<int16_t>(128 + code)}; }

}  // namespace

std::optional<DeviceType> ParseDeviceType(std::string_view code) {
    for (const TypeRow &r : kTypes)
        if (code == r.code) return r.type;
    return std::nullopt;
}

int ChannelCount(DeviceType type) { return Row(type).channels; }

std::string DefaultStatusText(DeviceType type) {
    std::string s = Row(type).code;
    s += "CA ";
    // Added as single characters, because a zero byte inside a C string would end it. For K1 the
    // result is "K1CA ", a zero byte, "F" and " V1.0", 12 bytes in all.
    s += '\0';
    s += Row(type).integrationSettable ? 'F' : '\0';
    s += " V1.0";
    return s;
}

ValueSource DefaultSource(int address, int channel) {
    ValueSource s;
    // Channel 7 of device 3 reads 307. Channels stay below 100, so the value tells where a reading
    // came from.
    s.base = address * 100 + channel;
    return s;
}

float ValueSource::ValueAt(uint64_t k, int channel) const {
    switch (kind) {
    case Kind::Constant: return static_cast<float>(base);
    case Kind::Ramp: return static_cast<float>(base + step * static_cast<double>(k));
    case Kind::Noise: {
        // Scan number and channel share one hash input; 64 steps per scan leave room for every
        // channel of the types above, so no two pairs coincide. The value depends only on seed,
        // scan and channel, so asking again within a scan gives the same noise.
        uint64_t h = SplitMix(SplitMix(seed) ^ SplitMix(k * 64 + static_cast<uint64_t>(channel)));
        // The top 53 bits fill a double's precision exactly. With u = 0.75 and amplitude 2 the
        // result is base + 1.
        double u = static_cast<double>(h >> 11) / static_cast<double>(1ull << 53);  // [0, 1)
        return static_cast<float>(base + amplitude * (2.0 * u - 1.0));
    }
    }
    return 0.0f;
}

// Everything known about one simulated device. It has no lock of its own: the network's mutex
// guards it, and Update brings its time-dependent parts up to date.
struct Network::Device {
    int address = 0;
    DeviceType type = DeviceType::K1;
    std::string statusText;
    std::array<ValueSource, kMaxChannels> sources {};
    std::array<uint64_t, kMaxChannels> rampOrigin {};  // scan number at which a counter was last cleared
    DeviceFaults faults;
    int commandsTaken = 0;  // commands answered since the disappearance fault was set
    bool gone = false;
    DeviceSettings settings;
    // 0 = no continuous scan, 1 = continuous scan requested and waiting for a trigger, 2 =
    // scanning by the period.
    int scanState = 0;
    std::chrono::steady_clock::time_point scanStart {};
    // Scan periods since scanStart that are already accounted for; Update compares it with the
    // clock.
    uint64_t scansSinceStart = 0;
    // Scans over the device's whole life, including those overwritten unread; this is the scan
    // number the value sources work with.
    uint64_t scans = 0;
    bool eventCapture = false;
    std::chrono::steady_clock::time_point captureStart {};
    std::vector<EventGenerator> generators;
    // Runs parallel to generators, with the same index in both.
    std::vector<uint64_t> generatorFired;  // events made per generator since capture went on
    std::array<std::deque<StreamItem>, kStreams> streams;
    // stream-1 answers not yet given (a late "IN" and every answer requested after it), each with the
    // time from which it waits on the stream
    std::deque<std::pair<std::chrono::steady_clock::time_point, StreamItem>> lateAnswers;
    // stream 2: the text being built (groups), its last date/time group
    int lastMonth = -1, lastDay = -1, lastHour = -1, lastMinute = -1;
    std::vector<ReceivedUnit> received;

    int Channels() const { return ChannelCount(type); }
    // The reading of channel c (0-based) at the current scan: its device error code, or its value.
    Reading ChannelReading(int c) const {
        const ValueSource &s = sources[c];
        if (s.errorCode != 0) return ErrorReading(s.errorCode);
        // Counting from the channel's origin makes a ramp begin again at its base value after a
        // clear.
        return {s.ValueAt(scans - rampOrigin[c], c), static_cast<int16_t>(s.decimals)};
    }
};

Network::Network()
    : clock_([] { return std::chrono::steady_clock::now(); }),
      wallClock_([] { return std::chrono::system_clock::now(); }) {}

Network::~Network() = default;

// The caller must hold mutex_, and must use the pointer only while it does.
Network::Device *Network::Find(int address) {
    auto it = devices_.find(address);
    return it == devices_.end() ? nullptr : it->second.get();
}

bool Network::AddDevice(int address, DeviceType type) {
    std::lock_guard lock(mutex_);
    if (address < 1 || address > kMaxDevices || devices_.count(address)) return false;
    auto d = std::make_unique<Device>();
    d->address = address;
    d->type = type;
    d->statusText = DefaultStatusText(type);
    // Fills every slot, beyond the type's own channel count too. Slots count from 0, channel
    // numbers from 1.
    for (int c = 0; c < kMaxChannels; ++c) d->sources[c] = DefaultSource(address, c + 1);
    devices_[address] = std::move(d);
    return true;
}

bool Network::SetStatusText(int address, std::string text) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    if (!d) return false;
    // Pads a short text with spaces and cuts a long one, so the status text keeps its fixed
    // length.
    text.resize(kStatusTextLength, ' ');
    d->statusText = text;
    return true;
}

bool Network::SetChannelSource(int address, int channel, const ValueSource &source) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    if (!d || channel < 1 || channel > d->Channels()) return false;
    d->sources[channel - 1] = source;
    return true;
}

bool Network::SetFaults(int address, const DeviceFaults &faults) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    if (!d) return false;
    d->faults = faults;
    // The disappearance count starts again with the new faults, and a device that had disappeared
    // comes back.
    d->commandsTaken = 0;
    d->gone = false;
    return true;
}

bool Network::AddEventGenerator(int address, const EventGenerator &generator) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    // Update divides by the period, so it must be above zero. The channel has five bits in an
    // event group, hence at most 31.
    if (!d || generator.periodMs <= 0 || generator.channel < 0 || generator.channel > 31) return false;
    d->generators.push_back(generator);
    d->generatorFired.push_back(0);
    return true;
}

bool Network::SetEventCapture(int address, bool on) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    if (!d) return false;
    SetCaptureLocked(*d, on);
    return true;
}

void Network::SetClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void Network::SetWallClock(WallClock clock) {
    std::lock_guard lock(mutex_);
    wallClock_ = std::move(clock);
}

// Capture going on starts the periodic events' count again from now.
void Network::SetCaptureLocked(Device &d, bool on) {
    // Only the change from off to on restarts the count. Switching on again while capture runs
    // leaves the generators' timing alone.
    if (on && !d.eventCapture) {
        d.captureStart = clock_();
        std::fill(d.generatorFired.begin(), d.generatorFired.end(), 0);
    }
    d.eventCapture = on;
}

// The one test for whether a device reacts. A device that fails it keeps its settings and waiting
// data.
bool Network::AnswersLocked(Device &d) const { return power_ && !d.faults.silent && !d.gone; }

bool Network::Answers(int address) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    return d && AnswersLocked(*d);
}

// Brings a device up to the clock: late stream-1 answers, continuous scans and periodic events that
// fell due.
void Network::Update(Device &d) {
    // No thread drives the devices: time passes for a device only when a call made under the lock
    // comes here. One reading of the clock serves all three parts, so they agree on what is due.
    auto now = clock_();
    // Looking at the front is enough, because Answer keeps the due times in ascending order.
    while (!d.lateAnswers.empty() && d.lateAnswers.front().first <= now) {
        d.streams[1].push_back(std::move(d.lateAnswers.front().second));
        d.lateAnswers.pop_front();
    }
    // Continuous scanning needs a period of at least 1 ms; with a shorter one, or none, only
    // triggers make scans.
    if (d.scanState == 2 && d.settings.scanPeriod && *d.settings.scanPeriod >= 1.0f) {
        auto period = std::chrono::duration<double, std::milli>(*d.settings.scanPeriod);
        auto due = static_cast<uint64_t>((now - d.scanStart) / period);
        if (due > d.scansSinceStart) {
            // Scan itself adds the last one. With 3 periods accounted for and 7 due, this adds 3
            // and Scan adds 1, so the scan number rises by 4 while only one set of readings is
            // built.
            d.scans += due - d.scansSinceStart - 1;  // the scans in between were overwritten unread
            d.scansSinceStart = due;
            Scan(d);
        }
    }
    if (d.eventCapture) {
        for (size_t g = 0; g < d.generators.size(); ++g) {
            auto period = std::chrono::milliseconds(d.generators[g].periodMs);
            auto due = static_cast<uint64_t>((now - d.captureStart) / period);
            // A text holds at most 28 groups: events older than that many periods could not be kept.
            if (due > d.generatorFired[g] + 2 * kEventTextLength / 4)
                d.generatorFired[g] = due - 2 * kEventTextLength / 4;
            while (d.generatorFired[g] < due) {
                ++d.generatorFired[g];
                Event e;
                e.channel = d.generators[g].channel;
                // Odd events go high and even ones low, so the input toggles.
                e.level = d.generatorFired[g] % 2 == 1;
                e.edge = true;
                // The event's age is measured on the steady clock and taken off the wall time: an
                // event that fell due 250 ms ago is stamped 250 ms before now.
                auto at = wallClock_() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                             now - (d.captureStart + period * d.generatorFired[g]));
                AddEventLocked(d, e, at);
            }
        }
    }
}

void Network::Scan(Device &d) {
    StreamItem item;
    for (int c = 0; c < d.Channels(); ++c) {
        // A device error code takes precedence over the skipped mode. A skipped channel still gets
        // a reading, so a reading's position always gives its channel.
        if (d.sources[c].errorCode == 0 && d.settings.channels[c].mode == 0)
            item.readings.push_back(ErrorReading(kNotMeasured));  // a skipped channel
        else
            item.readings.push_back(d.ChannelReading(c));
    }
    // Counted after the readings are taken, so the first scan uses scan number 0.
    ++d.scans;
    d.streams[0].clear();  // only the newest scan waits
    d.streams[0].push_back(std::move(item));
}

void Network::AddEventLocked(Device &d, Event e, std::chrono::system_clock::time_point at) {
    // Month 0 means that the event carries no time of its own, and the local time of `at` is
    // filled in. Otherwise the caller's date and time are kept as given.
    if (e.month == 0) {
        std::time_t t = std::chrono::system_clock::to_time_t(at);
        std::tm tm {};
        localtime_r(&t, &tm);
        e.month = tm.tm_mon + 1;
        e.day = tm.tm_mday;
        e.hour = tm.tm_hour;
        e.minute = tm.tm_min;
        e.second = tm.tm_sec;
        e.millisecond = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000);
    }
    auto &q = d.streams[2];
    if (!q.empty() && q.back().bytes.size() >= kEventTextLength)
        return;  // text full: the event is lost, as on a device whose buffer overflows
    if (q.empty()) {
        q.push_back({});
        // No real month equals -1, so this forces a date/time group at the start of the text.
        d.lastMonth = -1;
    }
    auto &text = q.back().bytes;
    bool needDate = e.month != d.lastMonth || e.day != d.lastDay || e.hour != d.lastHour || e.minute != d.lastMinute;
    // An event takes 4 bytes, and a date/time group before it another 4.
    size_t need = needDate ? 8 : 4;
    // Both groups must fit or neither is written, so the text cannot end in a date without its
    // event. This comes before the last date is updated, which keeps that date true to the text.
    if (text.size() + need > kEventTextLength) return;
    if (needDate) {
        // The month in BCD is at most 0x12, below 32. Event groups start at 32 or above, and that
        // is how a reader tells the two apart.
        text.insert(text.end(), {Bcd(e.month), Bcd(e.day), Bcd(e.hour), Bcd(e.minute)});
        d.lastMonth = e.month;
        d.lastDay = e.day;
        d.lastHour = e.hour;
        d.lastMinute = e.minute;
    }
    // Channel 5 going high on an edge gives 0x05 | 0x20 | 0x80 = 0xA5. The same channel at level 0
    // without an edge gives 0x05, which the next step turns into 0x45. The time follows in BCD: 7
    // s and 123 ms become 07 12 30.
    uint8_t b0 = static_cast<uint8_t>((e.channel & 0x1F) | (e.level ? 0x20 : 0) | (e.edge ? 0x80 : 0));
    if (b0 < 32)  // would read as a date/time group (a level event on a low channel at level 0): mark bit 6
        b0 |= 0x40;
    text.insert(text.end(),
                {b0, Bcd(e.second), Bcd(e.millisecond / 10), static_cast<uint8_t>((e.millisecond % 10) << 4)});
}

Network::Result Network::Deliver(int address, std::span<const uint8_t> unit) {
    std::lock_guard lock(mutex_);
    // Address 0 reaches every device that answers. Such a unit is not added to the devices'
    // received units and does not count towards the disappearance fault.
    if (address == 0) {
        bool any = false;
        ParseResult r = ParseUnit(unit);
        for (auto &[a, d] : devices_) {
            if (!AnswersLocked(*d)) continue;
            any = true;
            Update(*d);
            if (r.ok())
                for (const Command &c : r.commands) Apply(*d, c);
        }
        return any ? Result::Accepted : Result::NoAnswer;
    }
    Device *d = Find(address);
    if (!d || !AnswersLocked(*d)) return Result::NoAnswer;
    // With disappearAfter 2, two units are taken and the third finds the device gone, which lasts
    // until SetFaults is called. Refused units count as well; a negative limit switches the fault
    // off.
    if (d->faults.disappearAfter >= 0 && d->commandsTaken >= d->faults.disappearAfter) {
        d->gone = true;
        return Result::NoAnswer;
    }
    ++d->commandsTaken;
    // Must come before the commands are applied, so that scans and events already due are made
    // under the old settings.
    Update(*d);
    ReceivedUnit rec {clock_(), std::vector<uint8_t>(unit.begin(), unit.end()), false, {}};  // text: see Received
    ParseResult r = ParseUnit(unit);
    bool ok = r.ok();
    // The prefix is compared with the raw bytes, so it can pick out units by their first command.
    if (ok && !d->faults.rejectPrefix.empty()) {
        const std::string &p = d->faults.rejectPrefix;
        if (unit.size() >= p.size() && std::equal(p.begin(), p.end(), unit.begin())) ok = false;
    }
    // The parser does not know the device type, so the channel number is checked against it here.
    // One bad channel refuses the unit before any of its commands takes effect.
    if (ok)
        for (const Command &c : r.commands)
            if (c.keyword == "CH" && (c.channel < 1 || c.channel > d->Channels())) ok = false;
    rec.accepted = ok;
    // Refused units are kept too, with accepted false.
    d->received.push_back(std::move(rec));
    if (!ok) return Result::Rejected;
    for (const Command &c : r.commands) Apply(*d, c);
    return Result::Accepted;
}

// Carries out one parsed command. The caller holds the lock and has called Update. The parser has
// already fixed how many values each keyword brings, so they are indexed without a further check.
void Network::Apply(Device &d, const Command &c) {
    DeviceSettings &s = d.settings;
    const std::string &k = c.keyword;
    if (k == "SE") {
        s.setup = true;
    } else if (k == "AR") {
        s.arm = true;
    } else if (k == "SP") {
        s.scanPeriod = c.values[0];
    } else if (k == "KA") {
        s.calibration = c.number;
    } else if (k == "FR") {
        s.integration = c.number;
    } else if (k == "UN") {
        s.degF = c.number;
    } else if (k == "AM") {
        s.ambientRef = true;
        s.externalTemp.reset();
    } else if (k == "TE") {
        s.ambientRef = false;
        s.externalTemp = c.values[0];
    } else if (k == "TC") {
        s.openTcCheck = c.number;
    } else if (k == "UT") {
        std::array<float, 12> a {};
        std::copy(c.values.begin(), c.values.end(), a.begin());
        s.userThermo[c.number - 1] = a;
    } else if (k == "PL") {
        std::array<float, 6> a {};
        std::copy(c.values.begin(), c.values.end(), a.begin());
        s.postLin[c.number - 1] = a;
    } else if (k == "HW") {
        s.hwWatchdog = c.number;
    } else if (k == "SW") {
        s.swWatchdogTime = c.number;
    } else if (k == "CO") {
        s.contScan = true;
        // Only a stopped device starts to wait for a trigger; one that is already scanning goes on
        // undisturbed.
        if (d.scanState == 0) d.scanState = 1;
    } else if (k == "TR") {
        // A trigger starts a requested continuous scan, and in every state makes one scan at once.
        // The periods count from here, so with a period of 100 ms the next scan falls due 100 ms
        // later.
        if (d.scanState == 1) {
            d.scanState = 2;
            d.scanStart = clock_();
            d.scansSinceStart = 0;
        }
        Scan(d);
    } else if (k == "HA" || k == "RE") {
        // Both stop continuous scanning, but only RE also clears the contScan setting. A scan
        // already waiting on stream 0 stays there.
        d.scanState = 0;
        if (k == "RE") s.contScan = false;
    } else if (k == "ST") {
        // Only the newest status text waits, however often it is requested.
        d.streams[3].clear();
        d.streams[3].push_back({{}, std::vector<uint8_t>(d.statusText.begin(), d.statusText.end())});
    } else if (k == "EV") {
        SetCaptureLocked(d, c.number != 0);
    } else if (k == "CL") {
        if (c.channel >= 1 && c.channel <= d.Channels()) {
            d.settings.channels[c.channel - 1].counterClears++;
            // Cleared at scan 40, a ramp is back at its base, and at scan 43 it stands three steps
            // above it.
            d.rampOrigin[c.channel - 1] = d.scans;
        }
    } else if (k == "ME") {
        // Answers from the current state on stream 1, without making a scan or raising the scan
        // number.
        StreamItem item;
        if (c.channel >= 1 && c.channel <= d.Channels()) {
            // The second value is 0, or the device error code again.
            Reading r = d.ChannelReading(c.channel - 1);
            item.readings = {r, d.sources[c.channel - 1].errorCode ? r : Reading {0.0f, r.status}};
        } else {
            item.readings = {ErrorReading(kNotMeasured), ErrorReading(kNotMeasured)};
        }
        Answer(d, std::move(item), 0);
    } else if (k == "IN") {
        // No answer is queued, yet the unit still counts as accepted, so the requester sees a
        // device that took the command and stays quiet.
        if (d.faults.initialiseSilent) return;
        StreamItem item;
        if (c.channel >= 1 && c.channel <= d.Channels()) {
            const ValueSource &src = d.sources[c.channel - 1];
            item.readings = {{static_cast<float>(src.strainOffset), static_cast<int16_t>(src.decimals)},
                             {static_cast<float>(src.strainInitialVolt), static_cast<int16_t>(src.decimals)}};
        } else {
            item.readings = {ErrorReading(kNotMeasured), ErrorReading(kNotMeasured)};
        }
        Answer(d, std::move(item), d.faults.initialiseDelayMs);
    } else if (k == "CH") {
        ChannelSettings &ch = s.channels[c.channel - 1];
        const std::string &sub = c.sub;
        if (sub == "MO") {
            ch.mode = c.mode;
            ch.range = c.range;
        } else if (sub == "GA") {
            ch.gaugeFactor = c.values[0];
        } else if (sub == "OF") {
            ch.strainOffset = std::make_pair(c.values[0], c.values[1]);
        } else if (sub == "RA") {
            ch.sampleRate = c.number;
        } else if (sub == "TI") {
            ch.timeout = c.number;
        } else if (sub == "PL") {
            ch.postLin = c.number;
        } else if (sub == "HL") {
            ch.highAlarm = std::make_pair(c.values[0], c.values[1]);
        } else if (sub == "LL") {
            ch.lowAlarm = std::make_pair(c.values[0], c.values[1]);
        } else if (sub == "GO") {
            // Only channels 19 and 20 have an alarm group, stored at index 0 and 1; for other
            // channels the command has no effect.
            if (c.channel == 19 || c.channel == 20) s.alarmGroups[c.channel - 19] = AlarmGroup {c.number, c.members};
        }
    }
}

// A stream-1 answer: waiting at once, or delayMs later; behind any answer still to come either way.
void Network::Answer(Device &d, StreamItem item, int delayMs) {
    // An undelayed answer may skip the late queue only when that queue is empty, or it would
    // overtake an earlier one.
    if (delayMs <= 0 && d.lateAnswers.empty()) {
        d.streams[1].push_back(std::move(item));
        return;
    }
    auto at = clock_() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0);
    // If an IN at 0 ms is due at 500 ms, an ME at 100 ms also waits until 500 ms. This keeps
    // answers in the order of their requests and the queue sorted for Update.
    if (!d.lateAnswers.empty() && at < d.lateAnswers.back().first) at = d.lateAnswers.back().first;
    d.lateAnswers.emplace_back(at, std::move(item));
}

// The caller must hold mutex_. Returns a copy and leaves the queue as it is. A device that does
// not answer yields nothing, but its data stays for later.
std::optional<StreamItem> Network::PeekLocked(int address, int stream) {
    Device *d = Find(address);
    if (!d || stream < 0 || stream >= kStreams || !AnswersLocked(*d)) return std::nullopt;
    Update(*d);
    auto &q = d->streams[stream];
    if (q.empty()) return std::nullopt;
    StreamItem item = q.front();
    // The closing group goes into the copy only, so the stored text can still grow. A full text
    // has no room for it and ends by its length.
    if (stream == 2 && item.bytes.size() < kEventTextLength)
        item.bytes.insert(item.bytes.end(), 4, 0);  // the end-of-text group
    return item;
}

std::optional<StreamItem> Network::Peek(int address, int stream) {
    std::lock_guard lock(mutex_);
    return PeekLocked(address, stream);
}

std::optional<StreamItem> Network::Take(int address, int stream) {
    std::lock_guard lock(mutex_);
    std::optional<StreamItem> item = PeekLocked(address, stream);
    if (item) {
        Device *d = Find(address);
        // Still under the lock taken above, so the front is the very item that was just copied.
        d->streams[stream].pop_front();
        if (stream == 2) d->lastMonth = -1;  // the next text starts with a date/time group again
    }
    return item;
}

void Network::SetPower(bool on) {
    std::lock_guard lock(mutex_);
    // Power decides only whether devices answer; settings and queued data survive switching off
    // and on.
    power_ = on;
}

bool Network::Power() {
    std::lock_guard lock(mutex_);
    return power_;
}

std::optional<DeviceInfo> Network::Info(int address) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    if (!d) return std::nullopt;
    // Update runs first, so scan and queue counts are current. This also holds for a device that
    // is not answering, which can still be inspected.
    Update(*d);
    DeviceInfo i;
    i.address = d->address;
    i.type = d->type;
    i.statusText = d->statusText;
    i.scanState = d->scanState;
    i.eventCapture = d->eventCapture;
    i.scans = d->scans;
    i.answering = AnswersLocked(*d);
    i.faults = d->faults;
    for (int s = 0; s < kStreams; ++s) i.waiting[s] = d->streams[s].size();
    return i;
}

std::optional<DeviceSettings> Network::Settings(int address) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    if (!d) return std::nullopt;
    return d->settings;
}

std::vector<ReceivedUnit> Network::Received(int address) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    if (!d) return {};
    // The readable text is made here, for the test that asks, not on every delivery.
    std::vector<ReceivedUnit> units = d->received;
    // Fills in the copies; the stored units keep an empty text.
    for (ReceivedUnit &u : units) u.text = RenderUnit(u.raw);
    return units;
}

bool Network::Push(int address, int stream, StreamItem item) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    if (!d || stream < 0 || stream >= kStreams) return false;
    // Stream 0 holds one scan at most, as in Scan; on the other streams the item goes behind what
    // is waiting.
    if (stream == 0) d->streams[0].clear();
    d->streams[stream].push_back(std::move(item));
    return true;
}

bool Network::AddEvent(int address, const Event &event) {
    std::lock_guard lock(mutex_);
    Device *d = Find(address);
    if (!d || !d->eventCapture) return false;
    // Periodic events already due go into the text before this one, which keeps the groups in time
    // order.
    Update(*d);
    AddEventLocked(*d, event, wallClock_());
    return true;
}

std::vector<int> Network::Addresses() {
    std::lock_guard lock(mutex_);
    std::vector<int> a;
    for (auto &[addr, d] : devices_) a.push_back(addr);
    return a;
}

}  // namespace qepsim
