// qep_common.h - what both driver libraries and every back-end answer the same way: the byte split of
// Qep_ValToByte and the length of the Qep_DLLDelay wait.
#ifndef CARDLINK_QEP_COMMON_H
#define CARDLINK_QEP_COMMON_H

#include <cstdint>

namespace cardlink {

// Writes the four bytes of the single-precision *value, most significant first (element 0 holds the
// sign and the high exponent bits), each zero-extended into one 16-bit element of bytes[0..3].
void ValueToBytes(const float *value, int16_t *bytes);

// The length of a Qep_DLLDelay wait: nDelay read as an unsigned 16-bit count of 10 ms units.
constexpr uint32_t DelayMilliseconds(int16_t nDelay) {
    return static_cast<uint32_t>(static_cast<uint16_t>(nDelay)) * 10u;
}

// Sleeps DelayMilliseconds(nDelay).
void Delay(int16_t nDelay);

}  // namespace cardlink

#endif
