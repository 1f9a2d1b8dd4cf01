// The measurement, event and text views, the View menu's enabling and messages, the status panels'
// double-click, and the status view's layouts that need no status query.
#include <gtest/gtest.h>

#include "views/frmStrm0.h"
#include "views/frmStrm1.h"
#include "views/frmStrm2.h"
#include "views/frmStrm3.h"
#include "views/frmViewStat.h"
#include "views/view_refresh.h"
#include "views_fixture.h"

namespace {

class StreamsTest : public ViewsTest {};

// --- Measurement view ---

TEST_F(StreamsTest, MeasurementViewSizesItselfForTheLastTransmission) {
    g_Stream1ReqCount = 15;
    frmStrm1 *v = frmStrm1::Open();
    EXPECT_EQ(v->grdMeasure->Rows(), 15);
    EXPECT_EQ(v->grdMeasure->Height(), 12 * 240);
    EXPECT_FALSE(v->vsbMeasure->isHidden());
    EXPECT_EQ(v->vsbMeasure->maximum(), 3);
    EXPECT_EQ(v->vsbMeasure->height(), Twips(12 * 240 + 25));
    EXPECT_EQ(g_StreamViewOpen[1], 1);
    EXPECT_EQ(g_Stream1LastRow, -1);
    EXPECT_EQ(g_Stream1Row[49][31], -1);
    EXPECT_EQ(panel(1), "Stream 1");
    v->show();
    v->vsbMeasure->setValue(2);
    EXPECT_EQ(v->grdMeasure->TopRow(), 2);
    EXPECT_TRUE(v->cmdOK->hasFocus() || QApplication::focusWidget() == nullptr);
    v->cmdOK->click();
    settle();
    EXPECT_EQ(g_StreamViewOpen[1], 0);
    EXPECT_EQ(panel(1), "");

    g_Stream1ReqCount = 0;
    v = frmStrm1::Open();
    EXPECT_EQ(v->grdMeasure->Rows(), 1);
    EXPECT_EQ(v->grdMeasure->Height(), 240);
    EXPECT_TRUE(v->vsbMeasure->isHidden());
}

TEST_F(StreamsTest, MeasureResultsKeepTheirRowsOrderedAndGrowTheGrid) {
    g_Stream1ReqCount = 2;
    frmStrm1 *v = frmStrm1::Open();
    Grid &g = *v->grdMeasure;
    auto result = [](int q, int c, float value, int16_t status, int16_t kind = 0) {
        g_QepTable[q].Stream1Value[c] = value;
        g_QepTable[q].Stream1InitVolt[c] = 2.5f;
        g_QepTable[q].Stream1Status[c] = status;
        g_QepTable[q].Stream1New[c] = 1;
        g_Stream1Kind[q][c] = kind;
    };
    g_QepConfig[1].Chan[6].Label = "Flow";
    g_QepConfig[1].Chan[6].Unit = "l/s";
    result(1, 6, 1.25f, 2);   // device 2 channel 7
    result(4, 0, 9.0f, 131);  // device 5 channel 1: error 3
    RefreshStream1View();
    EXPECT_EQ(g_Stream1LastRow, 1);
    EXPECT_EQ(g.TextAt(0, 0), "02");
    EXPECT_EQ(g.TextAt(0, 1), "07");
    EXPECT_EQ(g.TextAt(0, 2), "Flow");
    EXPECT_EQ(g.TextAt(0, 3), "l/s");
    EXPECT_EQ(g.TextAt(0, 4), "1.25");
    EXPECT_EQ(g.TextAt(1, 4), "Out of Linearisation");
    EXPECT_TRUE(v->vsbMeasure->isHidden());

    // Device 2 channel 3 goes before device 2 channel 7; the grid grows by exactly one row.
    result(1, 2, 0.5f, 1, 1);
    RefreshStream1View();
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextAt(0, 1), "03");
    EXPECT_EQ(g.TextAt(0, 4), "Offset=0.5 Initial Volt=2.5");
    EXPECT_EQ(g.TextAt(1, 1), "07");
    EXPECT_EQ(g.TextAt(2, 0), "05");
    EXPECT_EQ(g_Stream1Row[1][6], 1);
    EXPECT_EQ(g_Stream1Row[4][0], 2);
    EXPECT_FALSE(v->vsbMeasure->isHidden());
    EXPECT_EQ(v->vsbMeasure->maximum(), 0);  // 11 less than the last row, but never below 0

