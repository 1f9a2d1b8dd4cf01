// frmMain: the load (Form_Load), which runs start-up's acquisition steps around drawing the window, and
// the ticks of the window's timers, each handed to acquisition in one line.
#include <QApplication>

#include "core/TELLARC.h"
#include "core/poll_tick.h"
#include "core/startup.h"
#include "kit/controls.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "window/frmMain.h"

void frmMain::Form_Load() {
    Trap("frmMain/Form_Load", [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        StartUpSettings();

        picLORR->setScale(PictureBox::Scale::Twips);
        picQEPNum1->setScale(PictureBox::Scale::Characters);
        picQEPNum2->setScale(PictureBox::Scale::Characters);
        ClearScreen();
        CentreOnScreen(this);
        // Drawn before the interface search, which holds the program for seconds.
        ShowPainted(this);
        StatusRefresh();

        StartUpConnection();
        RestoreNormalPointer();
    });
}

void frmMain::tmrPoll_Timer() { PollTimerTick(); }

void frmMain::tmrTimeOut_Timer() { StatusQueryTimeOut(); }
