// csv_bench: the log file conversion on four generated log files, each against a plain buffered read
// of the same file in the same run (the floor), and the longest gap between two passes of the event
// loop while it converts (the poll tick must keep running).
//
//   csv_bench [runs] [folder] [cases] [workers]
//       runs (default 5) rounds of each case; the files go to folder (default /dev/shm, else the
//       temporary folder); cases is a subset of "abcd" (default all); workers: the conversion's
//       formatting threads (default: as the conversion chooses; 0 = all on the converting thread)
//
// (a) 10 K1 devices of 20 channels, 86,400 scan records, all 200 channels chosen (about 74 MB)
// (b) 50 D2 devices of 32 channels, 20,000 scan records, 253 channels chosen
// (c) 1,000,000 scan records with N = 0, one K1 device with its 20 channels chosen
// (d) 50 D1 event devices with 28 events each in each of 10,000 event records, 253 channels chosen
//
// Prints for each case, min, median and max over the runs: the conversion time over the read floor and
// over the write floor (as many bytes as the CSV file written plainly) on the wall clock, and the
// conversion's processor time (all its threads) over the read's; the times themselves; the CSV size,
// and the longest event-loop gap (the largest over the runs) on the wall clock and in processor time
// of the converting thread.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "choose_channels.h"
#include "conversion/CSVPROG.h"
#include "log_files.h"
#include "spread.h"

