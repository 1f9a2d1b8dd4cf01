// Every window of the viewer keeps its frame as the user meets it on the tour (window_tour.h): its
// objectName, caption, size and whether that size is fixed, its window flags, whether it is deleted
// when it closes, whether it is modal, and whether it stands in the middle of the screen. A failure
// names the stop and prints the row it saw.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <map>
#include <sstream>

#include "window_tour.h"

namespace {

// Where a window placed itself on the screen: in the middle, centred across only, or elsewhere; or
// nowhere, leaving its place to the window system (which puts a dialog in the middle when it shows).
enum Place { Centred, Across, Elsewhere, Unplaced };

// One row of the table, or one window as measured. The two strings are borrowed: the table points
// at literals, while a measured frame points into strings its maker must keep alive. A form can
// have several rows, because the way it is opened changes its frame: frmConfigQEP is modal when no
// device is selected, but modeless and deleted on close when one is.
struct Frame {
    const char *name;
    const char *caption;
    int width, height;
    bool fixed;
    Qt::WindowFlags flags;
    bool deletesOnClose;
    bool modal;
    Place place;
};

// The window flags as Qt holds them once a window is shown (a title brings its system menu).
constexpr Qt::WindowFlags kTitled = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
// The flags are compared for exact equality, so a hint that Qt adds by itself when the window is
// shown has to be listed too.
constexpr Qt::WindowFlags kMainWindow =
    Qt::Window | kTitled | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowFullscreenButtonHint;
constexpr Qt::WindowFlags kDialog = Qt::Dialog | kTitled | Qt::WindowCloseButtonHint;
// The hint is separate from the fixed field, which compares the minimum and maximum sizes: windows
// with plain kDialog flags are fixed in size too, yet do not carry this hint.
constexpr Qt::WindowFlags kFixedDialog = kDialog | Qt::MSWindowsFixedSizeDialogHint;
// CustomizeWindowHint turns off the default title bar hints, which leaves a caption without a
// system menu or a close button.
constexpr Qt::WindowFlags kMessage = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
constexpr Qt::WindowFlags kView =
    Qt::Window | kTitled | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
// Has no close button, unlike the other dialogs, and stays above the other windows.
constexpr Qt::WindowFlags kProgress =
    Qt::Dialog | kTitled | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint;
constexpr Qt::WindowFlags kGraph = Qt::Window | kTitled | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The frame of each stop of the tour, by the stop's state.
const std::map<std::string, Frame> kFrames = {
    {"frmMain", {"frmMain", "TELLARCER", 640, 460, true, kMainWindow, false, false, Across}},
    {"frmMain_expanded", {"frmMain", "TELLARCER", 640, 460, true, kMainWindow, false, false, Across}},
    {"frmAbout", {"frmAbout", "About TELLARC", 249, 162, true, kFixedDialog, true, false, Centred}},
    {"frmWinMsg", {"frmWinMsg", "TELLARC", 360, 80, true, kMessage, false, false, Centred}},
    {"frmTxCmd", {"frmTxCmd", "Tx Command", 360, 120, true, kFixedDialog, false, false, Centred}},
    {"frmConfigAdap", {"frmConfigAdap", "Configure Interface", 258, 164, true, kFixedDialog, true, false, Centred}},
    {"frmConfigQEP_none", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, false, true, Centred}},
    {"frmConfigQEP_K1", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmConfigQEP_K2", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmConfigQEP_K3", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmConfigQEP_K4", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmConfigQEP_D1", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmConfigQEP_D2", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmConfigQEP_U1", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmConfigQEP_U1_ch19", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmConfigQEP_U2", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmConfigQEP_U1_thermocouple", {"frmConfigQEP", "Configure QEP", 598, 402, true, kDialog, true, false, Centred}},
    {"frmMx_c", {"frmMx_c", "Unit Conversion", 388, 230, true, kDialog, false, true, Centred}},
    {"frmPost", {"frmPost", "Post Linearisation Equations", 617, 367, true, kDialog, false, true, Centred}},
    {"frmCoeff", {"frmCoeff", "User Thermocouple Linearisation", 617, 367, true, kDialog, false, true, Centred}},
    {"frmAlarm", {"frmAlarm", "Set Alarm Limits", 408, 222, true, kDialog, false, true, Centred}},
    {"frmGroup", {"frmGroup", "Group Alarm Output", 536, 340, true, kDialog, false, true, Centred}},
    {"frmCopyChan", {"frmCopyChan", "Copy Channels", 514, 196, true, kDialog, false, true, Centred}},
    {"frmViewChan_U1", {"frmViewChan", "View Channels", 648, 396, true, kDialog, false, true, Centred}},
    {"frmViewChan_K2", {"frmViewChan", "View Channels", 634, 282, true, kDialog, false, true, Centred}},
    {"frmViewChan_D1", {"frmViewChan", "View Channels", 647, 396, true, kDialog, false, true, Centred}},
    {"frmStrm0", {"frmStrm0", "View Scan Data", 555, 424, true, kView, true, false, Centred}},
    {"frmStrm1", {"frmStrm1", "View Measurement Data", 593, 125, true, kView, true, false, Centred}},
    {"frmStrm3", {"frmStrm3", "ASCII Data", 322, 93, true, kView, true, false, Centred}},
    {"frmStrm2", {"frmStrm2", "View Event Data", 352, 437, true, kView, true, false, Centred}},
    {"frmViewStat", {"frmViewStat", "View Status", 616, 261, true, kView, true, false, Centred}},
    {"frmSelChan", {"frmSelChan", "Select Channels", 360, 168, true, kView, true, false, Centred}},
    {"frmMain_views", {"frmMain", "TELLARCER", 640, 460, true, kMainWindow, false, false, Across}},
    {"frmLogFile_scans", {"frmLogFile", "Scan Log File", 380, 200, true, kFixedDialog, false, true, Centred}},
    {"frmLogFile_scans_chosen", {"frmLogFile", "Scan Log File", 380, 200, true, kFixedDialog, false, true, Centred}},
    {"frmLogFile_events", {"frmLogFile", "Event Log File", 380, 200, true, kFixedDialog, false, true, Centred}},
    {"frmLogFile_events_chosen", {"frmLogFile", "Event Log File", 380, 200, true, kFixedDialog, false, true, Centred}},
    {"frmCSVConv",
     {"frmCSVConv", "Binary to ASCII (.CSV) Conversion", 520, 380, true, kFixedDialog, true, false, Centred}},
    {"frmCSVConv_chosen",
     {"frmCSVConv", "Binary to ASCII (.CSV) Conversion", 520, 380, true, kFixedDialog, true, false, Centred}},
    {"frmCSVProg", {"frmCSVProg", "File Conversion", 320, 124, true, kProgress, false, false, Centred}},
    {"frmQCSetup", {"frmQCSetup", "Graph Setup", 467, 316, true, kDialog, true, false, Centred}},
    {"frmQCSetup_chosen", {"frmQCSetup", "Graph Setup", 467, 316, true, kDialog, true, false, Centred}},
    {"frmViewChan_graph", {"frmViewChan", "View Channels", 648, 396, true, kDialog, true, false, Centred}},
    {"frmGraph_trend", {"frmGraph", "Real Time Graph", 720, 540, false, kGraph, true, false, Centred}},
    {"frmGraph_bar", {"frmGraph", "Real Time Graph", 720, 540, false, kGraph, true, false, Centred}},
};

// Sorts a window's place by comparing the gaps on opposite sides of the primary screen. On a
// screen 1920 pixels wide, a frame 640 wide at x 640 ends at 1279, so the gaps are 640 and 1919 -
// 1279 = 640, and it is centred across.
Place placeOf(const QWidget *w) {
    // Qt sets WA_Moved when a window is given a position explicitly; without it the coordinates
    // are not the window's own choice and are not judged.
    if (!w->testAttribute(Qt::WA_Moved)) return Unplaced;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = w->frameGeometry();
    // The gaps either side agree within the window's frame margins and a pixel of rounding.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 5; };
    // Both sides use right(), which is the last pixel and not one past it, so the offset of one
    // cancels out. Gaps of 640 and 637 still agree; 640 and 634 do not.
    const bool across = near(frame.x() - screen.x(), screen.right() - frame.right());
    const bool down = near(frame.y() - screen.y(), screen.bottom() - frame.bottom());
    // A window centred only from top to bottom counts as Elsewhere, since the enum has no value
    // for it.
    return across && down ? Centred : across ? Across : Elsewhere;
}

// Takes the name and caption as strings from the caller because the result keeps only their
// c_str() pointers; both must outlive the returned frame, so do not pass temporaries and keep the
// result.
Frame frameOf(const QWidget *w, const std::string &name, const std::string &caption) {
    return {name.c_str(),
            caption.c_str(),
            w->width(),
            w->height(),
            w->minimumSize() == w->maximumSize(),
            w->windowFlags(),
            w->testAttribute(Qt::WA_DeleteOnClose),
            w->isModal(),
            placeOf(w)};
}

// Writes the frame in the form of a kFrames row, so a printed row can be compared with the table
// or put into it. The flags come out as one hexadecimal number instead of the named constants.
std::string describe(const std::string &state, const Frame &f) {
    // Indexed by the enum value, so the order here must follow that of Place.
    static const char *const places[] = {"Centred", "Across", "Elsewhere", "Unplaced"};
    std::ostringstream s;
    s << "{\"" << state << "\", {\"" << f.name << "\", \"" << f.caption << "\", " << f.width << ", " << f.height << ", "
      << (f.fixed ? "true" : "false") << ", Qt::WindowFlags(0x" << std::hex << f.flags.toInt() << std::dec << "), "
      << (f.deletesOnClose ? "true" : "false") << ", " << (f.modal ? "true" : "false") << ", " << places[f.place]
      << "}},";
    return s.str();
}

// Compares the texts, not the pointers: a measured name never shares its address with the literal
// in the table.
bool operator==(const Frame &a, const Frame &b) {
    return std::string(a.name) == b.name && std::string(a.caption) == b.caption && a.width == b.width &&
           a.height == b.height && a.fixed == b.fixed && a.flags == b.flags && a.deletesOnClose == b.deletesOnClose &&
           a.modal == b.modal && a.place == b.place;
}

// Walks the tour with a visitor that measures each pictured stop, looks up its expected row by
// state and compares the two, then checks that the number of stops matches the table.
class WindowFrames : public WindowTour {
protected:
    void SetUp() override {
        WindowTour::SetUp();
        StartNetwork();
    }
    WindowVisitor frames() {
        return [this](const std::string &state, QWidget *window, bool picture) {
            ASSERT_NE(window, nullptr) << state;
            // Stops without a picture, such as each channel mode of the device dialog, have no row
            // in the table; they are checked only for a window being there.
            if (!picture) return;
            // Noted before the lookup, so a stop without a row is counted as well.
            seen_.push_back(state);
            // Named locals keep the characters alive for the pointers inside seen until the
            // comparison and its message are done.
            const std::string name = window->objectName().toStdString();
            const std::string caption = window->windowTitle().toStdString();
            const Frame seen = frameOf(window, name, caption);
            const auto expected = kFrames.find(state);
            if (expected == kFrames.end()) {
                // The message holds the row as measured, and the return leaves only this visit, so
                // the tour goes on and can report further stops.
                ADD_FAILURE() << "no frame for the stop " << state << "; seen:\n" << describe(state, seen);
                return;
            }
            EXPECT_TRUE(seen == expected->second)
                << "seen:     " << describe(state, seen) << "\nexpected: " << describe(state, expected->second);
        };
    }
    std::vector<std::string> seen_;
};

TEST_F(WindowFrames, EveryWindowKeepsItsFrame) {
    TourMainWindow(frames());
    TourDeviceDialog(frames());
    TourChannelDialogs(frames());
    TourViews(frames());
    TourLogsAndGraphs(frames());
    // A stop the tour no longer reaches raises no failure in the visitor; it shows up here as a
    // smaller count. A state pictured twice would make the count too large, so each pictured state
    // must be visited once.
    EXPECT_EQ(seen_.size(), kFrames.size());
}

}  // namespace
