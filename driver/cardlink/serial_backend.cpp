// serial_backend.cpp - the serial back-end of libcardlink.so: drives the interface box of the instrument
// network through a serial port with the box's line protocol (serial_backend.h).
//
// Requests are CR-ended "I_" commands; replies are CR-ended lines. A reply whose first line is "S" and a
// number 50-99 is a status reply and fails the exchange with that number (51 = no data waiting). Data
// comes in frames: STX, the bytes (a byte b may come escaped as 0x1F, b + 0x20), two checksum characters
// 0x40 + each half of the one's complement of the byte sum, CR.
//
// Each failing step gives a failure code: the system's error code of a port operation, 43 for a reply
// time-out (1000 ms without a byte), 44 for too many reply lines or a reply that overruns its buffer, or
// the number of a status reply.
#include "serial_backend.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "cardlink.h"
#include "clock.h"
#include "qep_common.h"
#include "serial_port.h"
#include "serial_reply.h"

namespace cardlink {

namespace {

using platform::PortSettings;
using platform::SerialPort;

constexpr int kPortEntries = 10;
constexpr std::size_t kPortNameBytes = 24;

using serial::kCr;
using serial::kEscape;
using serial::kNoData;
using serial::kReplyTimeout;
using serial::kReplyWaitMs;
using serial::kTooManyLines;

constexpr int kReadWaitMs = 10;
constexpr int kWriteWaitMs = 1000;
constexpr int kReadChunk = 256;

// Reply buffers (each holds the reply and its ending 0 byte); the sizes are in serial_reply.h.
using serial::kCommandReply;
using serial::kFrameReply;
using serial::kShortReply;
constexpr std::size_t kCommandBuffer = 256;

struct PortEntry {
    char name[kPortNameBytes] = {};  // empty = the entry is free
    SerialPort port;                 // closed = not open
    PortSettings saved;
};

PortEntry g_ports[kPortEntries];

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const char *a, const char *b) {
    for (;; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
        if (*a == '\0') return true;
    }
}

// The entry of a handle that lies in 0 to 9 (read as unsigned) and is in use.
PortEntry *EntryInUse(const int16_t *handle) {
    auto h = static_cast<uint16_t>(*handle);
    if (h >= kPortEntries || g_ports[h].name[0] == '\0') return nullptr;
    return &g_ports[h];
}

// The entry of a handle usable for a transfer: in use and its port open.
PortEntry *Usable(const int16_t *handle) {
    PortEntry *e = EntryInUse(handle);
    return (e != nullptr && e->port.IsOpen()) ? e : nullptr;
}

// Drains what the port received, then writes the bytes. 0 or the failure code.
int WriteCommand(SerialPort &port, const uint8_t *bytes, std::size_t n) {
    // A box that never stops sending must not hold the command back for ever.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        int waiting = port.BytesWaiting();
        if (waiting <= 0) break;
        if (int e = port.Purge(true, false); e != 0) return e;
    }
    return port.Write(bytes, n, kWriteWaitMs);
}

// Reads until `lines` reply lines have arrived, into reply[0..size) kept ended by a 0 byte. 0 or the
// failure code. *length gets the reply's length.
int ReadReplyLines(SerialPort &port, uint8_t *reply, std::size_t size, int lines, std::size_t *length) {
    serial::ReplyCollector collector(reply, size, lines);
    uint32_t start = platform::TickCountMs();
    uint8_t chunk[kReadChunk];
    for (;;) {
        int n = port.Read(chunk, kReadChunk, kReadWaitMs);
        if (n < 0) return -n;
        int state = collector.Add(chunk, static_cast<std::size_t>(n));
        *length = collector.Length();
        if (state >= 0) return state;
        if (n == 0 && serial::TicksElapsed(start, platform::TickCountMs()) >= kReplyWaitMs) return kReplyTimeout;
    }
}

int Transact(SerialPort &port, const uint8_t *cmd, std::size_t n, uint8_t *reply, std::size_t size, int lines,
             std::size_t *length) {
    if (int e = WriteCommand(port, cmd, n); e != 0) return e;
    return ReadReplyLines(port, reply, size, lines, length);
}

// Formats an I_ST or I_SB request; false when the numbers do not fit it.
bool StreamRequest(char *out, std::size_t size, int address, int stream, int count) {
    if (address < 0 || address > 99 || stream < 0 || stream > 9) return false;
    int n;
    if (count < 0)
        n = std::snprintf(out, size, "I_ST%02d%d\r", address, stream);
    else if (count <= 99)
        n = std::snprintf(out, size, "I_SB%02d%1d%02d\r", address, stream, count);
    else if (count <= 999)
        n = std::snprintf(out, size, "I_SB%02d%1d%03d\r", address, stream, count);
    else
        return false;
    return n > 0 && static_cast<std::size_t>(n) < size;
}

