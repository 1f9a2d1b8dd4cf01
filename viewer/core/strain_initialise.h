// The strain-gauge initialise exchange with one channel of a K2 device, the acquisition core's third
// sender beside the command transmission (TX.h) and the status query (startup.h): the "IN" request
// handed straight to the driver as one unit of four bytes, and the answer, the channel's offset and
// initial voltage, collected from stream 1 with blocking waits during which no window message and no
// poll tick runs. The request is not one of the poll tick's pending stream-1 requests and starts no
// polling. The device dialog asks for the channel it edits and keeps the answer in its working copy.
#ifndef TELLARC_CORE_STRAIN_INITIALISE_H
#define TELLARC_CORE_STRAIN_INITIALISE_H

#include <cstdint>

enum class StrainInitResult { Answered, NotK2, ReceiveError, TransmitError, NotResponding };

struct StrainInitAnswer {
    StrainInitResult result = StrainInitResult::Answered;
    float Offset = 0.0f;       // with Answered: the first value read
    float InitialVolt = 0.0f;  // with Answered: the second value read
};

// Asks device index Qep (address Qep + 1) for the strain values of channel index Chan, when the device
// connected there is of a strain type. Old stream-1 data is drained first, StaleCount values a read
// (held to 1 to 32; at most kStrainDrainReads reads); every read, the answer's included, lands in the
// device's stream-1 arrays of g_QepTable. Driver failures to bind are run-time errors left to the
// caller's trap.
StrainInitAnswer RequestStrainInitialise(int16_t Qep, int16_t Chan, int16_t StaleCount);

inline constexpr int kStrainDrainReads = 10;
inline constexpr int kStrainAnswerTries = 5;
inline constexpr int16_t kStrainTryDelay = 100;  // in 10 ms units: one second

#endif
