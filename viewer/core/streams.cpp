// The stream readers of the poll tick (streams.h).
#include "core/streams.h"

#include <cmath>
#include <cstring>

#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/graph_feed.h"
#include "core/main_display.h"
#include "kit/MSGBOX.h"
#include "kit/seams.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
constexpr int16_t kStatusBad = 128;  // a status above it is 128 plus a device error code
constexpr int kStream2Chars = 112;
constexpr int kStream3Chars = 12;

int bcd(unsigned char b) { return (b >> 4) * 10 + (b & 0x0F); }

void cutNearZero(float &v) {
    if (std::fabs(v) < NearZeroCutoff()) v = 0.0f;
}

// Stores one answer read from stream 1 of device index i as the result of request r.
void storeStream1Answer(int16_t i, const Stream1Request &r, float first, float second, int16_t status) {
    const int64_t n = r.channel;
    if (n < 1 || n > kMaxChannels) {
        Msg_Box("Qep " + DecText(i + 1) + ", Stream 1: Detected Illegal Channel Number " + DecText(n), mb::OK,
                "TELLARC");
        return;
    }
    const int ch = static_cast<int>(n - 1);
    QepRecord &q = g_QepTable[i];
    TheDisplay().SetStreamIndicator(1, i, '1');
    q.StreamNew[1] = 1;
    cutNearZero(first);
    if (r.kind == Stream1Kind::Measure) {
        const ChanConfigRec &c = g_QepConfig[i].Chan[ch];
        // Scaled whatever its status; a result that is no number or overflows once scaled keeps the value
        // as read and, unless the device marked it bad itself, becomes an overload.
        float v = first;
        const bool scaled = ScaleReading(v, c.M, c.C);
        q.Stream1Value[ch] = v;
        q.Stream1Status[ch] = scaled || status > kStatusBad ? status : int16_t(kStatusBad + kOverloadCode);
        g_Stream1Kind[i][ch] = static_cast<int16_t>(Stream1Kind::Measure);
    } else {
        cutNearZero(second);
        q.Stream1Value[ch] = first;
        q.Stream1InitVolt[ch] = second;
        const bool finite = std::isfinite(first) && std::isfinite(second);
        q.Stream1Status[ch] = status > kStatusBad || finite ? status : int16_t(kStatusBad + kOverloadCode);
        g_Stream1Kind[i][ch] = static_cast<int16_t>(Stream1Kind::Initialise);
    }
    q.Stream1New[ch] = 1;
    q.Stream1Shown[ch] = 0;
    g_Stream1Arrived = 1;
}
}  // namespace

bool ScaleReading(float &v, float M, float C) {
    if (!std::isfinite(v)) return false;
    float x = v;
    cutNearZero(x);
    const float product = M * x;
    const float scaled = product + C;
    if (!std::isfinite(scaled)) return false;
    v = scaled;
    return true;
}

bool ReadStream0(int16_t i) {
    QepRecord &q = g_QepTable[i];
    int16_t address = static_cast<int16_t>(i + 1), stream = 0, flag = 0;
    int16_t count = q.NumChannels;
    if (count < 0) count = 0;
    if (count > kMaxChannels) count = kMaxChannels;
    Cardlink::Qep_Numeric(&address, &stream, &count, &flag, q.Value, q.ValueStatus, &g_CardHandle);
    if (flag == 1) {
        RxTxErr(i, 1, 1);
        return false;
    }
    if (flag != 0) return false;
    for (int16_t ch = 0; ch < count; ++ch) {
        if (q.ValueStatus[ch] > kStatusBad) {
            LogQEPErr(static_cast<int16_t>(i + 1), static_cast<int16_t>(ch + 1),
                      static_cast<int16_t>(q.ValueStatus[ch] - kStatusBad));
            continue;
        }
        const ChanConfigRec &c = g_QepConfig[i].Chan[ch];
        float v = q.Value[ch];
        if (!ScaleReading(v, c.M, c.C)) {
            // Not a number, or beyond the single-precision range once scaled: a bad reading that keeps
            // its raw value, as the device's own overload reading does.
            q.ValueStatus[ch] = kStatusBad + kOverloadCode;
            LogQEPErr(static_cast<int16_t>(i + 1), static_cast<int16_t>(ch + 1), kOverloadCode);
            continue;
        }
        q.Value[ch] = v;
        if (v > q.PeakMax[ch]) {
            q.PeakMax[ch] = v;
            q.PeakMaxNew[ch] = 1;
        }
        if (v < q.PeakMin[ch]) {
            q.PeakMin[ch] = v;
            q.PeakMinNew[ch] = 1;
        }
        GraphPeakHold(i, ch, v);
    }
    return true;
}

