// The interface settings' choices, shared by the interface dialog, the configuration files and the log
// set-up: the card addresses offered, the poll rates and the scan log's intervals.
#ifndef TELLARC_SHARED_INTERFACE_SETTINGS_H
#define TELLARC_SHARED_INTERFACE_SETTINGS_H

#include <cstdint>

// The card addresses the interface dialog offers, in list order, as the 16-bit patterns whose four
// hexadecimal digits are the address.
inline constexpr int16_t kCardAddresses[] = {
    static_cast<int16_t>(0xC800), static_cast<int16_t>(0xCA00), static_cast<int16_t>(0xCB00),
    static_cast<int16_t>(0xCC00), static_cast<int16_t>(0xCD00), static_cast<int16_t>(0xCE00),
    static_cast<int16_t>(0xCF00), static_cast<int16_t>(0xD000), static_cast<int16_t>(0xDF00),
};

// The poll rates in ms, in list order: what the interface dialog offers and a configuration file may
// carry.
inline constexpr int16_t kPollRates[] = {100, 250, 500, 750, 1000, 1500, 2000, 3000, 5000, 10000};

// The scan log's intervals in list order (ms; 0 = every poll) with the texts the log set-up offers them
// by: what the log set-up lists and what a poll-rate change may rescale an interval to.
struct LogIntervalChoice {
    const char *text;
    int32_t interval;
};
inline constexpr LogIntervalChoice kLogIntervals[] = {
    {"Poll Rate", 0},  {"1 sec", 1000},  {"2 sec", 2000},   {"5 sec", 5000},    {"10 sec", 10000},   {"15 sec", 15000},
    {"30 sec", 30000}, {"1 min", 60000}, {"5 min", 300000}, {"15 min", 900000}, {"30 min", 1800000}, {"1 hr", 3600000},
};

#endif
