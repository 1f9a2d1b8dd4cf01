// qepsim - runs a simulated instrument network behind a serial interface box on a pseudo-terminal.
//
//   qepsim --scenario FILE --port-dir DIR --port NAME [--log FILE] [--throttle BPS]
//   qepsim --card --scenario FILE --pci-root DIR [...]   (simulated interface cards; --card --help)
//
// Prints "qepsim ready DIR/NAME" on standard output once the port link exists, then serves until
// SIGINT or SIGTERM, and removes the link. Exit status: 0 after a signal, 1 when the simulator cannot
// start, 2 for a usage error.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "card_mode.h"
#include "qepsim/byte_log.h"
#include "qepsim/scenario.h"
#include "qepsim/serial_box.h"

namespace {

constexpr const char *kUsage =
    "usage: qepsim --scenario FILE --port-dir DIR --port NAME [--log FILE] [--throttle BPS]\n"
    "  --scenario FILE  devices, values and faults (see sim/README.md)\n"
    "  --port-dir DIR   folder in which the port link is made (the driver's CARDLINK_PORT_DIR)\n"
    "  --port NAME      name of the port link, for example COM5 or ttyQEP0\n"
    "  --log FILE       append every byte received and sent, with its time, to FILE\n"
    "  --throttle BPS   send and take bytes at this line rate (11 bits a byte); overrides the scenario\n";

int Usage(const char *msg)
{
    std::fprintf(stderr, "qepsim: %s\n%s", msg, kUsage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The card mode (simulated PCI interface cards) has its own options; see sim/card/card_mode.cpp.
    if (argc > 1 && std::strcmp(argv[1], "--card") == 0)
        return qepsim::card::RunCardMode(argc, argv);
    std::string scenarioPath, portDir, port, logPath;
    int throttle = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc)
            return Usage(("missing value after " + a).c_str());
        std::string v = argv[++i];
        if (a == "--scenario")
            scenarioPath = v;
        else if (a == "--port-dir")
            portDir = v;
        else if (a == "--port")
            port = v;
        else if (a == "--log")
            logPath = v;
        else if (a == "--throttle") {
            char *end = nullptr;
            long t = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || t < 0 || t > 100000000)
                return Usage("--throttle wants a line rate in bits per second (0 = off)");
            throttle = static_cast<int>(t);
        } else
            return Usage(("unknown option " + a).c_str());
    }
    if (scenarioPath.empty() || portDir.empty() || port.empty())
        return Usage("--scenario, --port-dir and --port are needed");
    if (port.find('/') != std::string::npos || port == "." || port == "..")
        return Usage("--port is a file name, not a path");

    std::string error;
    auto scenario = qepsim::LoadScenario(scenarioPath, &error);
    if (!scenario) {
        std::fprintf(stderr, "qepsim: %s\n", error.c_str());
        return 1;
    }

    // Signals are taken by sigwait below, so every thread must have them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    qepsim::Network network;
    qepsim::FaultPlan faults;
    qepsim::ByteLog log;
    log.SetKeeping(false);
    if (!logPath.empty() && !log.OpenFile(logPath)) {
        std::fprintf(stderr, "qepsim: cannot write the log %s: %s\n", logPath.c_str(), std::strerror(errno));
        return 1;
    }
    qepsim::ApplyScenario(*scenario, network, &faults);
    qepsim::SerialBox box(network, faults, log);
    box.SetThrottle(throttle >= 0 ? throttle : scenario->throttleBaud);
    if (!box.Start(portDir, port, &error)) {
        std::fprintf(stderr, "qepsim: %s\n", error.c_str());
        return 1;
    }
    std::printf("qepsim ready %s\n", box.LinkPath().c_str());
    std::fflush(stdout);

    int sig = 0;
    sigwait(&signals, &sig);
    box.Stop();
    return 0;
}
