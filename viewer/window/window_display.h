// The main window's display (core/main_display.h): what acquisition and the rooms show on frmMain,
// written onto its controls. frmMain makes it and installs it into core when it is built.
#ifndef TELLARC_WINDOW_WINDOW_DISPLAY_H
#define TELLARC_WINDOW_WINDOW_DISPLAY_H

#include "core/main_display.h"

// Carries out display requests on the controls of one frmMain, keeping no state except the
// reference to that window. Callers go through the MainDisplay interface and pass device indexes,
// captions and colours, while the choice of widget stays here. ClearNetwork and DrawNetworkLayout
// treat the network picture as a whole; DrawConnectedDevice, ShowDeviceType and SetStreamIndicator
// then change one device's part of it, so clearing afterwards wipes their work.
class frmMain;

class WindowDisplay final : public MainDisplay {
public:
    explicit WindowDisplay(frmMain &window) : w_(window) {}

    void MarkRoomPanel(int Index, const std::string &Caption, bool Open) override;
    void EnableRoomPanel(int Index, bool Enabled) override;
    void SetDeviceIcon(int16_t Index, int16_t State) override;
    QWidget *DialogParent() override;
    void RepaintWindow() override;

    void ShowStatusLine(const QString &Text, uint32_t Colour) override;
    void ClearStatusLine() override;
    void ClearNetwork() override;
    void DrawNetworkLayout() override;
    void DrawConnectedDevice(int16_t Index) override;
    void ShowDeviceType(int16_t Index, const std::string &Code, uint32_t Background) override;
    void ShowTypeHeadings(bool LowerRow) override;
    void ShowInterfaceIcon() override;
    void SetStreamIndicator(int Stream, int16_t Index, char Mark) override;
    void ShowErrorPanel(const std::string &Caption) override;
    void ShowContScanPanel(const std::string &Caption) override;
    void ShowPollGauge(const std::string &Caption, uint32_t Colour) override;
    void ShowPollCount(int32_t Count) override;
    void RefreshStatusPanels() override;
    void EnableConfigCommands(bool On) override;
    void EnableNetworkCommands() override;
    void DisableDeviceCommands() override;
    void ShowBusyPointer(bool Busy) override;
    VbTimer *PollTimer() override;
    VbTimer *TimeOutTimer() override;

private:
    // Not owned: the window must outlive this object, since every override reaches its controls
    // through this reference.
    frmMain &w_;
};

#endif
