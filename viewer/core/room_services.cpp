// The installed rooms (room_services.h) and core's stand-ins for rooms not installed.
#include "core/room_services.h"

#include <optional>

namespace {
// Stand-ins: a hand-off to a room that is not installed does nothing.
class NoConfigFiles final : public ConfigFilesRoom {
    int16_t save_file(int16_t) override { return 0; }
    void ConfigMenu_OpenFile() override {}
    void ConfigMenu_Save() override {}
    void ConfigMenu_SaveAs() override {}
    void ConfigMenu_TransmitConfig() override {}
    void ConfigMenu_Delete() override {}
    void ConfigMenu_DefaultContScan() override {}
};
class NoConfigDialogs final : public ConfigDialogsRoom {
    void ShowConfigAdap() override {}
    void ShowConfigQEP(bool) override {}
    bool ConfigQEPOpen() override { return false; }
};
class NoViews final : public ViewsRoom {
    void RefreshStream0View() override {}
    void RefreshStream1View() override {}
    void DisplayStream2() override {}
    void ShowNewSelChan() override {}
    void ShowChannelView(const QepConfigRec &, int16_t, bool) override {}
    void mnuView_Click() override {}
    void mnuViewItem_Click(int16_t) override {}
    void mnuViewDataItem_Click(int16_t) override {}
};
class NoLogging final : public LoggingRoom {
    void Write_Log_File(int16_t, int16_t, int32_t) override {}
    void FlushAgedLogBuffers() override {}
    void FlushAndStopLogs() override {}
    void mnuLoggingItem_Click(int16_t) override {}
    void mnuLoggingItemSetup_Click(int16_t) override {}
    void mnuLoggingItemStart_Click(int16_t) override {}
    void mnuLoggingItemStop_Click(int16_t) override {}
};
class NoConversion final : public ConversionRoom {
    void LoadCSVConverter() override {}
    bool EndConversionOnSignal(const std::string &) override { return false; }
};
class NoGraph final : public GraphRoom {
    void ShowGraphWindow() override {}
    void PrinterSetup() override {}
    void mnuTrend_Click() override {}
    void mnuTrendItem_Click(int16_t) override {}
};

// One installed room of interface Room, or the stand-in.
template <class Room, class StandIn>
struct Slot {
    Room *installed = nullptr;
    Room &get() {
        static StandIn none;
        return installed ? *installed : none;
    }
};

Slot<ConfigFilesRoom, NoConfigFiles> g_configFiles;
Slot<ConfigDialogsRoom, NoConfigDialogs> g_configDialogs;
Slot<ViewsRoom, NoViews> g_views;
Slot<LoggingRoom, NoLogging> g_logging;
Slot<ConversionRoom, NoConversion> g_conversion;
Slot<GraphRoom, NoGraph> g_graph;
GraphFeedSink *g_graphFeed = nullptr;

// The installed window's menu items, kept here so that what a room was handed never outlives them.
std::optional<RoomMenus> g_menus;

// A room's part of the installed window's menu items, or nullptr when no window is installed.
template <class Items>
const Items *handed(Items RoomMenus::*part) {
    return g_menus ? &(*g_menus.*part) : nullptr;
}

// Installs room in slot and hands it its items of the installed window's menus (nullptr when no window
// is installed). The room it replaces is not called: it may be gone already.
template <class Room, class StandIn, class Items>
void install(Slot<Room, StandIn> &slot, Room *room, const Items *items) {
    slot.installed = room;
    if (room) room->SetMenu(items);
}
}  // namespace

void SetConfigFilesRoom(ConfigFilesRoom *room) { g_configFiles.installed = room; }
void SetConfigDialogsRoom(ConfigDialogsRoom *room) { g_configDialogs.installed = room; }
void SetViewsRoom(ViewsRoom *room) { install(g_views, room, handed(&RoomMenus::view)); }
void SetLoggingRoom(LoggingRoom *room) { install(g_logging, room, handed(&RoomMenus::logging)); }
void SetConversionRoom(ConversionRoom *room) { g_conversion.installed = room; }
void SetGraphRoom(GraphRoom *room) { install(g_graph, room, handed(&RoomMenus::graph)); }
void SetRoomMenus(const RoomMenus *menus) {
    g_menus = menus ? std::optional<RoomMenus>(*menus) : std::nullopt;
    Views().SetMenu(handed(&RoomMenus::view));
    Logging().SetMenu(handed(&RoomMenus::logging));
    Graph().SetMenu(handed(&RoomMenus::graph));
}
void SetGraphFeedSink(GraphFeedSink *sink) { g_graphFeed = sink; }

ConfigFilesRoom &ConfigFiles() { return g_configFiles.get(); }
ConfigDialogsRoom &ConfigDialogs() { return g_configDialogs.get(); }
ViewsRoom &Views() { return g_views.get(); }
LoggingRoom &Logging() { return g_logging.get(); }
ConversionRoom &Conversion() { return g_conversion.get(); }
GraphRoom &Graph() { return g_graph.get(); }
GraphFeedSink *GraphFeed() { return g_graphFeed; }
