// The pending stream-1 requests of a device: the measure ("ME") and strain-gauge initialise ("IN")
// commands sent to it whose answers have not been read yet.
//
// A device answers every such request with one answer on stream 1, in the order of the requests. The
// command transmission (TXString) appends one entry per request it sends without a transmit error;
// the poll tick takes the entries from the front as it reads the answers and matches each answer to
// the entry it takes:
//
//     Stream1RequestList &pending = g_Stream1Requests[i];   // device index i (address i + 1)
//     if (!pending.empty()) {
//         const Stream1Request r = pending.front();
//         pending.pop_front();
//         ... r.kind tells a measure answer from an initialise answer, r.channel is the channel
//             number as sent (1 to 32 when the command was well formed) ...
//     }
//
// The entries are kept as (kind, channel) pairs, never as the command bytes, so the four raw bytes of
// a quoted value can never be taken for a separator or a kind.
#ifndef TELLARC_SHARED_STREAM1_REQUESTS_H
#define TELLARC_SHARED_STREAM1_REQUESTS_H

#include <cstdint>
#include <deque>
#include <string_view>

#include "shared/qep_commands.h"

// The kind of a request; the values are the codes that the stream-1 results queue keeps for the
// stream-1 view (0 a measure answer, 1 an initialise answer).
enum class Stream1Kind : int16_t {
    Measure = 0,     // "ME": one scaled reading of the channel
    Initialise = 1,  // "IN": the channel's strain offset and initial voltage
};

struct Stream1Request {
    Stream1Kind kind = Stream1Kind::Measure;
    // The decimal number written right after the two letters of the command: 0 when no digit follows
    // them, and at most 2147483647 (a longer number is kept at that value). Any value outside 1 to 32
    // names no channel.
    int32_t channel = 0;

    bool operator==(const Stream1Request &) const = default;
};

// Oldest request at the front.
using Stream1RequestList = std::deque<Stream1Request>;

// The request that a command makes, when it is one: a command that begins with "ME" or "IN". The
// command is given as written (without its ";" and blanks, quoted values as text), so that the raw
// bytes of a value can never run into the channel number. Any other command makes none (*out is left
// alone and the answer is false).
inline bool Stream1RequestOf(std::string_view unit, Stream1Request *out) {
    if (unit.size() < 2) return false;
    const std::string_view keyword = unit.substr(0, 2);
    Stream1Request r;
    if (keyword == QepCmd::MeasureKeyword)
        r.kind = Stream1Kind::Measure;
    else if (keyword == QepCmd::InitialiseKeyword)
        r.kind = Stream1Kind::Initialise;
    else
        return false;
    int64_t n = 0;
    for (std::size_t k = 2; k < unit.size() && unit[k] >= '0' && unit[k] <= '9'; ++k) {
        n = n * 10 + (unit[k] - '0');
        if (n > INT32_MAX) n = INT32_MAX;
    }
    r.channel = static_cast<int32_t>(n);
    *out = r;
    return true;
}

#endif
