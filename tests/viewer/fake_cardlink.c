/* A stand-in for libcardlink.so, for the viewer's binder tests: it attaches unless
 * FAKE_CARDLINK_REFUSE is set, answers the version text, counts attaches, connects C800 but never
 * initialises it, and lacks Qep_PowerOff. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static int attaches;

EXPORT int Cardlink_Attach(void) {
    ++attaches;
    const char *refuse = getenv("FAKE_CARDLINK_REFUSE");
    return refuse && *refuse ? 0 : 1;
}

EXPORT int FakeCardlink_Attaches(void) { return attaches; }

EXPORT void Qep_DLLVersion(char *pszVersion) {
    memset(pszVersion, 0, 34);
    strcpy(pszVersion, "QEP Driver DLL Vers: AD");
}

EXPORT void Qep_Connect(int16_t *pCardAddress, int16_t *pCurHand) {
    if (*pCardAddress == (int16_t)0xC800) *pCurHand = 0;
}

/* The interface at C800 never initialises, so start-up's search finds no interface. */
EXPORT void Qep_Init(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *pCurHand) {
    (void)Poll_Tab;
    (void)pCurHand;
    *pInitStat = -1;
}

EXPORT void Qep_Disconnect(int16_t *pCurHand) { (void)pCurHand; }

EXPORT void Qep_DLLDelay(int16_t nDelay) { (void)nDelay; }
