// A selection of a log file's first recording with every device in the conversion list and, in the
// order of the device list, every channel it offers up to the CSV limit (the fuzz target's and the
// benchmark's choice).
#ifndef TELLARC_TESTS_CONVERSION_CHOOSE_CHANNELS_H
#define TELLARC_TESTS_CONVERSION_CHOOSE_CHANNELS_H

#include "conversion/CSVPROG.h"

inline ConversionSelection ChooseEveryChannel(const std::string &logPath, const std::vector<LogDeviceEntry> &devices) {
    ConversionSelection s;
    s.LogPath = logPath;
    s.SetDevices(devices);
    int total = 0;
    for (std::size_t i = 0; i < s.DevAddress.size(); ++i) {
        s.DevInConvList[i] = 1;
        for (int c = 0; c < s.DevChanCount[i] && total < kMaxCsvChannels; ++c, ++total) s.ChanSelected[i][c] = 1;
    }
    return s;
}

#endif
