/*
 * Runs the viewer inside the test process. SetUp creates the shared QApplication, points
 * TELLARC_HOME at a new folder, resets the program state and then installs handlers that record
 * into the fixture's fields or read from them. TearDown destroys the window while those handlers
 * are still in place, then takes them out and deletes the folder.
 */
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/install_rooms.h"
#include "core/end_signals.h"
#include "core/state_reset.h"
#include "first_button.h"
#include "kit/errlog.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "shared/globals.h"

QApplication &TestApp() {
    // QApplication keeps references to argc and argv, so they are static and live as long as it
    // does.
    static int argc = 1;
    static char arg0[] = "viewer_test";
    static char *argv[] = {arg0, nullptr};
    static QApplication *app = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // As the program does: a write past the file-size limit is an error, not the end.
        IgnoreFileSizeSignal();
        auto *a = new QApplication(argc, argv);
        // Must follow the QApplication constructor, which on Unix adopts the user's locale; a
        // decimal comma would otherwise reach C number formatting and parsing.
        setlocale(LC_NUMERIC, "C");
        SetUpFormLook();  // the viewer's own form font and style, as main() sets them
        return a;
    }();
    return *app;
}

std::string ReadFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool FileExists(const std::string &path) { return std::filesystem::exists(path); }

void ViewerTest::SetUp() {
    TestApp();
    std::string tmpl = (std::filesystem::temp_directory_path() / "tellarc-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    home = tmpl;
    setenv("TELLARC_HOME", home.c_str(), 1);
    InstallRooms();
    ResetAllState();
    clock = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    SetMessageBoxHandler([this](const MessageBoxRequest &r) {
        boxes.push_back(r);
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return FirstButton(r);
    });
    SetBeepHandler([this] { ++beeps; });
    // The handlers capture the fixture, not a value, so a test that changes tick or clock is seen
    // at the next read.
    SetTickCountHandler([this] { return tick; });
    SetClockHandler([this] { return clock; });
    SetTextViewerHandler([this](const QString &p) {
        viewerStarts.push_back(p);
        return textViewerWorks;
    });
    SetFileDialogHandler([this](const FileDialogRequest &r) -> std::optional<QString> {
        fileDialogs.push_back(r);
        // An empty queue and a queued nullopt both cancel the dialog, but only the queued one is
        // used up.
        if (fileAnswers.empty()) return std::nullopt;
        if (!fileAnswers.front()) {
            fileAnswers.pop_front();
            return std::nullopt;
        }
        const QString a = *fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    });
    // The exception unwinds out of the program code to whoever called it, carrying the exit
    // status.
    SetProgramEndHandler([](int status) { throw ProgramEnded {status}; });
}

frmMain &ViewerTest::OpenWindow(bool show) {
    win = std::make_unique<frmMain>();
    if (show) win->show();
    return *win;
}

void ViewerTest::AssumeConnectedInterface() {
    // 0xC800 is 51200, too large for int16_t, so the stored address is -14336; compare it with
    // values cast the same way.
    g_CardAddress = static_cast<int16_t>(0xC800);
    g_CardHandle = 0;
    g_PollRate = 1000;
    g_PollTick = 100;
}

void ViewerTest::TearDown() {
    win.reset();
    CloseErrLog();
    SetMessageBoxHandler(nullptr);
    SetBeepHandler(nullptr);
    SetTickCountHandler(nullptr);
    SetClockHandler(nullptr);
    SetTextViewerHandler(nullptr);
    SetFileDialogHandler(nullptr);
    SetProgramEndHandler(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