    // A repeated result of a shown channel rewrites its row.
    g_QepTable[1].Stream1Shown[6] = 0;
    result(1, 6, 3.0f, 0);
    RefreshStream1View();
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextAt(1, 4), "3");
    EXPECT_EQ(g_QepTable[1].Stream1Shown[6], 1);
    EXPECT_EQ(g_QepTable[1].StreamNew[1], 0);
}

// The measurement and text views scroll only when they have more rows than they show at once (12 and
// 15): one row less, as many and one more at load; and the measurement grid's scroll range as results
// fill its rows and go one and two past them.
TEST_F(StreamsTest, ListViewsScrollOnlyPastTheRowsTheyShow) {
    const struct {
        int view;  // 1 measurement, 3 text
        int rows;
        bool scrolls;
        int maximum;
    } loads[] = {
        {1, 11, false, 0}, {1, 12, false, 0}, {1, 13, true, 1}, {3, 14, false, 0}, {3, 15, false, 0}, {3, 16, true, 1},
    };
    for (const auto &c : loads) {
        SCOPED_TRACE("view " + std::to_string(c.view) + ", " + std::to_string(c.rows) + " rows");
        const int visible = c.view == 1 ? 12 : 15;
        Grid *grid;
        QScrollBar *scroll;
        if (c.view == 1) {
            g_Stream1ReqCount = static_cast<int16_t>(c.rows);
            frmStrm1 *v = frmStrm1::Open();
            grid = v->grdMeasure;
            scroll = v->vsbMeasure;
        } else {
            for (int q = 0; q < c.rows; ++q) {
                device(q, "K1", 20);
                g_QepTable[q].StreamNew[3] = 1;
            }
            frmStrm3 *v = frmStrm3::Open();
            grid = v->grdStrm3;
            scroll = v->vsbStrm3;
        }
        EXPECT_EQ(grid->Rows(), c.rows);
        EXPECT_EQ(grid->Height(), std::min(c.rows, visible) * 240);
        EXPECT_EQ(!scroll->isHidden(), c.scrolls);
        if (c.scrolls) {
            EXPECT_EQ(scroll->maximum(), c.maximum);
        }
        closeViews();
    }

    g_Stream1ReqCount = 12;
    frmStrm1 *v = frmStrm1::Open();
    for (int n = 1; n <= 14; ++n) {
        const int c = n - 1;
        g_QepTable[0].Stream1Status[c] = 1;
        g_QepTable[0].Stream1New[c] = 1;
        RefreshStream1View();
        EXPECT_EQ(v->grdMeasure->Rows(), std::max(n, 12)) << n << " results";
        EXPECT_EQ(!v->vsbMeasure->isHidden(), n > 12) << n << " results";
        if (n > 12) {
            EXPECT_EQ(v->vsbMeasure->maximum(), n - 12) << n << " results";
        }
    }
}

// --- A reading's status ---

