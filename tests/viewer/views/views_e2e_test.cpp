// The data views end to end: the viewer in-process with the delivered driver library against the
// simulated network behind the interface card (which carries each reading's decimals and device
// error code). The poll tick fills the views as it would for a
// user; the tests read the views' controls and what the devices received.
#include <gtest/gtest.h>

#include <QDir>

#include "core/TX.h"
#include "kit/form_kit.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "viewer_e2e.h"
#include "views/frmSelChan.h"
#include "views/frmStrm0.h"
#include "views/frmStrm1.h"
#include "views/frmStrm2.h"
#include "views/frmStrm3.h"
#include "views/frmViewStat.h"

namespace {

using viewer_e2e::ViewerE2E;

class ViewsE2E : public ViewerE2E {
protected:
    void start(const std::string &scenario) {
        StartCard(scenario);
        ASSERT_EQ(StartViewer(), std::nullopt);
        boxes.clear();
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isWindow() && !qobject_cast<frmMain *>(w)) w->close();
        ViewerE2E::TearDown();
    }
    // Clicks the icons of the devices (by address) so that exactly they are selected.
    void select(std::initializer_list<int> addresses) {
        for (int q = 0; q < kMaxQeps; ++q)
            if (g_QepSelected[q] == 1) main().img_QEP_Click(static_cast<int16_t>(q));
        for (int a : addresses) main().img_QEP_Click(static_cast<int16_t>(a - 1));
    }
    // Sends a command text to the selected devices, as the Tx Command dialog does.
    void send(const std::string &text) {
        ASSERT_EQ(Run([&] { TXString(text); }), std::nullopt);
    }
    void trigger() {
        ASSERT_EQ(Run([this] { main().cmdTrig_Click(); }), std::nullopt);
    }
    bool allNew(int stream, std::initializer_list<int> addresses) {
        for (int a : addresses)
            if (g_QepTable[a - 1].StreamNew[stream] != 1) return false;
        return true;
    }
    std::vector<std::string> units(int address) {
        std::vector<std::string> out;
        for (const auto &u : network().Received(address)) out.push_back(u.text);
        return out;
    }
    static std::string cell(Grid &g, int row, int col) { return g.TextAt(row, col); }
};

TEST_F(ViewsE2E, ScanViewFillsWithReadingsAndRewritesOnlyWhatChanged) {
    start(
        "device 1 K2\n"
        "channel 1 1 constant 2.5 decimals 2\n"
        "channel 1 2 error 5\n"
        "channel 1 3 ramp 10 1 decimals 1\n"
        "device 2 D2\n"
        "channel 2 all constant 1 decimals 0\n");
    g_QepConfig[0].Chan[0].M = 2.0f;
    g_QepConfig[0].Chan[0].C = 1.0f;
    g_QepConfig[0].Chan[0].Label = "Tank";
    g_QepConfig[0].Chan[0].Unit = "bar";
    select({1, 2});
    trigger();
    ASSERT_TRUE(RunUntil([&] { return allNew(0, {1, 2}); }, 20000));
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(0); }), std::nullopt);
    frmStrm0 *v = frmStrm0::Instance();
    ASSERT_NE(v, nullptr);
    Grid &g = *v->grdStrm0;
    // A 10-channel device: 11 rows and a grid that does not scroll.
    EXPECT_EQ(g.Rows(), 11);
    EXPECT_FALSE(g.isEnabled());
    EXPECT_EQ(cell(g, 1, 1), "6.000000");  // 2.5 x 2 + 1, in the fill format
    EXPECT_EQ(cell(g, 1, 2), "Tank");
    EXPECT_EQ(cell(g, 1, 3), "bar");
    EXPECT_EQ(cell(g, 2, 1), "ErrTrans");
    EXPECT_EQ(cell(g, 3, 1), "10.000000");
    EXPECT_EQ(cell(g, 3, 5), "10.000000");  // the first reading is the first peak

    // The first refresh after the view opened writes the peaks flagged new by that scan, with the
    // reading's own decimals.
    ASSERT_TRUE(RunUntil([&] { return !v->lblUpdateNum->text().isEmpty(); }, 20000));
    EXPECT_EQ(cell(g, 3, 4), "10.0");
    // The next scan: the refresh writes the ramp's row (value and new high peak) and leaves the rows
    // that did not change alone.
    g.setTextAt(1, 1, "x");
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(0); }), std::nullopt);  // brought to the front
    trigger();
    ASSERT_TRUE(RunUntil([&] { return cell(g, 3, 1) == "11.0"; }, 20000));
    EXPECT_EQ(cell(g, 3, 5), "11.0");
    EXPECT_EQ(cell(g, 3, 4), "10.0");
    EXPECT_EQ(FromQ(v->lblUpdateNum->text()), "1");
    EXPECT_EQ(cell(g, 1, 1), "x");
    EXPECT_EQ(g_QepTable[0].StreamNew[0], 0);

    // A 32-channel device: 33 rows, a grid that scrolls and the wider strips; no decimals for D2.
    v->cboView->setCurrentIndex(1);
    ASSERT_EQ(Run([&] { v->cboView_Click(); }), std::nullopt);
    EXPECT_EQ(g.Rows(), 33);
    EXPECT_TRUE(g.isEnabled());
    EXPECT_EQ(g.Width(), 8285 + 220);
    EXPECT_EQ(cell(g, 32, 1), "1");
}

