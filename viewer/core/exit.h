// The orderly end of the program.
#ifndef TELLARC_CORE_EXIT_H
#define TELLARC_CORE_EXIT_H

// Refuses while a scan or a log runs, offers to save, asks for confirmation, settles the error log,
// stops polling, powers off and disconnects the interface, closes leftover message boxes, offers to
// show the error log, and ends the program. Returns when the exit was refused or cancelled.
void ExitTELLARC();

// The end on a signal from outside (SIGTERM, SIGHUP, SIGINT; core/end_signals.h), when no one may be
// there to answer: flushes and closes the running logs, removes the unfinished CSV file of a running
// conversion, settles the error log, stops polling, powers off and disconnects the interface as
// ExitTELLARC does, and ends with status 0, asking nothing. An unsaved configuration is not saved, and
// an ended conversion is not finished; the error log says so and is kept. During a fatal-error report
// the program ends with that report's status instead.
void EndOnSignal(int Signal);

#endif
