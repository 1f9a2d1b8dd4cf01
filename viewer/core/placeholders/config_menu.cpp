// Placeholder until the configuration files and dialogs arrive: of the Config menu only the exit
// item works.
#include "core/exit.h"
#include "core/frmMain.h"

void frmMain::mnuConfigItem_Click(int16_t Index) {
    if (Index == 13) ExitTELLARC();
}
