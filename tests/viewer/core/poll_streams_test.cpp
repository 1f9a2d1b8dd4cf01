// The stream readers through the poll tick with a scripted driver: scan values, their scaling, peaks and
// device errors; stream-1 answers matched to the pending requests; the event parser; the status-text
// reformatting; and the graph feed.
#include <QLabel>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/graph_feed.h"
#include "core/streams.h"
#include "poll_fixture.h"

namespace polltest {
namespace {

float fromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(NearZeroCutoffTest, IsTheSingleNearestTo2Point7EMinus19) {
    EXPECT_EQ(NearZeroCutoff(), 2.7E-19f);
    EXPECT_EQ(NearZeroCutoff(), fromBits(0x209F613F));
}

TEST(ScaleReadingTest, CutOffScalingAndValuesThatAreNoNumbers) {
    const float cut = NearZeroCutoff();
    const struct {
        float raw, M, C;
        bool ok;
        float expected;
    } cases[] = {
        {1.0E-20f, 2.0f, 5.0f, true, 5.0f},  // below the cut-off: 0, then M x + C
        {-1.0E-20f, 2.0f, 5.0f, true, 5.0f},
        {cut, 2.0f, 0.0f, true, 2.0f * cut},  // the cut-off itself is kept and scaled
        {1.5f, 2.0f, 0.25f, true, 3.25f},
        {3.0E38f, 10.0f, 0.0f, false, 0.0f},  // overflows the single range
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, false, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f, 0.0f, false, 0.0f},
        {-3.0E38f, 1.0f, -3.0E38f, false, 0.0f},
    };
    for (const auto &c : cases) {
        float v = c.raw;
        EXPECT_EQ(ScaleReading(v, c.M, c.C), c.ok) << c.raw;
        if (c.ok) {
            EXPECT_EQ(v, c.expected) << c.raw;
        }
    }
}

TEST(Stream3TextTest, Reformatting) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {std::string("K1CA\x00\x03"
                     "F\x00V1.2",
                     12),
         "K1CA 3F V1.2"},
        {std::string("K1CA\x00\x03\x00\x00V1.2", 12), "K1CA 3  V1.2"},
        {std::string("U2CA \xFF"
                     "F V2.0",
                     12),
         "U2CA 255F V2.0"},
        {"CHK ABCDEFGH", "CHK"},
        {"HALTED      ", "H"},
    };
    for (const auto &c : cases) EXPECT_EQ(ReformatStream3Text(c.in.data()), c.out) << c.out;
}

TEST_F(PollTest, ScanValuesAreScaledAndKeepTheirPeaks) {
    addDevice(2, "K1", 20);
    g_Triggered[1] = 1;
    ChanConfigRec *chan = g_QepConfig[1].Chan;
    chan[0].M = 2.0f;
    chan[0].C = 5.0f;
    chan[1].M = 0.5f;
    chan[1].C = -1.0f;
    std::vector<float> scan(20, 0.0f);
    scan[0] = 1.0E-20f;  // below the cut-off
    scan[1] = 10.0f;
    scan[2] = 3.0f;
    queueScan(2, scan, 2);
    startAt(1000);
    const QepRecord &q = g_QepTable[1];
    EXPECT_EQ(q.Value[0], 5.0f);
    EXPECT_EQ(q.Value[1], 4.0f);
    EXPECT_EQ(q.Value[2], 3.0f);
    EXPECT_EQ(q.ValueStatus[1], 2);
    EXPECT_EQ(q.PeakMin[1], 4.0f);  // the first value sets both peaks
    EXPECT_EQ(q.PeakMax[1], 4.0f);
    EXPECT_EQ(q.PeakMinNew[1], 1);
    EXPECT_EQ(q.PeakMaxNew[1], 1);
    EXPECT_EQ(indicator(0, 2), "0");
    EXPECT_EQ(q.StreamNew[0], 1);
    EXPECT_EQ(q.LogPending[0], 1);

    // A lower reading moves only the minimum; the view has taken the flags meanwhile.
    g_QepTable[1].PeakMinNew[1] = g_QepTable[1].PeakMaxNew[1] = 0;
    scan[1] = 2.0f;
    queueScan(2, scan, 2);
    tickAt(1100);
    EXPECT_EQ(q.Value[1], 0.0f);
    EXPECT_EQ(q.PeakMin[1], 0.0f);
    EXPECT_EQ(q.PeakMax[1], 4.0f);
    EXPECT_EQ(q.PeakMinNew[1], 1);
    EXPECT_EQ(q.PeakMaxNew[1], 0);
    EXPECT_TRUE(errLines().empty());
}

