// frmMain, the viewer's main window and its only top-level window for the whole run: the network
// diagram (interface icon, 50 device icons with type labels, numbers and stream indicators), the
// status line, the command buttons, the status bar of panels and the menu bar.
//
// Controls are public members named as the window's controls; arrays are std::arrays indexed as the
// control arrays, and each element's objectName is name_index (img_QEP_12, pnlButton_4).
// The window shows what acquisition sends it through the display it installs into core when it is
// built (core/main_display.h, window_display.h); its timers' ticks run acquisition's procedures
// (frmMain_load.cpp). The window's procedures are spread over files by concern (each file names the
// procedures it holds):
//   frmMain.cpp          layout, pictures, IconReverse, CheckItems, icon clicks, panels, close request
//   frmMain_load.cpp     the load (start-up) and the timers' ticks
//   frmMain_menus.cpp    the menu tree, the Options menu and the Help menu
//   frmMain_buttons.cpp  the seven buttons
//   frmMain_keys.cpp     the buttons' access keys against the menu titles', and F10 for the menus
//   frmMain_config_menu.cpp  the Config menu
//   frmMain_room_menus.cpp   the View, Logging, Graph and Utilities menus (handed to their rooms)
//   window_display.cpp   the display: status line, network diagram, icons, indicators, panels, commands
#ifndef TELLARC_WINDOW_FRMMAIN_H
#define TELLARC_WINDOW_FRMMAIN_H

#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <memory>

#include "kit/common_dialog.h"
#include "kit/controls.h"
#include "shared/records.h"

class frmAbout;
class WindowDisplay;

