// serial_reply.h - the serial back-end's reading of what the interface box sends: reply lines, status
// replies, stream-test replies and data frames. No port here; the back-end feeds it what it reads, and
// the fuzz target feeds it anything.
#ifndef CARDLINK_SERIAL_REPLY_H
#define CARDLINK_SERIAL_REPLY_H

#include <cstddef>
#include <cstdint>

namespace cardlink::serial {

inline constexpr uint8_t kCr = 0x0D;
inline constexpr uint8_t kStx = 0x02;
inline constexpr uint8_t kEscape = 0x1F;  // 0x1F, x stands for the byte (x - 0x20) mod 256

// Reply buffers, each holding the reply and its ending 0 byte.
inline constexpr std::size_t kShortReply = 80;     // poll map, stream test, power off
inline constexpr std::size_t kCommandReply = 256;  // device and interface commands
// A stream read: the largest frame a device sends, 32 readings (128 bytes) every one escaped, with STX,
// two checksum characters and CR.
inline constexpr std::size_t kFrameReply = 1 + 2 * 128 + 2 + 1 + 1;

inline constexpr uint32_t kReplyWaitMs = 1000;  // how long a reply is waited for
inline constexpr int kReplyTimeout = 43;        // the reply did not come in kReplyWaitMs
inline constexpr int kTooManyLines = 44;        // more lines than awaited, or more bytes than the reply buffer holds
inline constexpr int kNoData = 51;              // the status reply for "nothing waits"

// Milliseconds between two readings of the millisecond tick count; when the later reading is smaller
// the counter wrapped around: 0xFFFFFFFF minus the earlier plus the later.
uint32_t TicksElapsed(uint32_t earlier, uint32_t later);

// The number of a status reply ("S" and a decimal number 50 to 99 at the start of the 0-ended reply),
// or 0.
int StatusReply(const uint8_t *reply);

// Collects a reply of `lines` CR-ended lines into a caller's buffer of `size` bytes, kept ended by a
// 0 byte.
class ReplyCollector {
public:
    ReplyCollector(uint8_t *buffer, std::size_t size, int lines);
    // Adds bytes read from the port. Answers -1 while more is awaited, 0 when the reply is complete, or
    // the failure code: a status reply (its number), too many lines or a full buffer (kTooManyLines).
    int Add(const uint8_t *bytes, std::size_t n);
    std::size_t Length() const { return used_; }

private:
    uint8_t *buffer_;
    std::size_t size_;
    int lines_;
    std::size_t used_ = 0;
    int count_ = 0;
};

// The result of a stream test's reply: 1 when it begins with "H" and the decimal number after it is not
// 0, else 0.
int16_t TestReplyFlag(const uint8_t *reply);

// Decodes the data frame in reply[0..length): the first `n` data bytes go to out[0..n), *decoded gets
// how many of them the frame carried. Answers the ErrorFlag of a stream read: 0 good frame, 1 bad
// checksum or no CR after it (or no end inside the reply), 2 not a frame (no STX).
int16_t DecodeFrame(const uint8_t *reply, std::size_t length, uint8_t *out, int n, int *decoded);

}  // namespace cardlink::serial

#endif