TEST_F(PollTest, DeviceErrorCodesAreLoggedOncePerScanAndKeepTheRawValue) {
    addDevice(5, "K1", 20);
    g_Triggered[4] = 1;
    g_QepConfig[4].Chan[0].M = 10.0f;
    std::vector<float> scan(20, 1.0f);
    std::vector<int16_t> status(20, 3);
    status[0] = 129;  // overload
    status[1] = 141;  // pending result: neither logged nor counted
    status[2] = 255;  // not measured: neither logged nor counted
    status[3] = 128;  // a good value with 6 decimals
    scan[0] = 7.0f;
    queueScan(5, scan, status);
    queueScan(5, scan, status);
    startAt(1000);
    EXPECT_EQ(g_QepTable[4].Value[0], 7.0f);  // unscaled
    EXPECT_EQ(g_QepTable[4].PeakMax[0], kPeakMaxReset);
    EXPECT_EQ(g_QepTable[4].Value[3], 1.0f);
    EXPECT_EQ(g_QepTable[4].PeakMax[3], 1.0f);
    tickAt(1100);
    const std::vector<std::string> expected(2, " Analog Overload (QEP:05 Chan:01 Interface:C800)");
    EXPECT_EQ(errLines(), expected);
    EXPECT_EQ(g_SessionErrorCount, 2);
    EXPECT_EQ(win->pnlErr->caption(), "QEP ERROR");
    EXPECT_EQ(g_PollTab[4], 1);  // still polled
}

// Acquisition runs without a window: the tick reads the streams, keeps the icon states, logs device
// errors and hands on to the rooms; only what it would show has nowhere to go.
TEST_F(PollTest, TicksWithoutAMainWindow) {
    addDevice(3, "K1", 2);
    g_Triggered[2] = 1;
    g_StreamViewOpen[0] = 1;
    win.reset();
    queueScan(3, {1.5f, 2.0f}, {3, 128 + 1});
    g_PollRestart = 0;
    tick = 1000;
    PollTimerTick();
    tick = 2000;
    PollTimerTick();
    EXPECT_EQ(g_QepTable[2].Value[0], 1.5f);
    EXPECT_EQ(g_QepTable[2].StreamNew[0], 1);
    EXPECT_EQ(g_QepTable[2].IconState, ICON_DATA);
    EXPECT_EQ(errLines(), std::vector<std::string> {" Analog Overload (QEP:03 Chan:02 Interface:C800)"});
    EXPECT_EQ(handedOn, HandOffLog {"view0"});
}

TEST_F(PollTest, ReadingsThatAreNoNumbersOrOverflowAreOverloadsAndPollingGoesOn) {
    addDevice(1, "U1", 20);
    g_Triggered[0] = 1;
    g_QepConfig[0].Chan[2].M = 1.0E30f;
    std::vector<float> scan(20, 1.0f);
    scan[0] = std::numeric_limits<float>::quiet_NaN();
    scan[1] = -std::numeric_limits<float>::infinity();
    scan[2] = 1.0E20f;  // M x overflows
    queueScan(1, scan);
    queueText(1, 3, "U1CA 0F V1.0");
    startAt(1000);
    const QepRecord &q = g_QepTable[0];
    for (int ch : {0, 1, 2}) {
        EXPECT_EQ(q.ValueStatus[ch], 129) << ch;
        EXPECT_EQ(q.PeakMaxNew[ch], 0) << ch;
    }
    EXPECT_EQ(q.Value[2], 1.0E20f);  // the raw value stays
    EXPECT_EQ(q.Value[3], 1.0f);
    const std::vector<std::string> expected = {" Analog Overload (QEP:01 Chan:01 Interface:C800)",
                                               " Analog Overload (QEP:01 Chan:02 Interface:C800)",
                                               " Analog Overload (QEP:01 Chan:03 Interface:C800)"};
    EXPECT_EQ(errLines(), expected);
    EXPECT_EQ(g_PollTab[0], 1);
    EXPECT_EQ(q.Stream3Text.trimmed(), "U1CA 48F V1.0");  // the device's other streams were read
}

