/*
 * Drives the whole viewer through its windows on a simulated network and hands each one, under a
 * state name, to a visitor that measures or pictures it. StartNetwork must come first, since the
 * tours rely on its eight devices and their configuration. Each tour selects devices by clicking,
 * runs menu commands, waits for polled data, and opens windows through modeless or modal, which
 * show them to the visitor and close them. Answers to message boxes and file dialogs are queued
 * before the step that asks for them. The tours share the viewer's global state, so the order of
 * their steps matters.
 */
#include "window_tour.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <filesystem>

#include "config_dialogs/frmConfigAdap.h"
#include "config_dialogs/frmConfigQEP.h"
#include "conversion/frmCSVConv.h"
#include "conversion/frmCSVProg.h"
#include "core/TX.h"
#include "dat_fixture.h"
#include "graph/frmGraph.h"
#include "graph/frmQCSetup.h"
#include "kit/frmWinMsg.h"
#include "kit/seams.h"
#include "logging/frmLogFile.h"
#include "shared/config_defaults.h"
#include "shared/device_types.h"
#include "shared/globals.h"

namespace {

// The device types in the order of their addresses on the toured network.
const char *const kTypes[] = {"K1", "K2", "K3", "K4", "D1", "D2", "U1", "U2"};

// Finds a window by its objectName among the visible top-level widgets; answers null when none is
// shown, which the callers or the visitor check.
QWidget *shownWindow(const char *name) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name)) return w;
    return nullptr;
}

// Runs the deletions of the windows that closed.
void settle() {
    // A plain processEvents does not run deferred deletions, so they are sent explicitly;
    // otherwise closed windows would live on into the next step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Picks a list entry as the user does with the mouse.
void pick(QComboBox *list, int position) {
    // A disabled list is left alone, as a user could not open it either.
    if (!list->isEnabled()) return;
    list->setCurrentIndex(position);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand for handlers that listen to it.
    emit list->activated(position);
}

// Runs the waiting events first, so that the visitor gets the window laid out and painted. With
// picture false the visitor is told that the state is not one for the picture set.
void see(const WindowVisitor &visit, const std::string &state, QWidget *w, bool picture = true) {
    QCoreApplication::processEvents();
    visit(state, w, picture);
}

}  // namespace

// Closes what a tour left open, such as the data views, before the base class takes the viewer
// down. The main window is left to the base class.
void WindowTour::TearDown() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isWindow() && !qobject_cast<frmMain *>(w)) w->close();
    settle();
    ViewerE2E::TearDown();
}

// Has to run before StartNetwork, so that the viewer starts with the deep folder in its
// environment. The assertion guards the length the path texts are meant to be tested with.
void WindowTour::UseDeepProgramFolder() {
    deepFolder_ = home + "/home/laboratory.user/.local/share/tellarc/Boiler house measurement campaign 2024/" +
                  "Second week of trials";
    ASSERT_GT(deepFolder_.size(), 120u);
    std::filesystem::create_directories(deepFolder_);
    setenv("TELLARC_HOME", deepFolder_.c_str(), 1);
}

