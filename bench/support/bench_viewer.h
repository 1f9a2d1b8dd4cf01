// What the viewer's benchmarks share: an offscreen application, the script entry points of the test
// suite's stand-in driver library, and the state that start-up leaves for a network of D2 devices.
#ifndef TELLARC_BENCH_SUPPORT_BENCH_VIEWER_H
#define TELLARC_BENCH_SUPPORT_BENCH_VIEWER_H

#include <QApplication>

#include <dlfcn.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/cardlink_binder.h"
#include "kit/errlog.h"
#include "kit/form_kit.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "window/frmMain.h"

namespace fs = std::filesystem;

// A QApplication on the offscreen platform (unless the caller chose one), numbers in the C locale, the
// viewer's form font and style.
inline std::unique_ptr<QApplication> OffscreenApplication(const char *name) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char arg0[64];
    static char *argv[] = {arg0, nullptr};
    std::snprintf(arg0, sizeof arg0, "%s", name);
    auto app = std::make_unique<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    SetUpFormLook();
    return app;
}

// A fresh program folder for the viewer (TELLARC_HOME) in the temporary folder, or "" when none can be
// made. Standard output is line-buffered, so figures show as they are measured.
inline std::string MakeBenchHome(const char *name) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string dir = (std::filesystem::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
    if (!mkdtemp(dir.data())) return {};
    setenv("TELLARC_HOME", dir.c_str(), 1);
    return dir;
}

// Loads the stand-in driver library at path, or says why it cannot and answers nullptr.
inline void *LoadStandInDriver(const char *path, const char *name) {
    void *lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) std::fprintf(stderr, "%s: %s\n", name, dlerror());
    return lib;
}

// Ends a benchmark on the stand-in driver: closes the main window and the error log, unloads the
// driver and removes the program folder.
inline void EndStandInBench(std::unique_ptr<frmMain> &win, void *lib, const std::string &dir) {
    win.reset();
    CloseErrLog();
    Cardlink::ResetBindingForTests();
    dlclose(lib);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The stand-in driver's script: what the next stream reads answer, and the calls made since last asked.
struct StandInScript {
    void (*queueNumeric)(int, int, int, int, const float *, const int16_t *) = nullptr;
    void (*queueString)(int, int, int, const char *, int) = nullptr;
    const char *(*takeCalls)() = nullptr;

    bool bind(void *lib) {
        queueNumeric = reinterpret_cast<decltype(queueNumeric)>(dlsym(lib, "StandIn_QueueNumeric"));
        queueString = reinterpret_cast<decltype(queueString)>(dlsym(lib, "StandIn_QueueString"));
        takeCalls = reinterpret_cast<decltype(takeCalls)>(dlsym(lib, "StandIn_TakeCalls"));
        return queueNumeric && queueString && takeCalls;
    }
};

// The start of a benchmark on the stand-in driver at path: its program folder, the driver loaded with
// its script bound, the offscreen application, message boxes answered OK and no beep, the viewer bound
// to the driver, and its main window with the error log open. ok is false (and standard error says
// why) when any of it failed.
struct StandInBench {
    std::string home;
    void *lib = nullptr;
    StandInScript script;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<frmMain> win;
    bool ok = false;

    StandInBench(const char *name, const char *path) {
        home = MakeBenchHome(name);
        lib = home.empty() ? nullptr : LoadStandInDriver(path, name);
        if (!lib || !script.bind(lib)) return;
        app = OffscreenApplication(name);
        SetMessageBoxHandler([](const MessageBoxRequest &) { return mb::IdOK; });
        SetBeepHandler([] {});
        Cardlink::SetLibraryPathForTests(path);
        win = std::make_unique<frmMain>();
        CreateErrLog();
        ok = true;
    }
};

// The state start-up leaves for `devices` D2 devices of `channels` channels, polled every `pollRate` ms
// with a tick of 100 ms, behind a connected interface at C800.
inline void SetUpD2Network(int devices, int16_t channels, int16_t pollRate) {
    g_CardHandle = 0;
    g_CardAddress = static_cast<int16_t>(0xC800);
    g_PollRate = pollRate;
    g_PollTick = 100;
    for (int i = 0; i < devices; ++i) {
        g_PollTab[i] = 1;
        g_Triggered[i] = 1;
        g_QepTable[i].Ident = "D2CA 0  V1.0";
        g_QepTable[i].NumChannels = channels;
        for (int ch = 0; ch < kMaxChannels; ++ch) {
            g_QepTable[i].PeakMin[ch] = kPeakMinReset;
            g_QepTable[i].PeakMax[ch] = kPeakMaxReset;
        }
        default_QEP_config(g_QepConfig[i], qep_type::D2, 1);
    }
}

#endif