TEST_F(PollTest, ScanReadsTheDevicesChannelCountOnly) {
    addDevice(4, "K2", 10);
    g_Triggered[3] = 1;
    for (int ch = 0; ch < kMaxChannels; ++ch) g_QepTable[3].Value[ch] = -9.0f;
    queueScan(4, std::vector<float>(10, 2.0f));
    startAt(1000);
    const std::vector<std::string> expected = {"T 4 0", "N 4 0 10", "T 4 1", "T 4 2", "T 4 3"};
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(g_QepTable[3].Value[9], 2.0f);
    EXPECT_EQ(g_QepTable[3].Value[10], -9.0f);
}

TEST_F(PollTest, StatusTextIsReformattedInItsField) {
    addDevice(3, "K1", 20);
    g_QepTable[2].Stream3Text = std::string(20, 'x');
    queueText(3, 3,
              std::string("K1CA\x00\x03"
                          "F\x00V1.2",
                          12));
    startAt(1000);
    EXPECT_EQ(g_QepTable[2].Stream3Text.str(), "K1CA 3F V1.2" + std::string(243, ' '));
    EXPECT_EQ(g_QepTable[2].StreamNew[3], 1);
    queueText(3, 3, "CHK ABCDEFGH");
    tickAt(1100);
    EXPECT_EQ(g_QepTable[2].Stream3Text.trimmed(), "CHK");
    // A read that delivers nothing leaves the text as it was.
    queueFailedRead(3, 3, 2);
    tickAt(1200);
    EXPECT_EQ(g_QepTable[2].Stream3Text.trimmed(), "CHK");
}

TEST_F(PollTest, StreamOneAnswersAreMatchedToThePendingRequests) {
    addDevice(2, "K2", 10);
    ChanConfigRec &c5 = g_QepConfig[1].Chan[4];
    c5.M = 2.0f;
    c5.C = 1.0f;
    g_QepConfig[1].Chan[6].M = 100.0f;  // not used for an initialise answer
    // "ME5;IN07;" as TXString records it.
    g_Stream1Requests[1] = {{Stream1Kind::Measure, 5}, {Stream1Kind::Initialise, 7}};
    queueAnswer(2, 3.0f, 0.0f, 4);
    queueAnswer(2, 0.125f, 2.5f, 5);
    startAt(1000);
    const QepRecord &q = g_QepTable[1];
    // Both answers in the same tick.
    EXPECT_EQ(q.Stream1Value[4], 7.0f);
    EXPECT_EQ(q.Stream1Status[4], 4);
    EXPECT_EQ(g_Stream1Kind[1][4], 0);
    EXPECT_EQ(q.Stream1Value[6], 0.125f);
    EXPECT_EQ(q.Stream1InitVolt[6], 2.5f);
    EXPECT_EQ(q.Stream1Status[6], 5);
    EXPECT_EQ(g_Stream1Kind[1][6], 1);
    for (int ch : {4, 6}) {
        EXPECT_EQ(q.Stream1New[ch], 1);
        EXPECT_EQ(q.Stream1Shown[ch], 0);
    }
    EXPECT_TRUE(g_Stream1Requests[1].empty());
    EXPECT_EQ(g_Stream1Arrived, 1);
    EXPECT_EQ(q.StreamNew[1], 1);
    EXPECT_EQ(indicator(1, 2), "1");
    const std::vector<std::string> expected = {"T 2 0",   "T 2 1", "N 2 1 2", "T 2 1",
                                               "N 2 1 2", "T 2 1", "T 2 2",   "T 2 3"};
    EXPECT_EQ(calls(), expected);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PollTest, StreamOneCutOffAndErrorStatus) {
    addDevice(1, "K1", 20);
    g_QepConfig[0].Chan[0].C = 0.5f;
    g_QepConfig[0].Chan[1].M = 1.0E30f;
    g_QepConfig[0].Chan[4].M = 2.0f;
    g_QepConfig[0].Chan[4].C = 1.0f;
    g_Stream1Requests[0] = {{Stream1Kind::Measure, 1},
                            {Stream1Kind::Measure, 2},
                            {Stream1Kind::Measure, 3},
                            {Stream1Kind::Initialise, 4},
                            {Stream1Kind::Measure, 5}};
    queueAnswer(1, 1.0E-20f, 0.0f);                                      // cut to 0: stores C
    queueAnswer(1, 1.0E20f, 0.0f);                                       // overflows once scaled
    queueAnswer(1, std::numeric_limits<float>::quiet_NaN(), 0.0f, 131);  // a device error code
    queueAnswer(1, 1.0E-20f, 1.0E-21f);                                  // initialise: both cut to 0
    queueAnswer(1, 3.0f, 0.0f, 132);                                     // a device error code: still scaled
    startAt(1000);
    const QepRecord &q = g_QepTable[0];
    EXPECT_EQ(q.Stream1Value[0], 0.5f);
    EXPECT_EQ(q.Stream1Status[1], 129);
    EXPECT_EQ(q.Stream1Value[1], 1.0E20f);
    EXPECT_EQ(q.Stream1Status[2], 131);
    EXPECT_EQ(q.Stream1Value[3], 0.0f);
    EXPECT_EQ(q.Stream1InitVolt[3], 0.0f);
    EXPECT_EQ(q.Stream1Value[4], 7.0f);
    EXPECT_EQ(q.Stream1Status[4], 132);
    EXPECT_TRUE(errLines().empty());  // stream-1 results are shown, not logged
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PollTest, StreamOneIllegalChannelIsShownAndTheAnswerDropped) {
    addDevice(5, "K1", 20);
    g_Stream1Requests[4] = {{Stream1Kind::Measure, 33},
                            {Stream1Kind::Measure, 0},
                            {Stream1Kind::Measure, 2147483647},
                            {Stream1Kind::Measure, 3}};
    for (int k = 0; k < 4; ++k) queueAnswer(5, 1.0f + k, 0.0f);
    startAt(1000);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Qep 5, Stream 1: Detected Illegal Channel Number 33");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags & (mb::ButtonMask | mb::IconMask), mb::OK);
    EXPECT_EQ(boxes[1].text, "Qep 5, Stream 1: Detected Illegal Channel Number 0");
    EXPECT_EQ(boxes[2].text, "Qep 5, Stream 1: Detected Illegal Channel Number 2147483647");
    // The answer after them still meets its own request.
    EXPECT_EQ(g_QepTable[4].Stream1Value[2], 4.0f);
    EXPECT_TRUE(g_Stream1Requests[4].empty());
    EXPECT_EQ(g_PollTab[4], 1);
}

