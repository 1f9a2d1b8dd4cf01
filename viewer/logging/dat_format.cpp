/*
 * Turns scan values, event entries and recording details into the little-endian bytes of the log
 * file. Each Put function appends to the caller's string, so the order of the calls is the order
 * in the file. RecordingHeader builds both opening records this way, while ScanSingle, EncodeEvent
 * and TimeOfDayField only compute values and write nothing.
 */
#include "logging/dat_format.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "shared/numbers.h"

namespace dat {

namespace {
template <typename U>
void putLittleEndian(std::string &out, U bits) {
    // Shifting takes the lowest byte first whatever the machine's own byte order: 0x0102 is
    // written as 02 01.
    for (std::size_t b = 0; b < sizeof(U); ++b) out.push_back(static_cast<char>((bits >> (8 * b)) & 0xFFu));
}

// A single keeps no fraction from 2^23 on: such a value is already whole.
constexpr double kNoFraction = 8388608.0;
}  // namespace

void PutInt16(std::string &out, int16_t v) { putLittleEndian(out, static_cast<uint16_t>(v)); }
void PutInt32(std::string &out, int32_t v) { putLittleEndian(out, static_cast<uint32_t>(v)); }
void PutSingle(std::string &out, float v) { putLittleEndian(out, std::bit_cast<uint32_t>(v)); }

void PutSingles(std::string &out, const float *values, std::size_t n) {
    const std::size_t at = out.size();
    out.resize(at + 4 * n);
    // On a little-endian machine the singles already lie in memory as the file wants them, so one
    // copy does.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data() + at, values, 4 * n);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const uint32_t bits = std::bit_cast<uint32_t>(values[i]);
            for (std::size_t b = 0; b < 4; ++b) out[at + 4 * i + b] = static_cast<char>((bits >> (8 * b)) & 0xFFu);
        }
    }
}

std::string FixedField(std::string_view latin1, std::size_t width) {
    std::string f(latin1.substr(0, width));
    f.resize(width, ' ');
    return f;
}

float ScanSingle(float value, int16_t status) {
    if (status > 128) return LogErrorMarker();
    double v = value;
    // The work is done in double, so 1.23456789 becomes 1.234568 before it is narrowed again.
    // Infinities and NaN skip the rounding.
    if (std::isfinite(v) && std::fabs(v) < kNoFraction) v = RoundHalfEven(v * 1e6) / 1e6;
    const auto out = static_cast<float>(v);
    return out == 0.0f ? 0.0f : out;
}

EventSingles EncodeEvent(const EventRec &ev, int e) {
    EventSingles s {};
    // Day 14, month 3, channel 5 gives 140305. A single holds whole numbers exactly up to
    // 16777216.
    s.v1 = static_cast<float>(ev.Day[e] * 10000 + ev.Month[e] * 100 + ev.ChanNo[e]);
    s.v2 = static_cast<float>(ev.Hour[e] * 10000 + ev.Minute[e] * 100 + ev.Second[e]);
    s.v3 = static_cast<float>(ev.Millisecond[e] * 100 + ev.Kind[e] * 10 + ev.Level[e]);
    return s;
}

int32_t TimeOfDayField(int32_t hours, int32_t minutes, int32_t seconds, int32_t millis) {
    // 09:05:07.040 gives 90507040, without the leading zero; the day's last value, 235959999,
    // still fits 32 bits.
    return hours * 10000000 + minutes * 100000 + seconds * 1000 + millis;
}

std::string RecordingHeader(int16_t logNo, std::string_view comment, int32_t date,
                            const std::vector<DeviceEntry> &devices) {
    std::string out;
    // Cut before the length is written, so that the length field and the bytes after it agree.
    const std::string_view c = comment.substr(0, INT16_MAX);
    PutSingle(out, kTagComment);
    PutInt16(out, logNo);
    PutInt16(out, static_cast<int16_t>(c.size()));
    out.append(c);

    PutSingle(out, kTagDevices);
    PutInt32(out, date);
    PutInt16(out, static_cast<int16_t>(devices.size()));
    for (const DeviceEntry &d : devices) {
        PutInt16(out, d.address);
        out += FixedField(d.typeCode, kTypeCodeWidth);
        PutInt16(out, static_cast<int16_t>(d.labels.size()));
        for (std::size_t ch = 0; ch < d.labels.size(); ++ch) {
            out += FixedField(d.labels[ch], kLabelWidth);
            // The labels set the channel count. A channel without a unit gets a blank field, which
            // keeps every channel entry equally wide.
            out += FixedField(ch < d.units.size() ? d.units[ch] : std::string(), kUnitWidth);
        }
    }
    return out;
}

}  // namespace dat