TEST_F(ViewsE2E, MultiViewShowsTheChosenChannelsOfSeveralDevicesInOrder) {
    start(
        "device 2 K1\n"
        "channel 2 all constant 4 decimals 1\n"
        "device 7 D1\n"
        "channel 7 all constant 1 decimals 0\n");
    select({2, 7});
    trigger();
    ASSERT_TRUE(RunUntil([&] { return allNew(0, {2, 7}); }, 20000));
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(0); }), std::nullopt);
    frmStrm0 *v = frmStrm0::Instance();
    EXPECT_FALSE(v->cmdToggle->isEnabled());
    auto choose = [&](int item, std::initializer_list<int> channels) {
        v->cboView->setCurrentIndex(item);
        v->cboView_Click();
        v->cmdSelChan->click();
        frmSelChan *d = frmSelChan::Shared();
        for (int c : channels) d->chkChan[c - 1]->setChecked(true);
        d->cmdOK->click();
    };
    choose(1, {1});
    choose(0, {5, 3});
    ASSERT_TRUE(v->cmdToggle->isEnabled());
    ASSERT_EQ(Run([&] { v->cmdToggle->click(); }), std::nullopt);
    Grid &g = *v->grdStrm0;
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(cell(g, 1, 0), "02    03");
    EXPECT_EQ(cell(g, 2, 0), "02    05");
    EXPECT_EQ(cell(g, 3, 0), "07    01");
    EXPECT_EQ(cell(g, 1, 1), "4.000000");
    EXPECT_EQ(cell(g, 3, 1), "1");
    // The refresh keeps writing those rows, and only those that changed.
    ASSERT_TRUE(RunUntil([&] { return g_QepTable[1].PeakMaxNew[2] == 0 && g_QepTable[6].PeakMaxNew[0] == 0; }, 20000));
    g.setTextAt(1, 1, "x");
    qepsim::ValueSource three;
    three.base = 3;
    three.decimals = 0;
    network().SetChannelSource(7, 1, three);
    trigger();
    ASSERT_TRUE(RunUntil([&] { return cell(g, 3, 1) == "3"; }, 20000));
    EXPECT_EQ(cell(g, 1, 1), "x");
}

