// card_backend.h - the card-level driver: the card table and the 13 Qep_ operations on the interface
// card. libcardlink_real.so exports these under the Qep_ names (exports.cpp); tests link this library
// statically and replace the services below with fakes.
#ifndef CARDLINK_REAL_CARD_BACKEND_H
#define CARDLINK_REAL_CARD_BACKEND_H

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string_view>

#include "pci_access.h"

namespace cardlink_real {

inline constexpr int kCardEntries = 8;

// Time limits of the waits for the card. A card that stops answering must never hold the caller.
// The handshake at initialisation: the card answers within milliseconds; a card that has not answered
// in a second is taken as dead and Qep_Init gives -1.
inline constexpr uint32_t kHandshakeLimitMs = 1000;
// Qep_Tx waits for the busy bit to clear (the card may still be busy with the previous command on the
// network) and then for the start bit to clear (the card has taken the command). Each wait has its own
// limit; a wait that runs out gives ErrorFlag 1.
inline constexpr uint32_t kBusyLimitMs = 3000;
inline constexpr uint32_t kDoneLimitMs = 3000;

// The fixed waits of Qep_Init: power off for 300 ms, power on and settle 3000 ms, start the card and
// let it run 3000 ms, then 200 ms per polled device while the card checks each device.
inline constexpr uint32_t kPowerOffWaitMs = 300;
inline constexpr uint32_t kPowerOnWaitMs = 3000;
inline constexpr uint32_t kStartWaitMs = 3000;
inline constexpr uint32_t kPerDeviceWaitMs = 200;

// What the library needs of its host. Real() gives the real ones; tests swap in fakes. Its waits run
// on the driver's clock (cardlink::platform::TickCountMs and SleepMs), which tests replace there.
struct Services {
    std::function<int()> driverVersion;                                   // x100; -1 = no driver
    std::function<std::unique_ptr<cardlink::pci::Card>(int n)> openCard;  // nullptr = no card
    std::function<std::tm()> localTime;
    std::function<void(std::string_view line)> trace;  // debugger output

    static Services Real();
};

// The services in use; SetServices replaces them (tests only) and clears the card table.
void SetServices(Services services);

// The card table: card back-end handle = index 0..7.
void ResetCardTable();

void Connect(int16_t *pCardAddress, int16_t *pCurHand);
void Disconnect(int16_t *pCurHand);
void Init(int16_t *pollTab, int16_t *pInitStat, int16_t *pCurHand);
void Tx(int16_t *address, const char *command, int16_t *errorFlag, int16_t *length, int16_t *handle);
void Test(int16_t *address, int16_t *stream, int16_t *errorFlag, int16_t *handle);
void String(int16_t *address, int16_t *stream, char *buffer, int16_t *numChars, int16_t *errorFlag, int16_t *handle);
void Numeric(int16_t *address, int16_t *stream, int16_t *numValues, int16_t *errorFlag, float *values, int16_t *status,
             int16_t *handle);
void ValToByte(const float *value, int16_t *bytes);
void DLLVersion(char *buffer);
void DLLDelay(int16_t nDelay);
void PowerOff(int16_t *pCurHand);
int16_t CardInUse();
void DumpPage(int16_t *pCurHand, int32_t page);

// Decodes one reading (four bytes, most significant first) into a value and a status word.
void DecodeReading(const uint8_t bytes[4], float &value, int16_t &status);

}  // namespace cardlink_real

#endif
