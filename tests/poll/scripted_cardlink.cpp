// A stand-in for libcardlink.so whose stream data a test scripts, for the poll tick's unit tests.
//
// Each (address, stream) has a queue of items; Qep_Test answers 1 while an item waits and 0 otherwise,
// unless the test has forced its answer. Qep_Numeric and Qep_String take the front item: its ErrorFlag,
// and (for flag 0) its values and status words or its bytes (no more than the item holds). With nothing queued a read answers 2.
// Every data call is recorded as a line ("T 3 0", "N 3 0 20", "S 3 3 12") that the test reads back.
//
// The test reaches the script through the extern "C" Script_ functions, found with dlsym in the same
// loaded library that the viewer's binder uses.
#include <algorithm>
#include <cstdint>
#include <cstring>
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
std::map<std::pair<int, int>, std::deque<Item>> g_queues;
std::map<std::pair<int, int>, int16_t> g_forced;
std::vector<std::string> g_calls;
std::string g_lastCall;

std::deque<Item> &queue(int address, int stream) { return g_queues[{address, stream}]; }

// Takes the next item queued for a read: its flag goes to *flag (2 when nothing is queued); answers
// true when the item carries data.
bool takeItem(int address, int stream, int16_t *flag, Item &it) {
    auto &q = queue(address, stream);
    if (q.empty()) {
        *flag = 2;
        return false;
    }
    it = q.front();
    q.pop_front();
    *flag = it.flag;
    return it.flag == 0;
}
}  // namespace

EXPORT int Cardlink_Attach(void) { return 1; }

EXPORT void Qep_DLLVersion(char *v) {
    std::memset(v, 0, 34);
    std::strcpy(v, "QEP Driver DLL Vers: AD");
}

EXPORT void Qep_Test(int16_t *a, int16_t *s, int16_t *flag, int16_t *) {
    g_calls.push_back("T " + std::to_string(*a) + " " + std::to_string(*s));
    auto f = g_forced.find({*a, *s});
    if (f != g_forced.end())
        *flag = f->second;
    else
        *flag = queue(*a, *s).empty() ? 0 : 1;
}

EXPORT void Qep_Numeric(int16_t *a, int16_t *s, int16_t *n, int16_t *flag, float *values, int16_t *status,
                        int16_t *) {
    g_calls.push_back("N " + std::to_string(*a) + " " + std::to_string(*s) + " " + std::to_string(*n));
    Item it;
    if (!takeItem(*a, *s, flag, it)) return;
    for (int k = 0; k < *n && k < static_cast<int>(it.values.size()); ++k) {
        values[k] = it.values[static_cast<std::size_t>(k)];
        status[k] = it.status[static_cast<std::size_t>(k)];
    }
}

EXPORT void Qep_String(int16_t *a, int16_t *s, char *buffer, int16_t *n, int16_t *flag, int16_t *) {
    g_calls.push_back("S " + std::to_string(*a) + " " + std::to_string(*s) + " " + std::to_string(*n));
    Item it;
    if (!takeItem(*a, *s, flag, it)) return;
    // Only the bytes the item holds reach the buffer, as a short frame delivers them.
    std::memcpy(buffer, it.bytes.data(), std::min(it.bytes.size(), static_cast<std::size_t>(*n)));
}

// --- The script ---

EXPORT void Script_Reset(void) {
    g_queues.clear();
    g_forced.clear();
    g_calls.clear();
}

// Queues a numeric item of n values (flag 0) or a failed read (flag other than 0, n ignored).
EXPORT void Script_QueueNumeric(int address, int stream, int flag, int n, const float *values, const int16_t *status) {
    Item it;
    it.flag = static_cast<int16_t>(flag);
    if (flag == 0) {
        it.values.assign(values, values + n);
        it.status.assign(status, status + n);
    }
    queue(address, stream).push_back(std::move(it));
}

EXPORT void Script_QueueString(int address, int stream, int flag, const char *bytes, int n) {
    Item it;
    it.flag = static_cast<int16_t>(flag);
    it.bytes.assign(bytes, static_cast<std::size_t>(n));
    queue(address, stream).push_back(std::move(it));
}

// Forces Qep_Test's answer for (address, stream); force 99 returns to the queue's answer.
EXPORT void Script_ForceTest(int address, int stream, int flag) {
    if (flag == 99)
        g_forced.erase({address, stream});
    else
        g_forced[{address, stream}] = static_cast<int16_t>(flag);
}

// The calls recorded since the last Script_TakeCalls, one a line.
EXPORT const char *Script_TakeCalls(void) {
    g_lastCall.clear();
    for (const auto &c : g_calls) g_lastCall += c + "\n";
    g_calls.clear();
    return g_lastCall.c_str();
}
