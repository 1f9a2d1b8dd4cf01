// serial_backend_stub.cpp - a stand-in for the serial back-end of libcardlink.so (serial_backend.h).
//
// It keeps the port table's names, so that serial slots connect and disconnect as they will with the
// real back-end, but it opens no port: every port stays closed, so Qep_Init answers -1 and every transfer
// answers as on a port that is not open. Replaced by serial_backend.cpp (one line in CMakeLists.txt).
#include "serial_backend.h"

#include <cstddef>

#include "qep_common.h"

namespace cardlink {

namespace {

// ---- The port table: connect by name. Self-contained, to move into the real back-end as it is. ----

constexpr int kPortEntries = 10;
constexpr std::size_t kPortNameBytes = 24;

struct PortEntry {
    char name[kPortNameBytes] = {}; // empty = the entry is free
    bool open = false;
};

PortEntry g_ports[kPortEntries];

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
        if (*a == '\0')
            return true;
    }
}

// The entry that a back-end handle names, when it lies in 0 to 9 and the entry is in use.
PortEntry *EntryInUse(const int16_t *handle)
{
    if (*handle < 0 || *handle >= kPortEntries || g_ports[*handle].name[0] == '\0')
        return nullptr;
    return &g_ports[*handle];
}

} // namespace

void SerialConnect(const char *portName, int16_t *handle)
{
    // An empty name cannot be stored (an empty name marks a free entry), nor can a name that does not
    // fit the entry; neither names a port.
    std::size_t length = 0;
    while (length < kPortNameBytes && portName[length] != '\0')
        ++length;
    if (length == 0 || length == kPortNameBytes) {
        *handle = -1;
        return;
    }
    for (int i = 0; i < kPortEntries; ++i) {
        if (g_ports[i].name[0] != '\0' && SameName(g_ports[i].name, portName)) {
            *handle = static_cast<int16_t>(i);
            return;
        }
    }
    for (int i = 0; i < kPortEntries; ++i) {
        if (g_ports[i].name[0] == '\0') {
            for (std::size_t k = 0; k <= length; ++k)
                g_ports[i].name[k] = portName[k];
            g_ports[i].open = false;
            *handle = static_cast<int16_t>(i);
            return;
        }
    }
    *handle = -1;
}

void SerialDisconnect(int16_t *handle)
{
    if (PortEntry *e = EntryInUse(handle))
        *e = PortEntry{};
}

// ---- Transfers: no port is ever open here. ----

void SerialInit(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *handle) { *pInitStat = -1; }

void SerialTx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength, int16_t *handle)
{
    *ErrorFlag = 1;
}

void SerialTest(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *handle) { *ErrorFlag = 1; }

void SerialString(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                  int16_t *handle)
{
    *ErrorFlag = 1;
}

void SerialNumeric(int16_t *QepAddress, int16_t *QepStream, int16_t *NumValuesToRead, int16_t *ErrorFlag,
                   float *Values, int16_t *Status, int16_t *handle)
{
    *ErrorFlag = 1;
}

void SerialPowerOff(int16_t *handle) {}

// ---- Answers that need no port. ----

void SerialValToByte(float *Value, int16_t *Bytes) { ValueToBytes(Value, Bytes); }

// The serial back-end has no version text: the caller's buffer stays as it was.
void SerialDLLVersion(char *pszVersion) {}

void SerialDelay(int16_t nDelay) { Delay(nDelay); }

int16_t SerialCardInUse() { return 0; }

} // namespace cardlink
