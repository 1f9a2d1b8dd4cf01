// The orderly end of the program (ExitTELLARC).
#include "core/MSGBOX.h"
#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/errlog.h"
#include "core/exit.h"
#include "core/frmMain.h"
#include "core/room_services.h"
#include "core/runtime_error.h"
#include "core/seams.h"
#include "shared/globals.h"
#include "shared/numbers.h"

void ExitTELLARC() {
    Trap("TELLARC/ExitTELLARC", [] {
        if (!NothingRunning()) {
            Msg_Box("Cannot Exit:   Continuous Scanning/Logging in Progress", mb::Exclamation, "TELLARC");
            return;
        }
        if (g_ConfigUnsaved == 1) {
            const int answer = ShowMessageBox("Configuration changes made but not saved.\n\nSave changes?",
                                              mb::YesNoCancel | mb::Question, "TELLARC");
            if (answer == mb::IdYes) {
                if (ConfigFiles().save_file(0) == 1) return;
            } else if (answer != mb::IdNo) {
                return;  // Cancel, or the box closed
            }
        }
        if (ShowMessageBox("Are you sure you wish to Exit TELLARC", mb::OKCancel | mb::Question, "TELLARC") != mb::IdOK)
            return;
        CloseErrLog();

        // From here on there is no way back.
        if (g_SessionErrorCount == 0) DeleteErrLog();
        if (frmMain *f = MainForm()) {
            f->tmrPoll->setEnabled(false);
            f->tmrTimeOut->setEnabled(false);
        }
        if (g_PowerOffOnExit == 1) Cardlink::Qep_PowerOff(&g_CardHandle);
        Cardlink::Qep_Disconnect(&g_CardHandle);
        Unload_Msg_Box();
        if (g_SessionErrorCount != 0) {
            const std::string question = DecText(g_SessionErrorCount) + "  ERRORS Occurred during " + "TELLARC" +
                                         " Operation.\n\nWould you like to View the Error Log File?";
            if (ShowMessageBox(question, mb::YesNo | mb::Question, "TELLARC") == mb::IdYes) ShowTextFile(ErrLogPath());
        }
        EndProgram(0);
    });
}