// Reads a stream: the first `n` decoded bytes go to `out`, *decoded gets how many the frame carried.
// Answers the ErrorFlag of a stream read: 0 read, 1 transport failure or bad frame, 2 no data.
int16_t ReadStream(PortEntry &e, int address, int stream, uint8_t *out, int n, int *decoded) {
    *decoded = 0;
    char cmd[16];
    if (!StreamRequest(cmd, sizeof cmd, address, stream, n)) return 1;
    uint8_t reply[kFrameReply] = {};
    std::size_t length = 0;
    int code =
        Transact(e.port, reinterpret_cast<const uint8_t *>(cmd), std::strlen(cmd), reply, sizeof reply, 1, &length);
    if (code != 0) return code == kNoData ? 2 : 1;
    return serial::DecodeFrame(reply, length, out, n, decoded);
}

}  // namespace

void SerialConnect(const char *portName, int16_t *handle) {
    // An empty name cannot be stored (it marks a free entry), nor a name that does not fit the entry.
    std::size_t length = strnlen(portName, kPortNameBytes);
    if (length == 0 || length == kPortNameBytes) {
        *handle = -1;
        return;
    }
    for (int i = 0; i < kPortEntries; ++i) {
        if (g_ports[i].name[0] != '\0' && SameName(g_ports[i].name, portName)) {
            *handle = static_cast<int16_t>(i);
            return;
        }
    }
    for (int i = 0; i < kPortEntries; ++i) {
        if (g_ports[i].name[0] == '\0') {
            std::memcpy(g_ports[i].name, portName, length + 1);
            g_ports[i].port.Close(nullptr);
            *handle = static_cast<int16_t>(i);
            return;
        }
    }
    *handle = -1;
}

void SerialInit(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *handle) {
    *pInitStat = -1;
    PortEntry *e = EntryInUse(handle);
    if (e == nullptr || e->port.IsOpen()) return;
    bool settingsSaved = false;
    auto stop = [&](int code) {
        e->port.Close(settingsSaved ? &e->saved : nullptr);
        if (code != 0) *pInitStat = static_cast<int16_t>(-code);
    };

    if (int code = e->port.Open(e->name); code != 0) return stop(code);
    if (int code = e->port.Purge(true, true); code != 0) return stop(code);
    if (int code = e->port.ReadSettings(&e->saved); code != 0) return stop(code);
    settingsSaved = true;
    if (int code = e->port.ApplyLineSettings(); code != 0) return stop(code);
    if (int code = e->port.RaiseRtsDtr(); code != 0) return stop(code);
    // The input and output queue sizes and the read and write time-outs need no set-up here: reads
    // wait kReadWaitMs for bytes and writes kWriteWaitMs, and the system's queues are large enough.

    if (int code = e->port.Purge(true, true); code != 0) return stop(code);
    const uint8_t wake[] = {kCr, 'R', 'U', kCr};
    if (int code = WriteCommand(e->port, wake, sizeof wake); code != 0) return stop(code);
    platform::SleepMs(100);

    uint8_t map[60];
    std::memcpy(map, "I_IP", 4);
    for (int i = 0; i < QEP_MAX_DEVICES; ++i) map[4 + i] = Poll_Tab[i] != 0 ? '1' : '0';
    map[4 + QEP_MAX_DEVICES] = kCr;
    if (int code = WriteCommand(e->port, map, 5 + QEP_MAX_DEVICES); code != 0) return stop(code);
    platform::SleepMs(2000);

    uint8_t reply[kShortReply];
    std::size_t length = 0;
    if (int code = ReadReplyLines(e->port, reply, sizeof reply, 2, &length); code != 0) return stop(code);

    for (int i = 0; i < QEP_MAX_DEVICES; ++i) {
        if (Poll_Tab[i] == 0) continue;
        int16_t address = static_cast<int16_t>(i + 1), flag = 0, len = 5;
        SerialTx(&address, "RE;ST", &flag, &len, handle);
        if (flag != 0) {
            Poll_Tab[i] = 0;
            continue;
        }
        char status[12];
        int16_t stream = 3, count = 12;
        SerialString(&address, &stream, status, &count, &flag, handle);
        if (flag != 0) Poll_Tab[i] = 0;
    }
    *pInitStat = 0;
}

