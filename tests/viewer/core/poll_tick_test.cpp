// The poll tick's timing, gauge, boundaries, hand-offs, indicators and icons, and the device loop's
// reaction to a device that fails its test, driven by a scripted tick count.
#include <QLabel>

#include "core/TELLARC.h"
#include "core/streams.h"
#include "kit/colours.h"
#include "poll_fixture.h"

namespace polltest {
namespace {

// Tick counts just before the counter's sign change and just before its wrap-around; every scenario
// runs from each of them and from an ordinary start.
const uint32_t kStarts[] = {5000u, 0x7FFFFF00u, 0xFFFFFE00u};

TEST(PollGaugeTest, CaptionsAndColours) {
    const struct {
        int64_t gaugeTime;  // sum of 10 tick periods
        int pollRate;
        const char *caption;
        uint32_t colour;
    } cases[] = {
        {1000, 1000, "10% |", kColourBlack},
        {12000, 1000, "120% |||||||||||", kColourRed},  // 12 bars, at most 11
        {7500, 1000, "75% ||||||||", 0x00FFFF},         // 7.5 bars: to the even 8
        {4500, 1000, "45% ||||", kColourBlack},         // 4.5: to the even 4
        {5500, 1000, "55% ||||||", kColourBlack},       // 5.5: to the even 6
        {7490, 1000, "75% ||||||||", 0x00FFFF},
        {7440, 1000, "74% |||||||", kColourBlack},
        {8990, 1000, "90% |||||||||", kColourRed},
        {8940, 1000, "89% |||||||||", 0x00FFFF},
        {1500, 1000, "15% ||", kColourBlack},
        {2500, 1000, "25% ||", kColourBlack},
        {500, 1000, "5% ", kColourBlack},
        {0, 1000, "0% ", kColourBlack},
        {5000, 250, "200% |||||||||||", kColourRed},
    };
    for (const auto &c : cases) {
        const PollGauge g = ComputePollGauge(c.gaugeTime, c.pollRate);
        EXPECT_EQ(g.caption, c.caption) << c.gaugeTime << " / " << c.pollRate;
        EXPECT_EQ(g.colour, c.colour) << c.caption;
    }
}

TEST(PollIntervalTest, LatenessAndBoundaryLanding) {
    const struct {
        int interval;
        int64_t elapsed;
        int64_t sinceBoundary;
        int expected;
    } cases[] = {
        {100, 100, 100, 100},   // on time
        {100, 250, 250, 1},     // later than its whole interval
        {100, 130, 130, 70},    // 30 ms late
        {100, 70, 70, 130},     // 30 ms early: lengthened by that much
        {100, 100, 950, 50},    // lands on the next boundary
        {100, 100, 1000, 100},  // on the boundary itself: the boundary work takes it back
        {100, 100, 2950, 100},  // a backlog: no landing
        {70, 70, 980, 20},      // early, then landing
    };
    for (const auto &c : cases)
        EXPECT_EQ(CorrectPollInterval(c.interval, c.elapsed, 100, c.sinceBoundary, 1000), c.expected)
            << c.interval << " " << c.elapsed << " " << c.sinceBoundary;
}

TEST_F(PollTest, FirstTickResetsTimingAndChangesNoInterval) {
    for (uint32_t t0 : kStarts) {
        PollTick().TickPollCount = 7;
        PollTick().TickSinceBoundary = 900;
        PollTick().TickGaugeCount = 9;
        PollTick().TickGaugeTime = 5000;
        win->tmrPoll->setInterval(100);
        win->pnlBars->setCaption("old");
        startAt(t0);
        EXPECT_EQ(g_PollRestart, 1);
        EXPECT_EQ(win->tmrPoll->interval(), 100);
        EXPECT_EQ(win->pnlPollCnt->caption(), "0");
        EXPECT_EQ(PollTick().TickGaugeCount, 0);
        EXPECT_EQ(PollTick().TickGaugeTime, 0);
        EXPECT_EQ(PollTick().TickSinceBoundary, 0);
        EXPECT_EQ(PollTick().TickLast, t0);
        EXPECT_EQ(win->pnlBars->caption(), "old");
        // The gauge window starts empty: ten more ticks fill it, nine do not.
        for (int k = 1; k <= 9; ++k) tickAt(t0 + 100u * k);
        EXPECT_EQ(win->pnlBars->caption(), "old");
        tickAt(t0 + 1000u);
        EXPECT_EQ(win->pnlBars->caption(), "10% |");
        EXPECT_EQ(win->pnlBars->foreColor(), kColourBlack);
    }
}

TEST_F(PollTest, TenTicksOfATenthGiveOneBoundaryAndTheGauge) {
    for (uint32_t t0 : kStarts) {
        handedOn.clear();
        g_StreamViewOpen[0] = 1;
        startAt(t0);
        for (int k = 1; k <= 10; ++k) {
            tickAt(t0 + 100u * k);
            EXPECT_EQ(win->tmrPoll->interval(), 100) << k;
        }
        EXPECT_EQ(win->pnlBars->caption(), "10% |");
        EXPECT_EQ(win->pnlPollCnt->caption(), "0");  // shown before this tick's boundary work
        EXPECT_EQ(handedOn, HandOffLog {"view0"});
        tickAt(t0 + 1100u);
        EXPECT_EQ(win->pnlPollCnt->caption(), "1");
        EXPECT_EQ(handedOn.size(), 1u);
    }
}

TEST_F(PollTest, SlowTicksTurnTheGaugeRed) {
    startAt(10000);
    uint32_t t = 10000;
    for (int k = 0; k < 10; ++k) tickAt(t += 1200);
    EXPECT_EQ(win->pnlBars->caption(), "120% |||||||||||");
    EXPECT_EQ(win->pnlBars->foreColor(), kColourRed);
    EXPECT_EQ(win->tmrPoll->interval(), 1);
}

TEST_F(PollTest, IntervalFollowsLatenessAndLandsOnBoundaries) {
    for (uint32_t t0 : kStarts) {
        startAt(t0);
        win->tmrPoll->setInterval(100);
        tickAt(t0 + 130);  // 30 late
        EXPECT_EQ(win->tmrPoll->interval(), 70);
        tickAt(t0 + 190);  // 60 after: 40 early on a tick of 100
        EXPECT_EQ(win->tmrPoll->interval(), 110);
        tickAt(t0 + 900);  // 710 late
        EXPECT_EQ(win->tmrPoll->interval(), 1);
        tickAt(t0 + 950);  // 50 early; 50 ms to the boundary
        EXPECT_EQ(win->tmrPoll->interval(), 50);
        tickAt(t0 + 1000);  // on the boundary
        EXPECT_EQ(win->tmrPoll->interval(), 100);
        EXPECT_EQ(PollTick().TickPollCount, 1);
        EXPECT_EQ(PollTick().TickSinceBoundary, 0);
    }
}

TEST_F(PollTest, ALateTickWorksOffItsBacklogOneBoundaryATick) {
    for (uint32_t t0 : kStarts) {
        handedOn.clear();
        g_StreamViewOpen[0] = 1;
        startAt(t0);
        tickAt(t0 + 3000);                           // three poll periods late
        EXPECT_EQ(win->pnlPollCnt->caption(), "0");  // shown before the boundary work of this tick
        EXPECT_EQ(handedOn.size(), 1u);
        tickAt(t0 + 3001);
        tickAt(t0 + 3002);
        EXPECT_EQ(handedOn.size(), 3u);
        tickAt(t0 + 3003);
        EXPECT_EQ(handedOn.size(), 3u);
        EXPECT_EQ(win->pnlPollCnt->caption(), "3");
    }
}

// The scan log takes a record at the boundaries where its interval is due; every tick of a running log
// asks the logger to write the records that have waited long enough.
TEST_F(PollTest, ScanLogIsWrittenAtBoundariesWhenItsIntervalIsDue) {
    for (uint32_t t0 : kStarts) {
        handedOn.clear();
        logs.ageChecks = 0;
        PollTick().TickLastScanLog = t0 - 100000;
        g_ScanLogActive = 1;
        g_ScanLog.EffInterval = 2000;
        startAt(t0);
        uint32_t t = t0;
        for (int k = 0; k < 50; ++k) tickAt(t += 100);  // five boundaries
        // Due at the first boundary (long since the last write), then every 2000 ms - 100: boundaries
        // 1, 3 and 5.
        const HandOffLog expected = {"log 0 0 " + std::to_string(t0 + 1000), "log 0 0 " + std::to_string(t0 + 3000),
                                     "log 0 0 " + std::to_string(t0 + 5000)};
        EXPECT_EQ(handedOn, expected) << t0;
        EXPECT_EQ(logs.ageChecks, 51) << t0;  // the first tick and the fifty after it
        g_ScanLogActive = 0;
        tickAt(t += 100);
        EXPECT_EQ(logs.ageChecks, 51) << "no log runs: nothing to ask";
    }
}

// The scan log is due at a boundary once its interval less one poll tick has passed since its last
// record: boundaries 1000 ms apart meet that time exactly with an interval of 1100, 1 ms early with
// 1099 and 1 ms late with 1101.
TEST_F(PollTest, ScanLogIsDueAtItsIntervalLessOnePollTick) {
    const struct {
        int32_t interval;
        std::vector<uint32_t> written;  // ms after the start
    } cases[] = {
        {1099, {1000, 2000, 3000}},
        {1100, {1000, 2000, 3000}},
        {1101, {1000, 3000}},
    };
    for (uint32_t t0 : kStarts) {
        for (const auto &c : cases) {
            handedOn.clear();
            PollTick().TickLastScanLog = t0 - 100000;
            g_ScanLogActive = 1;
            g_ScanLog.EffInterval = c.interval;
            startAt(t0);
            uint32_t t = t0;
            for (int k = 0; k < 30; ++k) tickAt(t += 100);
            HandOffLog expected;
            for (uint32_t w : c.written) expected.push_back("log 0 0 " + std::to_string(t0 + w));
            EXPECT_EQ(handedOn, expected) << t0 << " interval " << c.interval;
            g_ScanLogActive = 0;
        }
    }
}

TEST_F(PollTest, StreamOneViewRefreshesOnlyWhenResultsArrived) {
    startAt(1000);
    g_StreamViewOpen[1] = 1;
    uint32_t t = 1000;
    for (int k = 0; k < 10; ++k) tickAt(t += 100);
    EXPECT_TRUE(handedOn.empty());
    g_Stream1Arrived = 1;
    for (int k = 0; k < 10; ++k) tickAt(t += 100);
    EXPECT_EQ(handedOn, HandOffLog {"view1"});
    EXPECT_EQ(g_Stream1Arrived, 0);
}

TEST_F(PollTest, EventsGoToTheViewAndTheLogOnTheTickTheyArrive) {
    addDevice(7, "D1", 20);
    const std::string text = std::string("\x03\x15\x14\x30\xE5\x42\x12\x30", 8) + std::string(4, '\0');
    startAt(1000);

    // Neither the view nor the log: the events stay pending.
    queueText(7, 2, text);
    tickAt(1100);
    EXPECT_TRUE(handedOn.empty());
    EXPECT_EQ(PollTick().TickEventsArrived, 1);

    // The view open on another device, then on this one.
    g_StreamViewOpen[2] = 1;
    g_EventViewQep = 3;
    tickAt(1200);
    EXPECT_TRUE(handedOn.empty());
    g_EventViewQep = 6;
    tickAt(1300);
    EXPECT_EQ(handedOn, HandOffLog {"events"});
    EXPECT_EQ(PollTick().TickEventsArrived, 0);

    // The event log takes the next text on the tick it arrives.
    handedOn.clear();
    g_StreamViewOpen[2] = 0;
    g_EventLogActive = 1;
    queueText(7, 2, text);
    tickAt(1400);
    EXPECT_EQ(handedOn, HandOffLog {"log 1 0 1400"});
    tickAt(1500);
    EXPECT_EQ(handedOn.size(), 1u);

    // With the view open on the device and the log running, both take the text; a text without events
    // is handed on all the same.
    handedOn.clear();
    g_StreamViewOpen[2] = 1;
    queueText(7, 2, std::string(4, '\0'));
    tickAt(1600);
    EXPECT_EQ(g_EventCount[6], -1);
    EXPECT_EQ(handedOn, (HandOffLog {"events", "log 1 0 1600"}));
    EXPECT_EQ(PollTick().TickEventsArrived, 0);
}

TEST_F(PollTest, DeviceFailingItsTestIsReportedAndNotAskedAgain) {
    addDevice(3, "K1", 20);
    addDevice(4, "K1", 20);
    g_QepCount = 2;
    g_QepSelected[2] = 1;
    g_SelectedCount = 1;
    g_Triggered[2] = 1;
    forceTest(3, 0, -1);
    startAt(1000);
    const auto c = calls();
    const std::vector<std::string> expected = {"T 3 0", "T 4 0", "T 4 1", "T 4 2", "T 4 3"};
    EXPECT_EQ(c, expected);
    EXPECT_EQ(win->lblMsg->text(), " ERROR! - Receive Error (QEP:03)");
    EXPECT_EQ(errLines(), std::vector<std::string> {" ERROR! - Receive Error (QEP:03  Interface:C800)"});
    EXPECT_EQ(win->pnlErr->caption(), "Rx ERROR");
    EXPECT_EQ(win->img_QEP[2]->pictureKey(), win->img1QEP_E->pictureKey());
    EXPECT_EQ(g_QepTable[2].IconState, ICON_ERROR);
    EXPECT_EQ(g_PollTab[2], 0);
    EXPECT_EQ(g_QepCount, 1);
    EXPECT_EQ(g_QepSelected[2], 0);
    EXPECT_EQ(g_Triggered[2], 0);
    EXPECT_EQ(g_SessionErrorCount, 1);
    tickAt(1100);
    const std::vector<std::string> later = {"T 4 0", "T 4 1", "T 4 2", "T 4 3"};
    EXPECT_EQ(calls(), later);
}

TEST_F(PollTest, DeviceWhoseReadFailsIsReportedOnceAndNotAskedFurther) {
    addDevice(5, "K1", 20);
    g_QepCount = 1;
    g_Triggered[4] = 1;
    queueFailedRead(5, 0);
    queueText(5, 3, "K1CA 0F V1.0");
    startAt(1000);
    const std::vector<std::string> expected = {"T 5 0", "N 5 0 20"};
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(errLines(), std::vector<std::string> {" ERROR! - Receive Error (QEP:05  Interface:C800)"});
    EXPECT_EQ(g_QepCount, 0);
    EXPECT_EQ(g_SessionErrorCount, 1);
}

TEST_F(PollTest, IndicatorsAndIconsFollowWaitingData) {
    addDevice(1, "K1", 20);  // selected
    addDevice(2, "K1", 20);  // not selected
    g_QepSelected[0] = 1;
    g_QepTable[0].IconState = ICON_SELECTED;
    g_QepTable[1].IconState = ICON_PLAIN;
    for (int a : {1, 2}) {
        queueText(a, 3, "K1CA 0F V1.0");
        queueScan(a, std::vector<float>(20, 1.0f));
    }
    startAt(1000);
    // Stream 0 waits unread (not triggered), stream 3 was read.
    for (int a : {1, 2}) {
        EXPECT_EQ(indicator(0, a), "0");
        EXPECT_EQ(indicator(1, a), "-");
        EXPECT_EQ(indicator(3, a), "3");
    }
    EXPECT_EQ(g_QepTable[0].IconState, ICON_SELECTED_DATA);
    EXPECT_EQ(win->img_QEP[0]->pictureKey(), win->imgQEP_D->pictureKey());
    EXPECT_EQ(g_QepTable[1].IconState, ICON_DATA);
    EXPECT_EQ(win->img_QEP[1]->pictureKey(), win->img1QEP_D->pictureKey());

    // Untriggered: the scan stays waiting and its indicator on "0"; the stream-3 indicator stays
    // until the data is seen.
    tickAt(1100);
    EXPECT_EQ(indicator(0, 1), "0");
    EXPECT_EQ(indicator(3, 1), "3");

    // Once every stream's data is seen, the indicators go back to "-" and the icons to their plain
    // state.
    for (int i : {0, 1}) g_QepTable[i].StreamNew[0] = g_QepTable[i].StreamNew[3] = 0;
    g_Triggered[0] = g_Triggered[1] = 1;
    tickAt(1200);  // reads the waiting scans: data was there, so the icons stay
    for (int i : {0, 1}) g_QepTable[i].StreamNew[0] = 0;
    tickAt(1300);
    for (int a : {1, 2}) {
        EXPECT_EQ(indicator(0, a), "-");
        EXPECT_EQ(indicator(3, a), "-");
    }
    EXPECT_EQ(g_QepTable[0].IconState, ICON_SELECTED);
    EXPECT_EQ(win->img_QEP[0]->pictureKey(), win->imgQEP->pictureKey());
    EXPECT_EQ(g_QepTable[1].IconState, ICON_PLAIN);
    EXPECT_EQ(win->img_QEP[1]->pictureKey(), win->img1QEP->pictureKey());
}

TEST_F(PollTest, LoggedDevicesUseTheLoggingPictures) {
    addDevice(1, "K1", 20);  // in a running log
    addDevice(2, "K1", 20);  // in a log that does not run (logged loosely, not strictly)
    g_QepSelected[0] = g_QepSelected[1] = 1;
    g_QepTable[0].InScanLog = 1;
    g_QepTable[1].InEventLog = 1;
    g_ScanLogActive = 1;
    g_ScanLog.EffInterval = 1000000;
    g_QepTable[0].IconState = ICON_LOG_SELECTED;
    g_QepTable[1].IconState = ICON_SELECTED;
    queueText(1, 3, "HALT        ");
    queueText(2, 3, "HALT        ");
    startAt(1000);
    EXPECT_EQ(g_QepTable[0].IconState, ICON_LOG_SELECTED_DATA);
    EXPECT_EQ(win->img_QEP[0]->pictureKey(), win->imgLOG_D->pictureKey());
    EXPECT_EQ(g_QepTable[1].IconState, ICON_SELECTED);  // neither rule applies
    g_QepTable[0].StreamNew[3] = 0;
    tickAt(1100);
    EXPECT_EQ(g_QepTable[0].IconState, ICON_LOG_SELECTED);
    EXPECT_EQ(win->img_QEP[0]->pictureKey(), win->imgLOG->pictureKey());
}

TEST_F(PollTest, StreamThreeAutoClearShowsTheIndicatorForOneTickOnly) {
    addDevice(9, "K1", 20);
    g_Strm3AutoClear = 1;
    queueText(9, 3,
              std::string("K1CA\x00\x03"
                          "F V1.2",
                          12));
    startAt(1000);
    EXPECT_EQ(indicator(3, 9), "3");
    EXPECT_EQ(g_QepTable[8].StreamNew[3], 0);
    EXPECT_EQ(g_QepTable[8].Stream3Text.left(12), std::string("K1CA\x00\x03"
                                                              "F V1.2",
                                                              12));  // as read
    tickAt(1100);
    EXPECT_EQ(indicator(3, 9), "-");
}

TEST_F(PollTest, TickInsideATickReturnsAtOnce) {
    addDevice(2, "K1", 20);
    g_Stream1Requests[1].push_back({Stream1Kind::Measure, 33});
    queueAnswer(2, 1.0f, 0.0f);
    int nestedCalls = -1;
    SetMessageBoxHandler([&](const MessageBoxRequest &r) {
        boxes.push_back(r);
        calls();
        tick += 100;
        win->tmrPoll_Timer();  // the poll timer fires while the box is open
        nestedCalls = static_cast<int>(calls().size());
        return mb::IdOK;
    });
    startAt(1000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(nestedCalls, 0);
    // The outer tick went on after the box.
    EXPECT_EQ(PollTick().TickLast, 1000u);
}

TEST_F(PollTest, RunTimeFailureInsideTheTickIsReportedFatal) {
    addDevice(1, "K1", 20);
    Cardlink::ResetBindingForTests();
    Cardlink::SetLibraryPathForTests(home + "/missing/libcardlink.so");
    try {
        startAt(1000);
        FAIL() << "the tick went on";
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.status, kExitFatalError);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("at frmMain/tmrPoll_Timer\n\nError code : 53"), std::string::npos) << boxes[0].text;
}

}  // namespace
}  // namespace polltest
