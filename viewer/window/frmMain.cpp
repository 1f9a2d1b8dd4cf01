// frmMain: layout and pictures, IconReverse, CheckItems, the icon clicks, the status and error panels
// and the close request.
#include "window/frmMain.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>

#include "core/TELLARC.h"
#include "core/TX.h"
#include "core/exit.h"
#include "core/main_display.h"
#include "core/room_services.h"
#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/icons.h"
#include "kit/runtime_error.h"
#include "shared/device_selection.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "window/frmAbout.h"
#include "window/window_display.h"

namespace {
// The window currently registered: set by the constructor and cleared by the destructor of that
// same window.
frmMain *g_mainForm = nullptr;
}  // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent) {
    g_mainForm = this;
    InstallSharedFileDialog(&CMDialog);
    // Its size is that of its client area and menu bar; the start centres it once they are built.
    SetUpForm(this, {.name = "frmMain", .caption = "TELLARCER"});
    // The order matters: buildControls sets the central widget and creates img_6C, and
    // buildPictures hangs its boxes on the one and copies a picture into the other. The menus come
    // before their items are handed to the rooms below.
    buildControls();
    buildPictures();
    buildMenus();
    buildAccessKeys();
    // Fixed single border: the window keeps the size of its client area and menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    display_ = std::make_unique<WindowDisplay>(*this);
    // The display goes to core, the rooms' menu items to their rooms.
    RoomMenus menus;
    menus.view.streams = mnuViewDataItem;
    menus.logging = {mnuLoggingItem, mnuLoggingItemSetup, mnuLoggingItemStart, mnuLoggingItemStop};
    menus.graph.items = mnuTrendItem;
    SetMainDisplay(display_.get());
    SetRoomMenus(&menus);
}

frmMain::~frmMain() {
    // Withdraws the registrations only if they are still this window's; a window built later has
    // replaced them with its own. The body runs before the members are destroyed, so core lets go
    // of display_ while it still exists.
    if (g_mainForm == this) {
        g_mainForm = nullptr;
        InstallSharedFileDialog(nullptr);
        SetRoomMenus(nullptr);
        SetMainDisplay(nullptr);
    }
    if (about_) delete about_.data();
}

