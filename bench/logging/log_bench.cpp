// log_bench - what the scan and event logs add to the poll tick, and what one buffer flush costs.
//
// The viewer runs in-process (main window offscreen) against the test suite's stand-in driver, which
// answers from memory at once: 50 D2 devices of 32 channels, a poll rate of 100 ms (every tick is a
// poll-rate boundary, so the scan log takes a record on every tick), a new scan and a full event text
// (26 events) from every device on every tick. The program measures, in alternating rounds, the tick's
// cost without logs and with both logs running, and prints the mean cost that logging adds per tick
// against the tick without logs (its floor). Then it times FlushLogBuffer with a full scan buffer
// (65524 bytes) against a plain write of as many bytes to a file of the same folder (its floor). While
// the logs run it watches the files' sizes after every tick and counts the ticks at which a file grew
// by anything but whole flushed buffers of records. Last, a small network (one K2 in the scan log, a
// record a second) for 30 minutes of scripted ticks: the tick's cost with the log against without,
// and how often the log file is written (records wait at most two seconds in the buffer).
//
//   log_bench [--rounds N] [--ticks N]
#include <QApplication>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/install_rooms.h"
#include "bench_viewer.h"
#include "core/cardlink_binder.h"
#include "kit/errlog.h"
#include "kit/seams.h"
#include "logging/LOGFILE.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "window/frmMain.h"

