#include "app/program.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/install_rooms.h"
#include "core/end_signals.h"
#include "core/state_reset.h"
#include "kit/form_kit.h"
#include "kit/program_folder.h"
#include "kit/seams.h"
#include "window/frmMain.h"

namespace {
// What taking the program folder gave: the exit status of a viewer that may not start (0 when it may)
// and what the user is told (empty when there is nothing to say).
struct FolderNotice {
    int status = 0;
    std::string text;
};

// Makes the program folder and takes it for this viewer alone, before anything reads or writes in it.
FolderNotice takeProgramFolder() {
    std::string error;
    if (!EnsureProgramFolder(&error)) return {1, "Cannot create the program folder " + error};
    switch (LockProgramFolder(&error)) {
    case FolderLock::Taken: return {};
    case FolderLock::HeldElsewhere:
        return {kExitFolderInUse, "TELLARC is already running with the program folder " + ProgramFolder() +
                                      ": only one TELLARC at a time may use a program folder."};
    case FolderLock::NotLockable: break;
    }
    // No lock can be taken (a file system without locks, a lock file that cannot be opened): the viewer
    // runs as it would without the rule, and says so.
    return {0, "The program folder " + ProgramFolder() + " cannot be locked (" + error +
                   "): a second TELLARC started on this folder would not be stopped."};
}

// The offscreen and minimal platforms draw nowhere: a box there could never be answered.
bool drawsNowhere(const QString &platform) {
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The positions of the values of the -platform arguments ("--platform" alike); Qt takes the last.
std::vector<std::size_t> platformArguments(const std::vector<std::string> &args) {
    std::vector<std::size_t> at;
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "-platform" || args[i] == "--platform") at.push_back(++i);
    }
    return at;
}

// The platforms that Qt tries in turn when none is named: Wayland first in a Wayland session, then X.
std::string qtDefaultPlatforms() {
    const char *session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = std::getenv("WAYLAND_DISPLAY") || (session && std::string(session) == "wayland");
    return wayland ? "wayland;xcb" : "xcb";
}

// The platforms that Qt will try in turn ("a:options;b"): the last -platform argument's, else
// QT_QPA_PLATFORM's, else Qt's own choice.
std::string platformList(const std::vector<std::string> &args) {
    const std::vector<std::size_t> at = platformArguments(args);
    if (!at.empty()) return args[at.back()];
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    return chosen && *chosen ? chosen : qtDefaultPlatforms();
}

// The first platform of a list, without its options.
QString firstPlatform(const std::string &list) {
    const QStringList tried = QString::fromLocal8Bit(list).split(u';', Qt::SkipEmptyParts);
    return tried.isEmpty() ? QString() : tried.front().section(u':', 0, 0).toLower();
}

// Numbers in files, commands and on screen never follow the locale's decimal mark; then the program's
// name and the form look.
void setUpApplication() {
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("tellarc"));
    SetUpFormLook();
}

// Whether the application shows its windows to someone.
bool showsWindows() { return !drawsNowhere(QGuiApplication::platformName()); }

// Ends a viewer that may not start: the reason, already on standard error, also in a box where the
// platform shows one; a display that cannot be reached shows none. Answers the exit status.
int refuseToStart(int argc, char **argv, const FolderNotice &refusal) {
    std::vector<std::string> args(argv, argv + argc);
    const std::string list = platformList(args);
    if (drawsNowhere(firstPlatform(list))) return refusal.status;
    // Qt falls back on the offscreen platform when the chosen ones cannot start (a display that cannot
    // be reached), where it would otherwise end the program. A -platform argument counts over the
    // variable.
    for (std::size_t i : platformArguments(args)) args[i] += ";offscreen";
    ::setenv("QT_QPA_PLATFORM", (list + ";offscreen").c_str(), 1);
    std::vector<char *> words;
    for (std::string &a : args) words.push_back(a.data());
    words.push_back(nullptr);
    int count = argc;
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QApplication app(count, words.data());
    if (!showsWindows()) return refusal.status;
    setUpApplication();
    ShowMessageBox(refusal.text, mb::Critical, "TELLARC");
    return refusal.status;
}
}  // namespace

int RunTellarc(int argc, char **argv, const std::function<void()> &loaded) {
    IgnoreFileSizeSignal();
    const FolderNotice notice = takeProgramFolder();
    if (!notice.text.empty()) {
        std::fprintf(stderr, "tellarc: %s\n", notice.text.c_str());
        std::fflush(stderr);
    }
    if (notice.status != 0) return refuseToStart(argc, argv, notice);

    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QApplication app(argc, argv);
    setUpApplication();
    if (!notice.text.empty() && showsWindows()) ShowMessageBox(notice.text, mb::Exclamation | mb::OK, "TELLARC");

    InstallRooms();
    ResetAllState();
    CatchEndSignals();
    frmMain window;
    window.Form_Load();
    if (loaded) loaded();
    return app.exec();
}
