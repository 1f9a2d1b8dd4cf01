// The configuration record's defaults, shared by every viewer subsystem (the type facts they follow are
// in device_types.h).
#ifndef TELLARC_SHARED_CONFIG_DEFAULTS_H
#define TELLARC_SHARED_CONFIG_DEFAULTS_H

#include <cstdint>

#include "shared/device_types.h"
#include "shared/records.h"

// Puts Rec into the default state of type TypeIdx. Modes 0 sets every channel to skip (and clears its
// SixPole entry); any other value gives every channel the type's default mode (SixPole kept).
// Alarm limits and hystereses, channel entry 32, the digital entries 20 to 32, the strain entries 10
// to 32 and alarm group 2 keep whatever they held.
void default_QEP_config(QepConfigRec &Rec, int16_t TypeIdx, int16_t Modes);

#endif
