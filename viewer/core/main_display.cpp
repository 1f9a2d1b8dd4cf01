// The installed main display (main_display.h) and core's stand-in for a program without a window.
#include "core/main_display.h"

namespace {
// Every pure virtual of MainDisplay needs an override here, or the static object in TheDisplay no
// longer compiles. Both timers come back as nullptr, so callers test them first, as pollTick does.
class NoDisplay final : public MainDisplay {
    void MarkRoomPanel(int, const std::string &, bool) override {}
    void EnableRoomPanel(int, bool) override {}
    void SetDeviceIcon(int16_t, int16_t) override {}
    QWidget *DialogParent() override { return nullptr; }
    void RepaintWindow() override {}
    void ShowStatusLine(const QString &, uint32_t) override {}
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

// Not owned: the installer keeps the object alive until it installs another display or nullptr.
MainDisplay *g_display = nullptr;
}  // namespace

void SetMainDisplay(MainDisplay *Display) { g_display = Display; }

// The choice is made on each call, so a reference kept across SetMainDisplay still means the
// earlier display.
MainDisplay &TheDisplay() {
    static NoDisplay none;
    return g_display ? *g_display : none;
}

// The same object seen through its base class, so SetMainDisplay switches both at once.
WindowFace &Face() { return TheDisplay(); }
