// card_backend.cpp - the card table and the Qep_ operations on the interface card.
#include "card_backend.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "card_memory.h"
#include "clock.h"
#include "qep_common.h"
#include "trace_sink.h"

namespace cardlink_real {
namespace {

using cardlink::platform::SleepMs;
using cardlink::platform::TickCountMs;

struct CardEntry {
    std::unique_ptr<cardlink::pci::Card> card;  // the opened card
    uint32_t key = 0;                           // card address x 16; 0 = free entry
};

CardEntry g_cards[kCardEntries];

Services &Current() {
    static Services services = Services::Real();
    return services;
}

// The entry a handle names, or nullptr when it names no connected card.
CardEntry *Entry(const int16_t *handle) {
    if (!handle || *handle < 0 || *handle >= kCardEntries) return nullptr;
    CardEntry &e = g_cards[*handle];
    return e.key != 0 && e.card ? &e : nullptr;
}

// Reads `offset` until done(value) holds or `limitMs` has passed; `last` keeps the last value read.
// The first reads follow each other at once (a card answers in microseconds); after that the loop
// sleeps a millisecond between reads so a slow card does not cost a whole processor.
template <typename Done>
bool WaitForCard(Card &card, int offset, uint32_t limitMs, Done done, uint8_t &last) {
    constexpr int kSpinReads = 200;
    uint32_t start = TickCountMs();
    for (int i = 0;; ++i) {
        last = CardReadByte(card, offset);
        if (done(last)) return true;
        if (static_cast<uint32_t>(TickCountMs() - start) >= limitMs)  // modulo 2^32: wraps safely
            return false;
        if (i >= kSpinReads) SleepMs(1);
    }
}

uint8_t Bcd(int v) { return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10)); }

bool ValidAddress(const int16_t *address) { return address && *address >= 1 && *address <= kMaxDevices; }
bool ValidStream(const int16_t *stream) { return stream && *stream >= 0 && *stream < kStreams; }

}  // namespace

Services Services::Real() {
    Services s;
    s.driverVersion = [] { return cardlink::pci::DriverVersion(); };
    s.openCard = [](int n) { return cardlink::pci::OpenCard(n); };
    s.localTime = [] {
        std::time_t t = std::time(nullptr);
        std::tm tm {};
        localtime_r(&t, &tm);
        return tm;
    };
    s.trace = [](std::string_view line) { cardlink::platform::TraceWrite(line); };
    return s;
}

void SetServices(Services services) {
    Current() = std::move(services);
    ResetCardTable();
}

void ResetCardTable() {
    for (CardEntry &e : g_cards) {
        e.card.reset();
        e.key = 0;
    }
}

void Connect(int16_t *pCardAddress, int16_t *pCurHand) {
    Services &s = Current();
    s.trace("Qep_Connect()\n\r");
    if (!pCardAddress || !pCurHand) return;
    uint32_t key = static_cast<uint32_t>(static_cast<uint16_t>(*pCardAddress)) * 16u;
    // Key 0 marks a free entry, so address 0 can never be held by one: no card answers there.
    if (key == 0) {
        *pCurHand = -2;
        return;
    }
    int freeEntry = -1;
    for (int i = 0; i < kCardEntries; ++i) {
        if (g_cards[i].key == key) {
            *pCurHand = static_cast<int16_t>(i);
            return;
        }
        if (freeEntry < 0 && g_cards[i].key == 0) freeEntry = i;
    }
    if (freeEntry < 0) {
        *pCurHand = -2;
        return;
    }
    int version = s.driverVersion();
    if (version < 0) {
        *pCurHand = -1;
        return;
    }
    if (version < cardlink::pci::kMinDriverVersion) {
        *pCurHand = -3;
        return;
    }
    // The free entry's index chooses the card: the first connection opens card 0, the second card 1.
    std::unique_ptr<Card> card = s.openCard(freeEntry);
    if (!card) {
        *pCurHand = -2;
        return;
    }
    g_cards[freeEntry].card = std::move(card);
    g_cards[freeEntry].key = key;
    *pCurHand = static_cast<int16_t>(freeEntry);
}

