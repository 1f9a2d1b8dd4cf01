// Pictures of every window of the viewer in the states a user sees it, written into the screenshots
// folder of the build tree (screenshots/windows/, numbered in the order of the tour), so that a person
// can look at them all at once.
#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>

#include "window_tour.h"

namespace {

class WindowScreenshots : public WindowTour {};

TEST_F(WindowScreenshots, EveryWindow) {
    const QString dir = QStringLiteral(TELLARC_SCREENSHOT_DIR "/windows");
    QDir(dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir));
    int number = 0;
    const WindowVisitor save = [&](const std::string &state, QWidget *window, bool picture) {
        ASSERT_NE(window, nullptr) << state;
        if (!picture) return;
        char file[128];
        std::snprintf(file, sizeof file, "/%02d_%s.png", ++number, state.c_str());
        EXPECT_TRUE(window->grab().save(dir + QString::fromLatin1(file))) << state;
    };
    StartNetwork();
    TourMainWindow(save);
    TourDeviceDialog(save);
    TourChannelDialogs(save);
    TourViews(save);
    TourLogsAndGraphs(save);
    EXPECT_GE(number, 40);
}

}  // namespace