// The menu items by what they do: their indexes in the item arrays and the Index their handlers take
// (a separator takes an index of its own).
namespace ConfigItem {
enum Index : int16_t {
    InterfaceCard = 0,     // "I&nterface Card..."
    QepSetup = 1,          // "&QEP Setup..."
    OpenFile = 3,          // "&Open File..."
    Save = 4,              // "&Save"
    SaveAs = 5,            // "Sa&ve As..."
    TransmitConfig = 7,    // "&Transmit Config"
    Delete = 9,            // "&Delete"
    DefaultContScan = 11,  // "Default &Cont Scan"
    Exit = 13,             // "E&xit TELLARCER."
};
}
namespace OperateItem {
enum Index : int16_t {
    Trigger = 0,
    Halt = 1,
    ClearEventCounter = 3,
    EventCaptureOn = 4,
    EventCaptureOff = 5,
    TxCommand = 7,
};
}
namespace ViewItem {
enum Index : int16_t {
    ViewData = 0,    // the "View &Data" submenu of the stream views
    ViewStatus = 1,  // "View &Status..."
};
}
namespace OptionsItem {
enum Index : int16_t {
    DefaultScreen = 0,
    ExpandScreen = 1,
    SelectAll = 3,
    Strm3AutoClear = 5,
};
}
namespace UtilitiesItem {
enum Index : int16_t {
    ConvertLogFile = 0,  // "&Convert Log File to ASCII(.CSV) File..."
    PrinterSetup = 1,
};
}

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // --- Controls ---
    QLabel *lblMsg;
    QPushButton *cmdClear, *cmdConfig, *cmdTransmit, *cmdTrig, *cmdHalt, *cmdDefault, *cmdSelectAll;
    QLabel *lbl1Strm, *lbl2Strm, *lbl1Type, *lbl2Type;
    std::array<QLabel *, kMaxQeps> lblStrm0 {}, lblStrm1 {}, lblStrm2 {}, lblStrm3 {};
    std::array<QLabel *, kMaxQeps> lblQEPType {};
    std::array<ImageBox *, kMaxQeps> img_QEP {};
    PictureBox *picQEPNum1, *picQEPNum2, *picLORR;
    ImageBox *img_6C;
    Panel3D *pnlStatus;
    std::array<Panel3D *, 6> pnlButton {};
    Panel3D *pnlContScan, *pnlErr, *pnlPollCnt, *pnlBars;
    VbTimer *tmrPoll, *tmrTimeOut;
    CommonDialog CMDialog;

    // Picture sources (never shown): the device pictures and the interface pictures.
    ImageBox *img1QEP, *imgQEP, *img1QEP_D, *imgQEP_D, *img1LOG, *imgLOG, *img1LOG_D, *imgLOG_D, *img1QEP_E;
    ImageBox *img16C, *img6C;
    // The picture source of an icon state 0 to 8 (nullptr for another value).
    ImageBox *PictureSourceFor(int16_t iconState) const;
    // The stream indicator of stream 0 to 3 of device index k.
    QLabel *StreamIndicator(int stream, int k) const;

    // --- Menus ---
    QMenu *mnuConfig, *mnuOperate, *mnuView, *mnuLogging, *mnuTrend, *mnuOptions, *mnuUtilities, *mnuHelp;
    std::array<QAction *, 14> mnuConfigItem {};
    std::array<QAction *, 8> mnuOperateItem {};
    std::array<QAction *, 2> mnuViewItem {};  // item 0 opens the submenu mnuViewData
    QMenu *mnuViewData;
    std::array<QAction *, 4> mnuViewDataItem {};
    std::array<QAction *, 3> mnuLoggingItem {};  // each opens a submenu
    QMenu *mnuLoggingSetup, *mnuLoggingStart, *mnuLoggingStop;
    std::array<QAction *, 2> mnuLoggingItemSetup {};
    std::array<QAction *, 3> mnuLoggingItemStart {}, mnuLoggingItemStop {};
    std::array<QAction *, 2> mnuTrendItem {};
    std::array<QAction *, 6> mnuOptionsItem {};
    QAction *mnuTransmitRem;
    std::array<QAction *, 2> mnuUtilitiesItem {};
    std::array<QAction *, 1> mnuAbout {};
    // Enables or disables a whole menu of the menu bar.
    static void SetMenuEnabled(QMenu *menu, bool enabled);
    static bool MenuEnabled(const QMenu *menu);
    // The commands that send or replace the selected devices' configurations: the Config menu's
    // "&Transmit Config", "&Delete" and "Default &Cont Scan", and the Transmit button.
    void EnableTransmitCommands(bool enabled);

    // --- Procedures of the window (main window) ---
    void IconReverse(int16_t Index, int16_t State);
    void CheckItems();
    void img_QEP_Click(int16_t Index);
    void img_6C_Click();
    void pnlButton_DblClick(int16_t Index);
    void pnlErr_DblClick();
    void Form_QueryUnload();

    // --- Start-up (load file) ---
    void Form_Load();

    // --- Buttons (buttons file) ---
    void cmdConfig_Click();
    void cmdTransmit_Click();
    void cmdTrig_Click();
    void cmdHalt_Click();
    void cmdDefault_Click();
    void cmdSelectAll_Click();
    void cmdClear_Click();

    // --- Menus (menus file: Options and Help; the other menus in their own files) ---
    void mnuConfigItem_Click(int16_t Index);
    void mnuOperate_Click();
    void mnuOperateItem_Click(int16_t Index);
    void mnuView_Click();
    void mnuViewDataItem_Click(int16_t Index);
    void mnuViewItem_Click(int16_t Index);
    void mnuLoggingItem_Click(int16_t Index);
    void mnuLoggingItemSetup_Click(int16_t Index);
    void mnuLoggingItemStart_Click(int16_t Index);
    void mnuLoggingItemStop_Click(int16_t Index);
    void mnuTrend_Click();
    void mnuTrendItem_Click(int16_t Index);
    void mnuOptionsItem_Click(int16_t Index);
    void mnuTransmitRem_Click();
    void mnuUtilitiesItem_Click(int16_t Index);
    void mnuAbout_Click(int16_t Index);

    // --- Timers (load file): each tick runs acquisition's procedure ---
    void tmrPoll_Timer();
    void tmrTimeOut_Timer();

    // The open About box, if any.
    frmAbout *aboutBox() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildPictures();
    void buildMenus();
    void buildAccessKeys();
    std::array<QPushButton *, 7> buttons() const;
    // The one enabled, visible button whose access key is key (nullptr when none or several).
    QPushButton *buttonWithAccessKey(const QKeySequence &key) const;
    QPointer<frmAbout> about_;
    // The display installed into core.
    std::unique_ptr<WindowDisplay> display_;
};

#endif
