// The program tellarc from its start to its event loop.
#ifndef TELLARC_APP_PROGRAM_H
#define TELLARC_APP_PROGRAM_H

#include <functional>

// The exit status of a viewer started on a program folder that another viewer holds.
inline constexpr int kExitFolderInUse = 75;

// Runs the viewer: ignores the file-size signal, makes the program folder and takes it for this viewer
// alone (kit/program_folder.h), makes the application, sets numbers to the C locale, installs the
// rooms, catches the ending signals, loads the main window and runs the event loop. `loaded`, when
// given (a test's program), runs after the main window's load and before the event loop. Answers the
// exit status.
//
// One viewer per program folder: a viewer started on a folder that another one holds, on this machine
// or another that shares it, ends at once, having changed nothing in it, with a message on standard
// error and, when its platform shows windows and the display can be reached, in a message box. The
// folder is let go when the viewer ends, whatever way. Where the folder cannot be locked, the viewer
// runs without the lock and says so on standard error and, when its windows are shown, in a box.
//
// Exit status: 0 after an orderly exit or an end by SIGTERM, SIGHUP or SIGINT; 70 after a fatal
// run-time error (the fatal-error report, which is also written to ERR_LOG.TXT in the program folder);
// 1 when the program folder cannot be created or the exclude list of TELLARC.INI is malformed; 75
// (kExitFolderInUse) when another viewer runs on the program folder.
int RunTellarc(int argc, char **argv, const std::function<void()> &loaded = {});

#endif
