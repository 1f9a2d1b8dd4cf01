// qep_common.cpp - see qep_common.h.
#include "qep_common.h"

#include <cstring>

#include "clock.h"

namespace cardlink {

void ValueToBytes(const float *value, int16_t *bytes) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof *value);
    std::memcpy(&bits, value, sizeof bits);
    // Shifts of 24, 16, 8 and 0 make the order independent of the host: 1.0f (0x3F800000) gives
    // 63, 128, 0, 0.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<int16_t>((bits >> (8 * (3 - i))) & 0xFFu);
}

// A negative nDelay sleeps long: -1 counts as 65535 units, 655350 ms.
void Delay(int16_t nDelay) { platform::SleepMs(DelayMilliseconds(nDelay)); }

}  // namespace cardlink
