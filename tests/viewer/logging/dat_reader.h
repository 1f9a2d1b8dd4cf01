// A small reader of .DAT log files for the tests: it parses the bytes exactly as the file layout
// states (little-endian, no padding) and fails loudly on anything else, so that a test that reads a
// file back also checks that the file is whole.
#ifndef TELLARC_TESTS_LOGGING_DAT_READER_H
#define TELLARC_TESTS_LOGGING_DAT_READER_H

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace datread {

struct Channel {
    std::string label;  // 15 bytes as stored
    std::string unit;   // 5 bytes as stored
};

struct Device {
    int16_t address = 0;
    std::string type;  // 2 bytes
    std::vector<Channel> channels;
};

struct DataRecord {
    float time = 0;
    std::vector<float> singles;  // the N singles after the count
};

struct Recording {
    int16_t logNo = 0;
    std::string comment;
    int32_t date = 0;
    std::vector<Device> devices;
    std::vector<DataRecord> records;
};

class Reader {
public:
    explicit Reader(std::string bytes) : b_(std::move(bytes)) {}

    std::vector<Recording> all() {
        std::vector<Recording> out;
        while (pos_ < b_.size()) {
            Recording r;
            expectTag(1.0f);
            r.logNo = i16();
            r.comment = text(static_cast<std::size_t>(i16()));
            expectTag(2.0f);
            r.date = i32();
            const int16_t d = i16();
            for (int k = 0; k < d; ++k) {
                Device dev;
                dev.address = i16();
                dev.type = text(2);
                const int16_t c = i16();
                for (int ch = 0; ch < c; ++ch) dev.channels.push_back({text(15), text(5)});
                r.devices.push_back(dev);
            }
            while (pos_ < b_.size() && single(pos_) == 3.0f) {
                pos_ += 4;
                DataRecord rec;
                rec.time = f32();
                const float n = f32();
                if (n < 0 || n != static_cast<float>(static_cast<int>(n))) throw std::runtime_error("bad N");
                for (int k = 0; k < static_cast<int>(n); ++k) rec.singles.push_back(f32());
                r.records.push_back(rec);
            }
            out.push_back(r);
        }
        return out;
    }

private:
    void need(std::size_t n) const {
        if (pos_ + n > b_.size()) throw std::runtime_error("file ends inside a record");
    }
    uint32_t u32() {
        need(4);
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b_[pos_ + static_cast<std::size_t>(k)]);
        pos_ += 4;
        return v;
    }
    float single(std::size_t at) const {
        if (at + 4 > b_.size()) return 0.0f;
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b_[at + static_cast<std::size_t>(k)]);
        return std::bit_cast<float>(v);
    }
    float f32() { return std::bit_cast<float>(u32()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int16_t i16() {
        need(2);
        const auto v = static_cast<uint16_t>(static_cast<unsigned char>(b_[pos_]) |
                                             (static_cast<unsigned char>(b_[pos_ + 1]) << 8));
        pos_ += 2;
        return static_cast<int16_t>(v);
    }
    std::string text(std::size_t n) {
        need(n);
        std::string s = b_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    void expectTag(float tag) {
        if (f32() != tag) throw std::runtime_error("expected tag " + std::to_string(tag));
    }

    std::string b_;
    std::size_t pos_ = 0;
};

inline std::vector<Recording> ReadAll(const std::string &bytes) { return Reader(bytes).all(); }

}  // namespace datread

#endif