TEST_F(PollTest, StreamOneAnswerWithoutARequestIsDropped) {
    addDevice(6, "K1", 20);
    queueAnswer(6, 1.0f, 0.0f);
    startAt(1000);
    EXPECT_EQ(indicator(1, 6), "-");
    EXPECT_EQ(g_Stream1Arrived, 0);
    EXPECT_TRUE(boxes.empty());
    for (int ch = 0; ch < kMaxChannels; ++ch) EXPECT_EQ(g_QepTable[5].Stream1New[ch], 0);
}

TEST_F(PollTest, StreamOneReceiveErrors) {
    addDevice(1, "K1", 20);
    addDevice(2, "K1", 20);
    g_QepCount = 2;
    g_Stream1Requests[0] = {{Stream1Kind::Measure, 1}};
    g_Stream1Requests[1] = {{Stream1Kind::Measure, 1}, {Stream1Kind::Measure, 2}};
    queueFailedRead(1, 1);  // the read fails: the request stays
    queueAnswer(2, 1.0f, 0.0f);
    queueAnswer(2, 2.0f, 0.0f);
    forceTest(2, 1, 1);
    startAt(1000);
    // Device 1: the read fails, the device leaves polling and its request stays. Device 2: both
    // answers are read; the re-test still says 1, and the read then delivers nothing (flag 2), which
    // ends the reading without an error.
    EXPECT_EQ(g_Stream1Requests[0].size(), 1u);
    EXPECT_EQ(g_PollTab[0], 0);
    EXPECT_EQ(g_PollTab[1], 1);
    EXPECT_EQ(g_QepTable[1].Stream1Value[1], 2.0f);
    EXPECT_EQ(errLines(), std::vector<std::string> {" ERROR! - Receive Error (QEP:01  Interface:C800)"});

    // A re-test that answers -1 drops the device.
    forceTest(2, 1, 99);
    g_Stream1Requests[1] = {{Stream1Kind::Measure, 1}};
    queueAnswer(2, 1.0f, 0.0f);
    forceTest(2, 1, 1);
    tickAt(1100);
    EXPECT_EQ(g_PollTab[1], 1);
    EXPECT_TRUE(g_Stream1Requests[1].empty());
    forceTest(2, 1, -1);
    tickAt(1200);
    EXPECT_EQ(g_PollTab[1], 0);
    EXPECT_EQ(errLines().size(), 2u);
}

