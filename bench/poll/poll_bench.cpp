// poll_bench - what one poll tick costs with a full network.
//
// The viewer runs in-process (main window offscreen, the delivered libcardlink.so) against the
// simulator: 50 D2 devices of 32 channels, each with data waiting on all four streams before every tick
// (a 32-value scan, a measure answer matched to a pending request, a 112-byte event text, a status
// text), behind the simulated interface card and then behind the serial interface box at its line rate
// (230400 bit/s, 11 bits a byte). For each interface the program prints the tick's own cost, per tick
// and per device, beside the tick budget of 100 ms (the poll tick's interval). On the serial box it then
// lets the poll timer run with fewer devices polled, starting from the count that the tick's cost
// predicts and stepping by one, and reports the device count at which the poll-load gauge turns yellow
// (a mean tick period of 75 % of the 1000 ms poll rate).
//
// First of all it measures the same ticks against a stand-in driver that answers at once (the test
// suite's scripted library), which leaves the viewer's own work: reading the answers into the device
// table, scaling, peaks, the stream-1 matching, the event parser, the status texts, indicators and icons.
//
//   poll_bench [--ticks N]              all three (each in a process of its own)
//   poll_bench --link instant|card|serial [--ticks N]
// POLL_BENCH_DEBUG=1 in the environment shows every gauge window of the device-count search.
#include <QApplication>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_viewer.h"
#include "card_server.h"
#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/poll_tick.h"
#include "kit/colours.h"
#include "kit/errlog.h"
#include "kit/seams.h"
#include "model_network.h"
#include "qepsim/scenario.h"
#include "qepsim/serial_box.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "sim_card.h"
#include "window/frmMain.h"

extern char **environ;

