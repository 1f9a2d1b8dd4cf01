// byte_log.h - a timestamped log of every byte an interface received and sent.
//
// In memory for tests (Entries, Received), and optionally also written to a file, one line per chunk
// as it happens, flushed at once so another process can read it while the simulator runs:
//     <seconds since the log started, 6 decimals> <RX|TX> <bytes as two hex digits each, blank-separated>
// RX = bytes the simulator received from the driver, TX = bytes it sent. ReadByteLogFile parses it.
#ifndef QEPSIM_BYTE_LOG_H
#define QEPSIM_BYTE_LOG_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qepsim {

struct ByteLogEntry {
    double seconds = 0.0;  // since the log started
    bool received = true;  // RX; false = TX
    std::vector<uint8_t> bytes;
};

class ByteLog {
public:
    ByteLog();
    ~ByteLog();
    ByteLog(const ByteLog &) = delete;
    ByteLog &operator=(const ByteLog &) = delete;

    // Also writes every entry to this file (appended); false when it cannot be opened.
    bool OpenFile(const std::string &path);
    void Record(bool received, std::span<const uint8_t> bytes);
    // Keeps entries in memory (on by default); a long benchmark turns it off.
    void SetKeeping(bool keep);
    std::vector<ByteLogEntry> Entries();
    // Every byte received (or sent), in order.
    std::vector<uint8_t> Received();
    std::vector<uint8_t> Sent();
    void Clear();

private:
    std::mutex mutex_;
    std::chrono::steady_clock::time_point start_;
    std::vector<ByteLogEntry> entries_;
    bool keep_ = true;
    std::FILE *file_ = nullptr;
};

// Parses a log file; nullopt when it cannot be read or a line is malformed.
std::optional<std::vector<ByteLogEntry>> ReadByteLogFile(const std::string &path);

}  // namespace qepsim

#endif