// Places everything in twips on a client area of 9600 by 6630: message line and buttons at the
// top, two banks of devices with the number strips and the interface icon between them, and the
// status panel ending exactly at the bottom (6300 + 330).
void frmMain::buildControls() {
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    SetFixedSizeTwips(client, 9600, 6630);
    // A child widget does not paint its palette's window colour unless this is on; without it the
    // white set below would not show.
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, Qt::white);
    client->setPalette(pal);
    // The window's texts are bold.
    const QFont font = FormFont(true);
    client->setFont(font);
    setCentralWidget(client);

    lblMsg = MakeLabel(client, "lblMsg", " ", 0, 0, kStatusLineWidthTw, 315);
    lblMsg->setAutoFillBackground(true);
    {
        QPalette p = lblMsg->palette();
        p.setColor(QPalette::Window, BgrColor(0xC0C0C0));
        p.setColor(QPalette::WindowText, BgrColor(0x800000));
        lblMsg->setPalette(p);
    }
    lblMsg->setTextFormat(Qt::PlainText);

    cmdClear = MakeTipButton(client, "cmdClear", "Cl&ear", "", 7200, 0, 855, 315);
    cmdConfig = MakeTipButton(client, "cmdConfig", "Co&nfig...", "Configure the Qep", 0, 300, 1035, 315);
    cmdTransmit = MakeTipButton(client, "cmdTransmit", "T&ransmit", "Transmit Qep configuration", 1020, 300, 1035, 315);
    cmdTrig = MakeTipButton(client, "cmdTrig", "&Trigger", "Start measurement", 2040, 300, 1035, 315);
    cmdHalt = MakeTipButton(client, "cmdHalt", "&Halt", "Stop measurement", 3060, 300, 1035, 315);
    cmdDefault = MakeTipButton(client, "cmdDefault", "&Default/Expand", "", 4080, 300, 1995, 315);
    cmdSelectAll = MakeTipButton(client, "cmdSelectAll", "&Select/De-Select All", "", 6060, 300, 1995, 315);
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdConfig, &QPushButton::clicked, this, [this] { cmdConfig_Click(); });
    connect(cmdTransmit, &QPushButton::clicked, this, [this] { cmdTransmit_Click(); });
    connect(cmdTrig, &QPushButton::clicked, this, [this] { cmdTrig_Click(); });
    connect(cmdHalt, &QPushButton::clicked, this, [this] { cmdHalt_Click(); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });

    // As wide as the lower heading, so that "Strm" shows whole in the bold form font.
    lbl1Strm = MakeLabel(client, "lbl1Strm", "Strm", 0, 960, 495, 255);
    lbl1Type = MakeLabel(client, "lbl1Type", "Type", 0, 2040, 495, 255);
    lbl2Type = MakeLabel(client, "lbl2Type", "Type", 0, 4680, 495, 255);
    lbl2Strm = MakeLabel(client, "lbl2Strm", "Strm", 0, 5760, 495, 255);

    const int upperStreamY[4] = {960, 1200, 1440, 1680};
    const int lowerStreamY[4] = {5760, 5520, 5280, 5040};  // stream 0 nearest the bottom
    std::array<QLabel *, kMaxQeps> *streams[4] = {&lblStrm0, &lblStrm1, &lblStrm2, &lblStrm3};
    const char *streamNames[4] = {"lblStrm0", "lblStrm1", "lblStrm2", "lblStrm3"};
    // Devices 0 to 24 form the upper bank and the rest the lower one, in columns 360 twips apart
    // starting at 600. Device 27 is column 2 of the lower bank, so its x is 600 + 720 = 1320.
    for (int k = 0; k < kMaxQeps; ++k) {
        const bool upper = k < 25;
        const int c = upper ? k : k - 25;
        const int x = 600 + 360 * c;
        for (int s = 0; s < 4; ++s) {
            // One indicator for each stream in the device's column. The array index is k, not the
            // column c, so both banks share one set of arrays.
            QLabel *l = MakeLabel(client, IndexedName(streamNames[s], k), "-", x,
                                  upper ? upperStreamY[s] : lowerStreamY[s], 135, 255);
            l->setAlignment(Qt::AlignCenter);
            (*streams[s])[static_cast<std::size_t>(k)] = l;
        }
        QLabel *t = MakeLabel(client, IndexedName("lblQEPType", k), QString(), x, upper ? 2040 : 4680, 255, 255);
        t->setAlignment(Qt::AlignCenter);
        t->setAutoFillBackground(true);
        lblQEPType[static_cast<std::size_t>(k)] = t;

        auto *img = new ImageBox(client);
        img->setObjectName(IndexedName("img_QEP", k));
        PlaceTwips(img, x, upper ? 2400 : 4080, 255, 495);
        // The icon starts hidden, though its click handler is connected already.
        img->setVisible(false);
        img->setCursor(Qt::PointingHandCursor);
        img_QEP[static_cast<std::size_t>(k)] = img;
        // k is captured by value, because the loop variable has moved on by the time a click
        // arrives.
        connect(img, &ImageBox::clicked, this, [this, k] { img_QEP_Click(static_cast<int16_t>(k)); });
    }

    // The three strips differ in name and place alone; PlaceTwips takes client coordinates.
    auto makePicture = [client](const char *name, int x, int y, int w, int h) {
        auto *pb = new PictureBox(client);
        pb->setObjectName(QString::fromLatin1(name));
        PlaceTwips(pb, x, y, w, h);
        return pb;
    };
    picQEPNum1 = makePicture("picQEPNum1", 600, 3000, 8895, 255);
    img_6C = new ImageBox(client);
    img_6C->setObjectName(QStringLiteral("img_6C"));
    PlaceTwips(img_6C, 0, 3240, 495, 495);
    img_6C->setVisible(false);
    img_6C->setCursor(Qt::PointingHandCursor);
    connect(img_6C, &ImageBox::clicked, this, [this] { img_6C_Click(); });
    picLORR = makePicture("picLORR", 480, 3240, 9015, 495);
    picQEPNum2 = makePicture("picQEPNum2", 600, 3720, 8895, 255);
    for (PictureBox *pb : {picQEPNum1, picLORR, picQEPNum2}) {
        pb->setFont(font);
        pb->Cls();
    }

    pnlStatus = MakePanel(client, QStringLiteral("pnlStatus"), 0, 6300, 9555, 330);
    pnlStatus->setFrameStyle(QFrame::Panel | QFrame::Raised);
    const int buttonX[6] = {15, 825, 1650, 2475, 3300, 4125};
    // The buttons are children of pnlStatus, so their positions count from its corner. The index
    // passed on decides what a double-click opens: 0 to 3 a stream view, 4 the graph, 5 the status
    // view.
    for (int i = 0; i < 6; ++i) {
        auto *p = MakePanel(pnlStatus, IndexedName("pnlButton", i), buttonX[i], 15, 825, 300);
        pnlButton[static_cast<std::size_t>(i)] = p;
        connect(p, &Panel3D::doubleClicked, this, [this, i] { pnlButton_DblClick(static_cast<int16_t>(i)); });
    }
    pnlContScan = MakePanel(pnlStatus, QStringLiteral("pnlContScan"), 5040, 15, 1215, 300);
    pnlErr = MakePanel(pnlStatus, QStringLiteral("pnlErr"), 6240, 15, 1215, 300);
    connect(pnlErr, &Panel3D::doubleClicked, this, [this] { pnlErr_DblClick(); });
    pnlPollCnt = MakePanel(pnlStatus, QStringLiteral("pnlPollCnt"), 7500, 15, 885, 300);
    pnlBars = MakePanel(pnlStatus, QStringLiteral("pnlBars"), 8370, 15, 1125, 300);

    tmrPoll = new VbTimer(this);
    tmrPoll->setObjectName(QStringLiteral("tmrPoll"));
    tmrTimeOut = new VbTimer(this);
    tmrTimeOut->setObjectName(QStringLiteral("tmrTimeOut"));
    connect(tmrPoll, &VbTimer::Timer, this, [this] { tmrPoll_Timer(); });
    connect(tmrTimeOut, &VbTimer::Timer, this, [this] { tmrTimeOut_Timer(); });
    // Design state: the poll and time-out timers off; the transmission's timer on with 1 ms (its first
    // tick switches it off).
    ArmTransmitTimerAtLoad();
}

