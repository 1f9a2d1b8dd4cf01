#include "core/fatal_error.h"

#include <QApplication>
#include <QGuiApplication>

#include "core/errlog.h"
#include "core/seams.h"

namespace {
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

void ReportFatalError(int16_t ErrNum, const std::string &ProcName) {
    ReportFatalError(ErrNum, ProcName, ErrorDescription(ErrNum));
}

void ReportFatalError(int16_t ErrNum, const std::string &ProcName, const std::string &Description) {
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    const std::string msg = FatalErrorMessage(ErrNum, ProcName, Description);
    // The entry goes to the log before the box is shown, so that it is kept even when the program is
    // killed while the box waits for its answer. A log that cannot be written loses only the entry.
    AppendErrLogEntryAndClose(msg);
    ShowMessageBox(msg, 16, "TELLARC");
    EndProgram(kExitFatalError);
}