namespace {

constexpr int kDevices = 50;
constexpr int kChannels = 32;
constexpr int kBaud = 230400;
constexpr double kBudgetMs = 100.0;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Data for every stream of every device that has none waiting in the simulator (safe on any thread).
void refillNetwork(qepsim::Network &network) {
    for (int a = 1; a <= kDevices; ++a) {
        const auto info = network.Info(a);
        if (!info) continue;
        for (int s = 0; s < 4; ++s) {
            if (info->waiting[static_cast<std::size_t>(s)] != 0) continue;
            qepsim::StreamItem item;
            switch (s) {
            case 0:
                for (int ch = 0; ch < kChannels; ++ch)
                    item.readings.push_back({static_cast<float>(a) + static_cast<float>(ch) / 100.0f, 3});
                break;
            case 1: item.readings = {{1.5f, 3}, {0.0f, 3}}; break;
            case 2: {
                item.bytes = {0x03, 0x15, 0x14, 0x30};
                for (int e = 0; e < 26; ++e) item.bytes.insert(item.bytes.end(), {0xE5, 0x42, 0x12, 0x30});
                item.bytes.resize(112, 0);
                break;
            }
            default: {
                const char text[12] = {'D', '2', 'C', 'A', ' ', 0, 0, ' ', 'V', '1', '.', '0'};
                item.bytes.assign(text, text + 12);
                break;
            }
            }
            network.Push(a, s, item);
        }
    }
}

// Every measure answer meets a pending request (GUI thread).
void refillRequests() {
    for (auto &pending : g_Stream1Requests)
        while (pending.size() < 2) pending.push_back({Stream1Kind::Measure, 1});
}

void refill(qepsim::Network &network) {
    refillNetwork(network);
    refillRequests();
}

int polledCount() { return static_cast<int>(std::count(std::begin(g_PollTab), std::end(g_PollTab), int16_t {1})); }

// Lets the poll timer run with the first n devices polled until a gauge window has closed; answers
// the gauge's caption and colour.
std::pair<std::string, uint32_t> gaugeWith(frmMain &win, qepsim::Network &network, int n) {
    for (int i = 0; i < kMaxQeps; ++i) g_PollTab[i] = i < n ? 1 : 0;
    win.pnlBars->setCaption("");
    // Every tick is followed at once by fresh data on all four streams of every device (the timer's
    // handler was connected first, so this runs right after each tick).
    refill(network);
    QMetaObject::Connection feeder = QObject::connect(win.tmrPoll, &VbTimer::Timer, [&] { refill(network); });
    g_PollRestart = 0;
    win.tmrPoll->setInterval(g_PollTick);
    win.tmrPoll->setEnabled(true);
    // The first tick restarts the timing; the gauge closes after ten more. The second window is used,
    // once the interval corrections have settled.
    int windows = 0;
    const auto t0 = Clock::now();
    while (windows < 2 && msSince(t0) < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (win.pnlBars->caption().empty()) continue;
        if (std::getenv("POLL_BENCH_DEBUG"))
            std::fprintf(stderr, "  [%d devices, %.0f ms: %s]\n", n, msSince(t0), win.pnlBars->caption().c_str());
        if (++windows < 2) win.pnlBars->setCaption("");
    }
    win.tmrPoll->setEnabled(false);
    QObject::disconnect(feeder);
    return {win.pnlBars->caption(), win.pnlBars->foreColor()};
}

// The widgets' application, drawing offscreen unless told otherwise, with "." as the decimal point.
// The median, mean and largest of the measured tick costs.
struct TickCosts {
    double median, mean, max;
};
TickCosts summarise(std::vector<double> costs) {
    std::sort(costs.begin(), costs.end());
    double sum = 0;
    for (double c : costs) sum += c;
    return {costs[costs.size() / 2], sum / static_cast<double>(costs.size()), costs.back()};
}

#ifdef STAND_IN_CARDLINK_PATH
// The viewer's own work: the same ticks against the scripted stand-in driver, which answers from
// memory at once.
int runInstant(int ticks) {
    const std::string dir = MakeBenchHome("poll_bench");
    if (dir.empty()) return 1;
    void *lib = LoadStandInDriver(STAND_IN_CARDLINK_PATH, "poll_bench");
    if (!lib) return 1;
    StandInScript script;
    if (!script.bind(lib)) return 1;
    const auto queueNumeric = script.queueNumeric;
    const auto queueString = script.queueString;
    const auto takeCalls = script.takeCalls;

    const std::unique_ptr<QApplication> app = OffscreenApplication("poll_bench");
    SetMessageBoxHandler([](const MessageBoxRequest &) { return mb::IdOK; });
    SetBeepHandler([] {});
    Cardlink::SetLibraryPathForTests(STAND_IN_CARDLINK_PATH);
    auto win = std::make_unique<frmMain>();
    CreateErrLog();
    SetUpD2Network(kDevices, kChannels, 1000);  // the state start-up leaves for 50 D2 devices
    win->tmrPoll->setInterval(g_PollTick);

    std::vector<float> scan(kChannels);
    std::vector<int16_t> status(kChannels, 3);
    const float answer[2] = {1.5f, 0.0f};
    const int16_t answerStatus[2] = {3, 3};
    std::string events = std::string("\x03\x15\x14\x30", 4);
    for (int e = 0; e < 26; ++e) events += std::string("\xE5\x42\x12\x30", 4);
    events.resize(112, '\0');
    const std::string text("D2CA \0\0 V1.0", 12);
    auto fill = [&] {
        for (int a = 1; a <= kDevices; ++a) {
            for (int ch = 0; ch < kChannels; ++ch) scan[ch] = static_cast<float>(a) + static_cast<float>(ch) / 100.0f;
            queueNumeric(a, 0, 0, kChannels, scan.data(), status.data());
            queueNumeric(a, 1, 0, 2, answer, answerStatus);
            queueString(a, 2, 0, events.data(), static_cast<int>(events.size()));
            queueString(a, 3, 0, text.data(), static_cast<int>(text.size()));
        }
        refillRequests();
        takeCalls();
    };
    g_PollRestart = 0;
    fill();
    win->tmrPoll_Timer();
    std::vector<double> costs;
    int calls = 0;
    for (int k = 0; k < ticks; ++k) {
        fill();
        const auto t0 = Clock::now();
        win->tmrPoll_Timer();
        costs.push_back(msSince(t0));
        const std::string made = takeCalls();
        calls = static_cast<int>(std::count(made.begin(), made.end(), '\n'));
    }
    const TickCosts cost = summarise(costs);
    // Per device: a test and a read of each stream, and the stream-1 test after its one answer.
    const bool complete = calls == kDevices * 9 && g_EventCount[kDevices - 1] == 25 &&
                          g_QepTable[kDevices - 1].Stream3Text.trimmed() == "D2CA 0  V1.0";
    std::printf(
        "stand-in driver answering at once (the viewer's own work): 50 devices x 32 channels, all four "
        "streams, %d ticks\n",
        ticks);
    std::printf("  tick cost: median %.2f ms, mean %.2f ms, max %.2f ms   (budget %.0f ms a tick)\n", cost.median,
                cost.mean, cost.max, kBudgetMs);
    std::printf("  per device: %.1f us   (budget %.0f us a device with 50 devices)\n", cost.median * 1000.0 / kDevices,
                kBudgetMs * 1000.0 / kDevices);
    std::printf("  driver calls per tick: %d (%s)\n", calls, complete ? "every stream read" : "INCOMPLETE");
    const int failures = g_SessionErrorCount != 0 || polledCount() != kDevices || !complete;
    EndStandInBench(win, lib, dir);
    return failures;
}
#endif

int runLink(const std::string &link, int ticks) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool serial = link == "serial";
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "poll_bench_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const std::string dir = tmpl;
    fs::create_directory(dir + "/ports");
    fs::create_directory(dir + "/pci");
    fs::create_directory(dir + "/home");
    setenv("TELLARC_HOME", (dir + "/home").c_str(), 1);
    setenv("CARDLINK_PORT_DIR", (dir + "/ports").c_str(), 1);
    setenv("CARDLINK_PCI_ROOT", (dir + "/pci").c_str(), 1);
    setenv("CARDLINK_REGISTRY", (dir + "/cardlink.reg").c_str(), 1);
    unsetenv("CARDLINK_TRACE");
    std::string reg = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\r\n";
    if (serial) reg += "\"c800_Type\"=\"7W\"\r\n\"c800_7W_Port\"=\"COM5\"\r\n";
    std::ofstream(dir + "/cardlink.reg") << reg;