// Draws each icon picture once into a hidden box. These boxes are not shown themselves; they are
// the sources from which the visible icons take their picture, through PictureSourceFor or
// copyPictureFrom.
void frmMain::buildPictures() {
    const QSize device(Twips(255), Twips(495));
    const QSize iface(Twips(495), Twips(495));
    // box points at the member to fill, so one loop can create nine boxes and store each in its
    // own member. state is the number that DrawDevicePicture gets.
    struct Src {
        ImageBox **box;
        const char *name;
        int state;
    } const sources[] = {
        {&img1QEP, "img1QEP", 0},   {&imgQEP, "imgQEP", 1},       {&img1QEP_D, "img1QEP_D", 2},
        {&imgQEP_D, "imgQEP_D", 3}, {&img1QEP_E, "img1QEP_E", 4}, {&img1LOG, "img1LOG", 5},
        {&imgLOG, "imgLOG", 6},     {&img1LOG_D, "img1LOG_D", 7}, {&imgLOG_D, "imgLOG_D", 8},
    };
    for (const auto &s : sources) {
        auto *b = new ImageBox(centralWidget());
        b->setObjectName(QString::fromLatin1(s.name));
        b->setVisible(false);
        b->setPicture(DrawDevicePicture(s.state, device), QString::fromLatin1(s.name));
        *s.box = b;
    }
    // The interface icon needs two sources, img16C for not selected and img6C for selected;
    // img_6C_Click switches between them.
    img16C = new ImageBox(centralWidget());
    img16C->setObjectName(QStringLiteral("img16C"));
    img16C->setVisible(false);
    img16C->setPicture(DrawInterfacePicture(false, iface), QStringLiteral("img16C"));
    img6C = new ImageBox(centralWidget());
    img6C->setObjectName(QStringLiteral("img6C"));
    img6C->setVisible(false);
    img6C->setPicture(DrawInterfacePicture(true, iface), QStringLiteral("img6C"));
    // The interface icon starts with the picture of the interface that is not selected.
    img_6C->copyPictureFrom(img16C);
}

// Maps an icon state to the hidden box that holds its picture. An unknown state gives null, which
// the caller has to expect.
ImageBox *frmMain::PictureSourceFor(int16_t iconState) const {
    switch (iconState) {
    case ICON_PLAIN: return img1QEP;
    case ICON_SELECTED: return imgQEP;
    case ICON_DATA: return img1QEP_D;
    case ICON_SELECTED_DATA: return imgQEP_D;
    case ICON_ERROR: return img1QEP_E;
    case ICON_LOG_PLAIN: return img1LOG;
    case ICON_LOG_SELECTED: return imgLOG;
    case ICON_LOG_DATA: return img1LOG_D;
    case ICON_LOG_SELECTED_DATA: return imgLOG_D;
    default: return nullptr;
    }
}

