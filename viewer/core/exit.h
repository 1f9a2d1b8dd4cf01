// The orderly end of the program.
#ifndef TELLARC_CORE_EXIT_H
#define TELLARC_CORE_EXIT_H

// Refuses while a scan or a log runs, offers to save, asks for confirmation, settles the error log,
// stops polling, powers off and disconnects the interface, closes leftover message boxes, offers to
// show the error log, and ends the program. Returns when the exit was refused or cancelled.
void ExitTELLARC();

#endif
