// Builds small binary log files (.DAT) for the tests, byte by byte as the logger lays them
// out: little-endian singles and integers, fixed-width labels and units.
#ifndef TELLARC_TESTS_SUPPORT_DAT_FIXTURE_H
#define TELLARC_TESTS_SUPPORT_DAT_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct DatChannel {
    std::string label, unit;
};
struct DatDevice {
    int16_t address;
    std::string typeCode;
    std::vector<DatChannel> channels;  // as many as the record's channel count
};

class DatBytes {
public:
    DatBytes &Single(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return Bits(u);
    }
    DatBytes &Bits(uint32_t u) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(u >> (8 * i) & 0xFF);
        return *this;
    }
    DatBytes &Int16(int16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    DatBytes &Int32(int32_t v) { return Bits(static_cast<uint32_t>(v)); }
    DatBytes &Text(const std::string &s, std::size_t width) {
        std::string t = s.substr(0, width);
        t.resize(width, ' ');
        bytes += t;
        return *this;
    }

    DatBytes &Comment(int16_t logNo, const std::string &comment) {
        Single(1.0f).Int16(logNo).Int16(static_cast<int16_t>(comment.size()));
        bytes += comment;
        return *this;
    }
    DatBytes &Devices(int32_t date, const std::vector<DatDevice> &devices) {
        Single(2.0f).Int32(date).Int16(static_cast<int16_t>(devices.size()));
        for (const auto &d : devices) {
            Int16(d.address).Text(d.typeCode, 2).Int16(static_cast<int16_t>(d.channels.size()));
            for (const auto &c : d.channels) Text(c.label, 15).Text(c.unit, 5);
        }
        return *this;
    }
    // A scan data record: blocks of an address and its readings (given as raw singles).
    struct Block {
        float address;
        std::vector<float> values;
    };
    DatBytes &Scan(float time, const std::vector<Block> &blocks) {
        float n = 0;
        for (const auto &b : blocks) n += 1.0f + static_cast<float>(b.values.size());
        Single(3.0f).Single(time).Single(n);
        for (const auto &b : blocks) {
            Single(b.address);
            for (float v : b.values) Single(v);
        }
        return *this;
    }
    struct Event {
        int day, month, channel, hour, minute, second, ms, kind, level;
    };
    struct EventBlock {
        float address;
        std::vector<Event> events;
    };
    DatBytes &Events(const std::vector<EventBlock> &blocks) {
        float n = 0;
        for (const auto &b : blocks) n += 2.0f + 3.0f * static_cast<float>(b.events.size());
        Single(3.0f).Single(0.0f).Single(n);
        for (const auto &b : blocks) {
            Single(b.address).Single(static_cast<float>(b.events.size()) - 1.0f);
            for (const auto &e : b.events) {
                Single(static_cast<float>(e.day * 10000 + e.month * 100 + e.channel));
                Single(static_cast<float>(e.hour * 10000 + e.minute * 100 + e.second));
                Single(static_cast<float>(e.ms * 100 + e.kind * 10 + e.level));
            }
        }
        return *this;
    }

    std::string bytes;
};

// A device of the given type with n channels labelled "L1".. and units "U1".. (or other prefixes).
inline DatDevice NumberedDevice(int16_t address, const std::string &type, int n, const std::string &label = "L",
                                const std::string &unit = "U") {
    DatDevice d {address, type, {}};
    for (int c = 1; c <= n; ++c) d.channels.push_back({label + std::to_string(c), unit + std::to_string(c)});
    return d;
}

// n readings 1, 2, 3, ... with the given values put in front.
inline std::vector<float> Readings(int n, std::vector<float> first = {}) {
    std::vector<float> v = std::move(first);
    while (static_cast<int>(v.size()) < n) v.push_back(static_cast<float>(v.size() + 1));
    return v;
}

#endif