// A status word up to 128 gives the decimals, one above it a device error code: 127 and 128 show the
// value, 129 (code 1) the error, in the scan view's fill and refresh and in the measurement view.
TEST_F(StreamsTest, AStatusAbove128IsADeviceError) {
    const struct {
        int16_t status;
        const char *fill, *refresh, *measured;
    } cases[] = {
        {127, "1.500000", "2.500000", "3.500000"},
        {128, "1.500000", "2.500000", "3.500000"},
        {129, "ErrOvrld", "ErrOvrld", "Overload"},
    };
    device(0, "K1", 20);
    QepRecord &q = g_QepTable[0];
    for (int c = 0; c < 3; ++c) {
        q.Value[c] = 1.5f;
        q.ValueStatus[c] = cases[c].status;
        q.Stream1Value[c] = 3.5f;
        q.Stream1Status[c] = cases[c].status;
        q.Stream1New[c] = 1;
    }
    frmStrm0 *scans = frmStrm0::Open();
    g_StreamViewOpen[0] = 1;
    Grid &g = *scans->grdStrm0;
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g.TextAt(c + 1, 1), cases[c].fill) << cases[c].status;
        g.setTextAt(c + 1, 1, "x");
        q.Value[c] = 2.5f;
    }
    RefreshStream0View();
    g_Stream1ReqCount = 3;
    frmStrm1 *measured = frmStrm1::Open();
    RefreshStream1View();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g.TextAt(c + 1, 1), cases[c].refresh) << cases[c].status;
        EXPECT_EQ(measured->grdMeasure->TextAt(c, 4), cases[c].measured) << cases[c].status;
    }
}

// --- Event view ---

class EventViewTest : public StreamsTest {
protected:
    frmStrm2 *open() {
        device(3, "D1", 20);
        g_EventCount[3] = -1;
        return frmStrm2::Open();
    }
    // A text of n events whose channel numbers count on from first.
    void events(int n, int first) {
        for (int e = 0; e < n; ++e) {
            EventRec &r = g_EventTable[3];
            r.ChanNo[e] = static_cast<int16_t>(first + e);
            r.Day[e] = 5;
            r.Month[e] = 3;
            r.Kind[e] = 1;
            r.Level[e] = 1;
        }
        g_EventCount[3] = static_cast<int16_t>(n - 1);
        g_QepTable[3].StreamNew[2] = 1;
        DisplayStream2();
    }
    std::string chan(int row) { return frmStrm2::Instance()->grdStrm2->TextAt(row, 2); }
};

TEST_F(EventViewTest, LoadShowsTheFirstSelectedDevice) {
    device(8, "D2", 32);
    frmStrm2 *v = open();
    EXPECT_EQ(g_EventViewQep, 3);
    EXPECT_EQ(FromQ(v->lblQEPNo->text()), "QEP: 04");
    EXPECT_EQ(FromQ(v->lblQEPType->text()), "Type: D1");
    EXPECT_EQ(FromQ(v->lblDate->text()), "05 Mar 2024");
    EXPECT_EQ(g_StreamViewOpen[2], 1);
    EXPECT_EQ(panel(2), "Stream 2");
    EXPECT_TRUE(v->tmrTimeNow->running());
}

TEST_F(EventViewTest, TheGridScrollsToKeepTheNewestEventsAtTheBottom) {
    struct Case {
        int before;  // events already shown (22 = full grid)
        int arrive;
        int top;     // channel number shown in row 0 afterwards
        int bottom;  // in row 21
    };
    // Events already shown carry channel numbers 100 on, new ones 1 on.
    const Case cases[] = {
        {0, 28, 7, 28},   // rows 6 to 21 move up, events 22 to 27 fill the bottom
        {22, 3, 103, 3},  // rows 3 to 21 move up, three events at the bottom
        {22, 22, 1, 22},  // nothing moves, the 22 events fill the grid
        {22, 23, 2, 23},  // 22 from the top, then one row up and the last event at the bottom
    };
    for (const Case &c : cases) {
        open();
        if (c.before > 0) events(c.before, 100);
        events(c.arrive, 1);
        EXPECT_EQ(chan(0), DecText(c.top, 2)) << c.before << "+" << c.arrive;
        EXPECT_EQ(chan(21), DecText(c.bottom, 2)) << c.before << "+" << c.arrive;
        EXPECT_EQ(g_EventViewRow, 22);
        closeViews();
    }
    open();
    events(3, 1);
    EXPECT_EQ(g_EventViewRow, 3);
    EXPECT_EQ(chan(3), "");
    const auto &g = *frmStrm2::Instance()->grdStrm2;
    EXPECT_EQ(g.TextAt(0, 0), "05 Mar");
    EXPECT_EQ(g.TextAt(0, 3), "High");
    // A text without events changes no row but clears the new-data flag.
    g_EventCount[3] = -1;
    g_QepTable[3].StreamNew[2] = 1;
    DisplayStream2();
    EXPECT_EQ(g_QepTable[3].StreamNew[2], 0);
    EXPECT_EQ(g_EventViewRow, 3);
    // An event dated before the device's first date record (month 0) shows "???".
    g_EventTable[3].Month[0] = 0;
    g_EventTable[3].Day[0] = 0;
    g_EventCount[3] = 0;
    g_QepTable[3].StreamNew[2] = 1;
    DisplayStream2();
    EXPECT_EQ(g.TextAt(3, 0), "00 ???");
}

