// log_start_bench - a log started on a large file, whose records are walked from its beginning to
// prove where the last whole one ends before the new recording is appended.
//
// The viewer's logger runs in-process (offscreen, no window) on a log file of one recording of short
// scan records (one K2 device: 56 bytes a record, the most records a gigabyte can hold), as large as
// asked (default 2.4 GB, in the temporary folder). In rounds, with the file in the page cache (warm)
// and dropped from it before each start (cold): the time of Start_Log_File against a plain read of the
// whole file in the same state (its floor), and the longest gap between two ticks of a 1 ms timer
// while the log starts (the window's longest stall: the poll tick and painting wait that long) against
// the longest gap of the same timer while the event loop idles (its floor). Prints min / median / max.
//
//   log_start_bench [--gb G] [--rounds N]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_viewer.h"
#include "kit/seams.h"
#include "logging/LOGFILE.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// One line of figures: its label and the spread of its runs.
void printRow(const char *label, const std::vector<double> &runs, const char *unit = "") {
    std::printf("  %-34s %s%s\n", label, Spread(runs).c_str(), unit);
}

int64_t sizeOf(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Drops the file's pages from the page cache, so that the next read comes from the disk.
void dropFromCache(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// A plain read of the whole file, a MiB at a time: the floor of the walk.
double plainReadMs(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buf(1 << 20);
    const auto t0 = Clock::now();
    while (::read(fd, buf.data(), buf.size()) > 0) {
    }
    const double ms = msSince(t0);
    ::close(fd);
    return ms;
}

// Watches the event loop with a 1 ms timer: the longest time between two of its ticks.
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.nsecsElapsed() / 1e6);
            since_.restart();
        });
    }
    void Begin() {
        longest_ = 0;
        since_.start();
        timer_.start();
    }
    double End() {
        timer_.stop();
        return std::max(longest_, since_.nsecsElapsed() / 1e6);
    }

private:
    QTimer timer_;
    QElapsedTimer since_;
    double longest_ = 0;
};

// The event loop left to itself for ms milliseconds.
void idle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Scan records of one K2 device after the recording's header, until the file holds `bytes`.
bool fill(const std::string &path, int64_t bytes) {
    std::string block;
    for (int r = 0; r < 65536; ++r) {
        const float record[14] = {3.0f, static_cast<float>(r), 11.0f, 1.0f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        block.append(reinterpret_cast<const char *>(record), sizeof record);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    for (int64_t size = sizeOf(path); size + static_cast<int64_t>(block.size()) <= bytes;
         size += static_cast<int64_t>(block.size()))
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) return ::close(fd), false;
    return ::close(fd) == 0;
}

}  // namespace

int main(int argc, char **argv) {
    double gb = 2.4;
    int rounds = 5;
    for (int a = 1; a + 1 < argc; a += 2) {
        if (std::strcmp(argv[a], "--gb") == 0) gb = std::atof(argv[a + 1]);
        if (std::strcmp(argv[a], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[a + 1]));
    }
    const std::string dir = MakeBenchHome("log_start_bench");
    if (dir.empty()) return 1;
    auto app = OffscreenApplication("log_start_bench");
    SetMessageBoxHandler([](const MessageBoxRequest &r) {
        std::fprintf(stderr, "box: %s\n", r.text.c_str());
        return mb::IdOK;
    });
    SetBeepHandler([] {});

    g_PollRate = 1000;
    for (int i = 0; i < kMaxQeps; ++i) g_QepTable[i].Ident = "NC";
    g_QepTable[0].Ident = "K2CA 0F V1.0";
    g_QepTable[0].NumChannels = 10;
    g_QepTable[0].InScanLog = 1;
    default_QEP_config(g_QepConfig[0], 2, 0);
    g_ScanLog.FileName = dir + "/big.DAT";
    Start_Log_File(0);
    Stop_Log_File(0);
    if (!fill(g_ScanLog.FileName, static_cast<int64_t>(gb * 1e9))) {
        std::fprintf(stderr, "log_start_bench: the log file could not be written in %s\n", dir.c_str());
        return 1;
    }
    const int64_t size = sizeOf(g_ScanLog.FileName);

    StallWatch watch;
    std::printf(
        "a log started on a file of %.2f GB (%lld scan records of 56 bytes), %d rounds "
        "(min / median / max)\n",
        static_cast<double>(size) / 1e9, static_cast<long long>(size / 56), rounds);
    for (const bool cold : {false, true}) {
        std::vector<double> starts, reads, startRatio, stalls, idles, stallRatio;
        for (int r = 0; r < rounds; ++r) {
            if (cold) dropFromCache(g_ScanLog.FileName);
            reads.push_back(plainReadMs(g_ScanLog.FileName));
            if (cold) dropFromCache(g_ScanLog.FileName);
            watch.Begin();
            idle(300);
            idles.push_back(watch.End());
            watch.Begin();
            const auto t0 = Clock::now();
            Start_Log_File(0);
            starts.push_back(msSince(t0));
            stalls.push_back(watch.End());
            if (g_ScanLogActive != 1) {
                std::fprintf(stderr, "log_start_bench: the log did not start\n");
                return 1;
            }
            Stop_Log_File(0);
            if (::truncate(g_ScanLog.FileName.c_str(), size) != 0) return 1;
            startRatio.push_back(starts.back() / reads.back());
            stallRatio.push_back(stalls.back() / idles.back());
        }
        std::printf(" %s (%s):\n", cold ? "cold" : "warm",
                    cold ? "the file dropped from the page cache before each" : "the file in the page cache");
        printRow("Start_Log_File:", starts, " ms");
        printRow("plain read of the file (floor):", reads, " ms");
        printRow("ratio to the floor:", startRatio);
        printRow("longest stall while it starts:", stalls, " ms");
        printRow("longest stall idle (floor):", idles, " ms");
        printRow("ratio to the floor:", stallRatio);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
