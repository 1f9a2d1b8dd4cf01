// Placeholder until the poll tick arrives.
#include "core/frmMain.h"

void frmMain::tmrPoll_Timer() {}
