// The binary log file (.DAT) of the scan log and the event log: how its records are encoded.
//
// A file holds one recording after another; a recording is a comment record, a device record and any
// number of data records. Every number is little-endian without padding, whatever the host: singles
// (IEEE 754, 32 bits), int16 and int32. Texts are Latin-1 bytes without length prefix or terminator.
//
//   comment record  1.0, LogNo (int16), n (int16), n bytes of comment
//   device record   2.0, date yyyymmdd (int32), D (int16), then per device in address order:
//                   address (int16), type code (2 bytes), C (int16), C x (label 15 bytes, unit 5 bytes)
//   data record     3.0, time (single), N (single), then N singles of device blocks
//                   scan:  address, then C values (LogErrorMarker for a status above 128)
//                   event: address, E (index of the last event), then E + 1 triples
#ifndef TELLARC_LOGGING_DAT_FORMAT_H
#define TELLARC_LOGGING_DAT_FORMAT_H

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records.h"

namespace dat {

inline constexpr float kTagComment = 1.0f;
inline constexpr float kTagDevices = 2.0f;
inline constexpr float kTagData = 3.0f;

inline constexpr std::size_t kLabelWidth = 15;
inline constexpr std::size_t kUnitWidth = 5;

// The single written in place of a reading whose status is above 128: bit pattern 0x8000000A.
inline constexpr uint32_t kLogErrorMarkerBits = 0x8000000Au;
inline float LogErrorMarker() { return std::bit_cast<float>(kLogErrorMarkerBits); }

// Little-endian packing onto the end of a byte string.
void PutInt16(std::string &out, int16_t v);
void PutInt32(std::string &out, int32_t v);
void PutSingle(std::string &out, float v);
// n singles, packed one after the other.
void PutSingles(std::string &out, const float *values, std::size_t n);

// A text field of exactly width bytes: the text cut at width, padded on the right with blanks.
std::string FixedField(std::string_view latin1, std::size_t width);

// Channel counts of a device in a recording's device record, by its two-character type code.
// Scans: 10 for K2, 32 for D2, 20 for any other code. Events: 20 for D1, 32 for any other code.
int16_t ScanChannelCount(std::string_view typeCode);
int16_t EventChannelCount(std::string_view typeCode);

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
