// The device type mapping and the configuration record's defaults, shared by every viewer subsystem.
#ifndef TELLARC_SHARED_CONFIG_DEFAULTS_H
#define TELLARC_SHARED_CONFIG_DEFAULTS_H

#include <cstdint>
#include <string>

#include "shared/records.h"

// Type index 0 to 8 of a two-character device type code: "K1" 1, "K2" 2, "K3" 3, "K4" 4, "D1" 5,
// "D2" 6, "U1" 7, "U2" 8; anything else (the whole text compared exactly, case-sensitive) 0.
int16_t GetQEPTypeCode(const std::string &Code);
// The two-character code of type index TypeIdx (1 to 8), the reverse of GetQEPTypeCode; "" for any
// other index.
const char *QEPTypeText(int16_t TypeIdx);

// Channel count of a configuration of type index TypeIdx: 0 none, 10 K2, 32 D2, 20 the others.
int16_t ConfigChannelCount(int16_t TypeIdx);

// Puts Rec into the default state of type TypeIdx. Modes 0 sets every channel to skip (and clears its
// SixPole entry); any other value gives every channel the type's default mode (SixPole kept).
// Alarm limits and hystereses, channel entry 32, the digital entries 20 to 32, the strain entries 10
// to 32 and alarm group 2 keep whatever they held.
void default_QEP_config(QepConfigRec &Rec, int16_t TypeIdx, int16_t Modes);

#endif
