// Reading of the binary log files (.DAT, laid out as shared/dat_layout.h says): a sequential
// little-endian reader over the file, and the first recording's header as the conversion dialog lists
// it.
#ifndef TELLARC_CONVERSION_LOG_READER_H
#define TELLARC_CONVERSION_LOG_READER_H

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "shared/dat_layout.h"

// Reads a file front to back through a large buffer. Every read answers false, taking nothing, when
// the file ends before the value is complete.
class LogReader {
public:
    LogReader() = default;
    ~LogReader();
    LogReader(const LogReader &) = delete;
    LogReader &operator=(const LogReader &) = delete;

    // Opens the file for reading; false with the reason in *error when it cannot.
    bool Open(const std::string &path, std::string *error, std::size_t bufferBytes = 256 * 1024);
    void Close();
    // The file's length when it was opened, and the bytes taken so far.
    uint64_t Length() const { return length_; }
    uint64_t Position() const { return taken_ + pos_; }
    // True when a read met a failure of the file system (not the end of the file).
    bool Failed() const { return failed_; }

    bool Single(float &v) { return Get<float>(v, 4); }
    bool Int16(int16_t &v) { return Get<int16_t>(v, 2); }
    bool Int32(int32_t &v) { return Get<int32_t>(v, 4); }
    bool Bytes(std::size_t n, std::string &out);
    bool Skip(uint64_t n);
    // The next n bytes in one piece (n at most the buffer size), or nullptr when the file ends first.
    const unsigned char *Take(std::size_t n) {
        if (end_ - pos_ < n && !Fill(n)) return nullptr;
        const unsigned char *p = buf_.data() + pos_;
        pos_ += n;
        return p;
    }

    // Little-endian values from bytes, whatever the host's order.
    static uint32_t U32(const unsigned char *p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    static float F32(const unsigned char *p) {
        const uint32_t u = U32(p);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }

private:
    template <typename T>
    bool Get(T &v, std::size_t n) {
        const unsigned char *p = Take(n);
        if (!p) return false;
        if constexpr (sizeof(T) == 2) {
            v = static_cast<T>(static_cast<uint16_t>(p[0] | p[1] << 8));
        } else if constexpr (std::is_same_v<T, float>) {
            v = F32(p);
        } else {
            v = static_cast<T>(U32(p));
        }
        return true;
    }
    // Makes at least n bytes available from pos_; false when the file ends first.
    bool Fill(std::size_t n);

    int fd_ = -1;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    uint64_t taken_ = 0;  // file offset of buf_[0]
    uint64_t length_ = 0;
    bool failed_ = false;
};

// One device of a device record.
struct LogDeviceEntry {
    int16_t Address = 0;
    std::string TypeCode;   // two characters
    int16_t ChanCount = 0;  // label and unit pairs that follow in the record
};

// The first recording's header: the log number of its comment record and its devices.
struct LogHeader {
    int16_t LogNo = 0;
    std::vector<LogDeviceEntry> Devices;
};

enum class HeaderStatus { Ok, CannotOpen, Corrupt };

// Reads the first comment record and device record of a log file. Corrupt: the file is not a log file
// (first tag not 1.0, second not 2.0, a count outside its range, a record cut short) or its first
// device record lists no device.
HeaderStatus ReadLogHeader(const std::string &path, LogHeader &header, std::string *error);

#endif
