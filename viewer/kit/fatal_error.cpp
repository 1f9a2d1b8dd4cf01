#include "kit/fatal_error.h"

#include <QApplication>

#include <vector>

#include "kit/controls.h"
#include "kit/errlog.h"
#include "kit/seams.h"

namespace {
bool g_reportRunning = false;

std::vector<std::function<void()>> &closers() {
    static std::vector<std::function<void()>> list;
    return list;
}

std::string trimBlanks(const std::string &s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}
}  // namespace

std::string FatalErrorMessage(int16_t ErrNum, const std::string &ProcName, const std::string &Description) {
    std::string msg = "A serious error has occurred in ";
    msg += "TELLARC";
    if (ProcName.empty()) {
        msg += ".";
    } else {
        msg += " at ";
        msg += trimBlanks(ProcName);
    }
    msg += "\n\n";
    msg += "Error code : " + std::to_string(ErrNum) + ", " + Description;
    msg += "\n\r\n";
    msg += "TELLARC";
    msg += " will stop";
    return msg;
}

void RegisterFatalEndCloser(std::function<void()> closer) { closers().push_back(std::move(closer)); }

bool FatalReportRunning() { return g_reportRunning; }

void ReportFatalError(int16_t ErrNum, const std::string &ProcName) {
    ReportFatalError(ErrNum, ProcName, ErrorDescription(ErrNum));
}

void ReportFatalError(int16_t ErrNum, const std::string &ProcName, const std::string &Description) {
    // Over when the program ends; a test's end of the program returns by throwing.
    struct Running {
        Running() { g_reportRunning = true; }
        ~Running() { g_reportRunning = false; }
    } running;
    const bool gui = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui) {
        RestoreNormalPointer();
        // No poll tick, transmit pacing or other timed work runs while the report waits for its answer.
        StopAllTimers();
    }
    const std::string msg = FatalErrorMessage(ErrNum, ProcName, Description);
    // The entry goes to the log before the box is shown, so that it is kept even when the program is
    // killed while the box waits for its answer. A log that cannot be written loses only the entry.
    AppendErrLogEntryAndClose(msg);
    // Closers run once: a closer that itself fails into a report does not start them again.
    static bool closersRunning = false;
    if (!closersRunning) {
        closersRunning = true;
        for (const auto &closer : closers()) {
            try {
                closer();
            } catch (const ProgramEnded &) {
                closersRunning = false;
                throw;
            } catch (...) {
            }
        }
        closersRunning = false;
    }
    ShowMessageBox(msg, mb::Critical, "TELLARC");
    EndProgram(kExitFatalError);
}
