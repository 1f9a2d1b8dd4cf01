// tellarc: the viewer of the instrument network.
//
// Exit status: 0 after an orderly exit; 70 after a fatal run-time error (the fatal-error report, which
// is also written to ERR_LOG.TXT in the program folder); 1 when the program folder cannot be created or
// the exclude list of TELLARC.INI is malformed.
#include <QApplication>
#include <QMessageBox>

#include <clocale>

#include "app/install_rooms.h"
#include "core/form_kit.h"
#include "core/frmMain.h"
#include "core/program_folder.h"
#include "core/seams.h"

int main(int argc, char **argv) {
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
    frmMain window;
    window.Form_Load();
    return app.exec();
}
