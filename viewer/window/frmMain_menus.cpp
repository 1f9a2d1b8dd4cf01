// frmMain: the menu tree, the Options menu (screen layouts, select all, stream 3 auto-clear, the
// transmit reminder) and the Help menu's About box. The other menus' handlers live in their own files.
#include <QMenuBar>

#include <functional>

#include "core/TELLARC.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "window/frmAbout.h"
#include "window/frmMain.h"

namespace {

// Adds the items of an item array to a menu: "-" makes a separator, which takes an index of its own.
template <std::size_t N>
void addItems(QMenu *menu, std::array<QAction *, N> &items, const char *arrayName, const char *const (&captions)[N]) {
    // N is deduced from both the item array and the captions, so a caption list of another length
    // than its array does not compile. The loop fills every slot, leaving no null action behind
    // for the code that later connects handlers.
    for (std::size_t i = 0; i < N; ++i) {
        QAction *a;
        // The string_view makes this a comparison of text; two plain char pointers would be
        // compared by address.
        if (std::string_view(captions[i]) == "-") {
            a = menu->addSeparator();
        } else {
            a = menu->addAction(QString::fromLatin1(captions[i]));
        }
        // Separators are named and stored too, which keeps the array index equal to the caption's
        // position. In the Config menu "&Save" is caption 4 and stays item 4, matching
        // ConfigItem::Save, although a separator sits at 2.
        a->setObjectName(IndexedName(arrayName, static_cast<int>(i)));
        items[i] = a;
    }
}

// Runs handler when the item is chosen. A check-mark item keeps the mark the program gave it: the
// handler alone decides whether it carries one.
void onChosen(QObject *owner, QAction *a, std::function<void()> handler) {
    // Qt flips a checkable action's mark before it emits triggered. Flipping it back first lets
    // the handler see the mark as it was before the choice. Passing owner as the context ends the
    // connection when the owner is destroyed.
    QObject::connect(a, &QAction::triggered, owner, [a, handler = std::move(handler)] {
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        handler();
    });
}
}  // namespace

