// fake_cardlink_real.cpp - a scripted stand-in for libcardlink_real.so, for the tests of libcardlink.so.
//
// Script (environment, read at the first call):
//   FAKE_REAL_CARDS  card addresses where a card answers, lowercase hex, comma-separated ("c800,ca00").
// Built in variants that leave out one export (FAKE_REAL_OMIT_POWEROFF, FAKE_REAL_OMIT_CONNECT), to
// test a card library that lacks an entry point.
//
// Every Qep_ call is recorded as one line of a log that the test reads through FakeReal_Log(). The
// answers differ from the real card library's where that helps to tell who answered: ValToByte gives
// 1, 2, 3, 4; String fills 'a', 'b', ...; Numeric gives i + 0.5 with status 2.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kEntries = 8;
uint16_t g_keys[kEntries];  // 0 = free
std::string g_log;

__attribute__((format(printf, 1, 2))) void Log(const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_log += line;
    g_log += '\n';
}

[[maybe_unused]] bool CardAnswersAt(uint16_t address) {
    const char *cards = std::getenv("FAKE_REAL_CARDS");
    if (!cards) return false;
    char want[8];
    std::snprintf(want, sizeof want, "%04x", address);
    std::string list = std::string(",") + cards + ",";
    return list.find(std::string(",") + want + ",") != std::string::npos;
}

bool Connected(const int16_t *h) { return *h >= 0 && *h < kEntries && g_keys[*h] != 0; }

}  // namespace

FAKE_API const char *FakeReal_Log() { return g_log.c_str(); }

#ifndef FAKE_REAL_OMIT_CONNECT
FAKE_API void Qep_Connect(int16_t *pCardAddress, int16_t *pCurHand) {
    uint16_t address = static_cast<uint16_t>(*pCardAddress);
    int16_t before = *pCurHand;
    if (CardAnswersAt(address)) {
        int found = -1;
        for (int i = 0; i < kEntries && found < 0; ++i)
            if (g_keys[i] == address) found = i;
        for (int i = 0; i < kEntries && found < 0; ++i)
            if (g_keys[i] == 0) {
                g_keys[i] = address;
                found = i;
            }
        *pCurHand = static_cast<int16_t>(found < 0 ? -2 : found);
    } else {
        *pCurHand = -2;
    }
    Log("Connect %04x %d -> %d", address, before, *pCurHand);
}
#endif

FAKE_API void Qep_Disconnect(int16_t *pCurHand) {
    Log("Disconnect %d", *pCurHand);
    if (Connected(pCurHand)) g_keys[*pCurHand] = 0;
}

FAKE_API void Qep_Init(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *pCurHand) {
    Log("Init %d", *pCurHand);
    if (!Connected(pCurHand)) {
        *pInitStat = -2;
        return;
    }
    Poll_Tab[49] = 0;  // device 50 never answers
    *pInitStat = 0;
}

FAKE_API void Qep_Tx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength,
                     int16_t *CardHandle) {
    Log("Tx %d %.*s %d %d", *QepAddress, *StringLength > 0 ? static_cast<int>(*StringLength) : 0, Command,
        *StringLength, *CardHandle);
    *ErrorFlag = Connected(CardHandle) ? 0 : -1;
}

FAKE_API void Qep_Test(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *CardHandle) {
    Log("Test %d %d %d", *QepAddress, *QepStream, *CardHandle);
    *ErrorFlag = Connected(CardHandle) ? 1 : -2;
}

FAKE_API void Qep_String(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                         int16_t *CardHandle) {
    Log("String %d %d %d %d", *QepAddress, *QepStream, *NumChars, *CardHandle);
    if (!Connected(CardHandle)) {
        *ErrorFlag = -1;
        return;
    }
    for (int i = 0; i < *NumChars; ++i) Buffer[i] = static_cast<char>('a' + i % 26);
    *ErrorFlag = 0;
}

FAKE_API void Qep_Numeric(int16_t *QepAddress, int16_t *QepStream, int16_t *NumValuesToRead, int16_t *ErrorFlag,
                          float *Values, int16_t *Status, int16_t *CardHandle) {
    Log("Numeric %d %d %d %d", *QepAddress, *QepStream, *NumValuesToRead, *CardHandle);
    if (!Connected(CardHandle)) {
        *ErrorFlag = -1;
        return;
    }
    for (int i = 0; i < *NumValuesToRead; ++i) {
        Values[i] = static_cast<float>(i) + 0.5f;
        Status[i] = 2;
    }
    *ErrorFlag = 0;
}

FAKE_API void Qep_ValToByte(float *Value, int16_t *Bytes) {
    Log("ValToByte");
    for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<int16_t>(i + 1);
}

FAKE_API void Qep_DLLVersion(char *pszVersion) {
    Log("DLLVersion");
    std::memset(pszVersion, 0, 34);
    std::snprintf(pszVersion, 34, "QEP Driver DLL Vers: %s", "AD");
}

FAKE_API void Qep_DLLDelay(int16_t nDelay) { Log("DLLDelay %d", nDelay); }

#ifndef FAKE_REAL_OMIT_POWEROFF
FAKE_API void Qep_PowerOff(int16_t *pCurHand) { Log("PowerOff %d", *pCurHand); }
#endif

FAKE_API int16_t Qep_CardInUse(void) {
    Log("CardInUse");
    for (uint16_t k : g_keys)
        if (k != 0) return 1;
    return 0;
}

FAKE_API void Qep_DumpPage(int16_t *pCurHand, int32_t Page) { Log("DumpPage %d %d", *pCurHand, Page); }
