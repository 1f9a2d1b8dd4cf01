// Placeholder until start-up, the interface search, the status query and the exit arrive: a start-up
// that creates the error log, reads the driver's version and shows the window, and an exit that ends
// the program at once.
#include <QApplication>
#include <cstring>

#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/errlog.h"
#include "core/exit.h"
#include "core/frmAbout.h"
#include "core/frmMain.h"
#include "core/runtime_error.h"
#include "shared/globals.h"

void frmMain::Form_Load() {
    Trap("frmMain/Form_Load", [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CreateErrLog();
        // The driver writes at most 34 bytes; a larger scratch buffer keeps a longer text from
        // running over the program's memory.
        char version[256] = {};
        std::memcpy(version, g_DriverVersion.data, g_DriverVersion.size());
        Cardlink::Qep_DLLVersion(version);
        g_DriverVersion.assignBytes(version, g_DriverVersion.size());
        ClearScreen();
        CentreOnScreen(this);
        show();
        repaint();
        g_PollRate = 1000;
        g_PollTick = 100;
        QApplication::restoreOverrideCursor();
    });
}

void frmMain::tmrTimeOut_Timer() {}

void ExitTELLARC() {
    Trap("TELLARC/ExitTELLARC", [] {
        if (g_SessionErrorCount == 0)
            DeleteErrLog();
        else
            CloseErrLog();
        QApplication::exit(0);
    });
}
