// What the acquisition core and the main window call in the rooms above them: the one seam between
// core and the configuration files, the configuration dialogs, the views, logging, CSV conversion and
// the graphs.
//
// The seam style, the same for every hand-off: core declares here an interface per room; the room
// implements it in its own library and is installed into core by the composition root
// (app/install_rooms.cpp, InstallRooms(), run by main() and by the tests' viewer fixture). Core calls
// the installed room through the accessor (Views().RefreshStream0View(), ...), never a function of the
// room by name, so the build order shared <- core <- rooms holds and a room can be replaced (by a test's
// recorder, say) without touching core. The methods are named as the procedures they run.
//
// Nothing installed: each accessor answers a stand-in of core's own that does nothing (and answers 0
// where a value is asked), so core's own tests run without the rooms. Set...Room(nullptr) uninstalls.
// All calls come on the GUI thread; an installed room must stay alive while it is installed.
//
// A room's placeholder (its <room>_room.cpp) implements its interface with bodies that do nothing and
// installs itself; the code that builds the room replaces those bodies.
#ifndef TELLARC_CORE_ROOM_SERVICES_H
#define TELLARC_CORE_ROOM_SERVICES_H

#include <array>
#include <cstdint>
#include <string>

class QAction;
struct QepConfigRec;

// ---- The main window's menu items that the rooms give their behaviour ----
// The window hands them over with SetRoomMenus when it is built and takes them back (nullptr) before it
// goes; core hands each installed room its own items, and a room installed later gets them when it is
// installed. A room without its items (no window) leaves its menu alone.
struct ViewMenuItems {
    std::array<QAction *, 4> streams {};  // "Stream &0..." to "Stream &3..." (mnuViewDataItem)
};
struct LoggingMenuItems {
    std::array<QAction *, 3> items {};  // the Setup, Start and Stop submenus (mnuLoggingItem)
    std::array<QAction *, 2> setup {};  // mnuLoggingItemSetup
    std::array<QAction *, 3> start {};  // mnuLoggingItemStart
    std::array<QAction *, 3> stop {};   // mnuLoggingItemStop
};
struct GraphMenuItems {
    std::array<QAction *, 2> items {};  // "&Setup..." and "&View Graph..." (mnuTrendItem)
};
struct RoomMenus {
    ViewMenuItems view;
    LoggingMenuItems logging;
    GraphMenuItems graph;
};

// ---- config_files: configuration files and the Config menu's file items ----
class ConfigFilesRoom {
public:
    virtual ~ConfigFilesRoom() = default;
    // Writes the configuration (Mode 1 Save As, else Save); 1 when cancelled or not written, 0 when
    // written. The orderly exit calls it with 0 when the user wants unsaved changes saved.
    virtual int16_t save_file(int16_t Mode) = 0;
    virtual void ConfigMenu_OpenFile() = 0;         // "&Open File..."
    virtual void ConfigMenu_Save() = 0;             // "&Save"
    virtual void ConfigMenu_SaveAs() = 0;           // "Sa&ve As..."
    virtual void ConfigMenu_TransmitConfig() = 0;   // "&Transmit Config" (also the Transmit button)
    virtual void ConfigMenu_Delete() = 0;           // "&Delete"
    virtual void ConfigMenu_DefaultContScan() = 0;  // "Default &Cont Scan"
};

// ---- config_dialogs: the device and interface configuration dialogs ----
class ConfigDialogsRoom {
public:
    virtual ~ConfigDialogsRoom() = default;
    // frmConfigAdap, the interface dialog, shown modeless.
    virtual void ShowConfigAdap() = 0;
    // frmConfigQEP, the device configuration dialog for g_CurQep (99 = no device chosen): modal or
    // modeless. While it is open, asking again brings it back on its own device.
    virtual void ShowConfigQEP(bool modal) = 0;
    // True while the device configuration dialog is open (its working copy g_QepConfigEdit is in use).
    virtual bool ConfigQEPOpen() = 0;
};

