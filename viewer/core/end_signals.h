// The signals that reach the program from outside.
//
// SIGXFSZ is ignored, so that a write past the file-size limit (RLIMIT_FSIZE) fails with EFBIG like a
// full disk, and takes the same way as any other write error. SIGTERM, SIGHUP and SIGINT (a shutdown,
// a logout, Ctrl+C) end the program in order through the event loop: the handler only writes the
// signal's number into a pipe, which a QSocketNotifier watches; the orderly end (EndOnSignal, exit.h)
// then runs on the GUI thread, wherever the event loop is running (a message box's included).
#ifndef TELLARC_CORE_END_SIGNALS_H
#define TELLARC_CORE_END_SIGNALS_H

// Ignores SIGXFSZ for the whole process. The program calls it first thing, the tests' application too.
void IgnoreFileSizeSignal();

// Catches SIGTERM, SIGHUP and SIGINT into the pipe and watches it from the event loop of the
// application, which must exist. Once only; later calls do nothing.
void CatchEndSignals();

#endif
