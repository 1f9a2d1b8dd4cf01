// The poll tick end to end: the viewer in-process with the delivered driver library, against the
// simulated network behind the serial interface box and behind the interface card. A transmission
// starts the poll timer; the tests then let it tick (or call the tick with a moved clock) and check
// what the tick made of the devices' data.
#include <gtest/gtest.h>

#include "core/graph_feed.h"
#include "core/poll_tick.h"
#include "core/room_services.h"
#include "kit/colours.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "poll_helpers.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "viewer_e2e.h"

namespace {

using viewer_e2e::ViewerE2E;

using viewer_e2e::Link;

using polltest::Bytes;
using polltest::EventAt;
using polltest::EventFields;
using polltest::RecordingGraph;

class PollE2E : public ViewerE2E, public ::testing::WithParamInterface<Link> {
protected:
    void start(const std::string &scenario) { ASSERT_EQ(StartOn(GetParam(), scenario), std::nullopt); }
    std::vector<std::string> errLines() const { return polltest::ErrLogLines(home); }
    std::string indicator(int stream, int address) {
        return FromQ(main().StreamIndicator(stream, address - 1)->text());
    }
};

// Readings travel with their decimals and device error codes through the card; the serial box gives 5
// decimals for every number and 255 ("not measured") for every reading that is not a number. A card
// reading carries its decimals in its six lowest bits, so card values are compared to within them.
TEST_P(PollE2E, ScanValuesAreScaledAndDeviceErrorsLoggedOncePerScan) {
    const bool card = GetParam() == Link::Card;
    start(
        "device 1 K1\n"
        "channel 1 1 constant 2.5 decimals 2\n"
        "channel 1 2 error 1\n"
        "channel 1 3 error 13\n"
        "channel 1 4 error 127\n"
        "device 2 K2\n");
    g_QepConfig[0].Chan[0].M = 2.0f;
    g_QepConfig[0].Chan[0].C = 1.0f;
    Trigger({1});
    EXPECT_TRUE(main().tmrPoll->running());
    ASSERT_TRUE(RunUntil([] { return g_QepTable[0].PeakMaxNew[0] == 1; }, 20000));
    const QepRecord &q = g_QepTable[0];
    EXPECT_NEAR(q.Value[0], 6.0f, 1e-5);
    EXPECT_EQ(q.PeakMax[0], q.Value[0]);
    EXPECT_EQ(q.PeakMin[0], q.Value[0]);
    EXPECT_NEAR(q.Value[4], 105.0f, 1e-4);  // the simulator's default: address x 100 + channel
    EXPECT_EQ(q.ValueStatus[0], card ? 2 : 5);
    EXPECT_EQ(q.ValueStatus[4], card ? 3 : 5);
    EXPECT_EQ(q.ValueStatus[1], card ? 129 : 255);
    EXPECT_EQ(q.ValueStatus[2], card ? 141 : 255);
    EXPECT_EQ(q.ValueStatus[3], 255);
    EXPECT_EQ(q.PeakMaxNew[1], 0);
    EXPECT_EQ(indicator(0, 1), "0");
    const std::vector<std::string> overload = {
        " Analog Overload (QEP:01 Chan:02 Interface:" + HexText16(g_CardAddress) + ")"};
    const std::vector<std::string> none;
    RunEvents(400);  // more ticks, no new scan
    EXPECT_EQ(errLines(), card ? overload : none);
    EXPECT_EQ(main().pnlErr->caption(), card ? "QEP ERROR" : "");

    // A second scan: one more line (status 141 and 255 never give one).
    Trigger({1});
    if (card) {
        ASSERT_TRUE(RunUntil([&] { return errLines().size() == 2; }, 20000));
    }
    RunEvents(400);
    EXPECT_EQ(errLines().size(), card ? 2u : 0u);
    EXPECT_EQ(g_PollTab[0], 1);
    EXPECT_EQ(g_PollTab[1], 1);
    EXPECT_EQ(g_QepTable[1].Value[0], 0.0f) << "not triggered: not read";
    EXPECT_EQ(indicator(0, 2), "-");
}

TEST_P(PollE2E, StatusTextsAreShownReformatted) {
    start(
        "device 1 K1\n"
        "device 5 D1\n"
        "device 9 K2 status \"K2CA \\x03F V2.1\"\n");
    TransmitTo("ST;", {1, 5, 9});
    ASSERT_TRUE(RunUntil(
        [] {
            return g_QepTable[8].StreamNew[3] == 1 && g_QepTable[4].StreamNew[3] == 1 &&
                   g_QepTable[0].StreamNew[3] == 1;
        },
        20000));
    EXPECT_EQ(g_QepTable[0].Stream3Text.trimmed(), "K1CA 0F V1.0");
    EXPECT_EQ(g_QepTable[4].Stream3Text.trimmed(), "D1CA 0  V1.0");
    EXPECT_EQ(g_QepTable[8].Stream3Text.trimmed(), "K2CA 3F V2.1");
    EXPECT_EQ(indicator(3, 9), "3");

    qepsim::StreamItem calibrating, halted;
    for (char c : std::string("CAL 12345678")) calibrating.bytes.push_back(static_cast<uint8_t>(c));
    for (char c : std::string("HALTED      ")) halted.bytes.push_back(static_cast<uint8_t>(c));
    ASSERT_TRUE(network().Push(1, 3, calibrating));
    ASSERT_TRUE(network().Push(5, 3, halted));
    ASSERT_TRUE(RunUntil([] { return g_QepTable[0].Stream3Text.trimmed() == "CAL"; }, 20000));
    ASSERT_TRUE(RunUntil([] { return g_QepTable[4].Stream3Text.trimmed() == "H"; }, 20000));
}

TEST_P(PollE2E, MeasureAndInitialiseAnswersMeetTheirRequests) {
    start(
        "device 2 K2\n"
        "channel 2 5 constant 3 decimals 3\n"
        "channel 2 7 strain 0.01 2.5\n");
    g_QepConfig[1].Chan[4].M = 2.0f;
    g_QepConfig[1].Chan[4].C = -1.0f;
    TransmitTo("ME5;IN07;", {2});
    ASSERT_TRUE(RunUntil([] { return g_QepTable[1].Stream1New[6] == 1; }, 20000));
    const QepRecord &q = g_QepTable[1];
    EXPECT_EQ(q.Stream1New[4], 1);
    EXPECT_NEAR(q.Stream1Value[4], 5.0f, 1e-5);
    EXPECT_EQ(q.Stream1Status[4], GetParam() == Link::Card ? 3 : 5);
    EXPECT_EQ(g_Stream1Kind[1][4], 0);
    EXPECT_NEAR(q.Stream1Value[6], 0.01f, 1e-6);
    EXPECT_NEAR(q.Stream1InitVolt[6], 2.5f, 1e-5);
    EXPECT_EQ(g_Stream1Kind[1][6], 1);
    EXPECT_TRUE(g_Stream1Requests[1].empty());
    EXPECT_EQ(g_Stream1Arrived, 1);
    EXPECT_EQ(indicator(1, 2), "1");
    EXPECT_TRUE(boxes.empty());
}

TEST_P(PollE2E, EventTextsFillTheEventTable) {
    start("device 7 D1\ndevice 8 D2\n");
    TransmitTo("EV1;", {7, 8});
    std::string text = Bytes({0x03, 0x15, 0x14, 0x30, 0xE5, 0x42, 0x12, 0x30});
    text.resize(112, '\0');
    qepsim::StreamItem item;
    item.bytes.assign(text.begin(), text.end());
    ASSERT_TRUE(network().Push(7, 2, item));
    ASSERT_TRUE(network().Push(8, 2, item));
    ASSERT_TRUE(RunUntil([] { return g_QepTable[6].StreamNew[2] == 1 && g_QepTable[7].StreamNew[2] == 1; }, 20000));
    for (int i : {6, 7}) {
        const EventRec &e = g_EventTable[i];
        ASSERT_EQ(g_EventCount[i], 0) << i;
        EXPECT_EQ(EventAt(e, 0), (EventFields {i == 6 ? 5 : 6, 1, 0, 3, 15, 14, 30, 42, 123}));
    }
    EXPECT_EQ(indicator(2, 7), "2");
    EXPECT_EQ(PollTick().TickEventsArrived, 1);  // neither the event view nor the event log takes them
}

TEST_P(PollE2E, DeviceThatStopsAnsweringIsDroppedWithAReceiveError) {
    start("device 3 K1\ndevice 4 K1\n");
    TransmitTo("TR;", {3, 4});
    RunEvents(300);
    ASSERT_TRUE(network().SetFaults(3, qepsim::DeviceFaults {true, -1, ""}));
    ASSERT_TRUE(RunUntil([] { return g_PollTab[2] == 0; }, 20000));
    const std::string card = HexText16(g_CardAddress);
    EXPECT_EQ(FromQ(main().lblMsg->text()), " ERROR! - Receive Error (QEP:03)");
    EXPECT_EQ(errLines(), std::vector<std::string> {" ERROR! - Receive Error (QEP:03  Interface:" + card + ")"});
    EXPECT_EQ(main().pnlErr->caption(), "Rx ERROR");
    EXPECT_EQ(main().img_QEP[2]->pictureKey(), main().img1QEP_E->pictureKey());
    EXPECT_EQ(g_QepTable[2].IconState, ICON_ERROR);
    EXPECT_EQ(g_QepCount, 1);

    // The device answers again, with a status text waiting: it is no longer asked, while the other
    // device still is.
    ASSERT_TRUE(network().SetFaults(3, qepsim::DeviceFaults {}));
    TransmitTo("ST;", {3, 4});
    ASSERT_TRUE(RunUntil([] { return g_QepTable[3].StreamNew[3] == 1; }, 20000));
    RunEvents(500);
    EXPECT_EQ(g_QepTable[2].StreamNew[3], 0);
    EXPECT_EQ(network().Info(3)->waiting[3], 1u);
    EXPECT_EQ(g_PollTab[2], 0);
    EXPECT_EQ(errLines().size(), 1u);
}

// Timing with a scripted clock: the real timer is stopped and the tick is called with the tick count
// moved by the test, across the counter's wrap-around, while the devices are polled for real.
TEST_P(PollE2E, GaugeIntervalAndBoundariesFollowTheScriptedClock) {
    start("device 1 K1\ndevice 2 D2\n");
    Trigger({1, 2});
    main().tmrPoll->setEnabled(false);
    tick = 0xFFFFFC00u;
    SetTickCountHandler([this] { return tick; });
    auto tickAfter = [&](uint32_t ms) {
        tick += ms;
        ASSERT_EQ(Run([this] { main().tmrPoll_Timer(); }), std::nullopt);
    };

    g_PollRestart = 0;
    tickAfter(0);
    EXPECT_EQ(main().pnlPollCnt->caption(), "0");
    EXPECT_EQ(main().tmrPoll->interval(), 100);
    for (int k = 0; k < 10; ++k) tickAfter(100);  // crosses the wrap-around
    EXPECT_EQ(main().pnlBars->caption(), "10% |");
    EXPECT_EQ(main().pnlBars->foreColor(), kColourBlack);
    EXPECT_EQ(main().tmrPoll->interval(), 100);
    tickAfter(100);
    EXPECT_EQ(main().pnlPollCnt->caption(), "1");

    // Late and early ticks correct the interval; a tick that leaves 50 ms to the boundary lands on it.
    tickAfter(130);  // 230 ms after the boundary
    EXPECT_EQ(main().tmrPoll->interval(), 70);
    tickAfter(60);
    EXPECT_EQ(main().tmrPoll->interval(), 110);
    for (int k = 0; k < 6; ++k) tickAfter(100);
    EXPECT_EQ(main().tmrPoll->interval(), 110);
    tickAfter(60);  // 950 ms after the boundary
    EXPECT_EQ(main().tmrPoll->interval(), 50);

    // After a restart, ten ticks of 1200 ms: red, eleven bars, the interval at its floor.
    g_PollRestart = 0;
    tickAfter(0);
    for (int k = 0; k < 10; ++k) tickAfter(1200);
    EXPECT_EQ(main().pnlBars->caption(), "120% |||||||||||");
    EXPECT_EQ(main().pnlBars->foreColor(), kColourRed);
    EXPECT_EQ(main().tmrPoll->interval(), 1);

    // A restart, then a tick three poll periods late: one boundary on it and on each of the next two.
    g_PollRestart = 0;
    tickAfter(0);
    tickAfter(3000);
    tickAfter(1);
    tickAfter(1);
    tickAfter(1);
    EXPECT_EQ(main().pnlPollCnt->caption(), "3");
    EXPECT_EQ(PollTick().TickPollCount, 3);
    EXPECT_EQ(g_PollTab[0], 1);
    EXPECT_EQ(g_PollTab[1], 1);
    EXPECT_NEAR(g_QepTable[0].Value[0], 101.0f, 1e-4);  // the scans were read meanwhile
}

TEST_P(PollE2E, GraphGetsOneSamplePerPassedIntervalAfterALateTick) {
    start("device 1 K1\nchannel 1 3 constant 4.5 decimals 1\n");
    RecordingGraph graph;
    SetGraphFeedSink(&graph);
    g_GraphQep[0] = 1;
    g_GraphChan[0].On[2] = 1;
    GraphFixChannels();  // as the graph does when it is built
    g_GraphSampleSecs = 1.0;
    g_GraphDataSet = 1;
    g_GraphCounterSet = 2;
    g_GraphActive = 1;
    Trigger({1});
    ASSERT_TRUE(RunUntil([] { return g_QepTable[0].PeakMaxNew[2] == 1; }, 20000));
    // From here the test drives the tick itself: the timer is stopped and the clock moved only by it.
    main().tmrPoll->setEnabled(false);
    StopRealTime();
    graph.pushes.clear();
    PollTick().TickLast = GetTickCount();  // the previous tick was now: only the 3400 ms below pass
    PollTick().TickGraphElapsed = 0;
    g_GraphCounter = 0.0;
    tick += 3400;
    ASSERT_EQ(Run([this] { main().tmrPoll_Timer(); }), std::nullopt);
    ASSERT_EQ(graph.pushes.size(), 6u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(graph.pushes[2 * k].set, 1);
        EXPECT_EQ(graph.pushes[2 * k].values, std::vector<double> {4.5});
        EXPECT_EQ(graph.pushes[2 * k + 1].set, 2);
        EXPECT_EQ(graph.pushes[2 * k + 1].values, std::vector<double> {k + 1 - 2.0});
    }
    EXPECT_EQ(g_GraphCounter, 3.0);
    EXPECT_EQ(PollTick().TickGraphElapsed, 400);
    SetGraphFeedSink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Links, PollE2E, ::testing::Values(Link::Serial, Link::Card),
                         [](const auto &info) { return info.param == Link::Serial ? "Serial" : "Card"; });

}  // namespace