namespace {

constexpr int kDevices = 50;
constexpr int kChannels = 32;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Spread {
    double min, median, max;
};
Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}
double mean(const std::vector<double> &v) {
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}
// One line of figures: its label, then min / median / max with the given decimals, then what follows.
void printRow(const char *label, const Spread &s, int decimals, const char *after = "") {
    std::printf("  %-30s %.*f / %.*f / %.*f%s\n", label, decimals, s.min, decimals, s.median, decimals, s.max, after);
}
// The tick's cost without the logs (its floor) and with them, and their ratio.
void printTicks(const char *logs, const Spread &floor, const Spread &logged, const Spread &ratio, int decimals) {
    const std::string without = std::string("tick without ") + logs + " (floor):",
                      with = "tick with " + std::string(logs) + ":";
    printRow(without.c_str(), floor, decimals, " ms");
    printRow(with.c_str(), logged, decimals, " ms");
    printRow("ratio to the floor:", ratio, 3);
}
int64_t sizeOf(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The stand-in driver's script: data on streams 0 and 2 of every device before each tick.
struct Script : StandInScript {
    std::vector<float> scan = std::vector<float>(kChannels);
    std::vector<int16_t> status = std::vector<int16_t>(kChannels, 3);
    std::string events;

    bool bind(void *lib) {
        events = std::string("\x03\x15\x14\x30", 4);
        for (int e = 0; e < 26; ++e) events += std::string("\xE5\x42\x12\x30", 4);
        events.resize(112, '\0');
        return StandInScript::bind(lib);
    }
    // A scan (and, with events, a full event text) from each of the first `devices` devices.
    void fill(int round, int devices = kDevices, bool withEvents = true) {
        for (int a = 1; a <= devices; ++a) {
            for (int ch = 0; ch < kChannels; ++ch)
                scan[static_cast<std::size_t>(ch)] = static_cast<float>(a) + static_cast<float>(ch + round) / 1000.0f;
            queueNumeric(a, 0, 0, kChannels, scan.data(), status.data());
            if (withEvents) queueString(a, 2, 0, events.data(), static_cast<int>(events.size()));
        }
        takeCalls();
    }
};

// The state start-up leaves for 50 D2 devices, all in both logs.
void setUpNetwork() {
    SetUpD2Network(kDevices, kChannels, 100);
    for (int i = 0; i < kDevices; ++i) {
        g_QepTable[i].InScanLog = 1;
        g_QepTable[i].InEventLog = 1;
    }
}

struct Watch {
    std::string path;
    int64_t last = 0;
    int growths = 0, partial = 0;
    void after(bool expectFlush) {
        const int64_t now = sizeOf(path);
        if (now != last) ++growths;
        if (now != last && !expectFlush) ++partial;
        last = now;
    }
};

// Plain write of n bytes to a fresh file: the floor of one flush.
double plainWriteMs(const std::string &path, const std::string &bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const auto t0 = Clock::now();
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    const double ms = msSince(t0);
    ::close(fd);
    return n == static_cast<ssize_t>(bytes.size()) ? ms : -1.0;
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = 7, ticks = 200;
    for (int k = 1; k + 1 < argc; k += 2) {
        if (std::strcmp(argv[k], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[k + 1]));
        if (std::strcmp(argv[k], "--ticks") == 0) ticks = std::max(10, std::atoi(argv[k + 1]));
    }
    const std::string dir = MakeBenchHome("log_bench");
    if (dir.empty()) return 1;
    void *lib = LoadStandInDriver(STAND_IN_CARDLINK_PATH, "log_bench");
    Script script;
    if (!lib || !script.bind(lib)) return 1;
    const std::unique_ptr<QApplication> app = OffscreenApplication("log_bench");
    // The logging room, which the poll tick hands its records to.
    InstallRooms();
    SetMessageBoxHandler([](const MessageBoxRequest &) { return mb::IdOK; });
    SetBeepHandler([] {});
    uint32_t tick = 100000;
    SetTickCountHandler([&] { return tick; });
    Cardlink::SetLibraryPathForTests(STAND_IN_CARDLINK_PATH);
    auto win = std::make_unique<frmMain>();
    CreateErrLog();
    setUpNetwork();
    win->tmrPoll->setInterval(g_PollTick);
    g_PollRestart = 0;
    script.fill(0);
    win->tmrPoll_Timer();

    g_ScanLog.FileName = dir + "/scans.DAT";
    g_EventLog.FileName = dir + "/events.DAT";
    auto runTicks = [&](int n, Watch *watches) {
        std::vector<double> costs;
        for (int k = 0; k < n; ++k) {
            script.fill(k);
            tick += 100;
            const int16_t scanBefore = LogBufferIndex(0), eventBefore = LogBufferIndex(1);
            const auto t0 = Clock::now();
            win->tmrPoll_Timer();
            costs.push_back(msSince(t0));
            if (watches) {
                watches[0].after(LogBufferIndex(0) < scanBefore);
                watches[1].after(LogBufferIndex(1) < eventBefore);
            }
        }
        return mean(costs);
    };

    std::vector<double> without, with, added, ratio;
    Watch watches[2] = {{g_ScanLog.FileName}, {g_EventLog.FileName}};
    for (int r = 0; r < rounds; ++r) {
        const double plain = runTicks(ticks, nullptr);
        Start_Log_File(0);
        Start_Log_File(1);
        watches[0].last = sizeOf(g_ScanLog.FileName);
        watches[1].last = sizeOf(g_EventLog.FileName);
        const double logged = runTicks(ticks, watches);
        Stop_Log_File(0);
        Stop_Log_File(1);
        without.push_back(plain);
        with.push_back(logged);
        added.push_back(logged - plain);
        ratio.push_back(logged / plain);
    }
    const Spread w = spread(without), l = spread(with), a = spread(added), q = spread(ratio);
    std::printf(
        "poll tick with both logs, 50 D2 devices x 32 channels, poll rate 100 ms, a scan and 26 events "
        "from every device every tick; %d rounds of %d ticks (min / median / max of the rounds' means)\n",
        rounds, ticks);
    printTicks("logs", w, l, q, 3);
    printRow("added by logging:", a, 3, " ms a tick (goal: at most 0.1 ms)");
    std::printf("  file growth outside a flush: scan log %d, event log %d (of %d and %d growths)\n", watches[0].partial,
                watches[1].partial, watches[0].growths, watches[1].growths);
    const double loggedMinutes = rounds * ticks * 100.0 / 60000.0;
    std::printf("  writes a minute of logging: scan log %.1f, event log %.1f\n", watches[0].growths / loggedMinutes,
                watches[1].growths / loggedMinutes);

    // One flush of a full scan buffer: nine records of 1653 singles, then FlushLogBuffer.
    std::vector<double> flushes, plains, flushRatio;
    const std::string bytes(static_cast<std::size_t>(9 * 1653 * 4), 'x');
    for (int r = 0; r < 5 * rounds; ++r) {
        g_ScanLog.FileName = dir + "/flush.DAT";
        fs::remove(g_ScanLog.FileName);
        Start_Log_File(0);
        for (int k = 0; k < 9; ++k) {
            for (int i = 0; i < kDevices; ++i) g_QepTable[i].LogPending[0] = 1;
            tick += 100;
            Write_Log_File(0, 0, static_cast<int32_t>(tick));
        }
        const auto t0 = Clock::now();
        FlushLogBuffer(0);
        flushes.push_back(msSince(t0));
        Stop_Log_File(0);
        plains.push_back(plainWriteMs(dir + "/plain.bin", bytes));
        flushRatio.push_back(flushes.back() / std::max(plains.back(), 1e-6));
    }
    const Spread f = spread(flushes), p = spread(plains), fr = spread(flushRatio);
    std::printf("one buffer flush of %zu bytes, %d times (min / median / max)\n", bytes.size(), 5 * rounds);
    printRow("FlushLogBuffer:", f, 3, " ms (goal: at most 2 ms)");
    printRow("plain write (floor):", p, 3, " ms");
    printRow("ratio to the floor:", fr, 2);

    // A small network: one K2 device (a scan record of 11 values a second) alone in the scan log, for 30
    // minutes of 100 ms ticks on the scripted clock.
    for (int i = 0; i < kDevices; ++i) {
        g_PollTab[i] = 0;
        g_QepTable[i].InScanLog = 0;
        g_QepTable[i].InEventLog = 0;
    }
    SetUpD2Network(1, 10, 1000);
    g_QepTable[0].Ident = "K2CA 0  V1.0";
    g_QepTable[0].InScanLog = 1;
    g_ScanLog.FileName = dir + "/small.DAT";
    g_PollRestart = 0;
    constexpr int kMinutes = 30;
    auto runSmall = [&](Watch *watch) {
        std::vector<double> costs;
        for (int k = 0; k < kMinutes * 600; ++k) {
            script.fill(k, 1, false);
            tick += 100;
            const auto t0 = Clock::now();
            win->tmrPoll_Timer();
            costs.push_back(msSince(t0));
            if (watch) watch->after(true);
        }
        return mean(costs);
    };
    std::vector<double> smallWithout, smallWith, smallRatio, smallWrites;
    for (int r = 0; r < rounds; ++r) {
        smallWithout.push_back(runSmall(nullptr));
        fs::remove(g_ScanLog.FileName);
        Start_Log_File(0);
        Watch watch {g_ScanLog.FileName, sizeOf(g_ScanLog.FileName)};
        smallWith.push_back(runSmall(&watch));
        Stop_Log_File(0);
        smallRatio.push_back(smallWith.back() / smallWithout.back());
        smallWrites.push_back(static_cast<double>(watch.growths) / kMinutes);
    }
    const Spread sw = spread(smallWithout), sl = spread(smallWith), sq = spread(smallRatio), sn = spread(smallWrites);
    std::printf(
        "small network: one K2, its scan log taking a record a second, %d simulated minutes of 100 ms "
        "ticks, %d rounds (min / median / max of the rounds)\n",
        kMinutes, rounds);
    printTicks("the log", sw, sl, sq, 4);
    printRow("writes to the log file:", sn, 2, " a minute");

    const bool ok = g_SessionErrorCount == 0 && watches[0].partial == 0 && watches[1].partial == 0;
    EndStandInBench(win, lib, dir);
    return ok ? 0 : 1;
}