// Starts a card with eight devices at addresses 1 to 8, in the order of kTypes, then the viewer,
// and fills in the configuration. The noise and ramp on devices 7 and 8 keep their readings
// changing, which scanAndPlot relies on for device 7.
void WindowTour::StartNetwork(bool secondInterface) {
    StartCard(
        "device 1 K1\n"
        "device 2 K2\n"
        "channel 2 1 strain 0.01 2.5\n"
        "device 3 K3\n"
        "device 4 K4\n"
        "device 5 D1 capture\n"
        "events 5 2 every 150\n"
        "device 6 D2\n"
        "device 7 U1\n"
        "channel 7 all noise 1.2 0.6 seed 3 decimals 2\n"
        "channel 7 4 error 5\n"
        "device 8 U2\n"
        "channel 8 all ramp -12.5 0.25 decimals 3\n");
    // Used by TourStatusLine alone among the tours: it moves to CA00 and provokes its errors on
    // devices 3 and 50 there.
    if (secondInterface) AddSerialInterface("ca00", "device 3 K1\ndevice 50 K1\n", "COM6");
    ASSERT_EQ(StartViewer(), std::nullopt);
    boxes.clear();
    // What a user configures: every channel in its type's default mode, named and scaled on a few.
    for (int q = 0; q < 8; ++q) {
        // Slot q belongs to address q + 1, so slot 6 is the U1 at address 7. The defaults go in
        // first, because the names and scaling below are meant to replace parts of them.
        default_QEP_config(g_QepConfig[q], GetQEPTypeCode(kTypes[q]), 1);
        g_QepConfig[q].Chan[0].Label = "Boiler Outlet 2";
        g_QepConfig[q].Chan[0].Unit = "degC";
        g_QepConfig[q].Chan[1].Label = "Feed pump";
        g_QepConfig[q].Chan[1].Unit = "kPa";
        g_QepConfig[q].Chan[1].M = 1.8f;
        g_QepConfig[q].Chan[1].C = -32.5f;
    }
}

// Makes the selection exactly the given addresses. A click toggles a device, so the selected ones
// are clicked off first; an empty list just clears the selection. Address 7 is clicked as index 6.
void WindowTour::select(std::initializer_list<int> addresses) {
    for (int q = 0; q < kMaxQeps; ++q)
        if (g_QepSelected[q] == 1) main().img_QEP_Click(static_cast<int16_t>(q));
    for (int a : addresses) main().img_QEP_Click(static_cast<int16_t>(a - 1));
}

void WindowTour::send(const std::string &commands) {
    ASSERT_EQ(Run([&] { TXString(commands); }), std::nullopt);
}

void WindowTour::selectInterface() {
    // The click toggles, so clicking an interface that is already selected would deselect it.
    if (g_InterfaceSelected != 1) main().img_6C_Click();
}

// Adds one step to an open graph; device 7 must be selected and plotted. The old value and counter
// are read before the actions that change them, otherwise a quick change could be overlooked and
// the wait would fail.
void WindowTour::scanAndPlot() {
    const float before = g_QepTable[6].Value[0];
    ASSERT_EQ(Run([&] { main().cmdTrig_Click(); }), std::nullopt);
    ASSERT_TRUE(PollUntil([&] { return g_QepTable[6].Value[0] != before; }));
    // Moves the test's clock on by 1000 before waiting for the graph's counter to change.
    tick += 1000;
    const double counter = g_GraphCounter;
    ASSERT_TRUE(PollUntil([&] { return g_GraphCounter != counter; }));
}

// True once each listed device has fresh data in the given stream; one that lags behind is enough
// for false, which makes it fit as a PollUntil condition.
bool WindowTour::newData(int stream, std::initializer_list<int> addresses) {
    for (int a : addresses)
        if (g_QepTable[a - 1].StreamNew[stream] != 1) return false;
    return true;
}

// Opens a window that returns control at once, shows it to the visitor, lets inside work on it,
// then closes it. An answer to a question asked on closing must be queued by the end of inside.
void WindowTour::modeless(const WindowVisitor &visit, const std::string &state, const char *name,
                          const std::function<void()> &open, const std::function<void(QWidget *)> &inside,
                          bool picture) {
    ASSERT_EQ(Run(open), std::nullopt) << state;
    // A QPointer turns null if the window is deleted, so the check before close() is valid even
    // when inside ended the window, as a click on OK may.
    const QPointer<QWidget> w = shownWindow(name);
    ASSERT_NE(w, nullptr) << state;
    see(visit, state, w, picture);
    if (inside) inside(w);
    if (w) w->close();  // unless what was done inside closed it
    settle();
}