// ---- views: stream views, status view, channel selection dialog; the View menu ----
class ViewsRoom {
public:
    virtual ~ViewsRoom() = default;
    // The poll tick calls these on the GUI thread, inside its own timer event, and only while the view
    // is open:
    //   RefreshStream0View  at a poll-rate boundary, when element 0 of g_StreamViewOpen is 1. Rewrites
    //                       the stream-0 grid rows whose value, status or peak flags changed (DispChan),
    //                       shows the number of peak cells redrawn in lblUpdateNum, and sets element 0
    //                       of StreamNew of every listed device back to 0.
    //   RefreshStream1View  at a poll-rate boundary, when element 1 of g_StreamViewOpen is 1 and a
    //                       stream-1 result arrived (g_Stream1Arrived; the tick clears that flag
    //                       afterwards). Shows every result with Stream1New 1 and Stream1Shown 0 and
    //                       then sets Stream1Shown 1, and sets element 1 of StreamNew of every device
    //                       back to 0. The form of a result is in g_Stream1Kind of its device and channel
    //                       (0 a measure result: Stream1Value; 1 an initialise result: Stream1Value is
    //                       the offset, Stream1InitVolt the initial voltage); it is stored with the
    //                       result, so results shown in any order, or after the view was closed, keep
    //                       their own form.
    //   DisplayStream2      when events of the viewed device (g_EventViewQep) arrived and the event view
    //                       is open (element 2 of g_StreamViewOpen is 1). Writes that device's events of
    //                       g_EventTable (0 to g_EventCount) into the event grid and sets element 2 of
    //                       its StreamNew back to 0. The table holds every event exactly as the device
    //                       dated it: a month of 0 (an event before the device's first date record) or
    //                       above 12 (BCD digits out of range) must be shown without ending the program.
    // A device error code's text for the stream-0 grid comes from DispQEPErr (core/TELLARC.h).
    virtual void RefreshStream0View() = 0;
    virtual void RefreshStream1View() = 0;
    virtual void DisplayStream2() = 0;
    // A new channel selection dialog frmSelChan in mode g_SelChanMode, modeless (Operate menu).
    virtual void ShowNewSelChan() = 0;
    // The channel view frmViewChan of a device's configuration record: it shows its own copy of Config
    // and writes nothing (so the device dialog's working copy and g_CurQep stay as they are). Modal (the
    // device dialog, on its working copy) or modeless (the graph set-up, on the master record).
    virtual void ShowChannelView(const QepConfigRec &Config, int16_t Qep, bool Modal) = 0;
    // The View menu of the main window (frmMain forwards its handlers here).
    virtual void mnuView_Click() = 0;
    virtual void mnuViewItem_Click(int16_t Index) = 0;      // 1 "View &Status..."
    virtual void mnuViewDataItem_Click(int16_t Index) = 0;  // "Stream &0..." to "Stream &3..."
    // The View menu's stream items (nullptr: none).
    virtual void SetMenu(const ViewMenuItems *) {}
};

// ---- logging: the scan log (LogNo 0) and the event log (LogNo 1); the Logging menu ----
class LoggingRoom {
public:
    virtual ~LoggingRoom() = default;
    // With Flush 1 writes the log's buffered records to its file; with Flush 0 records the current data
    // taken at tick count Tick. The poll tick calls it with Flush 0: the scan log at its interval, the
    // event log when events arrived.
    virtual void Write_Log_File(int16_t LogNo, int16_t Flush, int32_t Tick) = 0;
    // Writes the buffered records of every running log whose oldest record has waited long enough
    // (logging/LOGFILE.h); the poll tick calls it while a log runs.
    virtual void FlushAgedLogBuffers() = 0;
    // Flushes and stops every running log at once (its buffered records written, its file closed),
    // without waiting and without raising an error, and sets the Logging menu for no running log.
    // Initialise runs it before it resets the device records that the logs write from (a move to
    // another interface); the fatal-error report runs it too (the room registers it as a closer when a
    // log starts).
    virtual void FlushAndStopLogs() = 0;
    // The Logging menu of the main window (frmMain forwards its handlers here).
    virtual void mnuLoggingItem_Click(int16_t Index) = 0;  // a submenu drops down
    virtual void mnuLoggingItemSetup_Click(int16_t Index) = 0;
    virtual void mnuLoggingItemStart_Click(int16_t Index) = 0;
    virtual void mnuLoggingItemStop_Click(int16_t Index) = 0;
    // The Logging menu's items (nullptr: none).
    virtual void SetMenu(const LoggingMenuItems *) {}
};

