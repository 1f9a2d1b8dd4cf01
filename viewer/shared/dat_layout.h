// The layout of the binary log file (.DAT) of the scan log and the event log, which the logger writes
// and the converter reads.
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
#ifndef TELLARC_SHARED_DAT_LAYOUT_H
#define TELLARC_SHARED_DAT_LAYOUT_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dat {

// Record tags.
inline constexpr float kTagComment = 1.0f;
inline constexpr float kTagDevices = 2.0f;
inline constexpr float kTagData = 3.0f;

// Text widths of a device record: the type code, and a channel's label and unit.
inline constexpr std::size_t kTypeCodeWidth = 2;
inline constexpr std::size_t kLabelWidth = 15;
inline constexpr std::size_t kUnitWidth = 5;

// Addresses of a device record run from 1 to kMaxLogDevices; a device has at most kMaxLogChannels.
inline constexpr int kMaxLogDevices = 50;
inline constexpr int kMaxLogChannels = 32;

// The single written in place of a reading whose status is above 128: bit pattern 0x8000000A (the
// negative subnormal -1.401298E-44). A reader tells it by that pattern, so a true 0.0 stays a reading.
inline constexpr uint32_t kLogErrorMarkerBits = 0x8000000Au;
inline float LogErrorMarker() { return std::bit_cast<float>(kLogErrorMarkerBits); }

// Channel count C of a device in a recording's device record, by its two-character type code.
// Scans: the device's NumChannels, 10 for K2, 32 for D2, 20 for any other code. Events: 20 for D1, 32
// for any other code.
int16_t ScanChannelCount(std::string_view typeCode);
int16_t EventChannelCount(std::string_view typeCode);

}  // namespace dat

#endif