TEST_F(EventViewTest, TheDateLabelChangesFormAfterMidnight) {
    clock = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59));
    frmStrm2 *v = open();
    v->tmrTimeNow_Timer();
    EXPECT_EQ(v->picTime->accessibleName(), "23:59:59");
    EXPECT_EQ(FromQ(v->lblDate->text()), "05 Mar 2024");
    const QImage before = v->picTime->canvas();
    v->tmrTimeNow_Timer();  // the same second: nothing is redrawn
    EXPECT_EQ(v->picTime->canvas(), before);
    clock = QDateTime(QDate(2024, 3, 6), QTime(0, 0, 0, 400));
    v->tmrTimeNow_Timer();
    EXPECT_EQ(FromQ(v->lblDate->text()), "06-Mar-2024");
    EXPECT_EQ(v->picTime->accessibleName(), "00:00:00");
    v->cmdOK->click();
    settle();
    EXPECT_EQ(g_StreamViewOpen[2], 0);
    EXPECT_FALSE(panelOpen(2));
}

// --- Text view ---

TEST_F(StreamsTest, TextViewIsASnapshotThatClearsTheNewDataFlags) {
    for (int q = 0; q < 20; ++q) {
        device(q, "K1", 20);
        g_QepTable[q].Stream3Text = "  STATUS " + DecText(q) + "  ";
        g_QepTable[q].StreamNew[3] = 1;
    }
    device(30, "K1", 20);  // selected, nothing new: not listed
    frmStrm3 *v = frmStrm3::Open();
    g_StreamViewOpen[3] = 1;
    EXPECT_EQ(v->grdStrm3->Rows(), 20);
    EXPECT_EQ(v->grdStrm3->Height(), 15 * 240);
    EXPECT_EQ(v->vsbStrm3->maximum(), 5);
    EXPECT_EQ(v->vsbStrm3->height(), Twips(15 * 240 + 20));
    EXPECT_EQ(v->grdStrm3->TextAt(4, 0), "05");
    EXPECT_EQ(v->grdStrm3->TextAt(4, 1), "STATUS 4");
    for (int q = 0; q < 20; ++q) EXPECT_EQ(g_QepTable[q].StreamNew[3], 0);
    EXPECT_EQ(panel(3), "Stream 3");

    // Closed, the main window refuses it until every selected device has new stream-3 data.
    v->close();
    settle();
    EXPECT_FALSE(panelOpen(3));
    main->mnuView_Click();
    EXPECT_FALSE(main->mnuViewDataItem[3]->isEnabled());
    main->mnuViewDataItem_Click(3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "'Stream 3' Data not available for all Selected QEP(s)");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Information);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(frmStrm3::Instance(), nullptr);
}

// --- View menu and status panels ---

