#include "logging/dat_format.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "shared/numbers.h"

namespace dat {

namespace {
template <typename U>
void putLittleEndian(std::string &out, U bits) {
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
    if (std::isfinite(v) && std::fabs(v) < kNoFraction) v = RoundHalfEven(v * 1e6) / 1e6;
    const auto out = static_cast<float>(v);
    return out == 0.0f ? 0.0f : out;
}

EventSingles EncodeEvent(const EventRec &ev, int e) {
    EventSingles s {};
    s.v1 = static_cast<float>(ev.Day[e] * 10000 + ev.Month[e] * 100 + ev.ChanNo[e]);
    s.v2 = static_cast<float>(ev.Hour[e] * 10000 + ev.Minute[e] * 100 + ev.Second[e]);
    s.v3 = static_cast<float>(ev.Millisecond[e] * 100 + ev.Kind[e] * 10 + ev.Level[e]);
    return s;
}

int32_t TimeOfDayField(int32_t hours, int32_t minutes, int32_t seconds, int32_t millis) {
    return hours * 10000000 + minutes * 100000 + seconds * 1000 + millis;
}

std::string RecordingHeader(int16_t logNo, std::string_view comment, int32_t date,
                            const std::vector<DeviceEntry> &devices) {
    std::string out;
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
            out += FixedField(ch < d.units.size() ? d.units[ch] : std::string(), kUnitWidth);
        }
    }
    return out;
}

namespace {
// Reads little-endian numbers of a log file's bytes from a position on; each read answers false,
// leaving the position, where the bytes end first.
class Bytes {
public:
    explicit Bytes(std::string_view b) : b_(b) {}
    std::size_t pos = 0;
    bool skip(std::size_t n) {
        if (n > b_.size() - pos) return false;
        pos += n;
        return true;
    }
    bool int16(int16_t &v) { return number<uint16_t>(v); }
    bool single(float &v) {
        uint32_t bits = 0;
        if (!number<uint32_t>(bits)) return false;
        v = std::bit_cast<float>(bits);
        return true;
    }

private:
    template <typename U, typename T>
    bool number(T &v) {
        if (sizeof(U) > b_.size() - pos) return false;
        U bits = 0;
        for (std::size_t k = 0; k < sizeof(U); ++k)
            bits = static_cast<U>(bits | static_cast<U>(static_cast<unsigned char>(b_[pos + k])) << (8 * k));
        pos += sizeof(U);
        v = std::bit_cast<T>(bits);
        return true;
    }
    std::string_view b_;
};

// A data record after its tag: the time, the count N and N singles.
bool dataRecord(Bytes &in) {
    float time = 0, n = 0;
    if (!in.single(time) || !in.single(n)) return false;
    if (!(n >= 0 && n <= kNoFraction) || n != std::floor(n)) return false;
    return in.skip(4 * static_cast<std::size_t>(n));
}

// A comment record after its tag and the device record that must follow it.
bool recordingHeader(Bytes &in) {
    int16_t logNo = 0, length = 0, devices = 0;
    float tag = 0;
    if (!in.int16(logNo) || !in.int16(length) || length < 0 || !in.skip(static_cast<std::size_t>(length))) return false;
    if (!in.single(tag) || tag != kTagDevices || !in.skip(4) || !in.int16(devices) || devices < 0) return false;
    for (int d = 0; d < devices; ++d) {
        int16_t address = 0, channels = 0;
        if (!in.int16(address) || !in.skip(kTypeCodeWidth) || !in.int16(channels) || channels < 0) return false;
        if (!in.skip(static_cast<std::size_t>(channels) * (kLabelWidth + kUnitWidth))) return false;
    }
    return true;
}
}  // namespace

std::size_t WholeRecordsLength(std::string_view bytes) {
    Bytes in(bytes);
    std::size_t whole = 0;
    for (float tag = 0; in.single(tag); whole = in.pos) {
        const bool read = tag == kTagData ? dataRecord(in) : tag == kTagComment && recordingHeader(in);
        if (!read) break;
    }
    return whole;
}

}  // namespace dat
