// stand_in_cardlink.cpp - a stand-in for libcardlink.so that the viewer's tests script and read back.
//
// What it answers:
//   - Cardlink_Attach attaches (and counts attaches) unless STAND_IN_REFUSE_ATTACH is set and not empty.
//   - Qep_DLLVersion gives "QEP Driver DLL Vers: AD"; Qep_Connect gives handle 0 for C800 and leaves
//     the handle alone for any other address; Qep_Init never initialises (InitStat -1), so start-up's
//     search finds no interface; Qep_Disconnect and Qep_DLLDelay do nothing.
//   - Qep_Tx records every unit (address, bytes, handle, monotonic time) and gives ErrorFlag 1 for the
//     addresses a test marks as failing; Qep_ValToByte gives the bytes of a single as the real library.
//   - Stream data: each (address, stream) has a queue of items. Qep_Test answers 1 while an item waits
//     and 0 otherwise, unless the test forced its answer. Qep_Numeric and Qep_String take the front
//     item: its ErrorFlag, and for flag 0 its values and status words or its bytes (no more than the
//     item holds); with nothing queued a read gives ErrorFlag 2.
//   - Every data call is recorded as a line ("T 3 0", "N 3 0 20", "S 3 3 12").
//   - A test's hook, when set, hears every Qep_Connect ("C 51200", the address as unsigned) and every
//     data call (its line) as it is made, so it can look at the viewer while the driver holds it.
// Built once complete and once without Qep_PowerOff (STAND_IN_OMIT_POWEROFF), for the binder's test of
// an entry point the library lacks.
//
// The test reaches the script through the StandIn_ functions, found with dlsym in the same loaded
// library that the viewer's binder uses (tests/support/stand_in_driver.h wraps them).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Item {
    int16_t flag = 0;
    std::vector<float> values;
    std::vector<int16_t> status;
    std::string bytes;
};

struct Unit {
    int16_t address;
    std::string bytes;
    int16_t handle;
    double ms;
};

int g_attaches = 0;
bool g_failing[51] = {};
std::vector<Unit> g_units;
std::map<std::pair<int, int>, std::deque<Item>> g_queues;
std::map<std::pair<int, int>, int16_t> g_forced;
std::string g_calls;  // one call a line
std::string g_taken;  // the calls StandIn_TakeCalls handed out last
void (*g_hook)(const char *call) = nullptr;

void Hear(const std::string &call) {
    if (g_hook) g_hook(call.c_str());
}

std::deque<Item> &Queue(int address, int stream) { return g_queues[{address, stream}]; }

void Record(char what, int address, int stream, int count = -1) {
    std::string line = std::string(1, what) + " " + std::to_string(address) + " " + std::to_string(stream);
    if (count >= 0) line += " " + std::to_string(count);
    g_calls += line + '\n';
    Hear(line);
}

// Takes the next item queued for a read: its flag goes to *flag (2 when nothing is queued); answers
// true when the item carries data.
bool TakeItem(int address, int stream, int16_t *flag, Item &it) {
    auto &q = Queue(address, stream);
    if (q.empty()) {
        *flag = 2;
        return false;
    }
    it = std::move(q.front());
    q.pop_front();
    *flag = it.flag;
    return it.flag == 0;
}

double NowMs() {
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

}  // namespace

// --- The driver's exports ---

EXPORT int Cardlink_Attach(void) {
    ++g_attaches;
    const char *refuse = std::getenv("STAND_IN_REFUSE_ATTACH");
    return refuse && *refuse ? 0 : 1;
}

EXPORT void Qep_DLLVersion(char *pszVersion) {
    std::memset(pszVersion, 0, 34);
    std::strcpy(pszVersion, "QEP Driver DLL Vers: AD");
}

EXPORT void Qep_Connect(int16_t *pCardAddress, int16_t *pCurHand) {
    Hear("C " + std::to_string(static_cast<uint16_t>(*pCardAddress)));
    if (*pCardAddress == static_cast<int16_t>(0xC800)) *pCurHand = 0;
}

EXPORT void Qep_Init(int16_t *, int16_t *pInitStat, int16_t *) { *pInitStat = -1; }

EXPORT void Qep_Disconnect(int16_t *) {}

EXPORT void Qep_DLLDelay(int16_t) {}

#ifndef STAND_IN_OMIT_POWEROFF
EXPORT void Qep_PowerOff(int16_t *) {}
#endif

EXPORT void Qep_Tx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength,
                   int16_t *CardHandle) {
    const std::size_t n = *StringLength > 0 ? static_cast<std::size_t>(*StringLength) : 0;
    g_units.push_back({*QepAddress, std::string(Command, n), *CardHandle, NowMs()});
    *ErrorFlag = *QepAddress >= 1 && *QepAddress <= 50 && g_failing[*QepAddress] ? 1 : 0;
}

