// The status line (DispMsg), the enabling of the configuration commands (ConfigItems), the reset of
// the network display (ClearScreen), the device icons (SetQepIcon), all shown through the main display
// (main_display.h); and the showing of a text file (ShowTextFile).
#include <QGuiApplication>

#include "core/TELLARC.h"
#include "core/main_display.h"
#include "kit/MSGBOX.h"
#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/globals.h"

// Shows messages, icons and command states through the main display, and tells which activities
// run. FileMessage builds a text whose shown form may be shorter than its bytes, and DispMsg puts
// the shown form on the status line. The scan checks read states that TXString maintains.
void ShowTextFile(const std::string &Path) {
    Trap("TELLARC/ShowTextFile", [&] {
        if (!StartTextViewer(PathToQ(Path)))
            Msg_Box(MessageText::Naming("Unable to start a text viewer to show the file ", Path), mb::Exclamation,
                    "TELLARC");
    });
}

bool NothingRunning() { return g_ContScanActive == 0 && g_ScanLogActive == 0 && g_EventLogActive == 0; }

bool AnyDeviceScanning() {
    for (const int16_t state : g_ScanState) {
        // State 1 (only "CO" sent) does not count; a "TR" sent without error moves a device from 1
        // to 2.
        if (state == 2) return true;
    }
    return false;
}

void DispMsg(const MessageText &Text, uint32_t Colour) {
    Trap("TELLARC/DispMsg", [&] {
        if (Colour == kColourRed) Beep();
        TheDisplay().ShowStatusLine(Text.Shown(), Colour);
    });
}

MessageText FileMessage(const std::string &Before, const std::string &Path, const std::string &After) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    const std::string name = Path.substr(Path.rfind('/') + 1);
    MessageText whole = MessageText::Naming(Before, name, After);
    // Fitting measures a font, which needs a GUI application; without one the full text serves.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return whole;
    QString fitted = FitPathText(FormFont(true), ToQ(Before), PathToQ(name), ToQ(After), Twips(kStatusLineWidthTw));
    return MessageText(whole.Bytes(), std::move(fitted));
}

void ConfigItems(int16_t State) {
    Trap("TELLARC/ConfigItems", [&] {
        // Values other than 0 and 1 leave the commands as they are.
        if (State != 0 && State != 1) return;
        TheDisplay().EnableConfigCommands(State == 1);
    });
}

void ClearScreen() {
    Trap("TELLARC/ClearScreen", [] { TheDisplay().ClearNetwork(); });
}

void ClearStatusLine() { TheDisplay().ClearStatusLine(); }

void SetQepIcon(int16_t Index, int16_t State) {
    // Index is not checked here: it must be a valid zero-based g_QepTable index.
    g_QepTable[Index].IconState = State;
    TheDisplay().SetDeviceIcon(Index, State);
}