TEST_F(PollTest, StreamOneAnswersInOneTickAreBounded) {
    addDevice(1, "K1", 20);
    forceTest(1, 1, 1);
    for (int k = 0; k < kMaxStream1AnswersPerTick + 5; ++k) queueAnswer(1, 1.0f, 0.0f);
    startAt(1000);
    int reads = 0;
    for (const auto &c : calls()) reads += c == "N 1 1 2";
    EXPECT_EQ(reads, kMaxStream1AnswersPerTick);
}

// Event texts: 4-byte groups of date/time records, events, fillers, ended by a zero byte.
TEST_F(PollTest, EventTextIsParsedIntoTheEventTable) {
    addDevice(7, "D1", 20);
    addDevice(8, "D2", 32);
    const std::string text = Bytes({0x03, 0x15, 0x14, 0x30, 0xE5, 0x42, 0x12, 0x30, 0x00, 0x00, 0x00, 0x00});
    queueText(7, 2, text);
    queueText(8, 2, text);
    startAt(1000);
    for (int i : {6, 7}) {
        const EventRec &e = g_EventTable[i];
        ASSERT_EQ(g_EventCount[i], 0);
        // A rising edge; D2 counts channels from 1 on the wire.
        EXPECT_EQ(EventAt(e, 0), (EventFields {i == 6 ? 5 : 6, 1, 0, 3, 15, 14, 30, 42, 123}));
        EXPECT_EQ(g_QepTable[i].StreamNew[2], 1);
        EXPECT_EQ(g_QepTable[i].LogPending[2], 1);
    }
    EXPECT_EQ(indicator(2, 7), "2");
    EXPECT_EQ(PollTick().TickEventsArrived, 1);
}

// Only data that was read is marked for the logs: a failed read, or a scan left waiting by a device
// that was not triggered, never logs the old values or events again.
TEST_F(PollTest, OnlyDataThatWasReadIsMarkedForTheLogs) {
    addDevice(1, "K1", 20);  // triggered, scan read
    addDevice(2, "K1", 20);  // not triggered: its scan waits unread
    addDevice(3, "K1", 20);  // triggered, the read fails
    addDevice(4, "D1", 20);  // events read
    addDevice(5, "D1", 20);  // the event read fails
    g_Triggered[0] = g_Triggered[2] = 1;
    queueScan(1, std::vector<float>(20, 1.0f));
    queueScan(2, std::vector<float>(20, 1.0f));
    queueFailedRead(3, 0, 2);
    queueText(4, 2, Bytes({0x03, 0x15, 0x14, 0x30, 0xE5, 0x42, 0x12, 0x30, 0x00}));
    queueFailedRead(5, 2, 2);
    startAt(1000);
    const int16_t scanPending[] = {1, 0, 0, 0, 0};
    const int16_t eventPending[] = {0, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g_QepTable[i].LogPending[0], scanPending[i]) << i;
        EXPECT_EQ(g_QepTable[i].LogPending[2], eventPending[i]) << i;
    }
    EXPECT_EQ(g_QepTable[1].StreamNew[0], 1) << "the indicator still shows the waiting scan";
    EXPECT_EQ(g_QepTable[4].StreamNew[2], 1);
}

