// The stream readers of the poll tick: what the tick does with a device's stream once Qep_Test has
// reported that data waits there.
//
//   stream 0  the scan values of every channel: near-zero cut-off, M x + C of the channel, peaks, the
//             graph's peak hold; a device error code in a value's status goes to the error log
//   stream 1  answers to the measure and initialise requests, matched in order to the device's pending
//             requests (g_Stream1Requests); the results wait in the device record for the stream-1 view
//   stream 2  the event text, parsed into the device's entry of g_EventTable
//   stream 3  the 12-character status text, reformatted for display unless g_Strm3AutoClear is 1
//
// A receive error (a read's ErrorFlag 1, or a stream-1 re-test of -1) goes to RxTxErr, which takes the
// device out of polling. A read that gives any other ErrorFlag than 0 delivered nothing: the reader
// then uses nothing and leaves the device's data as it was.
//
// Nothing a device sends ends the program: a value that is not a finite number, or whose scaling
// overflows the single-precision range, is kept as a bad reading with device error code 1 (overload),
// logged and shown as such, exactly like a reading that the device itself marked overloaded.
#ifndef TELLARC_CORE_STREAMS_H
#define TELLARC_CORE_STREAMS_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

// The near-zero cut-off: the single nearest to 2.7E-19 (bit pattern 209F613F). A reading whose
// magnitude is below it counts as 0.
constexpr float NearZeroCutoff() { return std::bit_cast<float>(uint32_t {0x209F613Fu}); }

// The device error code given to a reading that is not a finite number or overflows its scaling.
inline constexpr int16_t kOverloadCode = 1;

// Reads stream 0 of device index i (only called for triggered devices): the device's NumChannels
// values straight into its Value and ValueStatus, then scales them and keeps the peaks. Answers true
// when a scan was read (the tick then marks it for the scan log).
bool ReadStream0(int16_t i);
// Reads every stream-1 answer that waits for device index i (at most kMaxStream1AnswersPerTick in one
// tick; the rest waits for the next tick).
void ReadStream1(int16_t i);
// Reads the event text of device index i and parses it; answers true when a text was read (the tick
// then hands the events on to the event view and the event log).
bool ReadStream2(int16_t i);
// Reads the status text of device index i.
void ReadStream3(int16_t i);

inline constexpr int kMaxStream1AnswersPerTick = 64;

// Scales one good reading: the near-zero cut-off, then M x + C in single precision. Answers false (and
// leaves v alone) when the raw value or the result is not a finite number.
bool ScaleReading(float &v, float M, float C);

// The display form of a 12-character status text t: "C..." keeps its first 3 characters, "H..." its
// first; a status reply (type code, connector, "A", -, retry count as a byte, "F", -, version) becomes
// characters 1 to 4, " ", the retry count in decimal, character 7 (" " when it is a zero byte), " " and
// characters 9 to 12.
std::string ReformatStream3Text(const char *t);

// Parses an event text of n bytes (at most the first 112 are used) into the entry of device index i in
// g_EventTable, g_EventCount and g_EventDateTime. channelsFromZero: the device's type numbers the
// channels of its event records from 0 (the type table's eventChannelsFromZero), so 1 is added.
void ParseEventText(int16_t i, const unsigned char *text, std::size_t n, bool channelsFromZero);

#endif