// Opens a dialog that blocks until it is closed. Calls can be nested: a dialog opened from inside
// another window becomes the active modal widget and is the one found.
void WindowTour::modal(const WindowVisitor &visit, const std::string &state, const char *name,
                       const std::function<void()> &open, const std::function<void(QWidget *)> &inside) {
    bool seen = false;
    // Queued before open runs, because open does not return while the dialog is up; the timer
    // fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->objectName() == QLatin1String(name)) {
            seen = true;
            see(visit, state, w);
            if (inside) inside(w);
        }
        // Closes whatever modal widget came up, even one of another name, since open would
        // otherwise never return; the wrong name is then reported through seen.
        if (w) w->close();
    });
    ASSERT_EQ(Run(open), std::nullopt) << state;
    settle();
    EXPECT_TRUE(seen) << state << ": no " << name << " came up";
}

void WindowTour::TourMainWindow(const WindowVisitor &visit) {
    select({1, 7});
    selectInterface();
    ASSERT_EQ(Run([&] { main().cmdTrig_Click(); }), std::nullopt);
    // Waits for the scan data of both selected devices, so that the main window is shown with
    // readings.
    ASSERT_TRUE(PollUntil([&] { return newData(0, {1, 7}); }));
    see(visit, "frmMain", &main());
    main().mnuOptionsItem_Click(1);
    PollTicks(12);
    see(visit, "frmMain_expanded", &main());
    main().mnuOptionsItem_Click(0);

    modeless(visit, "frmAbout", "frmAbout", [&] { main().mnuAbout_Click(0); });
    {
        // The message the interface search shows while it runs.
        frmWinMsg wait;
        wait.lblWinMsg->setText(QStringLiteral(" Searching for Interface Card and Connected QEP(s).   Please wait..."));
        wait.show();
        see(visit, "frmWinMsg", &wait);
    }
    modeless(visit, "frmTxCmd", "frmTxCmd", [&] { main().mnuOperateItem_Click(7); });
    modeless(visit, "frmConfigAdap", "frmConfigAdap", [&] { main().mnuConfigItem_Click(0); });
}

// Opens the device dialog for one device and steps through its modes. The state names are built
// from type, channel and mode, for example frmConfigQEP_U1_ch19_mode followed by the mode's code.
void WindowTour::deviceDialogOn(const WindowVisitor &visit, int address, const std::string &type) {
    select({address});
    modeless(
        visit, "frmConfigQEP_" + type, "frmConfigQEP", [&] { main().mnuConfigItem_Click(1); },
        [&](QWidget *w) {
            auto *d = static_cast<frmConfigQEP *>(w);
            // Every mode of channel 1 with its range list; on a universal device also channel 19,
            // the first of its digital channels.
            for (int chan : {1, 19}) {
                // Channel 19 is skipped when the list has fewer than 19 entries; otherwise channel
                // 19 sits at position 18.
                if (chan > d->cboChannel->count()) continue;
                pick(d->cboChannel, chan - 1);
                const std::string on = "frmConfigQEP_" + type + "_ch" + std::to_string(chan);
                if (chan == 19 && type == "U1") see(visit, on, d);
                for (int m = 0; m < d->cboChanMode->count(); ++m) {
                    pick(d->cboChanMode, m);
                    see(visit, on + "_mode" + d->cboChanMode->itemData(m).toString().toStdString(), d, false);
                }
            }
            // Set last, because modeless closes the dialog as soon as this function returns, and
            // the question comes then.
            answers.assign({mb::IdNo});  // "Keep changes?": no
        });
}

void WindowTour::TourDeviceDialog(const WindowVisitor &visit) {
    select({});
    modal(visit, "frmConfigQEP_none", "frmConfigQEP", [&] { main().mnuConfigItem_Click(1); });
    for (int q = 0; q < 8; ++q) deviceDialogOn(visit, q + 1, kTypes[q]);
}

