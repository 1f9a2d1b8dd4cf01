/*
 * Records blocks of bytes in both directions with the time each was seen, in memory and, once a
 * file is open, as lines of text. Record takes the stamp and writes to both places under one
 * mutex, so blocks from different threads do not mix. Received and Sent join the kept blocks of
 * one direction into a single byte string, losing block boundaries and times. ReadByteLogFile
 * parses the same line format that Record writes.
 */
#include "qepsim/byte_log.h"

#include <fstream>
#include <sstream>

namespace qepsim {

ByteLog::ByteLog() : start_(std::chrono::steady_clock::now()) {}

ByteLog::~ByteLog() {
    if (file_) std::fclose(file_);
}

bool ByteLog::OpenFile(const std::string &path) {
    std::lock_guard lock(mutex_);
    // The earlier file is closed before the new one is opened, so after a failed open nothing more
    // goes to disk.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void ByteLog::Record(bool received, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    std::lock_guard lock(mutex_);
    // Taken with the lock held, so entries stand in time order.
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (keep_) entries_.push_back({s, received, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    if (file_) {
        std::fprintf(file_, "%.6f %s", s, received ? "RX" : "TX");
        for (uint8_t b : bytes) std::fprintf(file_, " %02X", b);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
}

void ByteLog::SetKeeping(bool keep) {
    std::lock_guard lock(mutex_);
    keep_ = keep;
}

std::vector<ByteLogEntry> ByteLog::Entries() {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<uint8_t> ByteLog::Received() {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> out;
    for (const ByteLogEntry &e : entries_)
        if (e.received) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
}

std::vector<uint8_t> ByteLog::Sent() {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> out;
    for (const ByteLogEntry &e : entries_)
        if (!e.received) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
}

void ByteLog::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::optional<std::vector<ByteLogEntry>> ReadByteLogFile(const std::string &path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::vector<ByteLogEntry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream ls(line);
        ByteLogEntry e;
        std::string dir;
        // A line looks like "0.001234 RX 02 41"; one malformed line makes the whole read fail.
        if (!(ls >> e.seconds >> dir) || (dir != "RX" && dir != "TX")) return std::nullopt;
        e.received = dir == "RX";
        std::string hex;
        while (ls >> hex) {
            if (hex.size() != 2) return std::nullopt;
            try {
                // stoul throws when it finds no digit, as with "ZZ".
                e.bytes.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
            } catch (...) {
                return std::nullopt;
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace qepsim
