/* A stand-in for libcardlink.so for the command transmission's tests. It records every Qep_Tx unit
 * (address, bytes, time) and every Qep_String call, fails Qep_Tx for the addresses a test names, and
 * gives the bytes of a single as the real library does. The test reaches the recorder by opening the
 * same file and looking up the FakeTx_ functions. */
#include <stdint.h>
#include <string.h>
#include <time.h>

#define EXPORT __attribute__((visibility("default")))

enum { kMaxUnits = 4096, kMaxUnitBytes = 256, kMaxStringCalls = 1024 };

struct Unit {
    int16_t address;
    int16_t length;
    unsigned char bytes[kMaxUnitBytes];
    int16_t handle;
    double ms;
};

static struct Unit units[kMaxUnits];
static int unitCount;
static int failing[51];
static int16_t stringCalls[kMaxStringCalls][3]; /* address, stream, NumChars */
static int stringCount;

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

EXPORT int Cardlink_Attach(void) { return 1; }

EXPORT void Qep_DLLVersion(char *pszVersion) {
    memset(pszVersion, 0, 34);
    strcpy(pszVersion, "QEP Driver DLL Vers: TX");
}

EXPORT void Qep_Tx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength,
                   int16_t *CardHandle) {
    if (unitCount < kMaxUnits) {
        struct Unit *u = &units[unitCount++];
        u->address = *QepAddress;
        u->length = *StringLength;
        int n = *StringLength < kMaxUnitBytes ? *StringLength : kMaxUnitBytes;
        memcpy(u->bytes, Command, n > 0 ? (size_t)n : 0);
        u->handle = *CardHandle;
        u->ms = nowMs();
    }
    *ErrorFlag = (*QepAddress >= 1 && *QepAddress <= 50 && failing[*QepAddress]) ? 1 : 0;
}

EXPORT void Qep_ValToByte(float *Value, int16_t *Bytes) {
    uint32_t bits;
    memcpy(&bits, Value, 4);
    for (int k = 0; k < 4; ++k) Bytes[k] = (int16_t)((bits >> (24 - 8 * k)) & 0xFF);
}

EXPORT void Qep_String(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                       int16_t *CardHandle) {
    (void)CardHandle;
    if (stringCount < kMaxStringCalls) {
        stringCalls[stringCount][0] = *QepAddress;
        stringCalls[stringCount][1] = *QepStream;
        stringCalls[stringCount][2] = *NumChars;
        ++stringCount;
    }
    if (*NumChars > 0) Buffer[0] = 'x';
    *ErrorFlag = 0;
}

EXPORT void Qep_Test(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *CardHandle) {
    (void)QepAddress, (void)QepStream, (void)CardHandle;
    *ErrorFlag = 0;
}

EXPORT void Qep_DLLDelay(int16_t nDelay) { (void)nDelay; }

/* --- The recorder --- */
EXPORT void FakeTx_Reset(void) {
    unitCount = 0;
    stringCount = 0;
    memset(failing, 0, sizeof failing);
}
EXPORT void FakeTx_ClearRecords(void) {
    unitCount = 0;
    stringCount = 0;
}
EXPORT void FakeTx_SetFailing(int address, int fail) {
    if (address >= 1 && address <= 50) failing[address] = fail;
}
EXPORT int FakeTx_UnitCount(void) { return unitCount; }
/* Copies unit i's bytes into out (at least 256 bytes); answers its length. */
EXPORT int FakeTx_Unit(int i, int16_t *address, unsigned char *out, int16_t *handle, double *ms) {
    *address = units[i].address;
    *handle = units[i].handle;
    *ms = units[i].ms;
    int n = units[i].length < kMaxUnitBytes ? units[i].length : kMaxUnitBytes;
    memcpy(out, units[i].bytes, n > 0 ? (size_t)n : 0);
    return units[i].length;
}
EXPORT int FakeTx_StringCallCount(void) { return stringCount; }
EXPORT void FakeTx_StringCall(int i, int16_t *address, int16_t *stream, int16_t *numChars) {
    *address = stringCalls[i][0];
    *stream = stringCalls[i][1];
    *numChars = stringCalls[i][2];
}
