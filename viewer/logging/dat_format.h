// Encoding of the records of the binary log file (.DAT): the layout itself (tags, widths, the error
// marker, the channel counts) is in shared/dat_layout.h.
#ifndef TELLARC_LOGGING_DAT_FORMAT_H
#define TELLARC_LOGGING_DAT_FORMAT_H

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/dat_layout.h"
#include "shared/records.h"

namespace dat {

// Little-endian packing onto the end of a byte string.
void PutInt16(std::string &out, int16_t v);
void PutInt32(std::string &out, int32_t v);
void PutSingle(std::string &out, float v);
// n singles, packed one after the other.
void PutSingles(std::string &out, const float *values, std::size_t n);

// A text field of exactly width bytes: the text cut at width, padded on the right with blanks.
std::string FixedField(std::string_view latin1, std::size_t width);

// What a scan block holds for one channel: LogErrorMarker when the status is above 128, otherwise the
// value rounded to six decimal places (halves to even), a result of minus zero written as plus zero.
float ScanSingle(float value, int16_t status);

// The three singles of event e of a device's event table entry.
struct EventSingles {
    float v1;  // day x 10000 + month x 100 + channel number
    float v2;  // hour x 10000 + minute x 100 + second
    float v3;  // millisecond x 100 + kind x 10 + level
};
EventSingles EncodeEvent(const EventRec &ev, int e);

// The time field of a scan record: hh mm ss mmm written one after the other (143015123).
int32_t TimeOfDayField(int32_t hours, int32_t minutes, int32_t seconds, int32_t millis);

// One device of a recording's device record.
struct DeviceEntry {
    int16_t address = 0;
    std::string typeCode;             // the first two characters of the device's status text
    std::vector<std::string> labels;  // one per channel, Latin-1
    std::vector<std::string> units;
};

// The comment record and the device record that begin a recording. The comment is written as given
// (the caller trims it); it is cut at 32767 bytes, the most its length field holds.
std::string RecordingHeader(int16_t logNo, std::string_view comment, int32_t date,
                            const std::vector<DeviceEntry> &devices);

}  // namespace dat

#endif
