// card_memory.cpp - byte and block access to the card's shared memory, pages and the poll bitmap.
#include "card_memory.h"

namespace cardlink_real {

uint8_t CardReadByte(Card &card, int offset) { return card.ReadByte(kWindowBase + static_cast<uint32_t>(offset)); }

void CardWriteByte(Card &card, int offset, uint8_t value) {
    card.WriteByte(kWindowBase + static_cast<uint32_t>(offset), value);
}

void CardClearByte(Card &card, int offset) { CardWriteByte(card, offset, 0); }

void CardReadBlock(Card &card, int offset, uint8_t *dst, int n) {
    if (n > 0) card.ReadBlock(kWindowBase + static_cast<uint32_t>(offset), dst, static_cast<size_t>(n));
}

void CardWriteBlock(Card &card, int offset, const uint8_t *src, int n) {
    for (int i = 0; i < n; ++i) CardWriteByte(card, offset + i, src[i]);
}

void CardClearBlock(Card &card, int offset, int n) {
    for (int i = 0; i < n; ++i) CardClearByte(card, offset + i);
}

namespace {

// Two reads of the page register, one after the other.
void ReadPageRegisterTwice(Card &card, uint8_t out[2]) {
    const uint32_t reg = kWindowBase + kPageRegister;
    const uint32_t twice[2] = {reg, reg};
    card.ReadSequence(twice, out, 2);
}

}  // namespace

int SelectPage(Card &card, int page) {
    // The first read after a write of the register gives 0 on the card; the second gives the page.
    uint8_t reads[2];
    ReadPageRegisterTwice(card, reads);
    CardWriteByte(card, kPageRegister, static_cast<uint8_t>(page));
    return reads[1];
}

namespace {

// With page 0 selected: sets or clears the device's poll bit and clears its four status bytes.
void SetPollBitOnPage0(Card &card, int address, bool on) {
    int byte = kPollBitmap + PollByte(address);
    uint8_t bit = PollBit(address);
    uint8_t v = CardReadByte(card, byte);
    CardWriteByte(card, byte, on ? static_cast<uint8_t>(v | bit) : static_cast<uint8_t>(v & ~bit));
    CardClearBlock(card, StatusOffset(address, 0), kStreams);
}

void SetPollBit(Card &card, int address, bool on) {
    int previous = SelectPage(card, 0);
    SetPollBitOnPage0(card, address, on);
    SelectPage(card, previous);
}

}  // namespace

void AddToPoll(Card &card, int address) { SetPollBit(card, address, true); }

void RemoveFromPoll(Card &card, int address) { SetPollBit(card, address, false); }

bool IsPolled(Card &card, int address) {
    int previous = SelectPage(card, 0);
    uint8_t v = CardReadByte(card, kPollBitmap + PollByte(address));
    SelectPage(card, previous);
    return (v & PollBit(address)) != 0;
}

bool TestCardPresent(Card &card) {
    uint8_t kept = CardReadByte(card, kPageRegister);
    CardWriteByte(card, kPageRegister, 1);
    CardWriteByte(card, kPageRegister, 0);
    CardWriteByte(card, kPageRegister, 1);
    uint8_t reads[2];
    ReadPageRegisterTwice(card, reads);
    bool present = reads[0] == 0 && reads[1] == 1;
    CardWriteByte(card, kPageRegister, present ? 0 : kept);
    return present;
}

void ScanInitResult(Card &card, int16_t *pollTab) {
    int previous = SelectPage(card, 0);
    uint8_t status[kStatusBytes];
    CardReadBlock(card, 0, status, kStatusBytes);
    for (int a = 1; a <= kMaxDevices; ++a) {
        if (status[StatusOffset(a, 0)] & kStatusError) {
            SetPollBitOnPage0(card, a, false);
            pollTab[a - 1] = 0;
        } else {
            pollTab[a - 1] = 1;
        }
    }
    SelectPage(card, previous);
}

}  // namespace cardlink_real
