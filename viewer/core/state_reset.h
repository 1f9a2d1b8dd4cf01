// The one reset of the viewer's state: every program-wide value of shared/globals.h, the state of the
// acquisition core (the status query, the poll tick) and the state each room above core keeps of its
// own, put back to what it holds at program start. The program runs it once before the main window
// loads; a test fixture runs it before every test (tests/support/test_support.cpp), so no test sees
// what another left.
//
// A room registers the reset of its own state when it is installed (its Install...Room, called by
// app/install_rooms.cpp), as it installs its interface. Windows are not state here: each releases
// what it holds when it closes. What tests replace rather than reset is listed in kit/seams.h.
#ifndef TELLARC_CORE_STATE_RESET_H
#define TELLARC_CORE_STATE_RESET_H

// A room's reset of its own state: no arguments, nothing shown, no run-time error.
using StateReset = void (*)();

// Adds a room's reset to those that ResetAllState runs, in the order registered; registering the same
// reset again changes nothing.
void RegisterStateReset(StateReset reset);

// Puts the whole state back as at program start: the program-wide values, core's own state, then the
// state of every registered room.
void ResetAllState();

#endif
