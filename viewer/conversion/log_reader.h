// The first recording's header of a binary log file (.DAT, laid out as shared/dat_layout.h says), as
// the conversion dialog lists it, read through the walk over the file's records (shared/dat_walk.h).
#ifndef TELLARC_CONVERSION_LOG_READER_H
#define TELLARC_CONVERSION_LOG_READER_H

#include <cstdint>
#include <string>
#include <vector>

// One device of a device record.
struct LogDeviceEntry {
    int16_t Address = 0;
    std::string TypeCode;   // two characters
    int16_t ChanCount = 0;  // label and unit pairs that follow in the record
};

// The first recording's header: the log number of its comment record and its devices.
struct LogHeader {
    int16_t LogNo = 0;
    std::vector<LogDeviceEntry> Devices;
};

enum class HeaderStatus { Ok, CannotOpen, Corrupt };

// Reads the first comment record and device record of a log file. Corrupt: the file is not a log file
// (first tag not 1.0, second not 2.0, a count outside its range, a record cut short) or its first
// device record lists no device.
HeaderStatus ReadLogHeader(const std::string &path, LogHeader &header, std::string *error);

#endif
