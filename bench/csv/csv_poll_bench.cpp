// csv_poll_bench: the poll tick while a large log file converts over a large CSV file. The viewer's main
// window runs offscreen against the test suite's stand-in driver (50 D2 devices polled on a tick of
// 100 ms) while a scan log converts over an existing CSV file, whose blocks its replacement frees: the
// longest gap between two poll ticks during the conversion, beside the longest gap of the same poll for
// as long again without a conversion (the floor), each as a ratio to the tick, and the longest time
// the conversion held window messages up, min/median/max over the runs. The target is a gap of at most
// two ticks.
//
//   csv_poll_bench [--log-mb N] [--csv-mb N] [--runs N] [--folder DIR]
//       the log's size (default 1024 MB), the existing CSV's (default 2048 MB), the rounds (default 3)
//       and the folder for the files (default the temporary folder; a disk, since freeing a large
//       file's blocks is the disk's work). The files are removed at the end.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_viewer.h"
#include "choose_channels.h"
#include "conversion/CSVPROG.h"
#include "log_files.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The longest time between two poll ticks since the last reset.
struct TickGaps {
    Clock::time_point last;
    double longestMs = 0;
    bool started = false;
    void tick() {
        const auto now = Clock::now();
        if (started) longestMs = std::max(longestMs, msBetween(last, now));
        started = true;
        last = now;
    }
    void reset() {
        started = false;
        longestMs = 0;
    }
};

// Lets window messages run wherever the conversion lets them, as the conversion dialog does, and keeps
// the longest time the conversion held them up.
struct PumpingHost : ConversionHost {
    TickGaps pumps;
    bool ConfirmOverwrite(const std::string &) override { return true; }
    void ShowProgress(int16_t) override {}
    bool CancelRequested() override {
        pumps.tick();
        QCoreApplication::processEvents();
        pumps.tick();
        return false;
    }
    bool ContinueWithWrongDates() override { return true; }
};

// A CSV file of `bytes` bytes of text, on the disk (so that replacing it frees real blocks).
bool WriteOldCsv(const std::string &path, uint64_t bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::string piece;
    while (piece.size() < (1u << 20)) piece += "\"01-01-24\",\"10:00:00\",000,1.5,2.25,-3\r\n";
    bool ok = true;
    for (uint64_t left = bytes; ok && left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left, piece.size()));
        ok = ::write(fd, piece.data(), n) == static_cast<ssize_t>(n);
        left -= n;
    }
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Runs window messages for ms milliseconds.
void RunEvents(double ms) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

struct Settings {
    uint64_t logMb = 1024, csvMb = 2048;
    int runs = 3;
    std::string folder = std::filesystem::temp_directory_path().string();
};

Settings ReadSettings(int argc, char **argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--log-mb") s.logMb = std::strtoull(value.c_str(), nullptr, 10);
        if (name == "--csv-mb") s.csvMb = std::strtoull(value.c_str(), nullptr, 10);
        if (name == "--runs") s.runs = std::max(1, std::atoi(value.c_str()));
        if (name == "--folder") s.folder = value;
    }
    return s;
}

// The figures of one round, in ms.
struct RoundTimes {
    double withConversion = 0, pollAlone = 0, held = 0, conversion = 0;
};

// One round: the conversion over the old CSV with the poll running, then the poll alone for as long.
// Answers false when the conversion did not complete.
bool Round(const ConversionSelection &sel, TickGaps &gaps, RoundTimes &t) {
    PumpingHost host;
    gaps.reset();
    const auto t0 = Clock::now();
    host.pumps.tick();
    const ConversionResult r = ConvertLogFile(sel, host);
    host.pumps.tick();
    t.conversion = msBetween(t0, Clock::now());
    gaps.tick();
    t.withConversion = gaps.longestMs;
    t.held = host.pumps.longestMs;
    if (r.End != ConversionEnd::Completed) {
        std::fprintf(stderr, "csv_poll_bench: the conversion did not complete (%d): %s\n", static_cast<int>(r.End),
                     r.Error.c_str());
        return false;
    }
    gaps.reset();
    RunEvents(t.conversion);
    t.pollAlone = gaps.longestMs;
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    const Settings set = ReadSettings(argc, argv);
    StandInBench viewer("csv_poll_bench", STAND_IN_CARDLINK_PATH);
    if (!viewer.ok) return 1;
    frmMain *win = viewer.win.get();
    SetUpD2Network(50, 32, 1000);

    const std::string dir = set.folder + "/csv_poll_bench_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string log = dir + "/BENCH.DAT", csv = dir + "/BENCH.CSV";
    // 10 K1 devices of 20 channels: 852 bytes a scan record; the first device's channels converted.
    bench::ScanFile(log, "K1", 10, 20, static_cast<int>(set.logMb * 1000000 / 852), false);
    LogHeader header;
    if (ReadLogHeader(log, header, nullptr) != HeaderStatus::Ok) return 1;
    ConversionSelection sel = ChooseEveryChannel(log, header.Devices);
    for (std::size_t i = 1; i < sel.DevInConvList.size(); ++i) {
        sel.DevInConvList[i] = 0;
        sel.ChanSelected[i] = {};
    }

    TickGaps gaps;
    QObject::connect(win->tmrPoll, &VbTimer::Timer, [&] {
        gaps.tick();
        viewer.script.takeCalls();
    });
    g_PollRestart = 0;
    win->tmrPoll->setInterval(g_PollTick);
    win->tmrPoll->setEnabled(true);
    const double tick = g_PollTick;
    std::vector<double> with, alone, over, held, seconds;
    bool ok = true;
    for (int r = 0; ok && r < set.runs; ++r) {
        RoundTimes t;
        ok = WriteOldCsv(csv, set.csvMb * 1000000) && Round(sel, gaps, t);
        if (!ok) break;
        with.push_back(t.withConversion / tick);
        alone.push_back(t.pollAlone / tick);
        over.push_back(t.withConversion / t.pollAlone);
        held.push_back(t.held);
        seconds.push_back(t.conversion / 1000);
    }
    win->tmrPoll->setEnabled(false);
    if (ok) {
        std::printf("a %.0f MB log converted over a %.0f MB CSV (%s), poll tick %.0f ms, %d runs\n",
                    static_cast<double>(std::filesystem::file_size(log)) / 1e6, static_cast<double>(set.csvMb),
                    dir.c_str(), tick, set.runs);
        std::printf("  longest gap between ticks, in ticks, converting:  %s\n", Spread(with).c_str());
        std::printf("  longest gap between ticks, in ticks, poll alone:  %s\n", Spread(alone).c_str());
        std::printf("  converting / poll alone:                          %s\n", Spread(over).c_str());
        std::printf("  longest hold-up of window messages, ms:           %s\n", Spread(held).c_str());
        std::printf("  conversion, s:                                    %s\n", Spread(seconds).c_str());
        std::printf("  target: at most 2 ticks converting (%s)\n",
                    *std::max_element(with.begin(), with.end()) <= 2.0 ? "met" : "NOT MET");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    EndStandInBench(viewer.win, viewer.lib, viewer.home);
    return ok ? 0 : 1;
}
