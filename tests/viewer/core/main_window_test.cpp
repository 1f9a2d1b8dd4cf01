// The main window: its controls, the menu tree, icon pictures and selection, the enabling rules, the
// screen layouts, the status and error panels and the About box.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCloseEvent>
#include <QMenuBar>

#include <memory>

#include "app/install_rooms.h"
#include "core/TELLARC.h"
#include "core/TX.h"
#include "core/room_services.h"
#include "fit_check.h"
#include "kit/colours.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmAbout.h"
#include "window/frmMain.h"

namespace {

// Fixture for all the tests below. Each test gets its own window in win and drives it through
// direct handler calls, widget signals or menu triggers. Results are read back from the widgets
// and from the g_ globals, which the window and the handlers share.
class MainWindowTest : public ViewerTest {
protected:
    // The base set-up has to run first, because OpenWindow builds on what it prepares. A test that
    // needs another order, such as a room installed before the window, drops win and calls
    // OpenWindow again.
    void SetUp() override {
        ViewerTest::SetUp();
        OpenWindow();
    }

    // Makes devices present (polled) with their icons shown as DispQEPS leaves them.
    void present(std::initializer_list<int> indexes) {
        // The state number and the picture are set together, because state 0 belongs to img1QEP,
        // the deselected icon. The poll flag matters too: a click on an unpolled device does not
        // select it. Selection flags and devices not listed are left as they were.
        for (int k : indexes) {
            g_PollTab[k] = 1;
            g_QepTable[k].IconState = 0;
            win->img_QEP[k]->copyPictureFrom(win->img1QEP);
            win->img_QEP[k]->setVisible(true);
        }
    }
    // The key names the picture last copied or set, so tests can compare names and not pixels.
    QString pictureOf(int k) const { return win->img_QEP[k]->pictureKey(); }
    // Uses isHidden and not isVisible, because isVisible is also false when a parent is not on
    // screen. This way only the widget's own show or hide setting counts.
    bool shown(const QWidget *w) const { return !w->isHidden(); }
};

// Turns layout units into pixels at 15 to the pixel, so a button of 855 by 315 becomes 57 by 21.
// Integer division drops a remainder, but the values passed in this file are all multiples of 15.
// Keep new ones so, or the expected rectangle may be a pixel short.
QRect twips(int x, int y, int w, int h) { return QRect(x / 15, y / 15, w / 15, h / 15); }

// Looks widgets up by object name as well as through the window's members, so a renamed control
// fails here even when its member still works.
TEST_F(MainWindowTest, WindowAndControlsByName) {
    EXPECT_EQ(win->windowTitle(), "TELLARCER");
    // The height follows from the status panel, the lowest control: it starts at 6300 / 15 = 420
    // and is 330 / 15 = 22 high, which ends at 442.
    EXPECT_EQ(win->centralWidget()->size(), QSize(640, 442));
    EXPECT_EQ(win->minimumSize(), win->maximumSize()) << "the user cannot resize the window";
    EXPECT_TRUE(win->centralWidget()->font().bold());

    const struct {
        const char *name;
        const char *caption;
        const char *tip;
        // Neighbouring buttons overlap by one pixel column. cmdConfig is 1035 / 15 = 69 wide from
        // 0, while cmdTransmit starts at 1020 / 15 = 68, so their borders coincide.
        QRect geometry;
    } buttons[] = {
        {"cmdClear", "Cl&ear", "", twips(7200, 0, 855, 315)},
        {"cmdConfig", "Co&nfig...", "Configure the Qep", twips(0, 300, 1035, 315)},
        {"cmdTransmit", "T&ransmit", "Transmit Qep configuration", twips(1020, 300, 1035, 315)},
        {"cmdTrig", "&Trigger", "Start measurement", twips(2040, 300, 1035, 315)},
        {"cmdHalt", "&Halt", "Stop measurement", twips(3060, 300, 1035, 315)},
        {"cmdDefault", "&Default/Expand", "", twips(4080, 300, 1995, 315)},
        {"cmdSelectAll", "&Select/De-Select All", "", twips(6060, 300, 1995, 315)},
    };
    for (const auto &b : buttons) {
        auto *w = win->findChild<QPushButton *>(b.name);
        // An ASSERT, because the next lines use the pointer and a missing control would otherwise
        // crash the run.
        ASSERT_NE(w, nullptr) << b.name;
        EXPECT_EQ(w->text(), b.caption);
        EXPECT_EQ(w->toolTip(), b.tip);
        EXPECT_EQ(w->geometry(), b.geometry) << b.name;
    }

    auto *msg = win->findChild<QLabel *>("lblMsg");
    // The name must lead to the very label that the window's member points to, not to a second
    // one.
    ASSERT_EQ(msg, win->lblMsg);
    EXPECT_EQ(msg->text(), " ");
    // The grey has three equal bytes, so only the text colour in the next check can reveal red and
    // blue being swapped.
    EXPECT_EQ(msg->palette().color(QPalette::Window), BgrColor(0xC0C0C0));
    EXPECT_EQ(msg->palette().color(QPalette::WindowText), BgrColor(0x800000));
    EXPECT_EQ(msg->geometry(), twips(0, 0, 7215, 315));

    // A sample of the layout, mostly the ends of rows. Devices stand in two rows of 25 with a
    // pitch of 360, or 24 pixels. Index 24 is the last of the upper row at 600 + 360 * 24 = 9240,
    // index 25 starts the lower row at 600 again, and index 30 is its sixth column.
    const struct {
        const char *name;
        QRect geometry;
    } named[] = {
        {"lbl1Strm", twips(0, 960, 495, 255)},
        {"lbl1Type", twips(0, 2040, 495, 255)},
        {"lbl2Type", twips(0, 4680, 495, 255)},
        {"lbl2Strm", twips(0, 5760, 495, 255)},
        {"picQEPNum1", twips(600, 3000, 8895, 255)},
        {"img_6C", twips(0, 3240, 495, 495)},
        {"picLORR", twips(480, 3240, 9015, 495)},
        {"picQEPNum2", twips(600, 3720, 8895, 255)},
        {"pnlStatus", twips(0, 6300, 9555, 330)},
        {"pnlButton_0", twips(15, 15, 825, 300)},
        {"pnlButton_5", twips(4125, 15, 825, 300)},
        {"pnlContScan", twips(5040, 15, 1215, 300)},
        {"pnlErr", twips(6240, 15, 1215, 300)},
        {"pnlPollCnt", twips(7500, 15, 885, 300)},
        {"pnlBars", twips(8370, 15, 1125, 300)},
        {"lblStrm0_0", twips(600, 960, 135, 255)},
        {"lblStrm3_0", twips(600, 1680, 135, 255)},
        {"lblQEPType_24", twips(600 + 360 * 24, 2040, 255, 255)},
        {"img_QEP_0", twips(600, 2400, 255, 495)},
        {"img_QEP_25", twips(600, 4080, 255, 495)},
        {"lblStrm3_25", twips(600, 5040, 135, 255)},
        {"lblStrm0_49", twips(600 + 360 * 24, 5760, 135, 255)},
        {"lblQEPType_30", twips(600 + 360 * 5, 4680, 255, 255)},
    };
    for (const auto &n : named) {
        auto *w = win->findChild<QWidget *>(n.name);
        ASSERT_NE(w, nullptr) << n.name;
        EXPECT_EQ(w->geometry(), n.geometry) << n.name;
    }
    EXPECT_EQ(win->findChild<QLabel *>("lbl1Strm")->text(), "Strm");
    EXPECT_EQ(win->findChild<QLabel *>("lbl2Type")->text(), "Type");
    // The number in the object name must equal the array index, since handlers and globals use
    // that same index for the device.
    for (int k = 0; k < kMaxQeps; ++k) {
        EXPECT_FALSE(shown(win->img_QEP[k])) << "device icons start hidden";
        EXPECT_EQ(win->img_QEP[k]->objectName(), QString("img_QEP_%1").arg(k));
    }
    EXPECT_FALSE(shown(win->img_6C));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(win->pnlButton[i]->caption(), "");
    for (Panel3D *p : {win->pnlErr, win->pnlContScan, win->pnlPollCnt, win->pnlBars}) EXPECT_EQ(p->caption(), "");

    // Timers: transmit on with 1 ms, poll and time-out off with interval 0.
    EXPECT_TRUE(TransmitTimer()->enabled());
    EXPECT_EQ(TransmitTimer()->interval(), 1);
    EXPECT_FALSE(win->tmrPoll->enabled());
    EXPECT_EQ(win->tmrPoll->interval(), 0);
    EXPECT_FALSE(win->tmrTimeOut->enabled());
    EXPECT_EQ(win->tmrTimeOut->interval(), 0);
}

// Separators take up an index of their own, so the number in an item's name is also its position
// in the menu. Adding or removing an entry in the middle shifts the index of those after it, and
// the tests and handlers that use these numbers must follow.
TEST_F(MainWindowTest, MenuTreeAtDesign) {
    // Each menu: its caption and its items in order ("-" a separator), with indexes as named.
    const struct {
        QMenu *menu;
        const char *caption;
        std::vector<std::pair<const char *, const char *>> items;  // object name, caption
    } menus[] = {
        {win->mnuConfig,
         "&Config",
         {{"mnuConfigItem_0", "I&nterface Card..."},
          {"mnuConfigItem_1", "&QEP Setup..."},
          {"mnuConfigItem_2", "-"},
          {"mnuConfigItem_3", "&Open File..."},
          {"mnuConfigItem_4", "&Save"},
          {"mnuConfigItem_5", "Sa&ve As..."},
          {"mnuConfigItem_6", "-"},
          {"mnuConfigItem_7", "&Transmit Config"},
          {"mnuConfigItem_8", "-"},
          {"mnuConfigItem_9", "&Delete"},
          {"mnuConfigItem_10", "-"},
          {"mnuConfigItem_11", "Default &Cont Scan"},
          {"mnuConfigItem_12", "-"},
          {"mnuConfigItem_13", "E&xit TELLARCER."}}},
        {win->mnuOperate,
         "&Operate",
         {{"mnuOperateItem_0", "&Trigger"},
          {"mnuOperateItem_1", "&Halt"},
          {"mnuOperateItem_2", "-"},
          {"mnuOperateItem_3", "&Clear Event Counter..."},
          {"mnuOperateItem_4", "Event Capture O&N"},
          {"mnuOperateItem_5", "Event Capture O&FF"},
          {"mnuOperateItem_6", "-"},
          {"mnuOperateItem_7", "T&x Command..."}}},
        {win->mnuView, "&View", {{"mnuViewItem_0", "View &Data"}, {"mnuViewItem_1", "View &Status..."}}},
        {win->mnuViewData,
         "View &Data",
         {{"mnuViewDataItem_0", "Stream &0..."},
          {"mnuViewDataItem_1", "Stream &1..."},
          {"mnuViewDataItem_2", "Stream &2..."},
          {"mnuViewDataItem_3", "Stream &3..."}}},
        {win->mnuLogging,
         "&Logging",
         {{"mnuLoggingItem_0", "&Setup Log File"},
          {"mnuLoggingItem_1", "S&tart Logging"},
          {"mnuLoggingItem_2", "St&op Logging"}}},
        {win->mnuLoggingSetup,
         "&Setup Log File",
         {{"mnuLoggingItemSetup_0", "&Scans..."}, {"mnuLoggingItemSetup_1", "&Events..."}}},
        {win->mnuLoggingStart,
         "S&tart Logging",
         {{"mnuLoggingItemStart_0", "&Scans"},
          {"mnuLoggingItemStart_1", "&Events"},
          {"mnuLoggingItemStart_2", "&Both"}}},
        {win->mnuLoggingStop,
         "St&op Logging",
         {{"mnuLoggingItemStop_0", "&Scans"}, {"mnuLoggingItemStop_1", "&Events"}, {"mnuLoggingItemStop_2", "&Both"}}},
        {win->mnuTrend, "&Graph", {{"mnuTrendItem_0", "&Setup..."}, {"mnuTrendItem_1", "&View Graph..."}}},
        {win->mnuOptions,
         "O&ptions",
         {{"mnuOptionsItem_0", "&Default Screen"},
          {"mnuOptionsItem_1", "&Expand Screen"},
          {"mnuOptionsItem_2", "-"},
          {"mnuOptionsItem_3", "&Select / De-Select All"},
          {"mnuOptionsItem_4", "-"},
          {"mnuOptionsItem_5", "Stream 3 &AutoClear"},
          {"mnuTransmitRem", "&Transmit Config Reminder"}}},
        {win->mnuUtilities,
         "&Utilities",
         {{"mnuUtilitiesItem_0", "&Convert Log File to ASCII(.CSV) File..."},
          {"mnuUtilitiesItem_1", "&Printer Setup..."}}},
        {win->mnuHelp, "&Help", {{"mnuAbout_0", "&About TELLARCER."}}},
    };
    for (const auto &m : menus) {
        EXPECT_EQ(m.menu->title(), m.caption);
        const auto actions = m.menu->actions();
        // The sizes must match before the loop, which indexes the actions by the table's
        // positions.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(m.items.size())) << m.caption;
        for (std::size_t i = 0; i < m.items.size(); ++i) {
            QAction *a = actions[static_cast<qsizetype>(i)];
            EXPECT_EQ(a->objectName(), m.items[i].first);
            // Wrapping the caption in a string_view compares characters. Two plain const char
            // pointers would be compared by address.
            if (std::string_view(m.items[i].second) == "-") {
                EXPECT_TRUE(a->isSeparator()) << m.items[i].first;
            } else {
                EXPECT_EQ(a->text(), m.items[i].second);
            }
            // No item has a shortcut key; the keyboard reaches them through the letters marked
            // with & in the captions.
            EXPECT_TRUE(a->shortcut().isEmpty());
        }
    }
    // The menu bar holds the eight menus in order.
    QStringList bar;
    // The four other menus of the table, View Data and the three under Logging, must not appear in
    // the bar.
    for (QAction *a : win->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar,
              QStringList({"&Config", "&Operate", "&View", "&Logging", "&Graph", "O&ptions", "&Utilities", "&Help"}));

    // Enabled at design, except Start and Stop Logging; check marks on Default Screen and the reminder.
    for (QAction *a : win->findChildren<QAction *>()) {
        const QString n = a->objectName();
        if (!n.startsWith("mnu")) continue;
        // Only the two parent entries are disabled. The Scans, Events and Both items below them
        // are expected to be enabled themselves.
        const bool disabledAtDesign = n == "mnuLoggingItem_1" || n == "mnuLoggingItem_2";
        EXPECT_EQ(a->isEnabled(), !disabledAtDesign) << n.toStdString();
    }
    EXPECT_TRUE(win->mnuOptionsItem[0]->isChecked());
    EXPECT_FALSE(win->mnuOptionsItem[1]->isChecked());
    EXPECT_FALSE(win->mnuOptionsItem[5]->isChecked());
    EXPECT_TRUE(win->mnuTransmitRem->isChecked());
}

// Apart from state 4, the states form pairs of deselected and selected: 0 and 1, 2 and 3, 5 and 6,
// 7 and 8. Request 1 moves to the selected partner and 0 back. From state 2, request 1 gives
// imgQEP_D and state 3, while request 0 changes nothing because the icon is already deselected.
// State 4 has no partner and ignores both requests.
TEST_F(MainWindowTest, IconReverseFollowsItsTable) {
    const struct {
        int16_t state, request;
        const char *picture;  // nullptr: nothing changes
        int16_t next;
    } cases[] = {
        {0, 1, "imgQEP", 1}, {1, 0, "img1QEP", 0}, {2, 1, "imgQEP_D", 3}, {3, 0, "img1QEP_D", 2},
        {5, 1, "imgLOG", 6}, {6, 0, "img1LOG", 5}, {7, 1, "imgLOG_D", 8}, {8, 0, "img1LOG_D", 7},
        {0, 0, nullptr, 0},  {1, 1, nullptr, 1},   {2, 0, nullptr, 2},    {3, 1, nullptr, 3},
        {4, 0, nullptr, 4},  {4, 1, nullptr, 4},   {5, 0, nullptr, 5},    {8, 1, nullptr, 8},
    };
    for (const auto &c : cases) {
        // The marker key shows whether a picture was set at all. Picture and state are both set
        // anew for each case, so no case depends on the one before.
        win->img_QEP[7]->setPicture(QPixmap(), "before");
        g_QepTable[7].IconState = c.state;
        win->IconReverse(7, c.request);
        // Adds the case to the failure text of the checks that follow in this pass of the loop.
        SCOPED_TRACE(testing::Message() << "state " << c.state << " request " << c.request);
        EXPECT_EQ(g_QepTable[7].IconState, c.next);
        EXPECT_EQ(pictureOf(7), c.picture ? c.picture : "before");
    }
}

// Compares pixels, because two picture sources with different keys could still hold the same image
// and the user could not tell the states apart.
TEST_F(MainWindowTest, PicturesOfTheNineStatesDiffer) {
    std::vector<QImage> images;
    // The position in the vector is the state number, so a failure message such as "2 vs 5" names
    // the two states.
    for (int16_t s = 0; s <= 8; ++s) images.push_back(win->PictureSourceFor(s)->picture().toImage());
    for (std::size_t a = 0; a < images.size(); ++a) {
        EXPECT_FALSE(images[a].isNull());
        for (std::size_t b = a + 1; b < images.size(); ++b) EXPECT_NE(images[a], images[b]) << a << " vs " << b;
    }
    EXPECT_NE(win->img16C->picture().toImage(), win->img6C->picture().toImage());
    // The interface icon starts with its deselected picture, which is the one the selection test
    // expects to return to.
    EXPECT_EQ(win->img_6C->pictureKey(), "img16C");
}

TEST_F(MainWindowTest, ClickingAnIconTogglesItsSelection) {
    present({2, 30});
    // Goes through the icon's own click, so the connection to the handler is tested as well. The
    // second click calls the handler directly.
    win->img_QEP[2]->clicked();
    EXPECT_EQ(g_QepSelected[2], 1);
    EXPECT_EQ(g_SelectedCount, 1);
    EXPECT_EQ(pictureOf(2), "imgQEP");
    EXPECT_TRUE(win->cmdTrig->isEnabled());

    win->img_QEP_Click(2);
    EXPECT_EQ(g_QepSelected[2], 0);
    EXPECT_EQ(g_SelectedCount, 0);
    EXPECT_EQ(pictureOf(2), "img1QEP");
    EXPECT_FALSE(win->cmdTrig->isEnabled());

    // A device that is not polled (dropped after an error) keeps its error icon and is not selected,
    // but the enabling is still recomputed.
    g_PollTab[30] = 0;
    g_QepTable[30].IconState = 4;
    win->img_QEP[30]->copyPictureFrom(win->img1QEP_E);
    // Switched on by hand so that finding it off afterwards proves the enabling was worked out
    // again. Without this line the button would already be off from the deselection above.
    win->cmdTrig->setEnabled(true);
    win->img_QEP_Click(30);
    EXPECT_EQ(g_QepSelected[30], 0);
    EXPECT_EQ(g_SelectedCount, 0);
    EXPECT_EQ(pictureOf(30), "img1QEP_E");
    EXPECT_FALSE(win->cmdTrig->isEnabled());
}

// The selection count decides most of this: the first half has one device selected and the second
// half none, with no scan or log running in either.
TEST_F(MainWindowTest, CheckItemsWithAndWithoutSelection) {
    present({0, 1});
    win->img_QEP_Click(0);
    // One device selected, nothing running.
    for (QWidget *b :
         {(QWidget *)win->cmdTrig, (QWidget *)win->cmdHalt, (QWidget *)win->cmdConfig, (QWidget *)win->cmdTransmit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // Setup, Transmit, Delete and Default Cont Scan. Index 1 is missing from the matching loop
    // below because it does not depend on a selection.
    for (int i : {1, 7, 9, 11}) EXPECT_TRUE(win->mnuConfigItem[i]->isEnabled()) << i;
    EXPECT_TRUE(frmMain::MenuEnabled(win->mnuOperate));
    EXPECT_TRUE(win->mnuOperateItem[0]->isEnabled());
    EXPECT_TRUE(win->mnuOperateItem[1]->isEnabled());
    EXPECT_FALSE(win->mnuOperateItem[3]->isEnabled());
    EXPECT_FALSE(win->mnuOperateItem[4]->isEnabled());
    EXPECT_TRUE(frmMain::MenuEnabled(win->mnuView));
    EXPECT_TRUE(win->mnuViewItem[0]->isEnabled());
    EXPECT_TRUE(win->mnuViewItem[1]->isEnabled());
    // The View Data entry is on while the stream items under it are all off, so a selected device
    // alone does not enable a stream.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(win->mnuViewDataItem[i]->isEnabled());
    EXPECT_TRUE(frmMain::MenuEnabled(win->mnuLogging));
    EXPECT_TRUE(frmMain::MenuEnabled(win->mnuTrend));

    // Nothing selected: the device commands and menus go off.
    win->img_QEP_Click(0);
    // The casts give the list one element type, since QPushButton pointers alone would deduce a
    // list that the other lists of mixed widgets could not share.
    for (QWidget *b :
         {(QWidget *)win->cmdTrig, (QWidget *)win->cmdHalt, (QWidget *)win->cmdConfig, (QWidget *)win->cmdTransmit})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (int i : {7, 9, 11}) EXPECT_FALSE(win->mnuConfigItem[i]->isEnabled()) << i;
    // QEP Setup stays on in the menu although the cmdConfig button goes off, so the two do not
    // follow the same rule.
    EXPECT_TRUE(win->mnuConfigItem[1]->isEnabled());
    for (QMenu *m : {win->mnuView, win->mnuOperate, win->mnuTrend, win->mnuLogging})
        EXPECT_FALSE(frmMain::MenuEnabled(m));
    EXPECT_FALSE(win->mnuViewItem[0]->isEnabled());
}

TEST_F(MainWindowTest, WhileSomethingRunsSelectingLeavesTheConfigurationCommands) {
    present({4});
    // The configuration commands must be off beforehand. Selecting a device would normally enable
    // them, and the test shows that it does not do so while something runs.
    ConfigItems(0);
    // Tries the three flags one at a time, so each must be enough by itself to hold the
    // configuration commands back. The flag is cleared and the device deselected at the end of
    // each pass, or the next click would deselect instead of select.
    for (int16_t *running : {&g_ContScanActive, &g_ScanLogActive, &g_EventLogActive}) {
        *running = 1;
        win->img_QEP_Click(4);
        EXPECT_TRUE(win->cmdTrig->isEnabled());
        EXPECT_TRUE(win->cmdHalt->isEnabled());
        EXPECT_FALSE(win->cmdConfig->isEnabled());
        EXPECT_FALSE(win->cmdTransmit->isEnabled());
        EXPECT_FALSE(win->mnuConfigItem[1]->isEnabled());
        EXPECT_FALSE(win->mnuConfigItem[7]->isEnabled());
        win->img_QEP_Click(4);  // deselect again
        *running = 0;
    }
}

// The handler toggles like a device icon, so the three clicks select, deselect and select again.
TEST_F(MainWindowTest, InterfaceIconSelection) {
    // Selected with no device selected: Config stays enabled after CheckItems.
    win->img_6C_Click();
    EXPECT_EQ(g_InterfaceSelected, 1);
    EXPECT_EQ(win->img_6C->pictureKey(), "img6C");
    EXPECT_TRUE(win->cmdConfig->isEnabled());
    EXPECT_TRUE(win->mnuConfigItem[0]->isEnabled());
    EXPECT_TRUE(frmMain::MenuEnabled(win->mnuView));
    // Device data needs a selected device, while the status view is offered for the interface
    // alone.
    EXPECT_FALSE(win->mnuViewItem[0]->isEnabled());
    EXPECT_TRUE(win->mnuViewItem[1]->isEnabled());
    // Run again on its own, because CheckItems with no device selected would switch Config and the
    // View menu off if it did not take the interface into account.
    win->CheckItems();
    EXPECT_TRUE(win->cmdConfig->isEnabled());
    EXPECT_TRUE(frmMain::MenuEnabled(win->mnuView));

    // Deselected with no device selected: Config, Transmit and the View menu go off.
    win->img_6C_Click();
    EXPECT_EQ(g_InterfaceSelected, 0);
    EXPECT_EQ(win->img_6C->pictureKey(), "img16C");
    EXPECT_FALSE(win->cmdConfig->isEnabled());
    EXPECT_FALSE(win->cmdTransmit->isEnabled());
    EXPECT_FALSE(frmMain::MenuEnabled(win->mnuView));

    // While a log runs, selecting the interface does not enable Config.
    g_ScanLogActive = 1;
    // Config is still off from the deselection above, so this third click, which selects again,
    // must not switch it on.
    win->img_6C_Click();
    EXPECT_FALSE(win->cmdConfig->isEnabled());
}

TEST_F(MainWindowTest, ConfigItemsSwitchesTheConfigurationCommands) {
    ConfigItems(0);
    // The indexes left out are the separators 2, 6, 8, 10 and 12, and the exit item 13.
    for (int i : {0, 1, 3, 4, 5, 7, 9, 11}) EXPECT_FALSE(win->mnuConfigItem[i]->isEnabled()) << i;
    EXPECT_FALSE(win->cmdConfig->isEnabled());
    EXPECT_FALSE(win->cmdTransmit->isEnabled());
    EXPECT_FALSE(win->mnuUtilitiesItem[0]->isEnabled());
    EXPECT_TRUE(win->mnuConfigItem[13]->isEnabled()) << "the exit item is never switched off";
    EXPECT_TRUE(win->mnuUtilitiesItem[1]->isEnabled());
    ConfigItems(2);  // any other value does nothing
    EXPECT_FALSE(win->cmdConfig->isEnabled());
    ConfigItems(1);
    for (int i : {0, 1, 3, 4, 5, 7, 9, 11}) EXPECT_TRUE(win->mnuConfigItem[i]->isEnabled()) << i;
    EXPECT_TRUE(win->cmdConfig->isEnabled());
    EXPECT_TRUE(win->cmdTransmit->isEnabled());
    EXPECT_TRUE(win->mnuUtilitiesItem[0]->isEnabled());
}

// First gives every kind of item something to clear, such as visible labels, a stream digit, a
// drawn line and a printed number, so that the checks after ClearScreen cannot pass on a window
// that was empty already.
TEST_F(MainWindowTest, ClearScreenHidesTheDiagramEvenExpanded) {
    present({0, 26});
    for (auto *l : {win->lbl1Type, win->lbl2Type, win->lbl1Strm, win->lbl2Strm}) l->setVisible(true);
    win->img_6C->setVisible(true);
    win->lblQEPType[0]->setVisible(true);
    // Must follow present, because expanding shows the stream indicators of polled devices only.
    win->mnuOptionsItem_Click(1);
    win->lblStrm2[26]->setText("2");
    // Draws at height 240, which is pixel row 16. That is the row read back after clearing.
    win->picLORR->Line(0, 240, 8880, 240, 0);
    win->picQEPNum1->Print("01");
    g_QepSelected[0] = 1;
    g_QepTable[0].IconState = 1;

    ClearScreen();
    // Covers every device and not just the two made present, since clearing does not depend on the
    // poll table.
    for (int k = 0; k < kMaxQeps; ++k) {
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(win->StreamIndicator(s, k)->text(), "-");
            EXPECT_FALSE(shown(win->StreamIndicator(s, k)));
        }
        EXPECT_FALSE(shown(win->img_QEP[k]));
        EXPECT_FALSE(shown(win->lblQEPType[k]));
    }
    for (auto *w : {(QWidget *)win->img_6C, (QWidget *)win->lbl1Type, (QWidget *)win->lbl2Type,
                    (QWidget *)win->lbl1Strm, (QWidget *)win->lbl2Strm})
        EXPECT_FALSE(shown(w)) << w->objectName().toStdString();
    EXPECT_EQ(g_ScreenExpanded, 1) << "the layout setting is kept";
    EXPECT_EQ(g_QepSelected[0], 1) << "selection and icon states are left to the reset";
    EXPECT_EQ(g_QepTable[0].IconState, 1);
    // The network line and the drop lines are painted white; the number pictures are blank.
    const QImage &lorr = win->picLORR->canvas();
    EXPECT_EQ(lorr.pixelColor(lorr.width() / 2, 16), QColor(Qt::white));
    const QImage &num = win->picQEPNum1->canvas();
    // Reads one row across the middle of the strip, where a leftover digit would leave dark
    // pixels. ASSERT stops at the first one and so avoids hundreds of equal failures.
    for (int x = 0; x < num.width(); ++x) ASSERT_EQ(num.pixelColor(x, num.height() / 2), QColor(Qt::white));
}

TEST_F(MainWindowTest, ScreenLayoutsAndTheDefaultExpandButton) {
    ClearScreen();  // as start-up leaves the window
    // One device from each row: 3 lies in the upper row of 0 to 24 and 40 in the lower row of 25
    // to 49, so both headings are called for.
    present({3, 40});
    win->cmdDefault_Click();  // default -> expanded
    EXPECT_EQ(g_ScreenExpanded, 1);
    EXPECT_TRUE(win->mnuOptionsItem[1]->isChecked());
    EXPECT_FALSE(win->mnuOptionsItem[0]->isChecked());
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(shown(win->StreamIndicator(s, 3)));
        EXPECT_TRUE(shown(win->StreamIndicator(s, 40)));
        EXPECT_FALSE(shown(win->StreamIndicator(s, 4))) << "only polled devices";
    }
    EXPECT_TRUE(shown(win->lbl1Strm));
    EXPECT_TRUE(shown(win->lbl2Strm));

    // Triggers the menu item where the step above called the button's handler. Both routes must
    // leave the same flag, marks and indicators.
    win->mnuOptionsItem[0]->trigger();  // back to default through the menu
    EXPECT_EQ(g_ScreenExpanded, 0);
    EXPECT_TRUE(win->mnuOptionsItem[0]->isChecked());
    EXPECT_FALSE(win->mnuOptionsItem[1]->isChecked());
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(shown(win->StreamIndicator(s, 3)));
    EXPECT_FALSE(shown(win->lbl1Strm));
    EXPECT_FALSE(shown(win->lbl2Strm));

    // Only the upper row present: its heading alone.
    g_PollTab[40] = 0;
    // The lower heading was hidden by the default layout, so expanding again must show the upper
    // one and leave the lower one as it is.
    win->mnuOptionsItem[1]->trigger();
    EXPECT_TRUE(shown(win->lbl1Strm));
    EXPECT_FALSE(shown(win->lbl2Strm));
    // On its own, a checkable QAction would flip its mark off at a second trigger. The item must
    // still end up marked, because the layout is still expanded.
    win->mnuOptionsItem[1]->trigger();  // choosing it again keeps the mark
    EXPECT_TRUE(win->mnuOptionsItem[1]->isChecked());
}

TEST_F(MainWindowTest, SelectAllAlternates) {
    present({0, 5, 49});
    // Only the state is changed, not the picture. The next picture follows from the state:
    // selecting takes 2 to 3 and shows imgQEP_D, and deselecting takes it back to 2 with
    // img1QEP_D.
    g_QepTable[5].IconState = 2;  // data waiting
    win->mnuOptionsItem[3]->trigger();
    EXPECT_EQ(g_SelectedCount, 3);
    EXPECT_EQ(g_AllSelected, 1);
    EXPECT_EQ(pictureOf(5), "imgQEP_D");
    EXPECT_EQ(pictureOf(49), "imgQEP");
    EXPECT_TRUE(win->cmdTrig->isEnabled());

    win->img_QEP_Click(0);  // deselect one by hand: the next press still deselects all
    // The direction comes from g_AllSelected and not from the count. Two of three devices are
    // still selected here and the flag is still 1, so this press deselects.
    win->cmdSelectAll_Click();
    EXPECT_EQ(g_SelectedCount, 0);
    EXPECT_EQ(g_AllSelected, 0);
    for (int k : {0, 5, 49}) EXPECT_EQ(g_QepSelected[k], 0);
    EXPECT_EQ(pictureOf(5), "img1QEP_D");
    EXPECT_FALSE(win->cmdTrig->isEnabled());
}

// The flag alternates even when there is nothing to select, so the presses keep their order
// whatever the poll table holds.
TEST_F(MainWindowTest, SelectAllWithoutPolledDevices) {
    win->cmdSelectAll_Click();
    EXPECT_EQ(g_SelectedCount, 0);
    EXPECT_EQ(g_AllSelected, 1);
    win->cmdSelectAll_Click();
    EXPECT_EQ(g_AllSelected, 0);
}

TEST_F(MainWindowTest, Stream3AutoClearAndTheTransmitReminder) {
    // Marks stream 3 as new on all devices, none of them polled, to show that switching the option
    // on clears the whole table and not just the devices present.
    for (int k = 0; k < kMaxQeps; ++k) {
        g_QepTable[k].StreamNew[3] = 1;
        win->lblStrm3[k]->setText("3");
    }
    win->mnuOptionsItem[5]->trigger();
    EXPECT_EQ(g_Strm3AutoClear, 1);
    EXPECT_TRUE(win->mnuOptionsItem[5]->isChecked());
    EXPECT_FALSE(win->mnuViewDataItem[3]->isEnabled());
    for (int k = 0; k < kMaxQeps; ++k) {
        EXPECT_EQ(g_QepTable[k].StreamNew[3], 0);
        EXPECT_EQ(win->lblStrm3[k]->text(), "-");
    }
    win->mnuOptionsItem[5]->trigger();
    EXPECT_EQ(g_Strm3AutoClear, 0);
    EXPECT_FALSE(win->mnuOptionsItem[5]->isChecked());
    EXPECT_FALSE(win->mnuViewDataItem[3]->isEnabled()) << "stays off until the View menu opens";

    // Brings the global in line with the menu item, which is checked at design. Each trigger then
    // flips the mark, and the global must follow it.
    g_TxConfigReminder = 1;
    win->mnuTransmitRem->trigger();
    EXPECT_FALSE(win->mnuTransmitRem->isChecked());
    EXPECT_EQ(g_TxConfigReminder, 0);
    win->mnuTransmitRem->trigger();
    EXPECT_TRUE(win->mnuTransmitRem->isChecked());
    EXPECT_EQ(g_TxConfigReminder, 1);
}

// The double click only takes the text away. The error counts and the device's error state 4 stay,
// so no record of the error is lost.
TEST_F(MainWindowTest, ErrorPanelDoubleClickClearsOnlyItsCaption) {
    win->pnlErr->setCaption("QEP ERROR");
    g_RxTxErrorCount = g_SessionErrorCount = 3;
    g_QepTable[2].IconState = 4;
    win->pnlErr->doubleClicked();
    EXPECT_EQ(win->pnlErr->caption(), "");
    EXPECT_EQ(g_RxTxErrorCount, 3);
    EXPECT_EQ(g_SessionErrorCount, 3);
    EXPECT_EQ(g_QepTable[2].IconState, 4);
}

TEST_F(MainWindowTest, StatusPanelDoubleClickNeedsTheOpenFlag) {
    // With the flag clear nothing runs; out-of-range indexes are ignored. (The views themselves are
    // built elsewhere; here only the guard is checked.)
    for (int16_t i : {-1, 0, 4, 5, 6}) win->pnlButton_DblClick(i);
    // The indexes -1 and 6 lie just outside the six panels 0 to 5, and no message box may result
    // from them either.
    EXPECT_TRUE(boxes.empty());
    win->pnlButton[4]->setOpenFlag(true);
    win->pnlButton[4]->setCaption("Graph");
    win->pnlButton[4]->doubleClicked();
    // With the flag set, the double click goes through and must leave the flag as it was.
    EXPECT_TRUE(win->pnlButton[4]->openFlag());
}

// The window hands each room its own menu items, whether the room was installed before the window was
// built or after it, and takes them back when it goes.
TEST_F(MainWindowTest, RoomsAreHandedTheirOwnMenuItems) {
    struct GraphMenuRecorder final : GraphRoom {
        const GraphMenuItems *items = nullptr;
        void ShowGraphWindow() override {}
        void PrinterSetup() override {}
        void mnuTrend_Click() override {}
        void mnuTrendItem_Click(int16_t) override {}
        void SetMenu(const GraphMenuItems *menu) override { items = menu; }
    } before, after;
    // The fixture has already opened a window. It has to go first, so that the next one is built
    // with the room in place.
    win.reset();
    SetGraphRoom(&before);
    OpenWindow();
    ASSERT_NE(before.items, nullptr);
    EXPECT_EQ(before.items->items, win->mnuTrendItem);
    // Replacing the room while the window is open must hand the menu over at once, without a new
    // window.
    SetGraphRoom(&after);
    ASSERT_NE(after.items, nullptr);
    EXPECT_EQ(after.items->items, win->mnuTrendItem);
    // The menu items go away with the window, so the room must be given a null pointer or it would
    // keep one to destroyed items.
    win.reset();
    EXPECT_EQ(after.items, nullptr);
    // Puts the regular rooms back before the local recorders are destroyed, since the registration
    // would otherwise point at dead objects.
    InstallRooms();
}

TEST_F(MainWindowTest, AboutBox) {
    // The length is given because the text has null padding: 23 characters and 11 nulls make 34
    // bytes. The label below must show only the part before the first null.
    g_DriverVersion.assignBytes("QEP Driver DLL Vers: AD\0\0\0\0\0\0\0\0\0\0\0", 34);
    win->mnuAbout[0]->trigger();
    frmAbout *about = win->aboutBox();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // Not modal, so the main window can still be used and the Help command chosen again while the
    // box is open.
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle(), "About TELLARC");
    EXPECT_EQ(about->lblAbout->text(), "7140\n\nTELLARC\n\nVersion  V_DA");
    EXPECT_EQ(about->lblDLLVers->text(), "QEP Driver DLL Vers: AD");
    EXPECT_EQ(about->cmdOK->text(), "&OK");
    // The mask keeps only the horizontal part, so the vertical alignment is free to change.
    EXPECT_EQ(about->lblAbout->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(about->lblAbout->geometry(), twips(120, 120, 3375, 1095));
    EXPECT_EQ(about->lblDLLVers->geometry(), twips(120, 1440, 3375, 495));
    EXPECT_EQ(about->cmdOK->geometry(), twips(1320, 1920, 975, 375));

    // Chosen again while open: the same box, brought forward.
    win->mnuAbout_Click(0);
    EXPECT_EQ(win->aboutBox(), about);

    // OK unloads it; the next Help command builds it anew.
    about->cmdOK->click();
    // Qt carries out a deferred delete from an event loop, and the test runs none here. Sending
    // these events by hand completes the deletion, after which aboutBox must return null and not a
    // stale pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(win->aboutBox(), nullptr);
    win->mnuAbout_Click(0);
    ASSERT_NE(win->aboutBox(), nullptr);
    EXPECT_TRUE(win->aboutBox()->isVisible());
}

// The beep goes with the exact colour kColourRed and not with the wording. The near red 0xFE
// leaves the count at 1, and so does the blue empty message that clears the line.
TEST_F(MainWindowTest, StatusLineColoursAndBeep) {
    DispMsg(" Configuration Changed - must be Transmitted to take Effect", kColourBlue);
    EXPECT_EQ(win->lblMsg->text(), " Configuration Changed - must be Transmitted to take Effect");
    EXPECT_EQ(win->lblMsg->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(beeps, 0);
    DispMsg(" ERROR! - Transmit Error (QEP:01)", kColourRed);
    EXPECT_EQ(win->lblMsg->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(beeps, 1);
    DispMsg("x", 0xFE);
    EXPECT_EQ(beeps, 1);
    DispMsg("", kColourBlue);
    EXPECT_EQ(win->lblMsg->text(), "");
}

// A status-line message of the viewer's own wording names the file without its folders, as the file
// dialog shows its name (also to accessibility); a name too long for the line loses its middle, and
// the message still fits the line with its words whole.
TEST_F(MainWindowTest, AMessageNamingAFileFitsTheStatusLine) {
    const std::string before = " Log File ", after = " was deleted or replaced - Logging continues in a new File";
    const std::string folder = "/home/laboratory.user/.local/share/tellarc/Boiler house trials 2024/";
    // Everything up to the last slash is dropped, so the full path and the bare name in the next
    // check give the same message.
    EXPECT_EQ(FileMessage(before, folder + "SCANS.DAT", after).Shown(), ToQ(before + "SCANS.DAT" + after));
    EXPECT_EQ(FileMessage(before, "SCANS.DAT", after).Shown(), ToQ(before + "SCANS.DAT" + after));

    const std::string greek = "\u039b\u039f\u0393\u039f\u03a3.DAT";  // as the file system holds it (UTF-8)
    // The expected name is built from UTF-16, apart from the UTF-8 bytes above, so a wrong
    // decoding of the file name cannot cancel itself out.
    const QString dialogShows = QString::fromUtf16(u"\u039b\u039f\u0393\u039f\u03a3.DAT");
    DispMsg(FileMessage(before, folder + greek, after), kColourRed);
    EXPECT_EQ(win->lblMsg->text(), ToQ(before) + dialogShows + ToQ(after));
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(win->lblMsg);
    ASSERT_NE(line, nullptr);
    // A screen reader must get the same text as the one on the line, without the folders.
    EXPECT_EQ(line->text(QAccessible::Name), win->lblMsg->text());

    // At 50 characters this name is too long to fit between the two fixed parts, so it has to be
    // shortened.
    const std::string name = "Boiler house trials, second week, all channels.DAT";
    DispMsg(FileMessage(before, folder + name, after), kColourRed);
    const std::string shown = FromQ(win->lblMsg->text());
    // The fixed words in front are 10 characters long, so this checks the first 16: the words and
    // then "Boiler", the start of the name.
    EXPECT_EQ(shown.substr(0, before.size() + 6), before + name.substr(0, 6));
    // The search begins after the fixed words, so the dots must stand in the place of the name.
    EXPECT_NE(shown.find("...", before.size()), std::string::npos);
    // The extension must survive the shortening, directly followed by the unshortened closing
    // words.
    EXPECT_EQ(shown.substr(shown.size() - after.size() - 4), ".DAT" + after);
    // Checks the drawn result: after shortening, no text in the window may be wider than its
    // control.
    EXPECT_EQ(FindCutTexts(win.get()).size(), 0u) << shown;
}

TEST_F(MainWindowTest, CloseRequestKeepsTheWindowUntilTheExitEndsTheProgram) {
    // The answer has to be queued before the event is sent, because the confirmation is asked
    // while the event is being handled.
    answerBoxes({mb::IdCancel});  // the exit's confirmation
    QCloseEvent ev;               // NOLINT
    QCoreApplication::sendEvent(win.get(), &ev);
    // A QCloseEvent starts out accepted, so this shows that the window refused it. With the exit
    // cancelled, the window stays open.
    EXPECT_FALSE(ev.isAccepted());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Are you sure you wish to Exit TELLARC");
    EXPECT_TRUE(win->isVisible());
}

}  // namespace