    std::string scenario;
    for (int a = 1; a <= kDevices; ++a) scenario += "device " + std::to_string(a) + " D2\n";
    std::string error;
    auto parsed = qepsim::ParseScenario(scenario, &error);
    qepsim::Network network;
    qepsim::FaultPlan faults;
    qepsim::ByteLog log;
    log.SetKeeping(false);
    qepsim::ApplyScenario(*parsed, network, &faults);
    std::unique_ptr<qepsim::SerialBox> box;
    std::unique_ptr<qepsim::card::ModelNetwork> model;
    std::unique_ptr<qepsim::card::SimCard> card;
    std::unique_ptr<qepsim::card::CardServer> server;
    if (serial) {
        box = std::make_unique<qepsim::SerialBox>(network, faults, log);
        box->SetThrottle(kBaud);
        if (!box->Start(dir + "/ports", "COM5", &error)) {
            std::fprintf(stderr, "poll_bench: %s\n", error.c_str());
            return 1;
        }
    } else {
        model = std::make_unique<qepsim::card::ModelNetwork>(network);
        card = std::make_unique<qepsim::card::SimCard>(model.get());
        card->SetLogging(false);
        server =
            std::make_unique<qepsim::card::CardServer>(dir + "/pci", std::vector<qepsim::card::SimCard *> {card.get()});
        if (!server->Start(&error)) {
            std::fprintf(stderr, "poll_bench: %s\n", error.c_str());
            return 1;
        }
    }

    const std::unique_ptr<QApplication> app = OffscreenApplication("poll_bench");
    std::vector<std::string> messages;
    SetMessageBoxHandler([&](const MessageBoxRequest &r) {
        messages.push_back(r.text);
        return mb::IdOK;
    });
    SetBeepHandler([] {});
    Cardlink::SetLibraryPathForTests(CARDLINK_BIN_DIR "/libcardlink.so");

    auto win = std::make_unique<frmMain>();
    const auto s0 = Clock::now();
    win->Form_Load();
    const double startMs = msSince(s0);
    if (polledCount() != kDevices) {
        std::fprintf(stderr, "poll_bench: %d of %d devices found\n", polledCount(), kDevices);
        for (const auto &m : messages) std::fprintf(stderr, "  message: %s\n", m.c_str());
        return 1;
    }
    std::fill(std::begin(g_Triggered), std::end(g_Triggered), int16_t {1});
    win->tmrPoll->setInterval(g_PollTick);

