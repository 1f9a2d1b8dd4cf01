// The program tellarc from its start to its event loop.
#ifndef TELLARC_APP_PROGRAM_H
#define TELLARC_APP_PROGRAM_H

#include <functional>

// Runs the viewer: ignores the file-size signal, makes the application, sets numbers to the C locale,
// makes the program folder, installs the rooms, catches the ending signals, loads the main window and
// runs the event loop. `loaded`, when given (a test's program), runs after the main window's load and
// before the event loop. Answers the exit status.
//
// Exit status: 0 after an orderly exit or an end by SIGTERM, SIGHUP or SIGINT; 70 after a fatal
// run-time error (the fatal-error report, which is also written to ERR_LOG.TXT in the program folder);
// 1 when the program folder cannot be created or the exclude list of TELLARC.INI is malformed.
int RunTellarc(int argc, char **argv, const std::function<void()> &loaded = {});

#endif