// ---- conversion: log file to CSV ----
class ConversionRoom {
public:
    virtual ~ConversionRoom() = default;
    // Loads frmCSVConv, which shows itself (Utilities menu item 0).
    virtual void LoadCSVConverter() = 0;
    // The end on a signal (SignalName: "SIGTERM", ...) came while a conversion runs: its unfinished CSV
    // file is removed (an existing CSV file stays as it was) and the error log says that the conversion
    // of its log file was ended by the signal. True when it was so (the error log is then kept).
    virtual bool EndConversionOnSignal(const std::string &SignalName) = 0;
};

// ---- graph: live trend and bar graphs; the Graph menu ----
class GraphRoom {
public:
    virtual ~GraphRoom() = default;
    // Brings the open graph window frmGraph back (its status panel's double-click).
    virtual void ShowGraphWindow() = 0;
    // The printer set-up dialog of the charting kit (Utilities menu item 1).
    virtual void PrinterSetup() = 0;
    // The Graph menu of the main window (frmMain forwards its handlers here).
    virtual void mnuTrend_Click() = 0;
    virtual void mnuTrendItem_Click(int16_t Index) = 0;
    // The Graph menu's items (nullptr: none).
    virtual void SetMenu(const GraphMenuItems *) {}
};

// The live graph's feed, the same style with a different installer: while the graph window is up, the
// poll tick pushes one sample of every graphed channel, and one value of the running sample time, into
// the charting kit once per graph sample interval (core/graph_feed.h). The feed needs only three
// operations of the kit; the graph window implements them on the kit it draws with and installs itself
// with SetGraphFeedSink when it has built its graph (after setting g_GraphHandle, g_GraphDataSet,
// g_GraphCounterSet, g_GraphCounter and g_GraphSampleSecs), and uninstalls (SetGraphFeedSink(nullptr))
// before the graph goes. With no sink installed the descriptor counts as not valid: the due interval is
// consumed and nothing is pushed.
class GraphFeedSink {
public:
    virtual ~GraphFeedSink() = default;
    // True while the graph descriptor names a graph that can take data.
    virtual bool WGIsDescValid(int32_t graphHandle) = 0;
    // Pushes one sample of a data set: count doubles, one per channel of the set, in the set's channel
    // order (the time-counter set takes one value). Redraws the graph's objects that use the set.
    virtual void WRUpdateData(int32_t dataSet, const double *values, int count, int32_t graphHandle) = 0;
    // The kit's last error number (0 = none), read after every push; the feed keeps it in
    // g_GraphLastError and does not act on it.
    virtual int16_t WGGetLastError() = 0;
};

// ---- Installing (nullptr = none) and reaching the rooms ----
void SetConfigFilesRoom(ConfigFilesRoom *room);
void SetConfigDialogsRoom(ConfigDialogsRoom *room);
void SetViewsRoom(ViewsRoom *room);
void SetLoggingRoom(LoggingRoom *room);
void SetConversionRoom(ConversionRoom *room);
void SetGraphRoom(GraphRoom *room);
void SetGraphFeedSink(GraphFeedSink *sink);
// The main window's menu items (copied; nullptr = none), handed on to the rooms.
void SetRoomMenus(const RoomMenus *menus);

ConfigFilesRoom &ConfigFiles();
ConfigDialogsRoom &ConfigDialogs();
ViewsRoom &Views();
LoggingRoom &Logging();
ConversionRoom &Conversion();
GraphRoom &Graph();
// The installed graph feed sink, or nullptr.
GraphFeedSink *GraphFeed();

#endif