// Builds the whole tree first and connects it afterwards, because the connections below read the
// actions out of the arrays filled here. Captions and enum indexes belong together: inserting a
// caption shifts the Index of every later item in that menu.
void frmMain::buildMenus() {
    QMenuBar *bar = menuBar();
    // The menu and the action that stands for it in the bar get the same object name, so a search
    // by name has to give the type as well.
    auto addMenu = [&](const char *name, const char *caption) {
        QMenu *m = bar->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };

    mnuConfig = addMenu("mnuConfig", "&Config");
    static const char *const configCaptions[14] = {"I&nterface Card...",
                                                   "&QEP Setup...",
                                                   "-",
                                                   "&Open File...",
                                                   "&Save",
                                                   "Sa&ve As...",
                                                   "-",
                                                   "&Transmit Config",
                                                   "-",
                                                   "&Delete",
                                                   "-",
                                                   "Default &Cont Scan",
                                                   "-",
                                                   "E&xit TELLARCER."};
    addItems(mnuConfig, mnuConfigItem, "mnuConfigItem", configCaptions);

    mnuOperate = addMenu("mnuOperate", "&Operate");
    static const char *const operateCaptions[8] = {
        "&Trigger", "&Halt",         "-", "&Clear Event Counter...", "Event Capture O&N", "Event Capture O&FF",
        "-",        "T&x Command..."};
    addItems(mnuOperate, mnuOperateItem, "mnuOperateItem", operateCaptions);

    mnuView = addMenu("mnuView", "&View");
    mnuViewData = mnuView->addMenu(QStringLiteral("View &Data"));
    mnuViewData->setObjectName(QStringLiteral("mnuViewData"));
    // Item 0 of this array is the submenu's own action, which is why the View menu is filled by
    // hand and not by addItems.
    mnuViewItem[0] = mnuViewData->menuAction();
    mnuViewItem[0]->setObjectName(QStringLiteral("mnuViewItem_0"));
    mnuViewItem[1] = mnuView->addAction(QStringLiteral("View &Status..."));
    mnuViewItem[1]->setObjectName(QStringLiteral("mnuViewItem_1"));
    static const char *const viewDataCaptions[4] = {"Stream &0...", "Stream &1...", "Stream &2...", "Stream &3..."};
    addItems(mnuViewData, mnuViewDataItem, "mnuViewDataItem", viewDataCaptions);

    mnuLogging = addMenu("mnuLogging", "&Logging");
    mnuLoggingSetup = mnuLogging->addMenu(QStringLiteral("&Setup Log File"));
    mnuLoggingStart = mnuLogging->addMenu(QStringLiteral("S&tart Logging"));
    mnuLoggingStop = mnuLogging->addMenu(QStringLiteral("St&op Logging"));
    // The order sets the Index that mnuLoggingItem_Click receives when a submenu opens: 0 for
    // setup, 1 for start, 2 for stop.
    QMenu *loggingSubmenus[3] = {mnuLoggingSetup, mnuLoggingStart, mnuLoggingStop};
    for (int i = 0; i < 3; ++i) {
        loggingSubmenus[i]->setObjectName(IndexedName("mnuLoggingMenu", i));
        mnuLoggingItem[static_cast<std::size_t>(i)] = loggingSubmenus[i]->menuAction();
        mnuLoggingItem[static_cast<std::size_t>(i)]->setObjectName(IndexedName("mnuLoggingItem", i));
    }
    static const char *const setupCaptions[2] = {"&Scans...", "&Events..."};
    static const char *const startStopCaptions[3] = {"&Scans", "&Events", "&Both"};
    addItems(mnuLoggingSetup, mnuLoggingItemSetup, "mnuLoggingItemSetup", setupCaptions);
    addItems(mnuLoggingStart, mnuLoggingItemStart, "mnuLoggingItemStart", startStopCaptions);
    addItems(mnuLoggingStop, mnuLoggingItemStop, "mnuLoggingItemStop", startStopCaptions);
    // Start and stop begin disabled. A disabled submenu cannot open, so its own opening handler
    // cannot enable it; that has to come from elsewhere.
    mnuLoggingItem[1]->setEnabled(false);
    mnuLoggingItem[2]->setEnabled(false);

    mnuTrend = addMenu("mnuTrend", "&Graph");
    static const char *const trendCaptions[2] = {"&Setup...", "&View Graph..."};
    addItems(mnuTrend, mnuTrendItem, "mnuTrendItem", trendCaptions);

    mnuOptions = addMenu("mnuOptions", "O&ptions");
    static const char *const optionsCaptions[6] = {
        "&Default Screen", "&Expand Screen", "-", "&Select / De-Select All", "-", "Stream 3 &AutoClear"};
    addItems(mnuOptions, mnuOptionsItem, "mnuOptionsItem", optionsCaptions);
    mnuTransmitRem = mnuOptions->addAction(QStringLiteral("&Transmit Config Reminder"));
    mnuTransmitRem->setObjectName(QStringLiteral("mnuTransmitRem"));
    // These four are made checkable before any mark is set, since an action shows a mark only when
    // it is checkable. onChosen tests the same property at each choice.
    for (QAction *a : {mnuOptionsItem[0], mnuOptionsItem[1], mnuOptionsItem[5], mnuTransmitRem}) a->setCheckable(true);
    // Only the marks are set here. setChecked does not emit triggered, so no handler runs, and
    // g_ScreenExpanded and g_TxConfigReminder have to start with values that agree with the marks.
    mnuOptionsItem[0]->setChecked(true);
    mnuTransmitRem->setChecked(true);

    mnuUtilities = addMenu("mnuUtilities", "&Utilities");
    static const char *const utilitiesCaptions[2] = {"&Convert Log File to ASCII(.CSV) File...", "&Printer Setup..."};
    addItems(mnuUtilities, mnuUtilitiesItem, "mnuUtilitiesItem", utilitiesCaptions);

    mnuHelp = addMenu("mnuHelp", "&Help");
    static const char *const helpCaptions[1] = {"&About TELLARCER."};
    addItems(mnuHelp, mnuAbout, "mnuAbout", helpCaptions);

    // Items run their handlers with their index; menus that are recomputed when they open run their
    // opening handlers.
    for (int16_t i = 0; i < 14; ++i) onChosen(this, mnuConfigItem[i], [this, i] { mnuConfigItem_Click(i); });
    // Each lambda copies i, because the loop variable is gone by the time an item is chosen. The
    // loop also connects the separators, which a user cannot choose.
    for (int16_t i = 0; i < 8; ++i) onChosen(this, mnuOperateItem[i], [this, i] { mnuOperateItem_Click(i); });
    // Item 0 gets no handler of this kind, as choosing it just opens the View Data submenu.
    onChosen(this, mnuViewItem[ViewItem::ViewStatus], [this] { mnuViewItem_Click(ViewItem::ViewStatus); });
    for (int16_t i = 0; i < 4; ++i) onChosen(this, mnuViewDataItem[i], [this, i] { mnuViewDataItem_Click(i); });
    for (int16_t i = 0; i < 2; ++i) onChosen(this, mnuLoggingItemSetup[i], [this, i] { mnuLoggingItemSetup_Click(i); });
    for (int16_t i = 0; i < 3; ++i) {
        onChosen(this, mnuLoggingItemStart[i], [this, i] { mnuLoggingItemStart_Click(i); });
        onChosen(this, mnuLoggingItemStop[i], [this, i] { mnuLoggingItemStop_Click(i); });
    }
    for (int16_t i = 0; i < 2; ++i) onChosen(this, mnuTrendItem[i], [this, i] { mnuTrendItem_Click(i); });
    for (int16_t i = 0; i < 6; ++i) onChosen(this, mnuOptionsItem[i], [this, i] { mnuOptionsItem_Click(i); });
    onChosen(this, mnuTransmitRem, [this] { mnuTransmitRem_Click(); });
    for (int16_t i = 0; i < 2; ++i) onChosen(this, mnuUtilitiesItem[i], [this, i] { mnuUtilitiesItem_Click(i); });
    onChosen(this, mnuAbout[0], [this] { mnuAbout_Click(0); });

    // aboutToShow comes before the menu is drawn, so what the handler enables or disables already
    // holds when the user sees the items.
    connect(mnuOperate, &QMenu::aboutToShow, this, [this] { mnuOperate_Click(); });
    connect(mnuView, &QMenu::aboutToShow, this, [this] { mnuView_Click(); });
    for (int16_t i = 0; i < 3; ++i)
        connect(loggingSubmenus[i], &QMenu::aboutToShow, this, [this, i] { mnuLoggingItem_Click(i); });
    connect(mnuTrend, &QMenu::aboutToShow, this, [this] { mnuTrend_Click(); });
}

