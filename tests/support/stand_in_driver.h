// stand_in_driver.h - the viewer's tests' handle on the stand-in driver library
// (stand_in_cardlink.cpp): loads it where the viewer's binder will find it and wraps its script.
#ifndef TELLARC_TESTS_SUPPORT_STAND_IN_DRIVER_H
#define TELLARC_TESTS_SUPPORT_STAND_IN_DRIVER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The complete stand-in, and the one that lacks Qep_PowerOff.
inline constexpr const char *kStandInCardlink = STAND_IN_CARDLINK_PATH;
inline constexpr const char *kStandInCardlinkNoPowerOff = STAND_IN_CARDLINK_NO_POWEROFF_PATH;

// One unit that Qep_Tx was given.
struct SentUnit {
    int address;
    std::string bytes;
    int handle;
    double ms;  // monotonic milliseconds when the driver was called

    bool operator==(const SentUnit &o) const { return address == o.address && bytes == o.bytes; }
};

// (address, bytes) pairs, for comparisons.
std::vector<std::pair<int, std::string>> Pairs(const std::vector<SentUnit> &units);

class StandInDriver {
public:
    // Points the viewer's binder at the library (unbinding whatever it held), loads it and clears its
    // script. The destructor unbinds it again.
    explicit StandInDriver(const char *path = kStandInCardlink);
    ~StandInDriver();
    StandInDriver(const StandInDriver &) = delete;
    StandInDriver &operator=(const StandInDriver &) = delete;

    int Attaches();

    // Command units.
    std::vector<SentUnit> Sent();
    void ClearRecords();  // the units and the calls
    void FailAddress(int address, bool fail = true);

    // Stream data: queued items, forced test answers.
    void QueueNumeric(int address, int stream, int flag, const std::vector<float> &values,
                      const std::vector<int16_t> &status);
    void QueueString(int address, int stream, int flag, const std::string &bytes);
    void ForceTest(int address, int stream, int flag);  // 99: the queue answers again

    // A function that hears each Qep_Connect ("C 51200") and data call as it is made (nullptr: none).
    void SetCallHook(void (*hook)(const char *call));

    // The data calls since they were last cleared ("T 3 0", "N 3 0 20", "S 3 3 12").
    std::vector<std::string> Calls();
    // The same, and cleared.
    std::vector<std::string> TakeCalls();

private:
    template <typename F>
    F Lookup(const char *name);
    void *lib_ = nullptr;
};

#endif
