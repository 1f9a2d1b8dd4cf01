/*
 * Scripts the loaded driver library from a test and copies its records back as C++ values. The
 * constructor points the binder at a library path and opens that same path, so both sides share
 * one set of globals. Each method then finds its export by name on every call and passes plain C
 * arguments across.
 */
#include "stand_in_driver.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <sstream>

#include "core/cardlink_binder.h"

std::vector<std::pair<int, std::string>> Pairs(const std::vector<SentUnit> &units) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto &u : units) out.emplace_back(u.address, u.bytes);
    return out;
}

StandInDriver::StandInDriver(const char *path) {
    Cardlink::ResetBindingForTests();
    Cardlink::SetLibraryPathForTests(path);
    lib_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(lib_, nullptr) << dlerror();
    // Clears the hook, failing addresses, units, queues, forced answers and calls, but not the
    // attach count.
    if (lib_) Lookup<void (*)()>("StandIn_Reset")();
}

StandInDriver::~StandInDriver() {
    Cardlink::ResetBindingForTests();
    Cardlink::SetLibraryPathForTests("");
    if (lib_) dlclose(lib_);
}

// F must match the export's signature exactly, since the cast from dlsym's untyped pointer checks
// nothing.
template <typename F>
F StandInDriver::Lookup(const char *name) {
    void *p = lib_ ? dlsym(lib_, name) : nullptr;
    if (!p) ADD_FAILURE() << "the stand-in driver lacks " << name;
    return reinterpret_cast<F>(p);
}

// Neither the reset nor ClearRecords zeroes this count, so while the library stays loaded it
// carries over from earlier use.
int StandInDriver::Attaches() { return Lookup<int (*)()>("StandIn_Attaches")(); }

std::vector<SentUnit> StandInDriver::Sent() {
    const int n = Lookup<int (*)()>("StandIn_UnitCount")();
    auto get = Lookup<int (*)(int, int16_t *, int16_t *, double *, char *, int)>("StandIn_Unit");
    std::vector<SentUnit> out;
    for (int i = 0; i < n; ++i) {
        int16_t address = 0, handle = 0;
        double ms = 0;
        // The first call, with no buffer, only learns the length; the second fills a string of
        // that size, so zero bytes inside a unit survive.
        std::string bytes(static_cast<std::size_t>(get(i, &address, &handle, &ms, nullptr, 0)), '\0');
        get(i, &address, &handle, &ms, bytes.data(), static_cast<int>(bytes.size()));
        out.push_back({address, bytes, handle, ms});
    }
    return out;
}

void StandInDriver::ClearRecords() { Lookup<void (*)()>("StandIn_ClearRecords")(); }

void StandInDriver::FailAddress(int address, bool fail) {
    Lookup<void (*)(int, int)>("StandIn_SetFailing")(address, fail ? 1 : 0);
}

// The count comes from values alone, so with flag 0 status needs at least as many entries: three
// values read three status words.
void StandInDriver::QueueNumeric(int address, int stream, int flag, const std::vector<float> &values,
                                 const std::vector<int16_t> &status) {
    Lookup<void (*)(int, int, int, int, const float *, const int16_t *)>("StandIn_QueueNumeric")(
        address, stream, flag, static_cast<int>(values.size()), values.data(), status.data());
}

void StandInDriver::QueueString(int address, int stream, int flag, const std::string &bytes) {
    Lookup<void (*)(int, int, int, const char *, int)>("StandIn_QueueString")(address, stream, flag, bytes.data(),
                                                                              static_cast<int>(bytes.size()));
}

void StandInDriver::SetCallHook(void (*hook)(const char *call)) {
    Lookup<void (*)(void (*)(const char *))>("StandIn_SetCallHook")(hook);
}

void StandInDriver::ForceTest(int address, int stream, int flag) {
    Lookup<void (*)(int, int, int)>("StandIn_ForceTest")(address, stream, flag);
}

namespace {
// Copies the text before the library can change it; "T 3 0\nN 3 0 20\n" gives two lines, with no
// empty one at the end.
std::vector<std::string> Lines(const char *text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
}  // namespace

std::vector<std::string> StandInDriver::Calls() { return Lines(Lookup<const char *(*)()>("StandIn_Calls")()); }

std::vector<std::string> StandInDriver::TakeCalls() { return Lines(Lookup<const char *(*)()>("StandIn_TakeCalls")()); }
