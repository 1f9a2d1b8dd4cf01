// A tour of every window of the viewer as a user meets it, with the simulated network of every device
// type behind the interface card: each stop opens a window the way the user does (the main window's
// icons, menus and buttons, the dialogs' buttons), hands it to a visitor in the states the user sees,
// and closes it again. The fit test and the screenshots take the same tour.
#ifndef TELLARC_TESTS_VIEWER_APP_WINDOW_TOUR_H
#define TELLARC_TESTS_VIEWER_APP_WINDOW_TOUR_H

#include <QWidget>

#include <functional>
#include <string>

#include "viewer_e2e.h"

// One window in one state: `state` names both ("frmConfigQEP_K2"); `picture` marks the state that
// stands for its stop in the screenshots (the list sweeps within a stop are not pictured).
using WindowVisitor = std::function<void(const std::string &state, QWidget *window, bool picture)>;

class WindowTour : public viewer_e2e::ViewerE2E {
protected:
    void TearDown() override;

    // One device of each type at addresses 1 to 8 (K1 K2 K3 K4 D1 D2 U1 U2), the viewer started on
    // them, and a configuration in the master record with labels, units and scaling on some channels.
    // With a second interface: a serial box at card address CA00 in front of devices 3 K1 and 50 K1,
    // which the status line's stop moves to.
    void StartNetwork(bool secondInterface = false);
    // Before StartNetwork: a program folder over 120 characters deep, as a user's folder in a home
    // folder may be; the tour's files go there too.
    void UseDeepProgramFolder();
    // The folder the tour puts its files in: the program folder.
    const std::string &folder() const { return deepFolder_.empty() ? home : deepFolder_; }

    // The main window (default and expanded screen, after a scan), the About box, the search message,
    // the Tx Command dialog and the interface dialog.
    void TourMainWindow(const WindowVisitor &visit);
    // The device dialog with no device and on each device type, channel 1 in every mode the type
    // offers, and a universal device's channel 19 in every digital mode.
    void TourDeviceDialog(const WindowVisitor &visit);
    // The dialogs the device dialog opens for a channel (unit conversion, post-linearisation, user
    // thermocouple, alarm limits, alarm group, copy channels) and its channel view of a strain, a
    // digital and a universal device.
    void TourChannelDialogs(const WindowVisitor &visit);
    // The four stream views with live data, the status view, the channel selection dialog, and the
    // main window while they are open.
    void TourViews(const WindowVisitor &visit);
    // The scan and event log set-ups, the log converter with a file chosen and its progress window, the
    // graph set-up, and the trend and bar graphs.
    void TourLogsAndGraphs(const WindowVisitor &visit);
    // Every message of the status line, each brought out as the user meets it, on the main window:
    // a transmission, the status view, the device dialog's OK, saving, opening and deleting the
    // configuration, a scan log whose file was deleted, the move to the second interface, and there a
    // transmit error and a receive error (of device 50). Needs the second interface.
    void TourStatusLine(const WindowVisitor &visit);

private:
    std::string deepFolder_;
    void select(std::initializer_list<int> addresses);
    void send(const std::string &commands);
    bool newData(int stream, std::initializer_list<int> addresses);
    // A modeless window that open() shows, found by its object name: visited, acted on, closed.
    void modeless(const WindowVisitor &visit, const std::string &state, const char *name,
                  const std::function<void()> &open, const std::function<void(QWidget *)> &inside = {},
                  bool picture = true);
    void selectInterface();
    // One scan of the selected devices read by the poll tick, then plotted by the open graph.
    void scanAndPlot();
    // A modal window that open() shows and waits for: visited and acted on while it is up, then closed.
    void modal(const WindowVisitor &visit, const std::string &state, const char *name,
               const std::function<void()> &open, const std::function<void(QWidget *)> &inside = {});
    void deviceDialogOn(const WindowVisitor &visit, int address, const std::string &type);
};

#endif
