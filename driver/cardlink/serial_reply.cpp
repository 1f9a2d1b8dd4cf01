// serial_reply.cpp - the serial back-end's reading of the interface box's replies (serial_reply.h).
#include "serial_reply.h"

namespace cardlink::serial {

uint32_t TicksElapsed(uint32_t earlier, uint32_t later) {
    return later >= earlier ? later - earlier : 0xFFFFFFFFu - earlier + later;
}

int StatusReply(const uint8_t *reply) {
    if (reply[0] != 'S' || reply[1] < '0' || reply[1] > '9') return 0;
    int n = 0;
    for (const uint8_t *p = reply + 1; *p >= '0' && *p <= '9' && n < 1000; ++p) n = n * 10 + (*p - '0');
    return (n >= 50 && n <= 99) ? n : 0;
}

ReplyCollector::ReplyCollector(uint8_t *buffer, std::size_t size, int lines)
    : buffer_(buffer), size_(size), lines_(lines) {
    buffer_[0] = 0;
}

int ReplyCollector::Add(const uint8_t *bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (used_ + 1 >= size_) return kTooManyLines;  // more reply than its buffer holds: never written past it
        buffer_[used_++] = bytes[i];
        buffer_[used_] = 0;
        if (bytes[i] == kCr) ++count_;
    }
    if (count_ == 1) {
        if (int s = StatusReply(buffer_); s != 0) return s;
    }
    if (count_ > lines_) return kTooManyLines;
    return count_ == lines_ ? 0 : -1;
}

int16_t TestReplyFlag(const uint8_t *reply) {
    long waiting = 0;
    for (const uint8_t *p = reply + 1; reply[0] != 0 && *p >= '0' && *p <= '9' && waiting < 100000; ++p)
        waiting = waiting * 10 + (*p - '0');
    return (reply[0] == 'H' && waiting != 0) ? 1 : 0;
}

int16_t DecodeFrame(const uint8_t *reply, std::size_t length, uint8_t *out, int n, int *decoded) {
    *decoded = 0;
    if (length == 0 || reply[0] != kStx) return 2;
    uint8_t sum = 0;
    int count = 0;
    std::size_t pos = 1;
    // One data byte after the other (0x1F and the byte after it are one escaped byte) as long as the
    // byte two places on is not the frame's CR.
    while (pos + 2 < length && reply[pos + 2] != kCr) {
        uint8_t b = reply[pos];
        if (b == kEscape) {
            b = static_cast<uint8_t>(reply[pos + 1] - 0x20);
            pos += 2;
        } else {
            pos += 1;
        }
        if (count < n) out[count] = b;
        ++count;
        sum = static_cast<uint8_t>(sum + b);
    }
    *decoded = count < n ? count : n;
    if (pos + 2 >= length || reply[pos + 2] != kCr) return 1;
    int carried = (reply[pos] - 0x40) * 16 + (reply[pos + 1] - 0x40);
    return carried == static_cast<uint8_t>(~sum) ? 0 : 1;
}

}  // namespace cardlink::serial
