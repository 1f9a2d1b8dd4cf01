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

// The scan log's intervals in ms other than 0 (every poll), in list order: what the log set-up offers
// and what a poll-rate change may rescale an interval to.
inline constexpr int32_t kScanLogIntervals[] = {1000,   2000,   5000,    10000,   15000,   30000,
                                                60000,  300000, 900000,  1800000, 3600000};

#endif
