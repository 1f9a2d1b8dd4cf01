// The configuration file reader's inside, shared by its two halves: the load frame (cfg_load.cpp:
// open_file with its dialogs, header check, backup, record loop, end of the load and the
// configuration error log) and the record handlers (cfg_records.cpp). Not for use outside this folder.
#ifndef TELLARC_CONFIG_FILES_CFG_LOAD_H
#define TELLARC_CONFIG_FILES_CFG_LOAD_H

#include <cstdint>
#include <string>

#include "shared/files.h"
#include "shared/numbers.h"

namespace cfgload {

// Ends the whole load at once (no free log name and no overwrite, or a log that cannot be written);
// the configuration has already been put back and the user told.
struct LoadEnded {};

// The state of one load, shared by the record handlers.
struct Load {
    std::string FileName;
    std::string Line;
    int16_t CurQep = 0;
    std::string CurType;
    bool DegF = false;
    int16_t ErrorCount = 0;
    std::string LogName;
    // The error log, created anew by the first error line and written through this one descriptor.
    FileCloser Log;
    // The run state that a failed load puts back besides the 50 device configurations.
    int16_t SavedPollRate = 0;
    int16_t SavedPowerOff = 0;
};

inline std::string trimmedText(const std::string &s) { return std::string(TrimBlanks(s)); }

// Puts the configuration and run state from before the load back.
void restorePrevious(const Load &L);
// Records one error line of the running load in the configuration error log; throws LoadEnded when the
// load must end at once.
void log_config_error(Load &L, const std::string &Message);

// Handles the record in L.Line (trimmed) of the running load.
void dispatch(Load &L);

}  // namespace cfgload

#endif