    // The tick's own cost: the tick is called directly, its timer off, with fresh data each time.
    g_PollRestart = 0;
    refill(network);
    win->tmrPoll_Timer();  // warm-up (and the restart of the tick's timing)
    std::vector<double> costs;
    long streamsRead = 0;
    for (int k = 0; k < ticks; ++k) {
        refill(network);
        for (auto &q : g_QepTable) std::fill(std::begin(q.StreamNew), std::end(q.StreamNew), int16_t {0});
        const auto t0 = Clock::now();
        win->tmrPoll_Timer();
        costs.push_back(msSince(t0));
        for (const auto &q : g_QepTable) streamsRead += std::count(std::begin(q.StreamNew), std::end(q.StreamNew), 1);
    }
    const TickCosts cost = summarise(costs);
    std::printf("%s: 50 devices x 32 channels, data on all four streams every tick, %d ticks\n",
                serial ? "serial box at 230400 bit/s" : "simulated card", ticks);
    std::printf("  start-up (search, initialisation, status query):  %.0f ms\n", startMs);
    std::printf("  tick cost: mean %.1f ms, median %.1f ms, max %.1f ms   (budget %.0f ms a tick)\n", cost.mean,
                cost.median, cost.max, kBudgetMs);
    std::printf("  per device: %.2f ms (median tick / 50)   (budget %.2f ms a device with 50 devices)\n",
                cost.median / kDevices, kBudgetMs / kDevices);
    std::printf("  streams with data read per tick: %.1f of %d\n", static_cast<double>(streamsRead) / ticks,
                kDevices * 4);
    std::printf("  devices within the budget: %d\n",
                std::min(kDevices, static_cast<int>(kBudgetMs / (cost.median / kDevices))));
    int failures = 0;
    if (g_SessionErrorCount != 0 || polledCount() != kDevices) {
        std::printf("  warning: %d errors counted, %d devices still polled\n", static_cast<int>(g_SessionErrorCount),
                    polledCount());
        failures = 1;
    }

    if (serial) {
        // The first device count whose gauge shows yellow (or red): estimated from the cost, then found
        // by letting the timer run.
        const double perDevice = cost.median / kDevices;
        int n = std::clamp(static_cast<int>(750.0 / perDevice + 0.999), 1, kDevices);
        auto yellow = [&](int count, std::string *caption) {
            const auto [text, colour] = gaugeWith(*win, network, count);
            *caption = text;
            return colour != kColourBlack;
        };
        std::string caption;
        bool atN = yellow(n, &caption);
        std::printf("  gauge with %d devices: \"%s\"%s\n", n, caption.c_str(), atN ? " (yellow or red)" : "");
        while (atN && n > 1) {
            std::string below;
            if (!yellow(n - 1, &below)) {
                std::printf("  gauge with %d devices: \"%s\"\n", n - 1, below.c_str());
                break;
            }
            --n;
            caption = below;
            std::printf("  gauge with %d devices: \"%s\"\n", n, caption.c_str());
        }
        while (!atN && n < kDevices) {
            ++n;
            atN = yellow(n, &caption);
            std::printf("  gauge with %d devices: \"%s\"%s\n", n, caption.c_str(), atN ? " (yellow or red)" : "");
        }
        if (atN)
            std::printf("  the gauge turns yellow at %d devices\n", n);
        else
            std::printf("  the gauge stays black up to %d devices\n", kDevices);
    }

    win.reset();
    CloseErrLog();
    if (server) server->Stop();
    if (box) box->Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return failures;
}

}  // namespace

int main(int argc, char **argv) {
    std::string link;
    int ticks = 20;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--link") && i + 1 < argc)
            link = argv[++i];
        else if (!std::strcmp(argv[i], "--ticks") && i + 1 < argc)
            ticks = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: poll_bench [--link instant|card|serial] [--ticks N]\n");
            return 2;
        }
    }
    if (link == "card" || link == "serial") return runLink(link, ticks);
#ifdef STAND_IN_CARDLINK_PATH
    if (link == "instant") return runInstant(ticks);
#endif
    if (!link.empty()) {
        std::fprintf(stderr, "poll_bench: --link instant, card or serial\n");
        return 2;
    }
    // The driver library attaches once per process and reads its registry then: one process a link.
    int result = 0;
    std::vector<const char *> links = {"card", "serial"};
#ifdef STAND_IN_CARDLINK_PATH
    links.insert(links.begin(), "instant");
#endif
    for (const char *l : links) {
        const std::string t = std::to_string(ticks);
        std::vector<char *> args = {argv[0],
                                    const_cast<char *>("--link"),
                                    const_cast<char *>(l),
                                    const_cast<char *>("--ticks"),
                                    const_cast<char *>(t.c_str()),
                                    nullptr};
        pid_t pid;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0) return 1;
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = 1;
        std::fflush(stdout);
    }
    return result;
}
