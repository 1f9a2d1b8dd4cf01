// Every window of the viewer, in the states a user sees it, holds its texts whole at the form font:
// captions, list entries, table headers and cells, nothing cut (tests/support/fit_check.h). A failure
// names the window, its state, the control and the pixels its text lacks.
#include <gtest/gtest.h>

#include "fit_check.h"
#include "window_tour.h"

namespace {

class WindowFit : public WindowTour {
protected:
    void SetUp() override {
        WindowTour::SetUp();
        StartNetwork();
    }
    // The visitor that checks every state it is shown.
    WindowVisitor fits() {
        return [](const std::string &state, QWidget *window, bool) {
            ASSERT_NE(window, nullptr) << state;
            const std::vector<CutText> cuts = FindCutTexts(window);
            EXPECT_TRUE(cuts.empty()) << DescribeCutTexts(state, cuts);
        };
    }
};

TEST_F(WindowFit, MainWindowAndItsSmallWindows) { TourMainWindow(fits()); }
TEST_F(WindowFit, DeviceDialogOnEveryTypeAndMode) { TourDeviceDialog(fits()); }
TEST_F(WindowFit, ChannelDialogsAndChannelViews) { TourChannelDialogs(fits()); }
TEST_F(WindowFit, DataViews) { TourViews(fits()); }
TEST_F(WindowFit, LogsConversionAndGraphs) { TourLogsAndGraphs(fits()); }

}  // namespace
