// Program-wide tables and run state of the viewer. One instance of each exists for the life of the
// program; all belong to the GUI thread. Each is a row of the one table shared/globals.def, which
// gives its type, its start value and what it holds.
#ifndef TELLARC_SHARED_GLOBALS_H
#define TELLARC_SHARED_GLOBALS_H

#include <cstdint>
#include <string>
#include <vector>

#include "shared/fixed_text.h"
#include "shared/records.h"
#include "shared/stream1_requests.h"

#define PROGRAM_VALUE(type, name) extern type name;
#define PROGRAM_VALUE_AT(type, name, start) extern type name;
#define PROGRAM_TABLE(type, name, dimensions) extern type name dimensions;
#include "shared/globals.def"

// Puts every value of the table back to its start value (as at program start). The first step of the one
// reset of the viewer's state (ResetAllState, core/state_reset.h); tests that run many cases in one
// process also call it alone.
void ResetProgramState();

#endif
