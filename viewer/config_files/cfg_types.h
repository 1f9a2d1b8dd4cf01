// Which device types carry which groups of settings, shared by the configuration file writer, its
// reader and the command builder (type index 1 K1, 2 K2, 3 K3, 4 K4, 5 D1, 6 D2, 7 U1, 8 U2).
#ifndef TELLARC_CONFIG_FILES_CFG_TYPES_H
#define TELLARC_CONFIG_FILES_CFG_TYPES_H

#include <cstdint>

// Calibration, integration time and temperature unit (KA, FR, UN).
inline bool HasAnalogSettings(int16_t t) { return t == 1 || t == 2 || t == 3 || t == 7 || t == 8; }
// Thermocouple reference and open-thermocouple check (AM or TE, TC).
inline bool HasThermoSettings(int16_t t) { return t == 1 || t == 3 || t == 7 || t == 8; }
// The universal types: user thermocouples, equations, unit conversion, alarms and alarm groups.
inline bool IsUniversalType(int16_t t) { return t == 7 || t == 8; }
// Hardware and software watchdog (HW, SW).
inline bool HasWatchdogs(int16_t t) { return t == 6 || t == 7 || t == 8; }

#endif