TEST_F(ViewsE2E, MeasureResultsKeepTheirRowsOrderedAsTheyArrive) {
    start(
        "device 1 K1\n"
        "channel 1 2 constant 1.5 decimals 1\n"
        "device 2 K1\n"
        "channel 2 all constant 7 decimals 0\n"
        "channel 2 2 strain 0.25 2.5\n");
    select({2});
    send("ME3;ME1;");
    select({1});
    send("ME2;");
    select({1, 2});
    ASSERT_TRUE(RunUntil([&] { return allNew(1, {1, 2}); }, 20000));
    EXPECT_EQ(g_Stream1ReqCount, 1);
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(1); }), std::nullopt);
    frmStrm1 *v = frmStrm1::Instance();
    ASSERT_NE(v, nullptr);
    Grid &g = *v->grdMeasure;
    // Results of both transmissions wait; they are shown at the next boundary in device and channel order.
    g_Stream1Arrived = 1;
    ASSERT_TRUE(RunUntil([&] { return g_Stream1LastRow == 2; }, 20000));
    EXPECT_EQ(cell(g, 0, 0) + "/" + cell(g, 0, 1), "01/02");
    EXPECT_EQ(cell(g, 0, 4), "1.5");
    EXPECT_EQ(cell(g, 1, 0) + "/" + cell(g, 1, 1), "02/01");
    EXPECT_EQ(cell(g, 2, 0) + "/" + cell(g, 2, 1), "02/03");
    EXPECT_EQ(cell(g, 2, 4), "7");
    EXPECT_FALSE(v->vsbMeasure->isHidden());

    // An initialise result goes into its place between them; the rows after it move down.
    select({2});
    send("IN02;");
    ASSERT_TRUE(RunUntil([&] { return g_Stream1LastRow == 3; }, 20000));
    EXPECT_EQ(cell(g, 1, 0) + "/" + cell(g, 1, 1), "02/01");
    EXPECT_EQ(cell(g, 2, 0) + "/" + cell(g, 2, 1), "02/02");
    EXPECT_EQ(cell(g, 2, 4), "Offset=0 Initial Volt=3");  // 0.25 and 2.5 with the status word's 0 decimals
    EXPECT_EQ(cell(g, 3, 0) + "/" + cell(g, 3, 1), "02/03");
    EXPECT_EQ(g_Stream1Row[1][2], 3);

    // Measure sends the last measure commands again; the view closed during the transmission's wait
    // is never written to afterwards.
    send("ME1;ME3;");
    const std::size_t before = network().Received(2).size();
    SetTxPacingHookForTests([this](int paceMs) {
        if (frmStrm1 *open = frmStrm1::Instance()) open->close();
        return ScriptedPace(paceMs);
    });
    ASSERT_EQ(Run([&] { v->cmdMeasure_Click(); }), std::nullopt);
    SetTxPacingHookForTests([this](int paceMs) { return ScriptedPace(paceMs); });
    RunEvents(1500);
    EXPECT_EQ(frmStrm1::Instance(), nullptr);
    EXPECT_EQ(g_StreamViewOpen[1], 0);
    const auto got = units(2);
    ASSERT_EQ(got.size(), before + 2);
    EXPECT_EQ(got[before], "ME1");
    EXPECT_EQ(got[before + 1], "ME3");
}

TEST_F(ViewsE2E, EventViewListsEventsAndItsDateLabelChangesAfterMidnight) {
    start(
        "device 4 D1 capture\n"
        "events 4 3 every 100\n");
    select({4});
    clock = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58));
    send("EV1;");
    ASSERT_TRUE(RunUntil([&] { return allNew(2, {4}); }, 20000));
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(2); }), std::nullopt);
    frmStrm2 *v = frmStrm2::Instance();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(FromQ(v->lblDate->text()), "31 Dec 2024");
    EXPECT_EQ(FromQ(v->lblQEPNo->text()), "QEP: 04");
    Grid &g = *v->grdStrm2;
    ASSERT_TRUE(RunUntil([&] { return g_EventViewRow >= 3; }, 20000));
    EXPECT_EQ(cell(g, 0, 2).size(), 2u);
    const std::string level = cell(g, 0, 3);
    EXPECT_TRUE(level == "High" || level == "Low" || level == "Lo to Hi" || level == "Hi to Lo") << level;
    EXPECT_EQ(cell(g, 0, 1).size(), 12u);
    ASSERT_TRUE(RunUntil([&] { return v->picTime->accessibleName() == "23:59:58"; }, 3000))
        << FromQ(v->picTime->accessibleName()) << " " << v->tmrTimeNow->running();
    clock = QDateTime(QDate(2025, 1, 1), QTime(0, 0, 1));
    ASSERT_TRUE(RunUntil([&] { return v->picTime->accessibleName() == "00:00:01"; }, 3000));
    EXPECT_EQ(FromQ(v->lblDate->text()), "01-Jan-2025");
}