void Disconnect(int16_t *pCurHand) {
    if (CardEntry *e = Entry(pCurHand)) {
        e->card.reset();
        e->key = 0;
    }
}

int16_t CardInUse() {
    for (const CardEntry &e : g_cards)
        if (e.key != 0) return 1;
    return 0;
}

void Init(int16_t *pollTab, int16_t *pInitStat, int16_t *pCurHand) {
    if (!pInitStat) return;
    CardEntry *e = Entry(pCurHand);
    if (!e) {
        *pInitStat = -2;
        return;
    }
    Card &card = *e->card;
    Services &s = Current();
    if (!TestCardPresent(card)) {
        *pInitStat = -1;
        return;
    }
    int previous = SelectPage(card, 0);
    // Offsets 0..255: the whole control page, and page 0 again in the page register.
    CardClearBlock(card, 0, kPageSize);

    CardWriteByte(card, kHandshake, CardReadByte(card, kHandshake) | kHandshakeAsk);
    uint8_t last = 0;
    if (!WaitForCard(
            card, kHandshake, kHandshakeLimitMs, [](uint8_t v) { return (v & kHandshakeAnswer) != 0; }, last)) {
        // The card never answered: withdraw the request and fail before the poll table is touched.
        CardClearByte(card, kHandshake);
        SelectPage(card, previous);
        *pInitStat = -1;
        return;
    }
    std::tm now = s.localTime();
    uint8_t clock[kClockBytes] = {Bcd(now.tm_year % 100),
                                  Bcd(now.tm_mon + 1),
                                  Bcd(now.tm_mday),
                                  Bcd(now.tm_hour),
                                  Bcd(now.tm_min),
                                  Bcd(now.tm_sec),
                                  0,
                                  0};
    CardWriteBlock(card, kClock, clock, kClockBytes);
    CardClearByte(card, kHandshake);

    CardWriteByte(card, kPowerRegister, kPowerOff);
    SleepMs(kPowerOffWaitMs);
    CardWriteByte(card, kPowerRegister, kPowerOn);
    SleepMs(kPowerOnWaitMs);

    CardWriteByte(card, kControl, CardReadByte(card, kControl) | kControlInit);
    SleepMs(kStartWaitMs);

    CardClearBlock(card, 0, kStatusBytes);

    uint8_t bitmap[kPollBitmapBytes] = {};
    int polled = 0;
    if (pollTab) {
        for (int a = 1; a <= kMaxDevices; ++a) {
            if (pollTab[a - 1] == 1) {
                bitmap[PollByte(a)] |= PollBit(a);
                ++polled;
            }
        }
    }
    CardWriteBlock(card, kPollBitmap, bitmap, kPollBitmapBytes);
    SleepMs(kPerDeviceWaitMs * static_cast<uint32_t>(polled));

    if (pollTab) ScanInitResult(card, pollTab);
    SelectPage(card, previous);
    *pInitStat = 0;
}