void WindowTour::TourChannelDialogs(const WindowVisitor &visit) {
    // Channel 1 of the universal device as a user thermocouple, so that every detail button works.
    select({7});
    modeless(
        visit, "frmConfigQEP_U1_thermocouple", "frmConfigQEP", [&] { main().mnuConfigItem_Click(1); },
        [&](QWidget *w) {
            auto *d = static_cast<frmConfigQEP *>(w);
            // The mode is found by its code in the item data, so its position in the list may
            // change.
            pick(d->cboChanMode, d->cboChanMode->findData(39));
            const std::pair<QPushButton *, const char *> details[] = {
                {d->cmdMx_c, "frmMx_c"},   {d->cmdPostLin, "frmPost"}, {d->cmdCoeff, "frmCoeff"},
                {d->cmdAlarm, "frmAlarm"}, {d->cmdGroup, "frmGroup"},  {d->cmdCopyChan, "frmCopyChan"},
            };
            // C++17 does not allow a lambda to capture a structured binding directly, hence the
            // copy under the same name.
            for (const auto &[button, name] : details) modal(visit, name, name, [button = button] { button->click(); });
            modal(visit, "frmViewChan_U1", "frmViewChan", [d] { d->cmdViewChans->click(); });
            answers.assign({mb::IdNo});
        });
    // The channel views of a strain device and a digital device, in the modes that fill their extra
    // columns.
    g_QepConfig[1].Chan[0].Mode = 60;
    // Index 1 is the device at address 2, the K2. The values are written into the configuration
    // before the dialog opens, so that it reads them.
    g_QepConfig[1].Strain[0] = StrainConfigRec {2.1f, -0.5f, 12.345f};
    for (const auto &device : {std::pair {2, "K2"}, std::pair {5, "D1"}}) {
        const char *type = device.second;
        select({device.first});
        // Passed without a picture, because TourDeviceDialog already pictures the same states and
        // a second one would be counted twice.
        modeless(
            visit, std::string("frmConfigQEP_") + type, "frmConfigQEP", [&] { main().mnuConfigItem_Click(1); },
            [&](QWidget *w) {
                auto *d = static_cast<frmConfigQEP *>(w);
                modal(visit, std::string("frmViewChan_") + type, "frmViewChan", [d] { d->cmdViewChans->click(); });
                answers.assign({mb::IdNo});
            },
            false);
    }
}

void WindowTour::TourViews(const WindowVisitor &visit) {
    select({5});
    // Sent first, while device 5 alone is selected; its events are awaited further down, after the
    // other streams have been shown.
    send("EV1;");
    select({7, 8});
    ASSERT_EQ(Run([&] { main().cmdTrig_Click(); }), std::nullopt);
    send("ME1;ME2;ST;");
    // Streams 0, 1 and 3 must have arrived from both devices before their views are opened. The
    // numbers serve as stream, menu item and index into names; stream 2 comes from device 5 and is
    // handled separately.
    ASSERT_TRUE(PollUntil([&] { return newData(0, {7, 8}) && newData(1, {7, 8}) && newData(3, {7, 8}); }));
    const char *const names[] = {"frmStrm0", "frmStrm1", "frmStrm2", "frmStrm3"};
    for (int s : {0, 1, 3}) {
        ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(static_cast<int16_t>(s)); }), std::nullopt);
        PollTicks(12);
        see(visit, names[s], shownWindow(names[s]));
    }
    select({5});
    ASSERT_TRUE(PollUntil([&] { return newData(2, {5}); }));
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(2); }), std::nullopt);
    PollTicks(12);
    see(visit, "frmStrm2", shownWindow("frmStrm2"));
    // Every type in the status view, with the interface.
    select({1, 2, 3, 4, 5, 6, 7, 8});
    selectInterface();
    ASSERT_EQ(Run([&] { main().mnuViewItem_Click(1); }), std::nullopt);
    see(visit, "frmViewStat", shownWindow("frmViewStat"));
    modeless(visit, "frmSelChan", "frmSelChan", [&] { main().mnuOperateItem_Click(3); });
    main().mnuOptionsItem_Click(1);
    // The data views opened above were not closed, so this is the main window with its views still
    // up.
    see(visit, "frmMain_views", &main());
}

