// The installed main display (main_display.h) and core's stand-in for a program without a window.
#include "core/main_display.h"

#include "core/room_services.h"

namespace {
class NoDisplay final : public MainDisplay {
    void MarkRoomPanel(int, const std::string &, bool) override {}
    void EnableRoomPanel(int, bool) override {}
    void SetDeviceIcon(int16_t, int16_t) override {}
    QWidget *DialogParent() override { return nullptr; }
    void RepaintWindow() override {}
    void ShowStatusLine(const std::string &, uint32_t) override {}
    void ClearStatusLine() override {}
    void ClearNetwork() override {}
    void DrawNetworkLayout() override {}
    void DrawConnectedDevice(int16_t) override {}
    void ShowDeviceType(int16_t, const std::string &, uint32_t) override {}
    void ShowTypeHeadings(bool) override {}
    void ShowInterfaceIcon() override {}
    void SetStreamIndicator(int, int16_t, char) override {}
    void ShowErrorPanel(const std::string &) override {}
    void ShowContScanPanel(const std::string &) override {}
    void ShowPollGauge(const std::string &, uint32_t) override {}
    void ShowPollCount(int32_t) override {}
    void RefreshStatusPanels() override {}
    void EnableConfigCommands(bool) override {}
    void EnableNetworkCommands() override {}
    void DisableDeviceCommands() override {}
    void ShowBusyPointer(bool) override {}
    VbTimer *PollTimer() override { return nullptr; }
    VbTimer *TimeOutTimer() override { return nullptr; }
};

MainDisplay *g_display = nullptr;
// The installed window's menu items, kept here so that what a room was handed never outlives them.
RoomMenus g_menus;
bool g_haveMenus = false;
}  // namespace

void SetMainDisplay(MainDisplay *Display, const RoomMenus *Menus) {
    g_display = Display;
    g_menus = Menus ? *Menus : RoomMenus {};
    g_haveMenus = Menus != nullptr;
    Views().SetMenu(WindowMenus() ? &g_menus.view : nullptr);
    Logging().SetMenu(WindowMenus() ? &g_menus.logging : nullptr);
    Graph().SetMenu(WindowMenus() ? &g_menus.graph : nullptr);
}

MainDisplay &TheDisplay() {
    static NoDisplay none;
    return g_display ? *g_display : none;
}

WindowFace &Face() { return TheDisplay(); }

const RoomMenus *WindowMenus() { return g_haveMenus ? &g_menus : nullptr; }
