// exports.cpp - the 13 Qep_ functions of libcardlink_real.so, the card-level driver library.
#include "cardlink.h"

#include "card_backend.h"

namespace cb = cardlink_real;

extern "C" {

// C linkage leaves the argument types out of the symbol name, so a list that differs from the
// caller's still links and goes wrong only at run time.
QEP_API void Qep_Connect(int16_t *pCardAddress, int16_t *pCurHand) { cb::Connect(pCardAddress, pCurHand); }

// By the wait constants, polling all 50 devices holds the caller for 300 + 3000 + 3000 + 50 * 200
// = 16300 ms, handshake apart.
QEP_API void Qep_Init(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *pCurHand) {
    cb::Init(Poll_Tab, pInitStat, pCurHand);
}

QEP_API void Qep_Disconnect(int16_t *pCurHand) { cb::Disconnect(pCurHand); }

QEP_API void Qep_Tx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength,
                    int16_t *CardHandle) {
    cb::Tx(QepAddress, Command, ErrorFlag, StringLength, CardHandle);
}

QEP_API void Qep_Test(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *CardHandle) {
    cb::Test(QepAddress, QepStream, ErrorFlag, CardHandle);
}

// The count comes before the error flag here but after it in Qep_Tx; both are int16_t pointers, so
// a swap compiles silently.
QEP_API void Qep_String(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                        int16_t *CardHandle) {
    cb::String(QepAddress, QepStream, Buffer, NumChars, ErrorFlag, CardHandle);
}

QEP_API void Qep_Numeric(int16_t *QepAddress, int16_t *QepStream, int16_t *NumValuesToRead, int16_t *ErrorFlag,
                         float *Values, int16_t *Status, int16_t *CardHandle) {
    cb::Numeric(QepAddress, QepStream, NumValuesToRead, ErrorFlag, Values, Status, CardHandle);
}

// 1.0f is 0x3F800000, so Bytes gets 63, 128, 0, 0.
QEP_API void Qep_ValToByte(float *Value, int16_t *Bytes) { cb::ValToByte(Value, Bytes); }

QEP_API void Qep_DLLVersion(char *pszVersion) { cb::DLLVersion(pszVersion); }

// -1 counts as 65535, a sleep of almost 11 minutes.
QEP_API void Qep_DLLDelay(int16_t nDelay) { cb::DLLDelay(nDelay); }

QEP_API void Qep_PowerOff(int16_t *pCurHand) { cb::PowerOff(pCurHand); }

QEP_API int16_t Qep_CardInUse(void) { return cb::CardInUse(); }

// Device a has its data on page a + 1, so device 5 is page 6.
QEP_API void Qep_DumpPage(int16_t *pCurHand, int32_t Page) { cb::DumpPage(pCurHand, Page); }

}  // extern "C"