EXPORT void Qep_ValToByte(float *Value, int16_t *Bytes) {
    uint32_t bits;
    std::memcpy(&bits, Value, 4);
    for (int k = 0; k < 4; ++k) Bytes[k] = static_cast<int16_t>((bits >> (24 - 8 * k)) & 0xFF);
}

EXPORT void Qep_Test(int16_t *a, int16_t *s, int16_t *flag, int16_t *) {
    Record('T', *a, *s);
    auto f = g_forced.find({*a, *s});
    *flag = f != g_forced.end() ? f->second : Queue(*a, *s).empty() ? 0 : 1;
}

EXPORT void Qep_Numeric(int16_t *a, int16_t *s, int16_t *n, int16_t *flag, float *values, int16_t *status, int16_t *) {
    Record('N', *a, *s, *n);
    Item it;
    if (!TakeItem(*a, *s, flag, it)) return;
    for (int k = 0; k < *n && k < static_cast<int>(it.values.size()); ++k) {
        values[k] = it.values[static_cast<std::size_t>(k)];
        status[k] = it.status[static_cast<std::size_t>(k)];
    }
}

EXPORT void Qep_String(int16_t *a, int16_t *s, char *buffer, int16_t *n, int16_t *flag, int16_t *) {
    Record('S', *a, *s, *n);
    Item it;
    if (!TakeItem(*a, *s, flag, it)) return;
    // Only the bytes the item holds reach the buffer, as a short frame delivers them.
    std::memcpy(buffer, it.bytes.data(), std::min(it.bytes.size(), static_cast<std::size_t>(std::max<int16_t>(*n, 0))));
}

// --- The script ---

EXPORT void StandIn_Reset(void) {
    g_hook = nullptr;
    std::fill(std::begin(g_failing), std::end(g_failing), false);
    g_units.clear();
    g_queues.clear();
    g_forced.clear();
    g_calls.clear();
}

EXPORT int StandIn_Attaches(void) { return g_attaches; }

// Qep_Tx gives ErrorFlag 1 for `address` while `fail` is set.
EXPORT void StandIn_SetFailing(int address, int fail) {
    if (address >= 1 && address <= 50) g_failing[address] = fail != 0;
}

// Forgets the units and the calls recorded so far.
EXPORT void StandIn_ClearRecords(void) {
    g_units.clear();
    g_calls.clear();
}


EXPORT int StandIn_UnitCount(void) { return static_cast<int>(g_units.size()); }

// Unit i: its address, handle and time, and its bytes copied into out (no more than `room`; out may be
// nullptr); answers its length.
EXPORT int StandIn_Unit(int i, int16_t *address, int16_t *handle, double *ms, char *out, int room) {
    const Unit &u = g_units.at(static_cast<std::size_t>(i));
    *address = u.address;
    *handle = u.handle;
    *ms = u.ms;
    if (out) std::memcpy(out, u.bytes.data(), std::min(u.bytes.size(), static_cast<std::size_t>(std::max(room, 0))));
    return static_cast<int>(u.bytes.size());
}

// Queues a numeric item of n values (flag 0) or a failed read (flag other than 0, n ignored).
EXPORT void StandIn_QueueNumeric(int address, int stream, int flag, int n, const float *values, const int16_t *status) {
    Item it;
    it.flag = static_cast<int16_t>(flag);
    if (flag == 0) {
        it.values.assign(values, values + n);
        it.status.assign(status, status + n);
    }
    Queue(address, stream).push_back(std::move(it));
}

EXPORT void StandIn_QueueString(int address, int stream, int flag, const char *bytes, int n) {
    Item it;
    it.flag = static_cast<int16_t>(flag);
    it.bytes.assign(bytes, static_cast<std::size_t>(n));
    Queue(address, stream).push_back(std::move(it));
}

// Forces Qep_Test's answer for (address, stream); force 99 returns to the queue's answer.
EXPORT void StandIn_ForceTest(int address, int stream, int flag) {
    if (flag == 99)
        g_forced.erase({address, stream});
    else
        g_forced[{address, stream}] = static_cast<int16_t>(flag);
}

// The data calls recorded since they were last cleared or taken, one a line (valid until the next call).
EXPORT const char *StandIn_Calls(void) { return g_calls.c_str(); }

// The same, and then forgotten (valid until the next StandIn_TakeCalls).
EXPORT const char *StandIn_TakeCalls(void) {
    g_taken.swap(g_calls);
    g_calls.clear();
    return g_taken.c_str();
}

// Sets the hook that hears the calls (nullptr: none).
EXPORT void StandIn_SetCallHook(void (*hook)(const char *call)) { g_hook = hook; }
