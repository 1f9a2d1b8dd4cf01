// The strain-gauge initialisation of one channel of a K2 device: the "IN" request sent straight to the
// driver, the answer (offset and initial voltage) collected from stream 1 with blocking waits, during
// which no window message and no poll tick runs.
#ifndef TELLARC_CONFIG_DIALOGS_STRAIN_INITIALISE_H
#define TELLARC_CONFIG_DIALOGS_STRAIN_INITIALISE_H

#include <cstdint>

enum class StrainInitResult { Stored, NotK2, ReceiveError, TransmitError, NotResponding };

// Asks device index Qep for the strain values of channel index Chan and, on a good answer, stores them
// in g_QepConfigEdit[Qep].Strain[Chan] (Offset, InitialVolt). Old stream-1 data is drained first (at
// most kStrainDrainReads reads); every read lands in the device's stream-1 arrays of g_QepTable.
StrainInitResult RequestStrainInitialise(int16_t Qep, int16_t Chan);

// The message shown for a result other than Stored.
const char *StrainInitMessage(StrainInitResult Result);

inline constexpr int kStrainDrainReads = 10;
inline constexpr int kStrainAnswerTries = 5;
inline constexpr int16_t kStrainTryDelay = 100;  // in 10 ms units: one second

#endif
