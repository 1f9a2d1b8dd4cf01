// The defaults of the configuration record and of the graph settings, shared by every viewer subsystem
// (the type facts they follow are in device_types.h).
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

// The default titles of a trend graph and of a bar graph, and the axes' titles as a new connection has
// them.
inline constexpr const char *kTrendGraphTitle = "Trend Graph";
inline constexpr const char *kBarGraphTitle = "Bar Graph";
inline constexpr const char *kGraphXTitle = "Time";
inline constexpr const char *kGraphYTitle = "QEP Data";

// Puts the graph state into its defaults: no device or channel on the graph (g_GraphChan, g_GraphQep
// cleared), not set up and not shown, a trend graph over 0 hours 10 minutes with the default titles and
// a Y axis from -2.0 to 2.0. The grid choice, the sample time and the charting kit's handles are kept.
void DefaultGraphSettings();

#endif