namespace {

using bench::EventFile;
using bench::ScanFile;
using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The processor time of this thread in ms (user and system): on a machine shared with other work this
// is the time the code itself takes, while the wall clock also counts the waits for a processor.
double CpuMs() {
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Chooses channels in the order of the device list, up to the CSV limit.
ConversionSelection ChooseAll(const std::string &path) {
    LogHeader header;
    if (ReadLogHeader(path, header, nullptr) != HeaderStatus::Ok) {
        std::fprintf(stderr, "%s: not a log file\n", path.c_str());
        std::exit(1);
    }
    return ChooseEveryChannel(path, header.Devices);
}

// Times of one piece of work: on the wall clock, in processor time of the whole process (the
// conversion's worker threads included) and of the calling thread alone.
struct Times {
    double wall = 0, process = 0, thread = 0;
};

double ProcessCpuMs() {
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <typename F>
Times Measure(F &&work) {
    const auto w0 = Clock::now();
    const double p0 = ProcessCpuMs(), t0 = CpuMs();
    work();
    return {msBetween(w0, Clock::now()), ProcessCpuMs() - p0, CpuMs() - t0};
}

// The read floor: the whole file read through a 64 KiB stdio buffer, every fourth byte looked at.
Times PlainRead(const std::string &path) {
    uint32_t sum = 0;
    const Times t = Measure([&] {
        FILE *f = std::fopen(path.c_str(), "rb");
        std::vector<unsigned char> buf(64 * 1024);
        std::size_t got;
        while ((got = std::fread(buf.data(), 1, buf.size(), f)) > 0)
            for (std::size_t i = 0; i < got; i += 4) sum += buf[i];
        std::fclose(f);
    });
    if (sum == 0xFFFFFFFF) std::puts("");
    return t;
}

// The write floor: as many bytes as the CSV file has, written to a new file beside it in 256 KiB
// pieces (the conversion's own writes), the file closed; not counting its removal.
Times PlainWrite(const std::string &path, uint64_t bytes) {
    const std::string piece(256 * 1024, '7');
    const Times t = Measure([&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (uint64_t left = bytes; left > 0;) {
            const std::size_t n = left < piece.size() ? static_cast<std::size_t>(left) : piece.size();
            if (::write(fd, piece.data(), n) != static_cast<ssize_t>(n)) std::exit(1);
            left -= n;
        }
        ::close(fd);
    });
    std::filesystem::remove(path);
    return t;
}

// Runs the event loop wherever the conversion lets it, and keeps the longest time between two runs.
struct BenchHost : ConversionHost {
    Clock::time_point last = Clock::now();
    double lastCpu = CpuMs();
    double longestGapMs = 0, longestGapCpuMs = 0;
    bool ConfirmOverwrite(const std::string &) override { return true; }
    void ShowProgress(int16_t) override {}
    bool CancelRequested() override {
        pass();
        QCoreApplication::processEvents();
        return false;
    }
    bool ContinueWithWrongDates() override { return true; }
    void pass() {
        const auto now = Clock::now();
        const double cpu = CpuMs();
        longestGapMs = std::max(longestGapMs, msBetween(last, now));
        longestGapCpuMs = std::max(longestGapCpuMs, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    }
};

struct Case {
    char id;
    const char *what;
    void (*make)(const std::string &);
};

struct Run {
    Times read, write, convert;
};

void Report(const Case &c, const std::vector<Run> &runs, uint64_t bytes, uint64_t csvBytes, double gap, double gapCpu) {
    std::vector<double> overRead, overWrite, cpuOverRead, wallMs, cpuMs, readMs, writeMs;
    for (const Run &r : runs) {
        overRead.push_back(r.convert.wall / r.read.wall);
        overWrite.push_back(r.convert.wall / r.write.wall);
        cpuOverRead.push_back(r.convert.process / r.read.process);
        wallMs.push_back(r.convert.wall);
        cpuMs.push_back(r.convert.process);
        readMs.push_back(r.read.wall);
        writeMs.push_back(r.write.wall);
    }
    std::printf(
        "(%c) %s\n    log %.1f MB, CSV %.1f MB\n"
        "    conversion / read (wall clock):         %s\n"
        "    conversion / write floor (wall clock):  %s\n"
        "    conversion / read (processor time, all threads): %s\n"
        "    ms: read %s | write floor %s | conversion %s | conversion processor time %s\n"
        "    longest event-loop gap: %.1f ms wall clock, %.1f ms of processor time\n",
        c.id, c.what, bytes / 1e6, csvBytes / 1e6, Spread(overRead).c_str(), Spread(overWrite).c_str(),
        Spread(cpuOverRead).c_str(), Spread(readMs).c_str(), Spread(writeMs).c_str(), Spread(wallMs).c_str(),
        Spread(cpuMs).c_str(), gap, gapCpu);
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string folder =
        argc > 2 ? argv[2]
                 : (std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                              : std::filesystem::temp_directory_path().string());
    const std::string cases = argc > 3 ? argv[3] : "abcd";
    ConversionOptions options;
    if (argc > 4) options.Workers = std::atoi(argv[4]);
    folder += "/csv_bench_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);

    const Case all[] = {
        {'a', "10 devices x 20 channels, 86,400 scan records, 200 channels",
         [](const std::string &p) { ScanFile(p, "K1", 10, 20, 86400, false); }},
        {'b', "50 devices x 32 channels, 20,000 scan records, 253 channels",
         [](const std::string &p) { ScanFile(p, "D2", 50, 32, 20000, false); }},
        {'c', "1,000,000 scan records with N = 0, 20 channels",
         [](const std::string &p) { ScanFile(p, "K1", 1, 20, 1000000, true); }},
        {'d', "50 event devices x 28 events, 10,000 event records, 253 channels",
         [](const std::string &p) { EventFile(p, 50, 28, 10000); }},
    };
    for (const Case &c : all) {
        if (cases.find(c.id) == std::string::npos) continue;
        const std::string path = folder + "/CASE_" + c.id + ".DAT";
        c.make(path);
        const ConversionSelection s = ChooseAll(path);
        std::vector<Run> results;
        double gap = 0, gapCpu = 0;
        uint64_t csvBytes = 0;
        PlainRead(path);  // the file in the page cache before the first round
        for (int r = 0; r < runs; ++r) {
            Run run;
            run.read = PlainRead(path);
            BenchHost host;
            ConversionResult result;
            run.convert = Measure([&] {
                result = ConvertLogFile(s, host, options);
                host.pass();
            });
            if (result.End != ConversionEnd::Completed) {
                std::fprintf(stderr, "(%c) conversion did not complete (%d) %s\n", c.id, static_cast<int>(result.End),
                             result.Error.c_str());
                return 1;
            }
            csvBytes = std::filesystem::file_size(result.CsvPath);
            std::filesystem::remove(result.CsvPath);
            run.write = PlainWrite(folder + "/FLOOR.CSV", csvBytes);
            results.push_back(run);
            gap = std::max(gap, host.longestGapMs);
            gapCpu = std::max(gapCpu, host.longestGapCpuMs);
        }
        Report(c, results, std::filesystem::file_size(path), csvBytes, gap, gapCpu);
        std::filesystem::remove(path);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
