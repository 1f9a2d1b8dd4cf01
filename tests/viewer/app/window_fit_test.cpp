// Every window of the viewer, in the states a user sees it, holds its texts whole at the form font:
// captions, list entries, table headers and cells, nothing cut (tests/support/fit_check.h). The tour
// runs twice: with the tests' short program folder, and with one over 120 characters deep, where the
// labels that show a path and the status line's messages that name a file must still fit. The status
// line is measured each time it is drawn, so a message shown only while a command runs is measured
// too. A failure names the window, its state, the control and the pixels its text lacks.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>

#include <set>

#include "fit_check.h"
#include "kit/text.h"
#include "window_tour.h"

namespace {

// Measures the status line at every paint and keeps each text it drew.
class StatusLineWatch : public QObject {
public:
    std::set<std::string> drawn;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            const auto *line = static_cast<const QLabel *>(watched);
            drawn.insert(FromQ(line->text()));
            const std::vector<CutText> cuts = FindControlCutTexts(line);
            EXPECT_TRUE(cuts.empty()) << DescribeCutTexts("frmMain", cuts);
        }
        return false;
    }
};

class WindowFit : public WindowTour, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        WindowTour::SetUp();
        if (GetParam()) UseDeepProgramFolder();
    }
    void start(bool secondInterface = false) {
        StartNetwork(secondInterface);
        main().lblMsg->installEventFilter(&statusLine);
    }
    // The visitor that checks every state it is shown.
    WindowVisitor fits() {
        return [](const std::string &state, QWidget *window, bool) {
            ASSERT_NE(window, nullptr) << state;
            const std::vector<CutText> cuts = FindCutTexts(window);
            EXPECT_TRUE(cuts.empty()) << DescribeCutTexts(state, cuts);
        };
    }
    StatusLineWatch statusLine;
};

TEST_P(WindowFit, MainWindowAndItsSmallWindows) {
    start();
    TourMainWindow(fits());
}
TEST_P(WindowFit, DeviceDialogOnEveryTypeAndMode) {
    start();
    TourDeviceDialog(fits());
}
TEST_P(WindowFit, ChannelDialogsAndChannelViews) {
    start();
    TourChannelDialogs(fits());
}
TEST_P(WindowFit, DataViews) {
    start();
    TourViews(fits());
}
TEST_P(WindowFit, LogsConversionAndGraphs) {
    start();
    TourLogsAndGraphs(fits());
}

TEST_P(WindowFit, EveryStatusLineMessage) {
    start(true);
    TourStatusLine(fits());
    const char *const messages[] = {
        " Transmitting Command String",
        " Getting QEP/Interface Status",
        " Configuration Changed - must be Transmitted to take Effect",
        " Configuration file Saved",
        " Configuration file Loaded - must be Transmitted to take Effect",
        " Configuration(s) Deleted",
        " Log File BOILER SCANS.DAT was deleted or replaced - Logging continues in a new File",
        " Polling Stopped",
        " ERROR! - Transmit Error (QEP:03)",
        " ERROR! - Receive Error (QEP:50)",
    };
    for (const char *m : messages) EXPECT_EQ(statusLine.drawn.count(m), 1u) << "never drawn: \"" << m << "\"";
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, WindowFit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &folder) { return folder.param ? "Deep" : "Short"; });

}  // namespace
