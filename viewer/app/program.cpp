#include "app/program.h"

#include <QApplication>

#include <clocale>
#include <string>

#include "app/install_rooms.h"
#include "core/end_signals.h"
#include "core/frmMain.h"
#include "core/state_reset.h"
#include "kit/form_kit.h"
#include "kit/program_folder.h"
#include "kit/seams.h"

int RunTellarc(int argc, char **argv, const std::function<void()> &loaded) {
    IgnoreFileSizeSignal();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QApplication app(argc, argv);
    // Numbers in files, commands and on screen never follow the locale's decimal mark.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("tellarc"));
    SetUpFormLook();

    std::string error;
    if (!EnsureProgramFolder(&error)) {
        ShowMessageBox("Cannot create the program folder " + error, mb::Critical, "TELLARC");
        return 1;
    }

    InstallRooms();
    ResetAllState();
    CatchEndSignals();
    frmMain window;
    window.Form_Load();
    if (loaded) loaded();
    return app.exec();
}
