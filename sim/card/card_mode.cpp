// card_mode.cpp - `qepsim --card`: serves simulated interface cards until SIGINT or SIGTERM.
#include "card_mode.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "card_log.h"
#include "card_server.h"
#include "model_network.h"
#include "qepsim/command_line.h"
#include "qepsim/scenario.h"
#include "sim_card.h"

namespace qepsim::card {

// Runs the simulated cards as a command: it parses the options, loads the scenario into a network
// model, puts up to eight cards in front of that one model and serves them until a stop signal
// arrives. The cards share the same faults and, when a log is asked for, the same file and start
// time. Each object refers to ones built before it, so the order of construction and shutdown
// matters.
const char *const kCardModeUsage =
    "usage: qepsim --card --scenario FILE --pci-root DIR [--cards N] [--driver-version V] [--log FILE]\n"
    "              [--card-fault FAULT]...\n"
    "  --scenario FILE     devices, values and faults (see sim/README.md)\n"
    "  --pci-root DIR      folder in which the PCI tree is made (the driver's CARDLINK_PCI_ROOT)\n"
    "  --cards N           number of interface cards in the tree, 0 to 8 (default 1; 0 = no card)\n"
    "  --driver-version V  the access driver's version x 100 that the tree reports (499 = too old)\n"
    "  --log FILE          append every access to the cards' memory, with its time, to FILE\n"
    "  --card-fault FAULT  a fault of every card: busy-stuck, handshake-silent, no-page-decode,\n"
    "                      error-device=ADDR, error-command=TEXT, error-command-number=N\n";

namespace {

// Fills one field of faults per call. Repeated error-device options add up in a set, while a later
// error-command replaces an earlier one. The substr positions are the prefix lengths, and a number
// out of range falls through to the final false.
bool ParseFault(const std::string &f, CardFaults &faults) {
    long n = 0;
    if (f == "busy-stuck")
        faults.busyStuck = true;
    else if (f == "handshake-silent")
        faults.handshakeSilent = true;
    else if (f == "no-page-decode")
        faults.noPageDecode = true;
    else if (f.rfind("error-device=", 0) == 0 && ParseNumber(f.substr(13), 1, 50, n))
        faults.errorDevices.insert(static_cast<int>(n));
    else if (f.rfind("error-command=", 0) == 0 && f.size() > 14)
        faults.errorCommand = f.substr(14);
    else if (f.rfind("error-command-number=", 0) == 0 && ParseNumber(f.substr(21), 1, 1000000000, n))
        faults.errorCommandNumber = static_cast<int>(n);
    else
        return false;
    return true;
}

}  // namespace

int RunCardMode(int argc, char **argv) {
    std::string scenarioPath, root, logPath;
    // A version of -1 means the option was not given, and the driver version file is then left
    // alone.
    long cards = 1, version = -1;
    CardFaults faults;
    // The callback returns an empty string to accept an option, or the message to report.
    int status = ReadOptions(argc, argv, 2, kCardModeUsage, [&](const std::string &a, const std::string &v) {
        if (a == "--scenario")
            scenarioPath = v;
        else if (a == "--pci-root")
            root = v;
        else if (a == "--log")
            logPath = v;
        else if (a == "--cards") {
            if (!ParseNumber(v, 0, 8, cards)) return std::string("--cards wants a number from 0 to 8");
        } else if (a == "--driver-version") {
            if (!ParseNumber(v, 0, 100000, version))
                return std::string("--driver-version wants the version x 100, for example 499");
        } else if (a == "--card-fault") {
            if (!ParseFault(v, faults)) return "unknown card fault " + v;
        } else
            return "unknown option " + a;
        return std::string();
    });
    if (status >= 0) return status;
    if (scenarioPath.empty() || root.empty()) return UsageError("--scenario and --pci-root are needed", kCardModeUsage);

    std::string error;
    auto scenario = LoadScenario(scenarioPath, &error);
    if (!scenario) return StartError(error);

    StopSignals stop;

    std::FILE *log = nullptr;
    if (!logPath.empty()) {
        log = std::fopen(logPath.c_str(), "a");
        if (!log) {
            // The reason is fetched first because building the message could change errno.
            const char *why = std::strerror(errno);
            return StartError("cannot write the log " + logPath + ": " + why);
        }
    }

    // Locals are destroyed in reverse order, so the server stops before the cards go, and the
    // cards go before the model and network they point to. This also covers the early returns
    // below.
    Network network;
    ApplyScenario(*scenario, network, nullptr);
    ModelNetwork model(network);
    std::vector<std::unique_ptr<SimCard>> simCards;
    std::vector<SimCard *> served;
    auto start = std::chrono::steady_clock::now();
    for (long n = 0; n < cards; ++n) {
        auto card = std::make_unique<SimCard>(&model);
        card->SetFaults(faults);
        // Stops the card from collecting accesses in memory during a long run; a sink still
        // receives them.
        card->SetLogging(false);
        if (log) {
            int index = static_cast<int>(n);
            card->SetLogSink([log, start, index](const CardAccess &a) { WriteAccessLine(log, start, index, a); });
        }
        served.push_back(card.get());
        simCards.push_back(std::move(card));
    }
    CardServer server(root, served);
    if (!server.Start(&error)) return StartError(error);
    if (version >= 0 && !CardServer::SetDriverVersion(root, static_cast<int>(version)))
        return StartError("cannot write the driver version in " + root);
    // Printed only after the tree, sockets and version file exist, so a waiting process can begin
    // on this line. The flush matters when stdout is a pipe.
    std::printf("qepsim ready %s\n", root.c_str());
    std::fflush(stdout);

    stop.Wait();
    // Joins the serving thread before the log is closed, because the sinks write to it from that
    // thread.
    server.Stop();
    if (log) std::fclose(log);
    return 0;
}

}  // namespace qepsim::card