TEST_F(ViewsE2E, StatusTextViewSizesItselfAndClearsTheNewDataFlag) {
    start(
        "device 3 K2 status \"K2CA  F V2.1\"\n"
        "device 5 U1\n");
    select({3, 5});
    send("ST;");
    ASSERT_TRUE(RunUntil([&] { return allNew(3, {3, 5}); }, 20000));
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(3); }), std::nullopt);
    frmStrm3 *v = frmStrm3::Instance();
    ASSERT_NE(v, nullptr);
    Grid &g = *v->grdStrm3;
    ASSERT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Height(), 2 * 240);
    EXPECT_TRUE(v->vsbStrm3->isHidden());
    EXPECT_EQ(cell(g, 0, 0), "03");
    // The texts as the poll tick keeps them (the retry count as a number), without their padding.
    EXPECT_EQ(cell(g, 0, 1), "K2CA 32F V2.1");
    EXPECT_EQ(cell(g, 1, 1), "U1CA 0F V1.0");
    EXPECT_EQ(cell(g, 1, 0), "05");
    EXPECT_EQ(g_QepTable[2].StreamNew[3], 0);
    EXPECT_EQ(g_QepTable[4].StreamNew[3], 0);
    EXPECT_EQ(g_StreamViewOpen[3], 1);
    EXPECT_EQ(main().pnlButton[3]->caption(), "Stream 3");
    main().mnuView_Click();
    EXPECT_TRUE(main().mnuViewDataItem[3]->isEnabled());
    v->cmdOK->click();
    RunEvents(50);
    EXPECT_EQ(main().pnlButton[3]->caption(), "");
    main().mnuView_Click();
    EXPECT_FALSE(main().mnuViewDataItem[3]->isEnabled());
}

TEST_F(ViewsE2E, ClearEventCounterSendsEachDeviceItsUnitsInOneTransmission) {
    start(
        "device 3 K1\n"
        "device 7 U1\n"
        "device 9 U2\n");
    select({3, 7});
    const std::size_t before3 = network().Received(3).size(), before7 = network().Received(7).size();
    ASSERT_EQ(Run([&] { main().mnuOperateItem_Click(3); }), std::nullopt);
    frmSelChan *d = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<frmSelChan *>(w)) d = s;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Purpose(), 1);
    for (int c : {1, 5, 20}) d->chkChan[c - 1]->setChecked(true);
    ASSERT_EQ(Run([&] { d->cmdOK->click(); }), std::nullopt);
    auto after = [&](int address, std::size_t before) {
        const auto all = units(address);
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    };
    EXPECT_EQ(after(3, before3), (std::vector<std::string> {"CL1", "CL5", "CL20"}));
    EXPECT_EQ(after(7, before7), (std::vector<std::string> {"CL20"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Channels other than 19 and 20 do not apply to QEP types U1 and U2");
    EXPECT_EQ(boxes[0].flags & (mb::IconMask | mb::ButtonMask), 0);
    EXPECT_EQ(g_QepSelected[2], 1);
    EXPECT_EQ(g_QepSelected[6], 1);
    EXPECT_EQ(g_SelChanMode, 0);

    // Only channel 19 for a U2 device: the message still shows, then CL19 goes out.
    select({9});
    const std::size_t before9 = network().Received(9).size();
    ASSERT_EQ(Run([&] { main().mnuOperateItem_Click(3); }), std::nullopt);
    d = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<frmSelChan *>(w); s && s->isVisible()) d = s;
    ASSERT_NE(d, nullptr);
    d->chkChan[18]->setChecked(true);
    ASSERT_EQ(Run([&] { d->cmdOK->click(); }), std::nullopt);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(after(9, before9), (std::vector<std::string> {"CL19"}));
}

TEST_F(ViewsE2E, StatusViewLinesAreExact) {
    start(
        "device 7 D1 status \"D1C \\x00\\x02  1.23\"\n"
        "device 9 K1\n");
    SetAvailableMemoryForTests([] { return uint64_t {123456789}; });
    select({7});
    main().img_6C_Click();
    g_QepTable[11].RxTxFailed = 1;  // a device dropped earlier, not selected
    ASSERT_EQ(Run([&] { main().mnuViewItem_Click(1); }), std::nullopt);
    frmViewStat *v = frmViewStat::Instance();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(FromQ(v->lblQEPTitle->text()),
              "QEP         QEP Type                            Connector             SP          FR          Software  "
              "    Retries");
    EXPECT_EQ(FromQ(v->txtQEPStat->toPlainText()),
              "07\tD1 Digital I/O\t\tDigital\t\tNo\tNo\t1.23\t    2\n12\tERROR - QEP Removed from Poll Table");
    EXPECT_EQ(FromQ(v->txtAdapStat->text()), " Address: C800" + std::string(14, ' ') + "Poll Rate: 1000ms" +
                                                 std::string(15, ' ') + "Rx/Tx Errors: 0" + std::string(14, ' ') +
                                                 "QEPS Connected: 2");
    EXPECT_EQ(FromQ(v->lblSysInfo->text()), "Memory:  123,457 KB Free");
    EXPECT_EQ(main().pnlButton[5]->caption(), "Status");
    EXPECT_EQ(FromQ(main().lblMsg->text()), "");
    // The fresh status query went to the selected device only.
    const auto got = units(7);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "ST");
    SetAvailableMemoryForTests(nullptr);
}

