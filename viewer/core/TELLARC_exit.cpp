// The orderly end of the program (ExitTELLARC) and the end on a signal from outside (EndOnSignal).
#include <csignal>

#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/exit.h"
#include "core/room_services.h"
#include "core/startup.h"
#include "kit/MSGBOX.h"
#include "kit/errlog.h"
#include "kit/fatal_error.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
// Stops polling and lets go of the interface: powered off when so set, then disconnected.
void stopPollingAndRelease() {
    StopAcquisitionTimers();
    if (g_PowerOffOnExit == 1) Cardlink::Qep_PowerOff(&g_CardHandle);
    Cardlink::Qep_Disconnect(&g_CardHandle);
}

std::string signalName(int Signal) {
    switch (Signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    default: return "signal " + DecText(Signal);
    }
}

// The error log's last word on an end by a signal: kept, with a line saying so, when it holds errors,
// the configuration had unsaved changes or it says that a conversion was ended (converting); deleted
// as at an exit otherwise.
void settleErrLogOnSignal(int Signal, bool converting) {
    const bool unsaved = g_ConfigUnsaved == 1;
    const bool keep = unsaved || converting || g_SessionErrorCount != 0;
    if (ErrLogIsOpen() && keep) {
        std::string line = "TELLARC ended by " + signalName(Signal);
        if (unsaved) line += ": the configuration changes made were not saved";
        try {
            WriteErrLog(line);
        } catch (const RuntimeError &) {
            // A log that cannot take the line keeps what it has.
        }
    }
    CloseErrLog();
    if (!keep) DeleteErrLog();
}
}  // namespace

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
        stopPollingAndRelease();
        Unload_Msg_Box();
        if (g_SessionErrorCount != 0) {
            const std::string question = DecText(g_SessionErrorCount) + "  ERRORS Occurred during " + "TELLARC" +
                                         " Operation.\n\nWould you like to View the Error Log File?";
            if (ShowMessageBox(question, mb::YesNo | mb::Question, "TELLARC") == mb::IdYes) ShowTextFile(ErrLogPath());
        }
        EndProgram(0);
    });
}

void EndOnSignal(int Signal) {
    Trap("TELLARC/EndOnSignal", [&] {
        if (FatalReportRunning()) EndProgram(kExitFatalError);
        Logging().FlushAndStopLogs();
        const bool converting = Conversion().EndConversionOnSignal(signalName(Signal));
        settleErrLogOnSignal(Signal, converting);
        // Before start-up loaded the driver there is no interface to let go.
        if (Cardlink::IsLoaded()) stopPollingAndRelease();
        EndProgram(0);
    });
}