TEST(EventParserTest, GroupsFillersDatesAndLimits) {
    ResetProgramState();
    // An event before any date record, a filler, a date record in the middle, a level event, BCD digits
    // out of range.
    std::string t = Bytes({0x45, 0x59, 0x99, 0x90,  // level event, channel 5, low; no date yet
                           0xFF, 0x01, 0x02, 0x03,  // filler
                           0x12, 0x31, 0x23, 0x59,  // 31 December 23:59
                           0x3F, 0x07, 0x00, 0x10,  // level event, channel 31, high
                           0x1F, 0x1F, 0x00, 0x00,  // a date record with digits above 9: month 25
                           0x80, 0x00, 0x00, 0x00,  // edge event, channel 0, falling
                           0x00, 0x80, 0x80, 0x80,  // end
                           0x81, 0x00, 0x00, 0x00});
    t.resize(112, '\0');
    ParseEventText(0, reinterpret_cast<const unsigned char *>(t.data()), t.size(), false);
    const EventRec &e = g_EventTable[0];
    ASSERT_EQ(g_EventCount[0], 2);
    EXPECT_EQ(e.ChanNo[0], 5);
    EXPECT_EQ(e.Kind[0], 1);
    EXPECT_EQ(e.Level[0], 0);
    EXPECT_EQ(e.Month[0], 0);
    EXPECT_EQ(e.Day[0], 0);
    EXPECT_EQ(e.Second[0], 59);
    EXPECT_EQ(e.Millisecond[0], 999);
    EXPECT_EQ(e.ChanNo[1], 31);
    EXPECT_EQ(e.Level[1], 1);
    EXPECT_EQ(e.Month[1], 12);
    EXPECT_EQ(e.Day[1], 31);
    EXPECT_EQ(e.Hour[1], 23);
    EXPECT_EQ(e.Minute[1], 59);
    EXPECT_EQ(e.Millisecond[1], 1);
    EXPECT_EQ(e.Month[2], 25);
    EXPECT_EQ(e.Day[2], 25);
    EXPECT_EQ(e.Kind[2], 0);
    EXPECT_EQ(e.Level[2], 0);
    EXPECT_EQ(e.ChanNo[2], 0);
    // The device's date outlives the text.
    EXPECT_EQ(g_EventDateTime[0].Month, 25);

    // 28 events fill event numbers 0 to 27; nothing beyond the 112 bytes is parsed.
    std::string full;
    for (int k = 0; k < 28; ++k) full += Bytes({0x40 + (k % 32), 0x00, 0x00, 0x00});
    full += Bytes({0x41, 0, 0, 0});
    ParseEventText(1, reinterpret_cast<const unsigned char *>(full.data()), full.size(), false);
    EXPECT_EQ(g_EventCount[1], 27);

    // A text that starts with a zero byte holds no event.
    const std::string empty(112, '\0');
    ParseEventText(1, reinterpret_cast<const unsigned char *>(empty.data()), empty.size(), false);
    EXPECT_EQ(g_EventCount[1], -1);
}

TEST_F(PollTest, ShortEventTextIsNotFollowedByEarlierEvents) {
    addDevice(7, "D1", 20);
    queueText(7, 2, Bytes({0x45, 0, 0, 0, 0x46, 0, 0, 0, 0x47, 0, 0, 0, 0, 0, 0, 0}));
    startAt(1000);
    EXPECT_EQ(g_EventCount[6], 2);
    queueText(7, 2, Bytes({0x48, 0, 0, 0}));  // four bytes, no end group
    tickAt(1100);
    EXPECT_EQ(g_EventCount[6], 0);
    EXPECT_EQ(g_EventTable[6].ChanNo[0], 8);
}

TEST_F(PollTest, EventTextThatFailsKeepsThePreviousEvents) {
    addDevice(7, "D1", 20);
    queueText(7, 2, Bytes({0x45, 0, 0, 0, 0, 0, 0, 0}));
    startAt(1000);
    EXPECT_EQ(g_EventCount[6], 0);
    PollTick().TickEventsArrived = 0;
    queueFailedRead(7, 2, 2);  // nothing delivered
    tickAt(1100);
    EXPECT_EQ(g_EventCount[6], 0);
    EXPECT_EQ(PollTick().TickEventsArrived, 0);
    queueFailedRead(7, 2, 1);  // a receive error
    tickAt(1200);
    EXPECT_EQ(g_EventCount[6], 0);
    EXPECT_EQ(g_PollTab[6], 0);
}

// --- Graph feed ---