// Each view with live data from the simulator, written into the screenshots folder for a person to
// look at.
TEST_F(ViewsE2E, Screenshots) {
    const QString dir = QStringLiteral(TELLARC_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    start(
        "device 1 U1\n"
        "channel 1 all noise 20 0.5 seed 3 decimals 2\n"
        "channel 1 4 error 5\n"
        "device 2 D1 capture\n"
        "events 2 2 every 150\n");
    for (int c = 0; c < 4; ++c) g_QepConfig[0].Chan[c].Label = "Probe " + DecText(c + 1);
    g_QepConfig[0].Chan[0].Unit = "degC";
    select({1, 2});
    trigger();
    send("ME1;ME2;ST;");
    select({2});
    send("EV1;");
    select({1, 2});
    ASSERT_TRUE(RunUntil([&] { return allNew(0, {1, 2}) && allNew(1, {1, 2}) && allNew(3, {1, 2}); }, 20000));
    auto save = [&](QWidget *w, const char *name) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->grab().toImage().save(dir + "/" + name + ".png")) << name;
    };
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(0); }), std::nullopt);
    trigger();
    RunEvents(1200);
    save(frmStrm0::Instance(), "frmStrm0");
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(1); }), std::nullopt);
    g_Stream1Arrived = 1;
    RunEvents(1200);
    save(frmStrm1::Instance(), "frmStrm1");
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(3); }), std::nullopt);
    save(frmStrm3::Instance(), "frmStrm3");
    main().img_6C_Click();
    ASSERT_EQ(Run([&] { main().mnuViewItem_Click(1); }), std::nullopt);
    save(frmViewStat::Instance(), "frmViewStat");
    select({2});
    ASSERT_TRUE(RunUntil([&] { return allNew(2, {2}); }, 20000));
    ASSERT_EQ(Run([&] { main().mnuViewDataItem_Click(2); }), std::nullopt);
    RunEvents(1200);
    save(frmStrm2::Instance(), "frmStrm2");
    ASSERT_EQ(Run([&] { main().mnuOperateItem_Click(3); }), std::nullopt);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<frmSelChan *>(w)) save(s, "frmSelChan");
    save(&main(), "frmMain_views");
}

}  // namespace
