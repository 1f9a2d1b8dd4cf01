#include "app/program.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/install_rooms.h"
#include "core/end_signals.h"
#include "core/state_reset.h"
#include "kit/form_kit.h"
#include "kit/program_folder.h"
#include "kit/seams.h"
#include "window/frmMain.h"

namespace {
// Why the viewer cannot start, with its exit status; status 0 when it can.
struct StartRefusal {
    int status = 0;
    std::string text;
};

// Makes the program folder and takes it for this viewer alone, before anything reads or writes in it.
StartRefusal takeProgramFolder() {
    std::string error;
    if (!EnsureProgramFolder(&error)) return {1, "Cannot create the program folder " + error};
    switch (LockProgramFolder(&error)) {
    case FolderLock::Taken: break;
    case FolderLock::HeldElsewhere:
        return {kExitFolderInUse, "TELLARC is already running with the program folder " + ProgramFolder() +
                                      ": only one TELLARC at a time may use a program folder."};
    case FolderLock::NotLockable:
        // A file system without locks: the viewer runs as it would without the rule.
        std::fprintf(stderr, "tellarc: %s: the program folder cannot be locked against a second TELLARC\n",
                     error.c_str());
        break;
    }
    return {};
}

// True when a window can be shown to someone: an X or Wayland display, or a platform chosen for Qt that
// draws on a screen. The offscreen and minimal platforms draw nowhere: a box there could never be
// answered, and the viewer would not end.
bool displayAvailable() {
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(name);
        if (value && *value) return true;
    }
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = chosen ? std::string(chosen).substr(0, std::string(chosen).find(':')) : "";
    return !platform.empty() && platform != "offscreen" && platform != "minimal";
}
}  // namespace

int RunTellarc(int argc, char **argv, const std::function<void()> &loaded) {
    IgnoreFileSizeSignal();
    const StartRefusal refusal = takeProgramFolder();
    if (refusal.status != 0) {
        std::fprintf(stderr, "tellarc: %s\n", refusal.text.c_str());
        std::fflush(stderr);
        if (!displayAvailable()) return refusal.status;
    }

    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QApplication app(argc, argv);
    // Numbers in files, commands and on screen never follow the locale's decimal mark.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("tellarc"));
    SetUpFormLook();
    if (refusal.status != 0) {
        ShowMessageBox(refusal.text, mb::Critical, "TELLARC");
        return refusal.status;
    }

    InstallRooms();
    ResetAllState();
    CatchEndSignals();
    frmMain window;
    window.Form_Load();
    if (loaded) loaded();
    return app.exec();
}
