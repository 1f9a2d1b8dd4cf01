// command_line.h - what both modes of the qepsim command share: reading their options, reporting a
// usage error or a failed start, and serving until SIGINT or SIGTERM.
#ifndef QEPSIM_COMMAND_LINE_H
#define QEPSIM_COMMAND_LINE_H

#include <signal.h>

#include <functional>
#include <string>

namespace qepsim {

// Prints "qepsim: <message>" and the usage text on standard error; returns 2, the usage error status.
int UsageError(const std::string &message, const char *usage);

// Prints "qepsim: <message>" on standard error; returns 1, the status of a simulator that cannot start.
int StartError(const std::string &message);

// What a mode does with one option and its value: an empty text when it took them, otherwise the usage
// error to report.
using OptionTaker = std::function<std::string(const std::string &name, const std::string &value)>;

// Reads argv[first], argv[first + 1], ... as "--name value" pairs and hands each to `take`; "--help" or
// "-h" prints `usage` on standard output instead. Returns -1 when every option was taken, otherwise the
// exit status: 0 after the help, 2 after a usage error (printed with the usage on standard error).
int ReadOptions(int argc, char **argv, int first, const char *usage, const OptionTaker &take);

// A whole decimal number from lo to hi.
bool ParseNumber(const std::string &text, long lo, long hi, long &out);

// SIGINT and SIGTERM end a running simulator. They are blocked from construction on, in the calling
// thread and every thread it starts afterwards, so that only Wait() takes them. A simulator whose
// starter dies (a test killed at its time limit) gets SIGTERM too, so none is left behind.
class StopSignals {
public:
    StopSignals();
    // Waits for SIGINT or SIGTERM.
    void Wait();

private:
    sigset_t signals_;
};

}  // namespace qepsim

#endif