void ReadStream1(int16_t i) {
    const int16_t address0 = static_cast<int16_t>(i + 1);
    for (int answers = 1;; ++answers) {
        int16_t address = address0, stream = 1, count = 2, flag = 0;
        float values[2] = {0.0f, 0.0f};
        int16_t status[2] = {0, 0};
        Cardlink::Qep_Numeric(&address, &stream, &count, &flag, values, status, &g_CardHandle);
        if (flag == 1) {
            RxTxErr(i, 1, 1);
            return;
        }
        if (flag != 0) return;  // nothing was read

        // The request is taken off the list before anything is shown, so that a transmission running
        // while the illegal-channel message is open appends behind the right entry.
        Stream1RequestList &pending = g_Stream1Requests[i];
        if (!pending.empty()) {
            const Stream1Request r = pending.front();
            pending.pop_front();
            storeStream1Answer(i, r, values[0], values[1], status[0]);
        }
        // An answer that no request asked for is dropped without a word.

        if (answers >= kMaxStream1AnswersPerTick) return;
        if (g_PollTab[i] != 1) return;  // taken out of polling while a message was open
        address = address0;
        stream = 1;
        flag = 0;
        Cardlink::Qep_Test(&address, &stream, &flag, &g_CardHandle);
        if (flag == 1) continue;
        if (flag == -1) RxTxErr(i, 1, 1);
        return;
    }
}

bool ReadStream2(int16_t i) {
    QepRecord &q = g_QepTable[i];
    // The driver writes into a buffer of zero bytes, so that the field changes only by a successful read
    // and a text shorter than 112 bytes is never followed by events of an earlier one.
    char buffer[sizeof q.Stream2Text.data + 1] = {};
    int16_t address = static_cast<int16_t>(i + 1), stream = 2, count = kStream2Chars, flag = 0;
    Cardlink::Qep_String(&address, &stream, buffer, &count, &flag, &g_CardHandle);
    if (flag == 1) {
        RxTxErr(i, 1, 1);
        return false;
    }
    if (flag != 0) return false;
    std::memcpy(q.Stream2Text.data, buffer, kStream2Chars);
    const bool fromZero = DeviceTypeOfCode(q.Ident.left(2)).eventChannelsFromZero;
    ParseEventText(i, reinterpret_cast<const unsigned char *>(q.Stream2Text.data), kStream2Chars, fromZero);
    return true;
}

void ReadStream3(int16_t i) {
    QepRecord &q = g_QepTable[i];
    char buffer[sizeof q.Stream3Text.data + 1];
    std::memcpy(buffer, q.Stream3Text.data, sizeof q.Stream3Text.data);
    buffer[sizeof q.Stream3Text.data] = 0;
    int16_t address = static_cast<int16_t>(i + 1), stream = 3, count = kStream3Chars, flag = 0;
    Cardlink::Qep_String(&address, &stream, buffer, &count, &flag, &g_CardHandle);
    if (flag == 1) {
        RxTxErr(i, 1, 1);
        return;
    }
    if (flag != 0) return;
    std::memcpy(q.Stream3Text.data, buffer, kStream3Chars);
    if (g_Strm3AutoClear == 1) return;
    q.Stream3Text = ReformatStream3Text(q.Stream3Text.data);
}

std::string ReformatStream3Text(const char *t) {
    if (t[0] == 'C') return std::string(t, 3);
    if (t[0] == 'H') return std::string(t, 1);
    std::string s(t, 4);
    s += ' ';
    s += DecText(static_cast<unsigned char>(t[5]));
    s += t[6] == 0 ? ' ' : t[6];
    s += ' ';
    s.append(t + 8, 4);
    return s;
}

void ParseEventText(int16_t i, const unsigned char *text, std::size_t n, bool channelsFromZero) {
    EventRec &ev = g_EventTable[i];
    EventDateTimeRec &when = g_EventDateTime[i];
    int16_t &last = g_EventCount[i];
    last = -1;
    const std::size_t groups = (n < static_cast<std::size_t>(kStream2Chars) ? n : kStream2Chars) / 4;
    for (std::size_t g = 0; g < groups; ++g) {
        const unsigned char *b = text + 4 * g;
        if (b[0] == 0) break;
        if (b[0] <= 31) {
            when.Month = static_cast<int16_t>(bcd(b[0]));
            when.Day = static_cast<int16_t>(bcd(b[1]));
            when.Hour = static_cast<int16_t>(bcd(b[2]));
            when.Minute = static_cast<int16_t>(bcd(b[3]));
            continue;
        }
        if (b[0] == 255) continue;
        const int e = ++last;
        ev.Month[e] = when.Month;
        ev.Day[e] = when.Day;
        ev.Hour[e] = when.Hour;
        ev.Minute[e] = when.Minute;
        ev.Level[e] = (b[0] & 0x20) ? 1 : 0;
        ev.Kind[e] = b[0] < 128 ? 1 : 0;
        ev.ChanNo[e] = static_cast<int16_t>((b[0] & 0x1F) + (channelsFromZero ? 1 : 0));
        ev.Second[e] = static_cast<int16_t>(bcd(b[1]));
        ev.Millisecond[e] = static_cast<int16_t>(bcd(b[2]) * 10 + (b[3] >> 4));
    }
}