// Reached from the menu and, for the two layouts, from cmdDefault_Click. The layout cases set a
// fixed state and do not toggle, so running one twice changes nothing more.
void frmMain::mnuOptionsItem_Click(int16_t Index) {
    Trap("frmMain/mnuOptionsItem_Click", [&] {
        switch (Index) {
        case OptionsItem::DefaultScreen:
            mnuOptionsItem[OptionsItem::DefaultScreen]->setChecked(true);
            mnuOptionsItem[OptionsItem::ExpandScreen]->setChecked(false);
            lbl1Strm->setVisible(false);
            lbl2Strm->setVisible(false);
            // Goes through every device, polled or not, so indicators shown for a device that has
            // since left polling are hidden as well.
            for (int k = 0; k < kMaxQeps; ++k) {
                for (int s = 0; s < 4; ++s) StreamIndicator(s, k)->setVisible(false);
            }
            g_ScreenExpanded = 0;
            break;
        case OptionsItem::ExpandScreen:
            mnuOptionsItem[OptionsItem::ExpandScreen]->setChecked(true);
            mnuOptionsItem[OptionsItem::DefaultScreen]->setChecked(false);
            // Shows indicators for polled devices only and hides none. Indexes 0 to 24 bring up
            // the heading lbl1Strm and indexes from 25 lbl2Strm: with devices 3 and 30 polled both
            // appear, with device 3 alone only the first is turned on.
            for (int k = 0; k < kMaxQeps; ++k) {
                if (g_PollTab[k] != 1) continue;
                for (int s = 0; s < 4; ++s) StreamIndicator(s, k)->setVisible(true);
                (k >= 25 ? lbl2Strm : lbl1Strm)->setVisible(true);
            }
            // cmdDefault_Click picks the next layout from this flag, so a choice made in the menu
            // must record it too.
            g_ScreenExpanded = 1;
            break;
        case OptionsItem::SelectAll: cmdSelectAll_Click(); break;
        case OptionsItem::Strm3AutoClear:
            // The flag decides the direction, not the mark; any value other than 1 counts as off.
            if (g_Strm3AutoClear != 1) {
                g_Strm3AutoClear = 1;
                mnuOptionsItem[OptionsItem::Strm3AutoClear]->setChecked(true);
                mnuViewDataItem[3]->setEnabled(false);
                // The table entry and its label are reset together, for all devices, so no earlier
                // stream 3 value stays on screen.
                for (int k = 0; k < kMaxQeps; ++k) {
                    g_QepTable[k].StreamNew[3] = 0;
                    lblStrm3[static_cast<std::size_t>(k)]->setText(QStringLiteral("-"));
                }
            } else {
                g_Strm3AutoClear = 0;
                mnuOptionsItem[OptionsItem::Strm3AutoClear]->setChecked(false);
            }
            break;
        default: break;
        }
    });
}

// Depends on onChosen having restored the mark: with the reminder on, the mark is still set here,
// so it is cleared and the flag becomes 0. Without that restoring, the handler would find it
// cleared and switch the reminder on again.
void frmMain::mnuTransmitRem_Click() {
    if (mnuTransmitRem->isChecked()) {
        mnuTransmitRem->setChecked(false);
        g_TxConfigReminder = 0;
    } else {
        mnuTransmitRem->setChecked(true);
        g_TxConfigReminder = 1;
    }
}

// The QPointer turns null when the box is destroyed, so callers get nullptr then and also before
// the first About.
frmAbout *frmMain::aboutBox() const { return about_.data(); }

void frmMain::mnuAbout_Click(int16_t Index) {
    Trap("frmMain/mnuAbout_Click", [&] {
        if (Index != 0) return;
        // An existing box is used again, and its texts are written anew each time.
        if (!about_) about_ = new frmAbout();
        about_->setWindowTitle(QStringLiteral("About TELLARC"));
        about_->lblAbout->setText(QStringLiteral("7140\n\nTELLARC\n\nVersion  V_DA"));
        // The version text as the driver wrote it into its 34-character buffer: up to its end mark.
        const std::string version = g_DriverVersion.str();
        // Without an end mark, find gives npos and substr keeps the whole text; "AB", a null
        // character and "CD" would give "AB".
        about_->lblDLLVers->setText(ToQ(version.substr(0, version.find('\0'))));
        ShowInFront(about_.data());
    });
}
