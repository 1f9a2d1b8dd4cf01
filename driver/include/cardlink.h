/*
 * cardlink.h - the driver interface of the instrument network.
 *
 * Both driver libraries (libcardlink.so, which clients load, and libcardlink_real.so, the card-level
 * library that libcardlink.so loads) export these 13 Qep_ functions with the same argument lists.
 * Every 16-bit integer is passed by reference, except nDelay (by value, read as unsigned) and the
 * page of Qep_DumpPage (32-bit, by value). Results travel in out-parameters; only Qep_CardInUse
 * returns a value. Memory always belongs to the caller.
 *
 * A client loads libcardlink.so with dlopen(RTLD_NOW | RTLD_LOCAL) and then calls Cardlink_Attach()
 * once; when it answers 0 the library refused to attach and the client must dlclose it and treat it
 * as a library that could not be loaded.
 */
#ifndef CARDLINK_H
#define CARDLINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(CARDLINK_BUILDING_LIBRARY)
#define QEP_API __attribute__((visibility("default")))
#else
#define QEP_API
#endif

/* Number of devices on one instrument network and entries of a poll table. */
#define QEP_MAX_DEVICES 50

/* Connects the interface at *pCardAddress; the handle (0-8) comes back in *pCurHand, which the
 * caller sets to -1 beforehand and which stays unchanged when nothing connects. */
QEP_API void Qep_Connect(int16_t *pCardAddress, int16_t *pCurHand);

/* Initialises the interface; Poll_Tab has QEP_MAX_DEVICES entries (in: nonzero = poll the device,
 * out: 0 = the device failed). *pInitStat is 0 on success, negative on failure. */
QEP_API void Qep_Init(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *pCurHand);

QEP_API void Qep_Disconnect(int16_t *pCurHand);

/* Sends *StringLength bytes of Command (any byte values) to device *QepAddress. */
QEP_API void Qep_Tx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength,
                    int16_t *CardHandle);

/* *ErrorFlag 1 when data waits in the stream, 0 when nothing waits, -1 when the device failed. */
QEP_API void Qep_Test(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *CardHandle);

/* Reads *NumChars bytes of a stream into Buffer. */
QEP_API void Qep_String(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                        int16_t *CardHandle);

/* Reads *NumValuesToRead reading values and their status words. */
QEP_API void Qep_Numeric(int16_t *QepAddress, int16_t *QepStream, int16_t *NumValuesToRead, int16_t *ErrorFlag,
                         float *Values, int16_t *Status, int16_t *CardHandle);

/* Splits a single-precision value into its four bytes, most significant first, one per element. */
QEP_API void Qep_ValToByte(float *Value, int16_t *Bytes);

/* Writes the version text into a caller's buffer of at least 34 bytes. */
QEP_API void Qep_DLLVersion(char *pszVersion);

/* Sleeps nDelay x 10 ms; nDelay is read as an unsigned 16-bit number. */
QEP_API void Qep_DLLDelay(int16_t nDelay);

QEP_API void Qep_PowerOff(int16_t *pCurHand);

/* 1 when the card-level library has a card connected, else 0. */
QEP_API int16_t Qep_CardInUse(void);

/* Diagnostic: prints one page of the card's shared memory to standard output. */
QEP_API void Qep_DumpPage(int16_t *pCurHand, int32_t Page);

/* libcardlink.so only: does the work of attaching the library to the process (loads
 * libcardlink_real.so from the library's own folder, reads the registry configuration, binds the
 * interface slots). Runs once per process; later calls answer the first call's result.
 * Returns 1 when the library is usable, 0 when it refuses to attach. */
QEP_API int Cardlink_Attach(void);

#ifdef __cplusplus
}
#endif

#endif /* CARDLINK_H */
