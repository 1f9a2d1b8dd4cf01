// The acquisition core's one way to the main window: what the poll tick, the stream readers, the
// transmission, the status query, the connection, start-up and exit show on it, and the window's poll
// and time-out timers they drive. The main window implements it and installs it when it is built, as
// the rooms' interfaces are installed (core/room_services.h); core never includes the window.
//
// No window installed: a display that does nothing stands in (it hands out no timers), so acquisition
// runs without a window. All calls come on the GUI thread.
#ifndef TELLARC_CORE_MAIN_DISPLAY_H
#define TELLARC_CORE_MAIN_DISPLAY_H

#include <QString>

#include <cstdint>
#include <string>

#include "core/window_face.h"

class VbTimer;

// The status line: this wide, in twips, in the main window's bold form font (kit/form_kit.h).
inline constexpr int kStatusLineWidthTw = 7215;

class MainDisplay : public WindowFace {
public:
    // --- The status line ---
    // Empties the line, gives it the text colour Colour (a BGR colour reference), sets Text and draws
    // the line at once.
    virtual void ShowStatusLine(const QString &Text, uint32_t Colour) = 0;
    // Empties the line (its colour stays) and draws it at once.
    virtual void ClearStatusLine() = 0;

    // --- The network diagram ---
    // Stream indicators "-" and hidden, type labels and icons hidden, number pictures cleared, the network
    // lines painted over in white, the interface icon and the headings hidden.
    virtual void ClearNetwork() = 0;
    // Every device number, every column's drop line and the whole network line, in grey.
    virtual void DrawNetworkLayout() = 0;
    // A polled device's number and drop line, and the network line up to it, in black; its icon shown.
    virtual void DrawConnectedDevice(int16_t Index) = 0;
    // The type label of device index Index: the type code on the background colour Background (BGR).
    virtual void ShowDeviceType(int16_t Index, const std::string &Code, uint32_t Background) = 0;
    // The upper "Type" heading, and the lower one when a device of the lower row was found.
    virtual void ShowTypeHeadings(bool LowerRow) = 0;
    // The interface icon, with the picture of an interface that is not selected, and the window drawn.
    virtual void ShowInterfaceIcon() = 0;

    // --- Devices and streams ---
    // Stream indicator of stream 0 to 3 of device index Index: "-" (no new data) or the stream's digit.
    virtual void SetStreamIndicator(int Stream, int16_t Index, char Mark) = 0;

    // --- The status panels ---
    // The error panel's caption ("QEP ERROR", "Tx ERROR", "Rx ERROR"; "" clears it).
    virtual void ShowErrorPanel(const std::string &Caption) = 0;
    // The continuous-scan panel's caption ("CONT SCAN" or "").
    virtual void ShowContScanPanel(const std::string &Caption) = 0;
    // The poll-load gauge: its caption in colour Colour (BGR).
    virtual void ShowPollGauge(const std::string &Caption, uint32_t Colour) = 0;
    // The count of poll-rate boundaries.
    virtual void ShowPollCount(int32_t Count) = 0;
    // Repaints every status panel at once.
    virtual void RefreshStatusPanels() = 0;

    // --- Commands ---
    // The configuration commands on or off: the Config button, Config items 0, 1, 3, 4, 5, 7, 9 and 11,
    // the Transmit button and Utilities item 0.
    virtual void EnableConfigCommands(bool On) = 0;
    // After the diagram found devices: Config items 0, 1, 3, 4 and 5, the Options menu, Utilities item 0,
    // and the Select/De-Select All and Default/Expand buttons enabled.
    virtual void EnableNetworkCommands() = 0;
    // With no device: the status line emptied, the Operate, View, Logging, Graph and Options menus and the
    // Config, Default, Trigger, Halt, Select All and Transmit buttons disabled.
    virtual void DisableDeviceCommands() = 0;
    // The busy pointer over the main window while a transmission runs, or the window's own pointer.
    virtual void ShowBusyPointer(bool Busy) = 0;

    // --- The window's timers ---
    // The poll timer tmrPoll, whose tick runs PollTimerTick (core/poll_tick.h), and the status query's
    // time-out timer tmrTimeOut, whose tick runs StatusQueryTimeOut (core/startup.h). nullptr with no
    // window.
    virtual VbTimer *PollTimer() = 0;
    virtual VbTimer *TimeOutTimer() = 0;
};

// Installs the main window's display (nullptr = none): the window calls it when it is built and again,
// with nullptr, before it goes.
void SetMainDisplay(MainDisplay *Display);

// The installed display, or the stand-in.
MainDisplay &TheDisplay();

#endif