QLabel *frmMain::StreamIndicator(int stream, int k) const {
    // A negative k turns into a huge index here, which at() rejects with an exception like any
    // other index out of range. An unknown stream gives null instead.
    const auto i = static_cast<std::size_t>(k);
    switch (stream) {
    case 0: return lblStrm0.at(i);
    case 1: return lblStrm1.at(i);
    case 2: return lblStrm2.at(i);
    case 3: return lblStrm3.at(i);
    default: return nullptr;
    }
}

// The title in the menu bar is drawn from the menu's action, so it is the action that must be
// switched to grey it out. MenuEnabled reads the same action back.
void frmMain::SetMenuEnabled(QMenu *menu, bool enabled) { menu->menuAction()->setEnabled(enabled); }

bool frmMain::MenuEnabled(const QMenu *menu) { return menu->menuAction()->isEnabled(); }

// Moves a device's icon between its plain and selected form while keeping what else it shows:
// ICON_DATA with State 1 becomes ICON_SELECTED_DATA, and a logging icon stays a logging icon. It
// touches the icon alone, so the selection itself must be changed by the caller.
void frmMain::IconReverse(int16_t Index, int16_t State) {
    Trap("frmMain/IconReverse", [&] {
        // Checked before g_QepTable is indexed.
        if (Index < 0 || Index >= kMaxQeps) RaiseError(kErrSubscript);
        QepRecord &q = g_QepTable[Index];
        // -1 stands for no change: the icon already has the wanted form, State is neither 0 nor 1,
        // or the icon state has no selected counterpart. ICON_ERROR falls under the last case, so
        // a click leaves the error picture in place.
        int16_t next = -1;
        switch (q.IconState) {
        case ICON_PLAIN: next = State == 1 ? ICON_SELECTED : -1; break;
        case ICON_SELECTED: next = State == 0 ? ICON_PLAIN : -1; break;
        case ICON_DATA: next = State == 1 ? ICON_SELECTED_DATA : -1; break;
        case ICON_SELECTED_DATA: next = State == 0 ? ICON_DATA : -1; break;
        case ICON_LOG_PLAIN: next = State == 1 ? ICON_LOG_SELECTED : -1; break;
        case ICON_LOG_SELECTED: next = State == 0 ? ICON_LOG_PLAIN : -1; break;
        case ICON_LOG_DATA: next = State == 1 ? ICON_LOG_SELECTED_DATA : -1; break;
        case ICON_LOG_SELECTED_DATA: next = State == 0 ? ICON_LOG_DATA : -1; break;
        default: break;
        }
        if (next >= 0) SetQepIcon(Index, next);
    });
}

// Keeps the Transmit button in step with the three configuration items, so the two ways to the
// command do not disagree.
void frmMain::EnableTransmitCommands(bool enabled) {
    for (auto item : {ConfigItem::TransmitConfig, ConfigItem::Delete, ConfigItem::DefaultContScan})
        mnuConfigItem[item]->setEnabled(enabled);
    cmdTransmit->setEnabled(enabled);
}

// With no device selected the commands for devices go off (the Config button and the View menu stay for
// a selected interface); with devices selected they come on, the configuration commands only while
// nothing runs. The items that depend on the devices' types are set when their menu opens.
void frmMain::CheckItems() {
    Trap("frmMain/CheckItems", [&] {
        const bool idle = NothingRunning();
        if (g_SelectedCount < 1) {
            cmdTrig->setEnabled(false);
            cmdHalt->setEnabled(false);
            mnuViewItem[ViewItem::ViewData]->setEnabled(false);
            // A selected interface still has something to configure and a status to view, so these
            // two go off only when it is not selected either.
            if (g_InterfaceSelected != 1) {
                cmdConfig->setEnabled(false);
                SetMenuEnabled(mnuView, false);
            }
            // Stays available without a selection. While something runs, the item keeps whatever
            // state it had.
            if (idle) mnuConfigItem[ConfigItem::QepSetup]->setEnabled(true);
            EnableTransmitCommands(false);
            SetMenuEnabled(mnuOperate, false);
            SetMenuEnabled(mnuTrend, false);
            SetMenuEnabled(mnuLogging, false);
        } else {
            cmdTrig->setEnabled(true);
            cmdHalt->setEnabled(true);
            // When something is running these commands are not switched off here; they just are
            // not switched on.
            if (idle) {
                cmdConfig->setEnabled(true);
                mnuConfigItem[ConfigItem::QepSetup]->setEnabled(true);
                EnableTransmitCommands(true);
            }
            SetMenuEnabled(mnuOperate, true);
            mnuOperateItem[OperateItem::Trigger]->setEnabled(true);
            mnuOperateItem[OperateItem::Halt]->setEnabled(true);
            mnuOperateItem[OperateItem::ClearEventCounter]->setEnabled(false);
            mnuOperateItem[OperateItem::EventCaptureOn]->setEnabled(false);
            SetMenuEnabled(mnuView, true);
            mnuViewItem[ViewItem::ViewData]->setEnabled(true);
            // The stream items start disabled, and the View menu sets each one from the devices'
            // new data when it drops down.
            for (QAction *a : mnuViewDataItem) a->setEnabled(false);
            mnuViewItem[ViewItem::ViewStatus]->setEnabled(true);
            SetMenuEnabled(mnuLogging, true);
            SetMenuEnabled(mnuTrend, true);
        }
    });
}