void WindowTour::TourLogsAndGraphs(const WindowVisitor &visit) {
    select({5, 7});
    for (const auto &log : {std::pair {0, "frmLogFile_scans"}, std::pair {1, "frmLogFile_events"}}) {
        const int index = log.first;
        const char *name = log.second;
        // Queued before the dialog opens, because the click on cmdFile inside takes it as the
        // chosen file.
        fileAnswers.push_back(QString::fromStdString(folder() + (index == 0 ? "/BOILER SCANS.DAT" : "/EVENTS.DAT")));
        modal(
            visit, name, "frmLogFile", [&] { main().mnuLoggingItemSetup_Click(static_cast<int16_t>(index)); },
            [&, name = std::string(name)](QWidget *w) {
                static_cast<frmLogFile *>(w)->cmdFile->click();
                see(visit, name + "_chosen", w);
            });
    }

    // A log of a universal device and a D2, long enough for the progress window to show.
    const std::string log = folder() + "/BOILER TRIAL.DAT";
    DatBytes file;
    file.Comment(0, "Boiler trial, second week")
        .Devices(20240305, {NumberedDevice(7, "U1", 20), NumberedDevice(6, "D2", 32)});
    // 400 scans of 20 + 32 readings make 20800 readings, with time stamps 1000 apart.
    for (int i = 0; i < 400; ++i) file.Scan(1000.0f * i, {{7, Readings(20)}, {6, Readings(32)}});
    WriteFileBytes(log, file.bytes);
    fileAnswers.push_back(QString::fromStdString(log));
    modeless(
        visit, "frmCSVConv", "frmCSVConv", [&] { main().mnuUtilitiesItem_Click(0); },
        [&](QWidget *w) {
            auto *f = static_cast<frmCSVConv *>(w);
            f->cmdFile->click();
            f->lstQEPFile->item(0)->setSelected(true);
            f->cmdCopyFromFile->click();
            f->lstQEPConv->item(0)->setSelected(true);
            f->cmdSelect->click();
            see(visit, "frmCSVConv_chosen", f);
            f->Options.PumpIntervalMs = 0;
            bool seen = false;
            // Runs only if the conversion handles events while it works, so it is queued before
            // the click; by the time the click returns, it must have seen the progress window.
            QTimer::singleShot(0, f, [&] {
                if (frmCSVProg *p = CSVProgForm()) {
                    seen = true;
                    see(visit, "frmCSVProg", p);
                }
            });
            f->cmdConvert->click();
            EXPECT_TRUE(seen) << "no frmCSVProg came up";
        });

    modeless(
        visit, "frmQCSetup", "frmQCSetup", [&] { main().mnuTrendItem_Click(0); },
        [&](QWidget *w) {
            auto *setup = static_cast<frmQCSetup *>(w);
            // The entry is found by the two-digit address it starts with, so device 7 is looked up
            // as 07.
            setup->cboQEP->setCurrentIndex(setup->cboQEP->findText(QStringLiteral("07"), Qt::MatchStartsWith));
            for (int k : {0, 1, 2}) setup->chkChan[k]->click();
            see(visit, "frmQCSetup_chosen", setup);
            // Opened from the graph setup the channel view is modeless, unlike from the device
            // dialog, so it goes through the other helper and has a state of its own.
            modeless(visit, "frmViewChan_graph", "frmViewChan", [setup] { setup->cmdViewChan->click(); });
            // The setup is accepted here, and the check of g_GraphReady below depends on it.
            setup->cmdOK->click();
        });
    ASSERT_EQ(g_GraphReady, 1);
    select({7});
    for (int kind : {0, 1}) {
        // Set before the graph is opened: 0 gives the trend graph and 1 the bar graph.
        g_GraphKind = static_cast<int16_t>(kind);
        ASSERT_EQ(Run([&] { main().mnuTrendItem_Click(1); }), std::nullopt);
        for (int n = 0; n < 12; ++n) scanAndPlot();
        answers.assign({mb::IdOK});  // "All Data will be Lost...": OK
        // The graph is already open and filled, so the opening step is empty; the helper only
        // finds it, shows it and closes it, which uses the answer above.
        modeless(visit, kind == 0 ? "frmGraph_trend" : "frmGraph_bar", "frmGraph", [] {});
    }
}