void Tx(int16_t *address, const char *command, int16_t *errorFlag, int16_t *length, int16_t *handle) {
    Services &s = Current();
    {
        // The command as text up to its 0 byte, never past the counted bytes.
        std::string line = "Qep_Tx()  Cmd: ";
        if (command && length && *length > 0) line.append(command, strnlen(command, static_cast<size_t>(*length)));
        line += "\n\r";
        s.trace(line);
    }
    if (!errorFlag) return;
    CardEntry *e = Entry(handle);
    if (!e) {
        *errorFlag = -1;
        return;
    }
    if (!address || *address < 0 || *address > kMaxDevices) {
        *errorFlag = 1;
        return;
    }
    // Page 1 holds at most 255 command bytes (offsets 0..254); a longer or negative count is refused
    // rather than cut, so no device ever receives half a command.
    if (!length || *length < 0 || *length > kPageUsable || (*length > 0 && !command)) {
        *errorFlag = 1;
        return;
    }
    Card &card = *e->card;
    int a = *address;
    int n = *length;
    if (a != 0 && !IsPolled(card, a)) AddToPoll(card, a);

    int previous = SelectPage(card, 0);
    CardClearByte(card, kCmdClear236);
    CardWriteByte(card, kCmdLength, static_cast<uint8_t>(n & 0xFF));
    CardWriteByte(card, kCmdAddress, static_cast<uint8_t>(a));
    CardClearByte(card, kCmdClear235);
    SelectPage(card, kCommandPage);
    CardWriteBlock(card, 0, reinterpret_cast<const uint8_t *>(command), n);
    SelectPage(card, 0);

    uint8_t last = 0;
    if (!WaitForCard(
            card, kControl, kBusyLimitMs, [](uint8_t v) { return (v & kControlBusy) == 0; }, last)) {
        SelectPage(card, previous);
        *errorFlag = 1;
        return;
    }
    CardClearByte(card, kCmdClear233);
    CardWriteByte(card, kControl, kControlStart);
    if (!WaitForCard(
            card, kControl, kDoneLimitMs, [](uint8_t v) { return (v & kControlStart) == 0; }, last)) {
        SelectPage(card, previous);
        *errorFlag = 1;
        return;
    }
    if (last & kControlError) {
        *errorFlag = 1;
        CardClearByte(card, kControl);
        if (a != 0) RemoveFromPoll(card, a);
    } else {
        *errorFlag = 0;
    }
    SelectPage(card, previous);
}

void Test(int16_t *address, int16_t *stream, int16_t *errorFlag, int16_t *handle) {
    if (!errorFlag) return;
    CardEntry *e = Entry(handle);
    if (!e) {
        *errorFlag = -2;
        return;
    }
    // A stream outside 0..3 would name another device's status byte, or none: nothing waits there.
    if (!ValidAddress(address) || !ValidStream(stream)) {
        *errorFlag = 0;
        return;
    }
    Card &card = *e->card;
    int previous = SelectPage(card, 0);
    uint8_t st = CardReadByte(card, StatusOffset(*address, *stream));
    SelectPage(card, previous);
    if (st & kStatusReady) {
        *errorFlag = 1;
    } else if (st & kStatusError) {
        RemoveFromPoll(card, *address);
        *errorFlag = -1;
    } else {
        *errorFlag = 0;
    }
}

namespace {

// The shared first half of Qep_String and Qep_Numeric: checks, puts the device back into polling and
// reads the stream's status byte. Answers the card and the status byte, or nullptr with errorFlag set.
Card *BeginRead(int16_t *address, int16_t *stream, int16_t *errorFlag, int16_t *handle, uint8_t &status) {
    CardEntry *e = Entry(handle);
    if (!e) {
        *errorFlag = -1;
        return nullptr;
    }
    if (!ValidAddress(address) || !ValidStream(stream)) {
        *errorFlag = 2;
        return nullptr;
    }
    Card &card = *e->card;
    if (!IsPolled(card, *address)) AddToPoll(card, *address);
    int previous = SelectPage(card, 0);
    status = CardReadByte(card, StatusOffset(*address, *stream));
    SelectPage(card, previous);
    if (status & kStatusReady) return &card;
    if (status & kStatusError) {
        RemoveFromPoll(card, *address);
        *errorFlag = 1;
    } else {
        *errorFlag = 2;
    }
    return nullptr;
}

// Reads `n` bytes of the device's data page from the offset the status byte gives, at most up to
// offset 254 of the page; answers how many bytes were read.
int ReadData(Card &card, int address, uint8_t status, uint8_t *dst, int n) {
    int offset = (status & kStatusOffsetMask) * 4;
    if (n > kPageUsable - offset) n = kPageUsable - offset;
    if (n < 0) n = 0;
    int previous = SelectPage(card, DataPage(address));
    CardReadBlock(card, offset, dst, n);
    SelectPage(card, previous);
    return n;
}

// The data is taken: clear the stream's status byte so the card can deliver the next.
void EndRead(Card &card, int address, int stream, int16_t *errorFlag) {
    int previous = SelectPage(card, 0);
    CardClearByte(card, StatusOffset(address, stream));
    SelectPage(card, previous);
    *errorFlag = 0;
}

}  // namespace

