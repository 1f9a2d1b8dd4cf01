// card_memory.h - the interface card's shared memory, reached byte by byte through the PCI layer.
//
// The card shows a window of bytes at local address 0xCA000 of its local space 0. Offsets below are
// relative to that address:
//   0..254  the selected page (every page is 256 bytes, of which offsets 0..254 are usable)
//   255     the page register: writing a number selects that page. The card decodes it in hardware: the
//           first read after a write gives 0, later reads give the page.
//   256     the power register (outside the page window): 0x40 power off, 0xC0 power on.
//
// Page 0, the control page:
//   0..199   status bytes, one per device and stream at (address - 1) * 4 + stream:
//            0x80 data ready, 0x40 device error, bits 0..5 the data's offset in the device's page / 4
//   200..206 poll bitmap: address a is polled when bit (a - 1) % 8 of byte 200 + (a - 1) / 8 is set
//   232      control byte: 0x80 start (set by us, cleared by the card when the command is done),
//            0x40 error (card), 0x20 busy (card), 0x10 set once at initialisation
//   233      cleared before each command start
//   234      destination device address of the command
//   235, 236 cleared when a command is prepared
//   237      command length (low 8 bits)
//   239      initialisation handshake: we set 0x01, the card answers 0x80, we clear the byte
//   240..247 clock: year (last two digits), month, day, hour, minute, second, 0, 0 - BCD
// Page 1 holds the command bytes from offset 0; page a + 1 holds the data of device a (pages 2..51).
#ifndef CARDLINK_REAL_CARD_MEMORY_H
#define CARDLINK_REAL_CARD_MEMORY_H

#include <cstddef>
#include <cstdint>

#include "pci_access.h"

namespace cardlink_real {

inline constexpr uint32_t kWindowBase = 0xCA000;  // local address of offset 0
inline constexpr int kPageSize = 256;
inline constexpr int kPageUsable = 255;  // offsets 0..254
inline constexpr int kPageRegister = 255;
inline constexpr int kPowerRegister = 256;
inline constexpr uint8_t kPowerOff = 0x40;
inline constexpr uint8_t kPowerOn = 0xC0;

// Page 0 layout.
inline constexpr int kStatusBytes = 200;
inline constexpr int kPollBitmap = 200;
inline constexpr int kPollBitmapBytes = 7;
inline constexpr int kControl = 232;
inline constexpr int kCmdClear233 = 233;
inline constexpr int kCmdAddress = 234;
inline constexpr int kCmdClear235 = 235;
inline constexpr int kCmdClear236 = 236;
inline constexpr int kCmdLength = 237;
inline constexpr int kHandshake = 239;
inline constexpr int kClock = 240;
inline constexpr int kClockBytes = 8;

inline constexpr uint8_t kStatusReady = 0x80;
inline constexpr uint8_t kStatusError = 0x40;
inline constexpr uint8_t kStatusOffsetMask = 0x3F;
inline constexpr uint8_t kControlStart = 0x80;
inline constexpr uint8_t kControlError = 0x40;
inline constexpr uint8_t kControlBusy = 0x20;
inline constexpr uint8_t kControlInit = 0x10;
inline constexpr uint8_t kHandshakeAsk = 0x01;
inline constexpr uint8_t kHandshakeAnswer = 0x80;

inline constexpr int kCommandPage = 1;
inline constexpr int kMaxDevices = 50;
inline constexpr int kStreams = 4;

// The offset of a device's stream status byte on page 0 (address 1..50, stream 0..3).
constexpr int StatusOffset(int address, int stream) { return (address - 1) * kStreams + stream; }
// The page that holds a device's data.
constexpr int DataPage(int address) { return address + 1; }
// A device's poll bit: in byte PollByte(address) of the bitmap (0..6, counted from kPollBitmap), under
// the mask PollBit(address).
constexpr int PollByte(int address) { return (address - 1) / 8; }
constexpr uint8_t PollBit(int address) { return static_cast<uint8_t>(1u << ((address - 1) % 8)); }

using cardlink::pci::Card;

uint8_t CardReadByte(Card &card, int offset);
void CardWriteByte(Card &card, int offset, uint8_t value);
void CardClearByte(Card &card, int offset);
void CardReadBlock(Card &card, int offset, uint8_t *dst, int n);
void CardWriteBlock(Card &card, int offset, const uint8_t *src, int n);
void CardClearBlock(Card &card, int offset, int n);

// Reads the page register twice (keeping the second value as the previous page), writes the new page
// and answers the previous one, so the caller can select it again.
int SelectPage(Card &card, int page);

void AddToPoll(Card &card, int address);
void RemoveFromPoll(Card &card, int address);
bool IsPolled(Card &card, int address);

// Keeps one read of the page register, writes 1, 0, 1 and reads it twice: present when the reads give 0
// then 1. Then writes 0 to the register, or the kept value when the card is not present.
bool TestCardPresent(Card &card);

// Reads the 200 status bytes on page 0; every device whose stream-0 status byte has the error bit leaves
// the poll bitmap, has its four status bytes cleared and gets 0 in pollTab; every other entry gets 1.
void ScanInitResult(Card &card, int16_t *pollTab);

}  // namespace cardlink_real

#endif
