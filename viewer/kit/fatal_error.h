// The fatal-error report: shows a run-time error that a procedure did not expect, appends it to
// ERR_LOG.TXT and ends the program with status kExitFatalError (seams.h). Declared in
// runtime_error.h; this header adds the message builder that the report uses.
#ifndef TELLARC_KIT_FATAL_ERROR_H
#define TELLARC_KIT_FATAL_ERROR_H

#include <cstdint>
#include <functional>
#include <string>

#include "kit/runtime_error.h"

// Registers work that must be done when the program ends through the fatal-error report, before it
// ends (for example writing a data log's buffered records to its file). Closers run in the order
// registered, right after the report's entry is in ERR_LOG.TXT, which is closed then (a closer adds a
// line with AppendErrLogEntryAndClose); a closer that fails is passed over.
void RegisterFatalEndCloser(std::function<void()> closer);

// True while the fatal-error report runs (its box waits for an answer): the program is ending with
// the report's status.
bool FatalReportRunning();

// The report's text for an error number, its description and the failing procedure's name.
std::string FatalErrorMessage(int16_t ErrNum, const std::string &ProcName, const std::string &Description);

#endif