// Brings up the status line's messages one after another, in an order where each step needs the
// last: the configuration is changed, saved, loaded and deleted, a log loses its file, then the
// viewer moves to the second interface and meets two errors. Needs StartNetwork with the second
// interface.
void WindowTour::TourStatusLine(const WindowVisitor &visit) {
    // On the card's network: a transmission and the status view show their messages while they run.
    select({7});
    send("ST;");
    ASSERT_EQ(Run([&] { main().mnuViewItem_Click(1); }), std::nullopt);
    if (QWidget *status = shownWindow("frmViewStat")) status->close();
    settle();
    // The device dialog's OK, and the configuration saved, opened again and deleted.
    modeless(
        visit, "frmConfigQEP_U1", "frmConfigQEP", [&] { main().mnuConfigItem_Click(1); },
        [](QWidget *w) { static_cast<frmConfigQEP *>(w)->cmdOK->click(); }, false);
    see(visit, "frmMain_configuration_changed", &main(), false);
    const QString cfg = QString::fromStdString(folder() + "/BOILER HOUSE.CFG");
    for (const int item : {5, 3, 9}) {  // Save As, Open File, Delete
        // Each of the three commands gets the same file name as its answer, so the file saved
        // first is the one opened and then deleted.
        fileAnswers.push_back(cfg);
        ASSERT_EQ(Run([&] { main().mnuConfigItem_Click(static_cast<int16_t>(item)); }), std::nullopt);
        see(visit, "frmMain_configuration_item_" + std::to_string(item), &main(), false);
    }
    // Drops answers that were not taken, so that the log setup below gets its own file name.
    fileAnswers.clear();
    // A scan log whose file is deleted while it runs: its stop writes the records to a new file.
    const std::string scans = folder() + "/BOILER SCANS.DAT";
    fileAnswers.push_back(QString::fromStdString(scans));
    modal(
        visit, "frmLogFile_scans", "frmLogFile", [&] { main().mnuLoggingItemSetup_Click(0); },
        [](QWidget *w) {
            auto *setup = static_cast<frmLogFile *>(w);
            setup->cmdFile->click();
            setup->cmdOK->click();
        });
    ASSERT_EQ(Run([&] { main().mnuLoggingItemStart_Click(0); }), std::nullopt);
    PollTicks(12);
    std::filesystem::remove(scans);
    ASSERT_EQ(Run([&] { main().mnuLoggingItemStop_Click(0); }), std::nullopt);
    see(visit, "frmMain_log_file_deleted", &main(), false);
    // The move to the second interface, without saving the deleted configuration.
    answers.assign({mb::IdNo});
    modeless(
        visit, "frmConfigAdap_CA00", "frmConfigAdap", [&] { main().mnuConfigItem_Click(0); },
        [&](QWidget *w) {
            auto *d = static_cast<frmConfigAdap *>(w);
            d->cboBaseAddr->setCurrentIndex(d->cboBaseAddr->findText(QStringLiteral("CA00")));
            ASSERT_EQ(Run([d] { d->cmdOK->click(); }), std::nullopt);
        },
        false);
    // 0xCA00 is 51712, which the cast turns into -13824; the global is an int16_t, so the expected
    // value has to be cast the same way.
    ASSERT_EQ(g_CardAddress, static_cast<int16_t>(0xCA00));
    see(visit, "frmMain_polling_stopped", &main(), false);
    // There: a device that refuses a command, and device 50 that stops answering.
    faults(1).Add({qepsim::FaultKind::Status, 52, "", "I_CM03", 0, -1});
    // On this interface address 3 is a K1, and the fault added above makes it refuse the command
    // that follows.
    select({3});
    send("TR;");
    see(visit, "frmMain_transmit_error", &main(), false);
    Trigger({50});
    // Made only after device 50 was triggered; the index 1 stands for the second interface.
    ASSERT_TRUE(network(1).SetFaults(50, qepsim::DeviceFaults {true, -1, ""}));
    // Waits until the viewer has taken device 50, at index 49, out of its poll table, and then
    // looks at the message.
    ASSERT_TRUE(PollUntil([] { return g_PollTab[49] == 0; }));
    see(visit, "frmMain_receive_error", &main(), false);
}
