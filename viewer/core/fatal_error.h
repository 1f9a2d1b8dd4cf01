// The fatal-error report: shows a run-time error that a procedure did not expect, appends it to
// ERR_LOG.TXT and ends the program with status kExitFatalError (seams.h). Declared in
// runtime_error.h; this header adds the message builder that the report uses.
#ifndef TELLARC_CORE_FATAL_ERROR_H
#define TELLARC_CORE_FATAL_ERROR_H

#include <cstdint>
#include <string>

#include "core/runtime_error.h"

// The report's text for an error number, its description and the failing procedure's name.
std::string FatalErrorMessage(int16_t ErrNum, const std::string &ProcName, const std::string &Description);

#endif
