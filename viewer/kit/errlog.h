// ERR_LOG.TXT, the error log of one run of the viewer, in the program folder. Latin-1 text with CR LF
// line ends. It is created afresh with its header at start-up and stays open until exit or a fatal
// error; every line reaches the file (one write each, no buffering in the program) when it is written.
#ifndef TELLARC_KIT_ERRLOG_H
#define TELLARC_KIT_ERRLOG_H

#include <string>

// The full path of ERR_LOG.TXT.
std::string ErrLogPath();

// Creates the log afresh (replacing an earlier one) and writes its four-line header: the date and time
// of the start (the locale's short date, a blank and its long time), an empty line,
// "---- TELLARC Error file ----" and an empty line. A failure raises a run-time error.
void CreateErrLog();

// Appends text followed by CR LF in one write. The log must be open; a failure (a full disk, a log
// that is not open) raises a run-time error.
void WriteErrLog(const std::string &text);

bool ErrLogIsOpen();
// Closes the log; nothing happens when it is not open.
void CloseErrLog();
// Deletes ERR_LOG.TXT from the program folder (closing it first); a missing file is not an error.
void DeleteErrLog();

// The fatal-error report's entry, and a line that a closer of the report adds after it: closes the log,
// opens it again for appending, writes text followed by CR LF, makes sure it is on the disk and closes
// it. Answers false when that failed.
bool AppendErrLogEntryAndClose(const std::string &text);

#endif