void String(int16_t *address, int16_t *stream, char *buffer, int16_t *numChars, int16_t *errorFlag, int16_t *handle) {
    if (!errorFlag) return;
    uint8_t status = 0;
    Card *card = BeginRead(address, stream, errorFlag, handle, status);
    if (!card) return;
    int n = numChars && buffer ? *numChars : 0;
    ReadData(*card, *address, status, reinterpret_cast<uint8_t *>(buffer), n);
    EndRead(*card, *address, *stream, errorFlag);
}

void DecodeReading(const uint8_t b[4], float &value, int16_t &status) {
    uint32_t bits =
        static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
    if (b[0] == 0xFF && (b[1] & 0x80)) {
        // Not a valid reading: the second byte is 128 plus the device error code.
        status = b[1];
        bits &= 0x0000FFFFu;
    } else {
        status = static_cast<int16_t>(b[3] & 0x3F);
    }
    bits &= ~0x3Fu;  // the low six bits carry the status, not the value
    std::memcpy(&value, &bits, sizeof value);
}

void Numeric(int16_t *address, int16_t *stream, int16_t *numValues, int16_t *errorFlag, float *values, int16_t *status,
             int16_t *handle) {
    Current().trace("Qep_Numeric()\n\r");
    if (!errorFlag) return;
    uint8_t st = 0;
    Card *card = BeginRead(address, stream, errorFlag, handle, st);
    if (!card) return;
    int asked = numValues && values && status ? *numValues : 0;
    if (asked < 0) asked = 0;
    // The work buffer holds 256 bytes; the page's usable bytes end at offset 254. Values that do not
    // fit are not read: they keep their old value and get the status of a channel not measured (255).
    uint8_t work[kPageSize];
    int want = asked > kPageSize / 4 ? kPageSize / 4 : asked;
    int got = ReadData(*card, *address, st, work, want * 4) / 4;
    for (int i = 0; i < got; ++i) DecodeReading(work + i * 4, values[i], status[i]);
    for (int i = got; i < asked; ++i) status[i] = 255;
    EndRead(*card, *address, *stream, errorFlag);
}

void ValToByte(const float *value, int16_t *bytes) {
    if (!value || !bytes) return;
    cardlink::ValueToBytes(value, bytes);
}

void DLLVersion(char *buffer) {
    if (!buffer) return;
    static const char kVersion[] = "QEP Driver DLL Vers: AD";
    std::memset(buffer, 0, 34);
    std::memcpy(buffer, kVersion, sizeof kVersion);
}

void DLLDelay(int16_t nDelay) { cardlink::Delay(nDelay); }

void PowerOff(int16_t *pCurHand) {
    CardEntry *e = Entry(pCurHand);
    if (!e) return;
    int previous = SelectPage(*e->card, 0);
    CardWriteByte(*e->card, kPowerRegister, kPowerOff);
    SelectPage(*e->card, previous);
}

void DumpPage(int16_t *pCurHand, int32_t page) {
    CardEntry *e = Entry(pCurHand);
    // The page register holds one byte; any other number names no page.
    if (!e || page < 0 || page > 255) return;
    Card &card = *e->card;
    int previous = SelectPage(card, page);
    // The whole page is read, page register included; only its usable bytes are shown.
    uint8_t bytes[kPageSize];
    CardReadBlock(card, 0, bytes, kPageSize);
    SelectPage(card, previous);
    for (int i = 0; i < kPageUsable; ++i) {
        std::printf("%02X ", bytes[i]);
        if ((i + 1) % 26 == 0) std::printf("\n");
    }
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace cardlink_real