void SerialTx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength, int16_t *handle) {
    PortEntry *e = Usable(handle);
    int length = *StringLength;
    int address = *QepAddress;
    if (e == nullptr || length < 0 || address < 0 || address > 99) {
        *ErrorFlag = 1;
        return;
    }
    const auto *cmd = reinterpret_cast<const uint8_t *>(Command);
    uint8_t frame[kCommandBuffer];
    std::size_t n = 0;
    if (length >= 2 && LowerAscii(Command[0]) == 'i' && Command[1] == '_') {
        if (static_cast<std::size_t>(length) > sizeof frame) {  // would not fit the command buffer
            *ErrorFlag = 1;
            return;
        }
        std::memcpy(frame, cmd, static_cast<std::size_t>(length));
        n = static_cast<std::size_t>(length);
    } else {
        n = static_cast<std::size_t>(std::snprintf(reinterpret_cast<char *>(frame), sizeof frame, "I_CM%02d", address));
        for (int i = 0; i < length; ++i) {
            uint8_t b = cmd[i];
            const bool escaped = static_cast<int8_t>(b) <= 31;
            if (n + (escaped ? 2 : 1) + 1 > sizeof frame) {  // the byte as sent and the CR must fit
                *ErrorFlag = 1;
                return;
            }
            if (escaped) {
                frame[n++] = kEscape;
                frame[n++] = static_cast<uint8_t>(b + 0x20);
            } else {
                frame[n++] = b;
            }
        }
        frame[n++] = kCr;
    }
    uint8_t reply[kCommandReply];
    std::size_t replyLength = 0;
    *ErrorFlag = Transact(e->port, frame, n, reply, sizeof reply, 1, &replyLength) == 0 ? 0 : 1;
}

void SerialTest(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *handle) {
    PortEntry *e = Usable(handle);
    if (e == nullptr) {
        *ErrorFlag = 1;
        return;
    }
    char cmd[16];
    if (!StreamRequest(cmd, sizeof cmd, *QepAddress, *QepStream, -1)) {
        *ErrorFlag = -1;
        return;
    }
    uint8_t reply[kShortReply];
    std::size_t length = 0;
    int code =
        Transact(e->port, reinterpret_cast<const uint8_t *>(cmd), std::strlen(cmd), reply, sizeof reply, 1, &length);
    if (code != 0) {
        *ErrorFlag = code == kNoData ? 0 : -1;
        return;
    }
    *ErrorFlag = serial::TestReplyFlag(reply);
}

void SerialString(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                  int16_t *handle) {
    PortEntry *e = Usable(handle);
    if (e == nullptr || *NumChars < 0) {
        *ErrorFlag = 1;
        return;
    }
    int decoded = 0;
    *ErrorFlag = ReadStream(*e, *QepAddress, *QepStream, reinterpret_cast<uint8_t *>(Buffer), *NumChars, &decoded);
}

void SerialNumeric(int16_t *QepAddress, int16_t *QepStream, int16_t *NumValuesToRead, int16_t *ErrorFlag, float *Values,
                   int16_t *Status, int16_t *handle) {
    PortEntry *e = Usable(handle);
    int count = *NumValuesToRead;
    if (e == nullptr || count < 0 || count > 249) {  // 4 x count bytes must fit the three-digit request
        *ErrorFlag = 1;
        return;
    }
    uint8_t bytes[4 * 249];
    int decoded = 0;
    *ErrorFlag = ReadStream(*e, *QepAddress, *QepStream, bytes, 4 * count, &decoded);
    if (*ErrorFlag != 0) return;
    // Only values the frame carried whole are converted; the rest keep the caller's values and are
    // marked not valid, so stale data is never reported as a reading.
    int whole = decoded / 4;
    for (int i = 0; i < count; ++i) {
        if (i >= whole) {
            Status[i] = 255;
            continue;
        }
        const uint8_t *b = bytes + 4 * i;
        uint32_t u = (uint32_t {b[0]} << 24) | (uint32_t {b[1]} << 16) | (uint32_t {b[2]} << 8) | uint32_t {b[3]};
        float v;
        std::memcpy(&v, &u, sizeof v);
        Values[i] = v;
        Status[i] = std::isnan(v) ? 255 : 5;
    }
}

void SerialPowerOff(int16_t *handle) {
    PortEntry *e = Usable(handle);
    if (e == nullptr) return;
    const uint8_t cmd[] = {'I', '_', 'P', 'O', kCr};
    uint8_t reply[kShortReply];
    std::size_t length = 0;
    Transact(e->port, cmd, sizeof cmd, reply, sizeof reply, 1, &length);
}

void SerialDisconnect(int16_t *handle) {
    PortEntry *e = EntryInUse(handle);
    if (e == nullptr) return;
    if (e->port.IsOpen()) e->port.Close(&e->saved);
    std::memset(e->name, 0, sizeof e->name);
    e->saved = PortSettings {};
}

void SerialValToByte(float *Value, int16_t *Bytes) { ValueToBytes(Value, Bytes); }

// The serial back-end has no version text: the caller's buffer stays as it was.
void SerialDLLVersion(char *pszVersion) {}

void SerialDelay(int16_t nDelay) { Delay(nDelay); }

int16_t SerialCardInUse() { return 0; }

}  // namespace cardlink
