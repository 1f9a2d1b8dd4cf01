// Fuzz target: whatever bytes a serial interface box sends, in whatever pieces, the back-end collects a
// reply without writing past its buffer and decodes it without reading past it.
//
// Input: byte 0 picks the lines awaited (1 or 2) and the buffer (a short reply's or a stream read's),
// byte 1 the bytes a stream read asks for, byte 2 the size of the pieces the bytes arrive in; the rest is
// what the box sent.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "serial_reply.h"

using namespace cardlink::serial;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    int lines = (data[0] & 1) + 1;
    std::size_t bufferSize = (data[0] & 2) ? kFrameReply : kShortReply;
    int want = data[1];
    std::size_t piece = (data[2] % 32) + 1;
    data += 3;
    size -= 3;

    // Exactly the buffer's size on the heap, so a write or read past it is caught.
    std::vector<uint8_t> reply(bufferSize);
    ReplyCollector collector(reply.data(), reply.size(), lines);
    int state = -1;
    for (std::size_t at = 0; at < size && state < 0; at += piece) {
        std::size_t n = size - at < piece ? size - at : piece;
        state = collector.Add(data + at, n);
    }
    if (state != 0) return 0;
    std::vector<uint8_t> out(want > 0 ? static_cast<std::size_t>(want) : 1);
    int decoded = -1;
    int16_t flag = DecodeFrame(reply.data(), collector.Length(), out.data(), want, &decoded);
    if (flag < 0 || flag > 2 || decoded < 0 || decoded > want) __builtin_trap();
    if (TestReplyFlag(reply.data()) > 1) __builtin_trap();
    return 0;
}