TEST_F(StreamsTest, ViewMenuOffersAViewOnlyWithNewDataForEverySelectedDevice) {
    device(3, "D1", 20);
    device(8, "D1", 20);
    g_QepTable[3].StreamNew[0] = 1;
    g_QepTable[8].StreamNew[0] = 1;
    g_QepTable[3].StreamNew[2] = 1;
    g_QepTable[8].StreamNew[2] = 1;
    g_QepTable[3].StreamNew[1] = 1;
    main->mnuView_Click();
    EXPECT_TRUE(main->mnuViewDataItem[0]->isEnabled());
    EXPECT_FALSE(main->mnuViewDataItem[1]->isEnabled());
    EXPECT_FALSE(main->mnuViewDataItem[2]->isEnabled());  // two devices selected
    EXPECT_FALSE(main->mnuViewDataItem[3]->isEnabled());

    // Stream 2 looks only at the first selected device.
    g_QepTable[8].StreamNew[2] = 0;
    main->mnuViewDataItem_Click(2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_EventViewQep, 3);
    main->mnuView_Click();
    EXPECT_TRUE(main->mnuViewDataItem[2]->isEnabled());  // open: always offered

    main->mnuViewDataItem_Click(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "'Stream 1' Data not available for all Selected QEP(s)");
    EXPECT_EQ(frmStrm1::Instance(), nullptr);

    g_QepTable[3].StreamNew[0] = 0;
    main->mnuViewDataItem_Click(0);
    EXPECT_EQ(boxes.back().text, "'Stream 0' Data not available for all Selected QEP(s)");
    g_QepTable[3].StreamNew[0] = 1;
    main->mnuViewDataItem_Click(0);
    ASSERT_NE(frmStrm0::Instance(), nullptr);
    EXPECT_EQ(g_StreamViewOpen[0], 1);
    // Open, it is shown again without a check; so does a double-click on its panel.
    g_QepTable[3].StreamNew[0] = 0;
    const std::size_t shown = boxes.size();
    main->mnuViewDataItem_Click(0);
    frmStrm0::Instance()->hide();
    main->pnlButton_DblClick(0);
    EXPECT_TRUE(frmStrm0::Instance()->isVisible());
    EXPECT_EQ(boxes.size(), shown);

    // A closed view's panel does nothing on a double-click.
    frmStrm2::Instance()->close();
    settle();
    main->pnlButton_DblClick(2);
    EXPECT_EQ(frmStrm2::Instance(), nullptr);
}

TEST_F(StreamsTest, StatusViewWithOnlyTheInterfaceSelected) {
    SetAvailableMemoryForTests([] { return uint64_t {5000000}; });
    g_InterfaceSelected = 1;
    g_CardAddress = static_cast<int16_t>(0xC800);
    g_PollRate = 500;
    g_QepCount = 2;
    main->mnuViewItem_Click(1);
    frmViewStat *v = frmViewStat::Instance();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->fraQEPStat->isHidden());
    EXPECT_FALSE(v->fraAdapTitle->isHidden());
    EXPECT_EQ(v->fraAdapTitle->y(), Twips(540));
    EXPECT_EQ(FromQ(v->txtAdapStat->text()), InterfaceLine());
    EXPECT_EQ(FromQ(v->lblSysInfo->text()), "Memory:  5,000 KB Free");
    const int full = v->HeightTw() + 2400;
    EXPECT_EQ(panel(5), "Status");
    v->hide();
    main->pnlButton_DblClick(5);
    EXPECT_TRUE(v->isVisible());
    v->cmdOK->click();
    settle();
    EXPECT_FALSE(panelOpen(5));

    // Neither devices nor the interface: both frames stay, empty; only the memory line is filled.
    g_InterfaceSelected = 0;
    v = frmViewStat::Open();
    EXPECT_FALSE(v->fraQEPStat->isHidden());
    EXPECT_FALSE(v->fraAdapTitle->isHidden());
    EXPECT_EQ(v->HeightTw(), full);
    EXPECT_TRUE(v->txtQEPStat->toPlainText().isEmpty());
    EXPECT_TRUE(v->txtAdapStat->text().isEmpty());
    SetAvailableMemoryForTests(nullptr);
}

}  // namespace
