// cfg_bench: the time to save and to load the largest configuration, 50 U1 devices with every
// setting that the file carries in use (user thermocouples, equations, watchdogs, all 20 channels
// with labels, units, scaling, equations, alarms, sample rates, time-outs and both alarm groups).
//
//   cfg_bench [rounds]     (default 50) prints the median and the slowest round of each: "text" builds
//                          the file's text alone, "save" is the whole Save (text, write, flush to the
//                          disk, rename), "load" the whole load of the file with every check, "floor"
//                          a plain line splitter over the same file that parses every number in it;
//                          then the load over the floor of the same round, min, median and max.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config_files/confact.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {

void fullyConfiguredNetwork() {
    for (int i = 0; i < kMaxQeps; ++i) {
        g_QepTable[i].Ident = "U1XA 0F 1.00";
        g_PollTab[i] = 1;
        QepConfigRec &r = g_QepConfig[i];
        default_QEP_config(r, qep_type::U1, 1);
        r.SetupOn = r.ArmOn = r.ContScan = 1;
        r.ScanPeriod = 1000;
        r.Analog.Integration = 2;
        r.Thermo.AmbientRef = 0;
        r.Thermo.ExtTemp = 21.5f;
        r.Thermo.OpenTcCheck = 1;
        for (int k = 1; k <= 2; ++k) {
            r.UserThermo[k].Enabled = -1;
            r.PostLin[k].Enabled = -1;
            for (int c = 0; c < 6; ++c) {
                r.UserThermo[k].Poly[c] = 1.234567f * static_cast<float>(c + k);
                r.UserThermo[k].InvPoly[c] = -0.0001234f * static_cast<float>(c + 1);
                r.PostLin[k].Coef[c] = 2.5e-7f * static_cast<float>(c + 1);
            }
        }
        r.Digital.HwWatchdog = 1;
        r.Digital.SwWatchdog = 1;
        r.Digital.SwWatchdogTime = 120;
        for (int c = 0; c < 20; ++c) {
            ChanConfigRec &ch = r.Chan[c];
            ch.Mode = c < 18 ? 33 : 74;
            ch.Range = c < 18 ? 2 : 1;
            ch.Label = "Channel label " + std::to_string(c % 10);
            ch.Unit = "degC";
            ch.M = 1.5f + static_cast<float>(c);
            ch.C = -0.25f;
            ch.PostLinEq = c < 18 ? static_cast<int16_t>(1 + c % 2) : 0;
            ch.HighAlarmOn = ch.LowAlarmOn = 1;
            ch.HighAlarmLimit = 95.5f;
            ch.HighAlarmHyst = 1.5f;
            ch.LowAlarmLimit = -12.25f;
            ch.LowAlarmHyst = 0.5f;
            r.Digital.SampleRate[c] = 2;
            r.Digital.Timeout[c] = 4;
        }
        for (int g = 0; g < 2; ++g) {
            r.AlarmGroup[g].OutputState = 1;
            for (int m = 0; m < 18; ++m) r.AlarmGroup[g].High[m] = r.AlarmGroup[g].Low[m] = 1;
        }
    }
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The floor of a load: the file read whole, cut into lines, and every number of every line (wherever a
// digit, a sign or a point starts one) read with the program's decimal reader; nothing checked, nothing
// stored. Answers the sum of the numbers.
double plainSplitAndParse(const std::string &path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) std::exit(1);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
    ::close(fd);
    double sum = 0;
    const std::string_view all(bytes);
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(start, end - start);
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            const bool mayStart = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
            const std::size_t n = mayStart ? DecimalLength(line.substr(i)) : 0;
            if (n == 0) {
                ++i;
                continue;
            }
            sum += DecimalValue(line.substr(i, n));
            i += n;
        }
        start = end + 1;
    }
    return sum;
}

void report(const char *what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-5s median %8.3f ms   slowest %8.3f ms   (%zu rounds)\n", what, times[times.size() / 2], times.back(),
                times.size());
}

}  // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    std::string dir = (std::filesystem::temp_directory_path() / "cfg-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    setenv("TELLARC_HOME", dir.c_str(), 1);
    int boxes = 0;
    SetMessageBoxHandler([&](const MessageBoxRequest &r) {
        ++boxes;
        std::fprintf(stderr, "unexpected message: %s\n", r.text.c_str());
        return mb::IdNo;
    });
    SetBeepHandler([] {});

    ResetProgramState();
    g_CardHandle = 0;
    g_CardAddress = -14336;
    g_PollRate = 1000;
    fullyConfiguredNetwork();
    g_ConfigFileName = dir + "/LARGEST.CFG";

    std::vector<double> text, save, load, floor, ratio;
    double sum = 0;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        const std::string built = ConfigFileText("now");
        text.push_back(msSince(t0));
        if (built.empty()) return 1;
        t0 = std::chrono::steady_clock::now();
        if (save_file(0) != 0) return 1;
        save.push_back(msSince(t0));
        t0 = std::chrono::steady_clock::now();
        LoadConfigFile(g_ConfigFileName);
        load.push_back(msSince(t0));
        t0 = std::chrono::steady_clock::now();
        sum += plainSplitAndParse(g_ConfigFileName);
        floor.push_back(msSince(t0));
        ratio.push_back(load.back() / floor.back());
    }
    const auto size = std::filesystem::file_size(g_ConfigFileName);
    std::printf("configuration file of 50 fully configured U1 devices: %ju bytes\n", static_cast<uintmax_t>(size));
    report("text", text);
    report("save", save);
    report("load", load);
    report("floor", floor);
    std::sort(ratio.begin(), ratio.end());
    std::printf("load / floor: min %.2f  median %.2f  max %.2f%s\n", ratio.front(), ratio[ratio.size() / 2],
                ratio.back(), sum == 0 ? " " : "");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (boxes != 0) {
        std::fprintf(stderr, "the load reported errors\n");
        return 1;
    }
    return 0;
}