class GraphFeedTest : public PollTest {
protected:
    void SetUp() override {
        PollTest::SetUp();
        addDevice(1, "K1", 20);
        addDevice(3, "K1", 20);
        g_Triggered[0] = g_Triggered[2] = 1;
        g_GraphQep[0] = g_GraphQep[2] = 1;
        g_GraphChan[0].On[1] = 1;
        g_GraphChan[2].On[0] = 1;
        g_GraphChan[2].On[4] = 1;
        GraphFixChannels();  // as the graph does when it is built
        g_GraphActive = 1;
        g_GraphSampleSecs = 1.0;
        g_GraphCounter = 0.0;
        g_GraphHandle = 77;
        g_GraphDataSet = 5;
        g_GraphCounterSet = 6;
        SetGraphFeedSink(&graph);
    }
    RecordingGraph graph;
};

TEST_F(GraphFeedTest, PeakHoldPlotsTheLargestDeviation) {
    g_GraphChan[0].RefValue[1] = 1.0f;
    g_GraphChan[0].PlotValue[1] = 1.0f;
    startAt(10000);
    uint32_t t = 10000;
    for (float v : {1.0f, 5.0f, 2.0f}) {
        std::vector<float> scan(20, 0.0f);
        scan[1] = v;
        queueScan(1, scan);
        tickAt(t += 100);
    }
    EXPECT_EQ(g_GraphChan[0].PlotValue[1], 5.0f);
    EXPECT_EQ(g_GraphChan[0].MaxDev[1], 4.0f);
    // A channel that is not graphed is not held.
    EXPECT_EQ(g_GraphChan[0].PlotValue[2], 0.0f);
    for (int k = 0; k < 7; ++k) tickAt(t += 100);  // one second since the start
    ASSERT_EQ(graph.pushes.size(), 2u);
    EXPECT_EQ(graph.pushes[0].set, 5);
    const std::vector<double> sample = {5.0, 0.0, 0.0};  // device 1 channel 2, device 3 channels 1 and 5
    EXPECT_EQ(graph.pushes[0].values, sample);
    EXPECT_EQ(graph.pushes[1].set, 6);
    EXPECT_EQ(graph.pushes[1].values, std::vector<double> {-1.0});  // the counter minus 2
    EXPECT_EQ(g_GraphChan[0].RefValue[1], 5.0f);
    EXPECT_EQ(g_GraphChan[0].MaxDev[1], 0.0f);

    // No reading since: the previous plotted value again.
    for (int k = 0; k < 10; ++k) tickAt(t += 100);
    ASSERT_EQ(graph.pushes.size(), 4u);
    EXPECT_EQ(graph.pushes[2].values, sample);
    EXPECT_EQ(graph.pushes[3].values, std::vector<double> {0.0});
}

TEST_F(GraphFeedTest, LateTickPushesTheSampleOncePerPassedInterval) {
    graph.lastError = 12;
    startAt(0xFFFFFF00u);  // across the wrap-around
    tickAt(0xFFFFFF00u + 3400u);
    ASSERT_EQ(graph.pushes.size(), 6u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(graph.pushes[2 * k].set, 5);
        EXPECT_EQ(graph.pushes[2 * k + 1].values, std::vector<double> {1.0 + k - 2.0});
    }
    EXPECT_EQ(g_GraphCounter, 3.0);
    EXPECT_EQ(PollTick().TickGraphElapsed, 400);
    EXPECT_EQ(g_GraphLastError, 12);
}

TEST_F(GraphFeedTest, InvalidDescriptorConsumesTheIntervalWithoutAPush) {
    graph.valid = false;
    startAt(1000);
    tickAt(2500);
    EXPECT_TRUE(graph.pushes.empty());
    EXPECT_EQ(PollTick().TickGraphElapsed, 500);
    // Without a sink the same.
    SetGraphFeedSink(nullptr);
    tickAt(3500);
    EXPECT_EQ(PollTick().TickGraphElapsed, 500);
    EXPECT_EQ(g_GraphCounter, 0.0);
}

TEST_F(GraphFeedTest, ElapsedTimeGrowsOnlyWhileTheGraphIsActive) {
    g_GraphActive = 0;
    startAt(1000);
    tickAt(5000);
    EXPECT_EQ(PollTick().TickGraphElapsed, 0);
    EXPECT_TRUE(graph.pushes.empty());
    g_GraphActive = 1;
    tickAt(5600);
    EXPECT_EQ(PollTick().TickGraphElapsed, 600);
    // A restart of the timer clears it.
    startAt(6000);
    EXPECT_EQ(PollTick().TickGraphElapsed, 0);
}

}  // namespace
}  // namespace polltest
