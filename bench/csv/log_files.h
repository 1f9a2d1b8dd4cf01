// Log files of generated data for the conversion's benchmarks, written value by value as the logger
// lays them out: scan logs of devices of one type, and event logs of D1 devices.
#ifndef TELLARC_BENCH_CSV_LOG_FILES_H
#define TELLARC_BENCH_CSV_LOG_FILES_H

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/dat_layout.h"

namespace bench {

// Writes a log file value by value into a large buffer.
class DatWriter {
public:
    explicit DatWriter(const std::string &path) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        if (fd_ < 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
    }
    // The tail of the buffer reaches the file only here, so the writer must go out of scope before
    // the file is read.
    ~DatWriter() {
        flush();
        ::close(fd_);
    }
    void single(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        bits(u);
    }
    // The shifts put the low byte first on any host: 1.0f, 0x3F800000, goes out as 00 00 80 3F.
    // Only this method checks the buffer's size, so int16 and text add to it until the next
    // four-byte value.
    void bits(uint32_t u) {
        for (int i = 0; i < 4; ++i) buf_ += static_cast<char>(u >> (8 * i));
        if (buf_.size() > (1 << 20)) flush();
    }
    void int16(int16_t v) {
        buf_ += static_cast<char>(v & 0xFF);
        buf_ += static_cast<char>((v >> 8) & 0xFF);
    }
    // Fields have a fixed width without a length, so a longer text is cut and a shorter one
    // padded: "degC" gets one blank.
    void text(std::string s, std::size_t width) {
        s.resize(width, ' ');
        buf_ += s;
    }
    // Takes 27 bytes, then 6 for each device and 20 for each of its channels: 4,087 bytes for 10
    // devices of 20 channels.
    void header(int16_t logNo, const char *code, int devices, int channels) {
        single(1.0f);
        int16(logNo);
        int16(9);
        text("Bench run", 9);
        single(2.0f);
        bits(20261217);
        int16(static_cast<int16_t>(devices));
        for (int d = 1; d <= devices; ++d) {
            int16(static_cast<int16_t>(d));
            text(code, 2);
            int16(static_cast<int16_t>(channels));
            for (int c = 1; c <= channels; ++c) {
                text("Channel " + std::to_string(c), 15);
                text("degC", 5);
            }
        }
    }

private:
    void flush() {
        // A short write also ends the program, so no benchmark runs on a truncated log.
        if (!buf_.empty() && ::write(fd_, buf_.data(), buf_.size()) != static_cast<ssize_t>(buf_.size())) {
            std::perror("write");
            std::exit(1);
        }
        buf_.clear();
    }
    int fd_;
    std::string buf_;
};

// Readings as a logger stores them: values rounded to a few decimals, now and then an error marker.
struct Readings {
    // The fixed seed gives every run the same readings.
    uint32_t state = 12345;
    float next() {
        state = state * 1664525u + 1013904223u;
        if ((state >> 24) == 0) return std::bit_cast<float>(dat::kLogErrorMarkerBits);
        // The shift leaves 24 bits, so the cast cannot turn negative and the result lies between
        // -1000.000 and 999.999.
        return static_cast<float>(static_cast<int32_t>(state >> 8) % 2000000 - 1000000) / 1000.0f;
    }
};

// hhmmssmmm of a time of day given in milliseconds, as the logger's clock writes it.
inline float TimeValue(uint64_t ms) {
    // Wraps at midnight; 3,661,500 ms is 01:01:01.500 and gives 10101500.
    ms %= 86400000;
    const uint64_t h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60;
    return static_cast<float>(h * 10000000 + m * 100000 + s * 1000 + ms % 1000);
}

inline void ScanFile(const std::string &path, const char *code, int devices, int channels, int records, bool empty) {
    DatWriter w(path);
    w.header(0, code, devices, channels);
    Readings r;
    for (int i = 0; i < records; ++i) {
        w.single(3.0f);
        w.single(TimeValue(static_cast<uint64_t>(i) * 1000 + 500));
        // The count of singles that follow must match the loops below: 10 devices of 20 channels
        // give 210, and 852 bytes with the three leading singles.
        w.single(empty ? 0.0f : static_cast<float>(devices * (channels + 1)));
        if (empty) continue;
        for (int d = 1; d <= devices; ++d) {
            w.single(static_cast<float>(d));
            for (int c = 0; c < channels; ++c) w.single(r.next());
        }
    }
}

inline void EventFile(const std::string &path, int devices, int events, int records) {
    DatWriter w(path);
    w.header(1, "D1", devices, 20);
    for (int i = 0; i < records; ++i) {
        w.single(3.0f);
        w.single(0.0f);
        w.single(static_cast<float>(devices * (2 + 3 * events)));
        const int second = i % 86400;
        for (int d = 1; d <= devices; ++d) {
            w.single(static_cast<float>(d));
            // Holds one less than the number of events: 27 for 28.
            w.single(static_cast<float>(events - 1));
            for (int e = 0; e < events; ++e) {
                // Days stop at 28, so the date exists in every month.
                const int day = 1 + i / 86400 % 28, month = 1 + i / (86400 * 28) % 12, channel = 1 + e % 20;
                w.single(static_cast<float>(day * 10000 + month * 100 + channel));
                w.single(static_cast<float>(second / 3600 * 10000 + second / 60 % 60 * 100 + second % 60));
                // Event 5 gives 185 * 100 + 10 + 0 = 18510; the last two digits run through all
                // four pairs of 0 and 1.
                w.single(static_cast<float>((e * 37) % 1000 * 100 + (e % 2) * 10 + (e / 2) % 2));
            }
        }
    }
}

}  // namespace bench

#endif
