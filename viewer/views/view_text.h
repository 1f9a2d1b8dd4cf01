// The texts that the data views write into their cells and labels: readings with a fixed number of
// decimals, two-digit numbers, event dates and times, and the free-memory figure. None depends on the
// locale.
#ifndef TELLARC_VIEWS_VIEW_TEXT_H
#define TELLARC_VIEWS_VIEW_TEXT_H

#include <cstdint>
#include <string>

#include "shared/records.h"

// A reading with a fixed number of decimals: 0 to 5 give that many, any other number 6. At least one
// digit before the point, rounded to the last decimal shown; a value that rounds to zero shows no
// sign. (The procedure's name in the device software is _FormatValue.)
std::string FormatValue(float value, int16_t decimals);

// The decimals that a fill of the stream-0 view uses for a channel (c, 0-based) of a device with the
// given type code: 0 for every channel of D1 and D2 and for channels 19 and 20 of U1 and U2, else 6.
int16_t FillDecimals(const std::string &typeCode, int channel);

// Date of an event: the day with two digits, a blank and the month's three-letter name ("05 Mar"); a
// month outside 1 to 12 (an event dated before the device's first date record) shows "???".
std::string EventDateText(int16_t day, int16_t month);
// Time of an event: "hh:mm:ss:mmm".
std::string EventTimeText(int16_t hour, int16_t minute, int16_t second, int16_t millisecond);
// Kind and level of an event: "High", "Low", "Lo to Hi", "Hi to Lo".
std::string EventLevelText(int16_t kind, int16_t level);
// The three-letter English name of a month 1 to 12 ("???" otherwise).
std::string MonthAbbrev(int month);

// Available memory as the status view shows it: bytes / 1000, rounded, with thousands separators and
// at least three digits (123456789 gives "123,457"; 50000 gives "050").
std::string FreeMemoryText(uint64_t bytes);

#endif