// Toggles the selection of a device that is being polled. Any other device ignores the click,
// apart from the CheckItems call, which then finds the selection unchanged.
void frmMain::img_QEP_Click(int16_t Index) {
    Trap("frmMain/img_QEP_Click", [&] {
        if (Index < 0 || Index >= kMaxQeps) RaiseError(kErrSubscript);
        if (g_PollTab[Index] == 1 && g_QepSelected[Index] == 1) {
            // Selection and icon are changed together; either one alone would leave the picture
            // contradicting g_QepSelected.
            DeselectDevice(Index);
            IconReverse(Index, 0);
        } else if (g_PollTab[Index] == 1 && g_QepSelected[Index] == 0) {
            SelectDevice(Index);
            IconReverse(Index, 1);
        }
        // Comes last because it sets the commands from the new selection.
        CheckItems();
    });
}

// Toggles the interface's selection. Unlike a device click it does not go through CheckItems but
// adjusts the few commands concerned itself, so a change to the rules there may be needed here
// too.
void frmMain::img_6C_Click() {
    Trap("frmMain_img_6C_Click", [&] {
        if (g_InterfaceSelected != 1) {
            img_6C->copyPictureFrom(img6C);
            g_InterfaceSelected = 1;
            // Configuration is offered only while nothing runs, the same condition that CheckItems
            // applies.
            if (NothingRunning()) {
                cmdConfig->setEnabled(true);
                mnuConfigItem[ConfigItem::InterfaceCard]->setEnabled(true);
            }
            SetMenuEnabled(mnuView, true);
            // The View menu opens for the interface's status alone; stream data needs a selected
            // device.
            if (g_SelectedCount == 0) mnuViewItem[ViewItem::ViewData]->setEnabled(false);
            mnuViewItem[ViewItem::ViewStatus]->setEnabled(true);
        } else {
            img_6C->copyPictureFrom(img16C);
            g_InterfaceSelected = 0;
            // With devices still selected, the commands remain on for their sake.
            if (g_SelectedCount == 0) {
                cmdConfig->setEnabled(false);
                cmdTransmit->setEnabled(false);
                SetMenuEnabled(mnuView, false);
            }
        }
    });
}

// A panel answers only while its open flag is set, so a double-click on a panel that is off does
// nothing. The stream and status panels go through the same handlers as the View menu, including
// their checks and messages.
void frmMain::pnlButton_DblClick(int16_t Index) {
    Trap("frmMain/pnlButton_DblClick", [&] {
        if (Index < 0 || Index > 5) return;
        if (!pnlButton[static_cast<std::size_t>(Index)]->openFlag()) return;
        if (Index <= 3)
            mnuViewDataItem_Click(Index);
        else if (Index == 4)
            Graph().ShowGraphWindow();
        else
            mnuViewItem_Click(ViewItem::ViewStatus);
    });
}

void frmMain::pnlErr_DblClick() {
    // Clears the displayed text and nothing else.
    Trap("frmMain/pnlErr_DblClick", [&] { pnlErr->setCaption(""); });
}

// Asks for the program's exit. When ExitTELLARC returns, the window simply stays open, because
// closeEvent has already refused the close.
void frmMain::Form_QueryUnload() {
    Trap("frmMain/QueryUnload", [&] { ExitTELLARC(); });
}

void frmMain::closeEvent(QCloseEvent *event) {
    // The close request never closes the window by itself: the exit ends the program when the user
    // confirms it, and returns when the exit is refused or cancelled.
    event->ignore();
    Form_QueryUnload();
}
