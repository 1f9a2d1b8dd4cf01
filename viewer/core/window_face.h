// What the rooms above core may touch of the main window: their status panels, the device icons, the
// window as the parent of a dialog, and a repaint. The window implements it (as part of its display,
// core/main_display.h) and installs it when it is built; the rooms reach it through Face(), never the
// window's controls. The rooms' own menu items are handed to them through their interfaces
// (core/room_services.h) rather than through this face.
//
// No window installed: a face that does nothing stands in (DialogParent answers nullptr).
#ifndef TELLARC_CORE_WINDOW_FACE_H
#define TELLARC_CORE_WINDOW_FACE_H

#include <cstdint>
#include <string>

class QWidget;

class WindowFace {
public:
    virtual ~WindowFace() = default;
    // Status panel Index of a room's window (0 to 3 the stream views, 4 the graph, 5 the status view):
    // its caption and its open mark (a double-click on the panel brings back only an open window).
    virtual void MarkRoomPanel(int Index, const std::string &Caption, bool Open) = 0;
    // Enables or disables status panel Index.
    virtual void EnableRoomPanel(int Index, bool Enabled) = 0;
    // Shows the picture of icon state State (ICON_PLAIN to ICON_LOG_SELECTED_DATA, shared/records.h) on
    // the icon of device index Index. The device's IconState is the caller's to keep.
    virtual void SetDeviceIcon(int16_t Index, int16_t State) = 0;
    // The main window as the parent of a room's modal dialog.
    virtual QWidget *DialogParent() = 0;
    // Draws the main window again at once.
    virtual void RepaintWindow() = 0;
};

// The installed main window's face, or the stand-in.
WindowFace &Face();

#endif
