// qepsim - runs a simulated instrument network behind a serial interface box on a pseudo-terminal.
//
//   qepsim --scenario FILE --port-dir DIR --port NAME [--log FILE] [--throttle BPS]
//   qepsim --card --scenario FILE --pci-root DIR [...]   (simulated interface cards; --card --help)
//
// Prints "qepsim ready DIR/NAME" on standard output once the port link exists, then serves until
// SIGINT or SIGTERM, and removes the link. Exit status: 0 after a signal, 1 when the simulator cannot
// start, 2 for a usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "card_mode.h"
#include "qepsim/byte_log.h"
#include "qepsim/command_line.h"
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

}  // namespace

int main(int argc, char **argv) {
    // The card mode (simulated PCI interface cards) has its own options; see sim/card/card_mode.cpp.
    if (argc > 1 && std::strcmp(argv[1], "--card") == 0) return qepsim::card::RunCardMode(argc, argv);
    std::string scenarioPath, portDir, port, logPath;
    long throttle = -1;
    int status = qepsim::ReadOptions(argc, argv, 1, kUsage, [&](const std::string &a, const std::string &v) {
        if (a == "--scenario")
            scenarioPath = v;
        else if (a == "--port-dir")
            portDir = v;
        else if (a == "--port")
            port = v;
        else if (a == "--log")
            logPath = v;
        else if (a == "--throttle") {
            if (!qepsim::ParseNumber(v, 0, 100000000, throttle))
                return std::string("--throttle wants a line rate in bits per second (0 = off)");
        } else
            return "unknown option " + a;
        return std::string();
    });
    if (status >= 0) return status;
    if (scenarioPath.empty() || portDir.empty() || port.empty())
        return qepsim::UsageError("--scenario, --port-dir and --port are needed", kUsage);
    if (port.find('/') != std::string::npos || port == "." || port == "..")
        return qepsim::UsageError("--port is a file name, not a path", kUsage);

    std::string error;
    auto scenario = qepsim::LoadScenario(scenarioPath, &error);
    if (!scenario) return qepsim::StartError(error);

    qepsim::StopSignals stop;
    qepsim::Network network;
    qepsim::FaultPlan faults;
    qepsim::ByteLog log;
    log.SetKeeping(false);
    if (!logPath.empty() && !log.OpenFile(logPath)) {
        const char *why = std::strerror(errno);
        return qepsim::StartError("cannot write the log " + logPath + ": " + why);
    }
    qepsim::ApplyScenario(*scenario, network, &faults);
    qepsim::SerialBox box(network, faults, log);
    box.SetThrottle(static_cast<int>(throttle >= 0 ? throttle : scenario->throttleBaud));
    if (!box.Start(portDir, port, &error)) return qepsim::StartError(error);
    std::printf("qepsim ready %s\n", box.LinkPath().c_str());
    std::fflush(stdout);

    stop.Wait();
    box.Stop();
    return 0;
}
