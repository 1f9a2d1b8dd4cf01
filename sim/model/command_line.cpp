// What both modes of the qepsim command share (see qepsim/command_line.h).
#include "qepsim/command_line.h"

#include <pthread.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qepsim {

int UsageError(const std::string &message, const char *usage) {
    std::fprintf(stderr, "qepsim: %s\n%s", message.c_str(), usage);
    return 2;
}

int StartError(const std::string &message) {
    std::fprintf(stderr, "qepsim: %s\n", message.c_str());
    return 1;
}

// Returns -1 when the program should go on, otherwise the exit status: 0 after help, 2 after a
// usage error. Arguments are taken in pairs, so a help option standing where a value belongs is
// passed on as that value.
int ReadOptions(int argc, char **argv, int first, const char *usage, const OptionTaker &take) {
    for (int i = first; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (i + 1 >= argc) return UsageError("missing value after " + name, usage);
        std::string error = take(name, argv[++i]);
        if (!error.empty()) return UsageError(error, usage);
    }
    return -1;
}

bool ParseNumber(const std::string &text, long lo, long hi, long &out) {
    char *end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
    out = v;
    return true;
}

StopSignals::StopSignals() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    // sigwait needs the signals blocked. Threads inherit the mask, so this object must be made
    // before other threads start.
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    // The kernel sends SIGTERM when the parent dies, which also ends Wait.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

void StopSignals::Wait() {
    int signal = 0;
    sigwait(&signals_, &signal);
}

}  // namespace qepsim
