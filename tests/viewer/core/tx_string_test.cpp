// TXString: the units each device receives, the continuous-scan preamble and states, pacing, transmit
// errors, the stream-1 request bookkeeping, value errors, the poll timer and one transmission at a time.
#include <gtest/gtest.h>

#include <QTimer>

#include "core/TELLARC.h"
#include "core/TX.h"
#include "kit/errlog.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "tx_fixture.h"

namespace {

using P = std::vector<std::pair<int, std::string>>;

std::string statusLine(frmMain &w) { return FromQ(w.lblMsg->text()); }

TEST_F(TxTest, EveryCommandToEverySelectedDeviceInAddressOrder) {
    present({0, 4, 30});
    select({30, 0, 4});
    TXString("EV1;;EV0;");
    EXPECT_EQ(Pairs(Sent()), (P {{1, "EV1"}, {5, "EV1"}, {31, "EV1"}, {1, "EV0"}, {5, "EV0"}, {31, "EV0"}}));
    for (const auto &u : Sent()) EXPECT_EQ(u.handle, 0);
    EXPECT_EQ(paces, (std::vector<int> {10, 10})) << "one wait after each command, none for the empty one";
    EXPECT_EQ(statusLine(*win), "") << "cleared at the end";
    EXPECT_TRUE(win->cursor().shape() == Qt::ArrowCursor);
    EXPECT_EQ(g_TxCommand, "EV1;;EV0;") << "the text sent, as it was given";
}

TEST_F(TxTest, TextsThatSendNothing) {
    present({0});
    select({0});
    for (const char *text : {"TR", ";;", "", "   ;"}) {
        paces.clear();
        TXString(text);
        EXPECT_TRUE(Sent().empty()) << text;
        EXPECT_TRUE(paces.empty()) << text;
    }
    // Without a selection every command still costs one wait.
    win->img_QEP_Click(0);
    TXString("EV1;EV0;");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(paces, (std::vector<int> {10, 10}));
}

TEST_F(TxTest, ContinuousScanPreambleStatesAndPanel) {
    present({0, 1, 2});
    select({0, 1});
    g_QepConfig[0].ContScan = 1;
    g_QepConfig[2].ContScan = 1;  // not selected: no preamble
    ConfigItems(1);

    TXString("TR;");
    EXPECT_EQ(Pairs(Sent()), (P {{1, "CO"}, {1, "TR"}, {2, "TR"}}));
    EXPECT_EQ(paces, (std::vector<int> {1000}));
    EXPECT_EQ(g_ScanState[0], 2);
    EXPECT_EQ(g_ScanState[1], 0);
    EXPECT_EQ(g_ScanState[2], 0);
    EXPECT_EQ(g_ContScanActive, 1);
    EXPECT_EQ(win->pnlContScan->caption(), "CONT SCAN");
    EXPECT_FALSE(win->cmdConfig->isEnabled()) << "configuration commands off while a device scans";
    EXPECT_FALSE(win->mnuConfigItem[7]->isEnabled());

    // The preamble goes before every transmission, "HA;" included; HA ends the scan.
    ClearSent();
    paces.clear();
    TXString("HA;");
    EXPECT_EQ(Pairs(Sent()), (P {{1, "CO"}, {1, "HA"}, {2, "HA"}}));
    EXPECT_EQ(paces, (std::vector<int> {3000}));
    EXPECT_EQ(g_ScanState[0], 0);
    EXPECT_EQ(g_ContScanActive, 0);
    EXPECT_EQ(win->pnlContScan->caption(), "");

    // A trigger to devices that are not in state 1 changes nothing and waits 10 ms.
    win->img_QEP_Click(0);
    paces.clear();
    TXString("TR;");
    EXPECT_EQ(paces, (std::vector<int> {10}));
    EXPECT_EQ(g_ContScanActive, 0);

    // A scanning device returns to state 1 with the next preamble and stays there without "TR".
    select({0});
    TXString("TR;");
    ASSERT_EQ(g_ScanState[0], 2);
    TXString("EV1;");
    EXPECT_EQ(g_ScanState[0], 1);
    EXPECT_EQ(g_ContScanActive, 0);
    EXPECT_EQ(win->pnlContScan->caption(), "");

    // "RE" ends a scan and waits 500 ms.
    TXString("TR;");
    paces.clear();
    TXString("RE;SE;CO;");
    EXPECT_EQ(paces, (std::vector<int> {500, 10, 10}));
    EXPECT_EQ(g_ScanState[0], 0);
}

TEST_F(TxTest, TransmitErrorDropsTheDeviceOthersGetEverything) {
    present({0, 1, 2});
    select({0, 1, 2});
    FailAddress(1);
    TXString("EV1;HA;EV0;");
    EXPECT_EQ(Pairs(Sent()), (P {{1, "EV1"}, {2, "EV1"}, {3, "EV1"}, {2, "HA"}, {3, "HA"}, {2, "EV0"}, {3, "EV0"}}));
    EXPECT_EQ(statusLine(*win), " ERROR! - Transmit Error (QEP:01)") << "the error stays on the status line";
    EXPECT_EQ(g_PollTab[0], 0);
    EXPECT_EQ(g_QepSelected[0], 0);
    EXPECT_EQ(g_QepTable[0].IconState, ICON_ERROR);
    EXPECT_EQ(win->pnlErr->caption(), "Tx ERROR");
    EXPECT_EQ(g_SelectedCount, 2);
    EXPECT_EQ(paces, (std::vector<int> {10, 3000, 10}));
    CloseErrLog();
    EXPECT_NE(ReadFileBytes(ErrLogPath()).find(" ERROR! - Transmit Error (QEP:01  Interface:C800)\r\n"),
              std::string::npos);
}

TEST_F(TxTest, HaltAndResetPaceOnlyWhenADeviceTookThem) {
    present({0});
    select({0});
    FailAddress(1);
    TXString("HA;");
    EXPECT_EQ(paces, (std::vector<int> {10}));
}

TEST_F(TxTest, StreamOneRequests) {
    present({0, 1, 2});
    select({0, 1});
    for (auto &rec : g_QepTable) {
        rec.Stream1New[3] = 1;
        rec.Stream1Shown[3] = 1;
    }
    g_Stream1Requests[0].push_back({Stream1Kind::Measure, 9});  // an older request stays in front

    TXString("ME5;EV1;IN07;ME 7;");
    EXPECT_EQ(g_Stream1ReqCount, 6);
    EXPECT_EQ(g_MeasureCommand, "ME5;ME7;");
    EXPECT_EQ(g_Stream1Requests[0], (Stream1RequestList {{Stream1Kind::Measure, 9},
                                                         {Stream1Kind::Measure, 5},
                                                         {Stream1Kind::Initialise, 7},
                                                         {Stream1Kind::Measure, 7}}));
    EXPECT_EQ(
        g_Stream1Requests[1],
        (Stream1RequestList {{Stream1Kind::Measure, 5}, {Stream1Kind::Initialise, 7}, {Stream1Kind::Measure, 7}}));
    EXPECT_TRUE(g_Stream1Requests[2].empty());
    for (const auto &rec : g_QepTable) {
        EXPECT_EQ(rec.Stream1New[3], 0);
        EXPECT_EQ(rec.Stream1Shown[3], 0);
    }

    // A transmission without measure or initialise commands leaves all of it alone.
    g_QepTable[4].Stream1New[0] = 1;
    TXString("TR;EV0;");
    EXPECT_EQ(g_Stream1ReqCount, 6);
    EXPECT_EQ(g_MeasureCommand, "ME5;ME7;");
    EXPECT_EQ(g_Stream1Requests[1].size(), 3u);
    EXPECT_EQ(g_QepTable[4].Stream1New[0], 1);

    // Sent again through TXString, the measure commands repeat the same units.
    ClearSent();
    TXString(g_MeasureCommand);
    EXPECT_EQ(Pairs(Sent()), (P {{1, "ME5"}, {2, "ME5"}, {1, "ME7"}, {2, "ME7"}}));
    EXPECT_EQ(g_Stream1ReqCount, 4);
}

TEST_F(TxTest, StreamOneRequestsOfAFailingFirstDevice) {
    present({0, 1});
    select({0, 1});
    FailAddress(1);
    TXString("ME3;ME4;");
    EXPECT_EQ(g_Stream1ReqCount, 2);
    EXPECT_EQ(g_MeasureCommand, "ME3;ME4;") << "taken from the first device that took a request";
    EXPECT_TRUE(g_Stream1Requests[0].empty());
    EXPECT_EQ(g_Stream1Requests[1], (Stream1RequestList {{Stream1Kind::Measure, 3}, {Stream1Kind::Measure, 4}}));
}

// A request whose bytes hold raw value bytes is one entry with the channel written before the value.
TEST_F(TxTest, StreamOneRequestWithValueBytes) {
    present({0});
    select({0});
    TXString("ME12'2.5E-07';IN;ME99999999999;");
    EXPECT_EQ(g_Stream1Requests[0],
              (Stream1RequestList {
                  {Stream1Kind::Measure, 12}, {Stream1Kind::Initialise, 0}, {Stream1Kind::Measure, 2147483647}}));
}

TEST_F(TxTest, ValueErrorsStopTheScan) {
    present({0});
    select({0});
    for (const char *text : {"EV1;SP'1000;EV0;", "EV1;SP'1O00';EV0;", "EV1;SP'1e39';EV0;"}) {
        ClearSent();
        boxes.clear();
        beeps = 0;
        TXString(text);
        EXPECT_EQ(Pairs(Sent()), (P {{1, "EV1"}})) << text;
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(boxes[0].text, "IEEE Error in command string");
        EXPECT_EQ(boxes[0].caption, "TELLARC");
        EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Information);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(statusLine(*win), "");
        EXPECT_TRUE(win->tmrPoll->running()) << "the rest of the transmission still runs";
    }
}

// Qep_Tx counts a unit's bytes in 16 bits: a command of 32767 bytes goes out whole, one byte more is
// refused with nothing of it sent, whether its last bytes are characters or a value.
TEST_F(TxTest, CommandOfTheMostBytesQepTxCountsGoesOutWhole) {
    present({0});
    select({0});
    const std::string one("\x3F\x80\0\0", 4);  // the value 1
    const struct {
        std::string command;
        std::string unit;  // empty: refused
    } cases[] = {
        {std::string(32767, 'A'), std::string(32767, 'A')},
        {std::string(32763, 'A') + "'1'", std::string(32763, 'A') + one},
        {std::string(32768, 'A'), ""},
        {std::string(32764, 'A') + "'1'", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.size());
        ClearSent();
        boxes.clear();
        beeps = 0;
        TXString("EV1;" + c.command + ";EV0;");
        if (c.unit.empty()) {
            EXPECT_EQ(Pairs(Sent()), (P {{1, "EV1"}}));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Command too long in command string");
            EXPECT_EQ(beeps, 1);
        } else {
            EXPECT_EQ(Pairs(Sent()), (P {{1, "EV1"}, {1, c.unit}, {1, "EV0"}}));
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(TxTest, FirstTransmissionStartsThePollTimer) {
    present({0});
    select({0});
    g_PollRestart = 7;
    ASSERT_FALSE(win->tmrPoll->running());
    TXString("TR");  // sends nothing, still starts polling
    EXPECT_TRUE(win->tmrPoll->running());
    EXPECT_EQ(win->tmrPoll->interval(), 100);
    EXPECT_EQ(g_PollRestart, 0);

    // A running poll timer is left alone.
    g_PollRestart = 7;
    TXString("EV1;");
    EXPECT_EQ(g_PollRestart, 7);
}

TEST_F(TxTest, ShowsProgressWhileItRuns) {
    present({0});
    select({0});
    std::string line;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    SetTxPacingHookForTests([&](int) {
        line = statusLine(*win);
        cursor = win->cursor().shape();
        return 1;
    });
    TXString("EV1;");
    EXPECT_EQ(line, " Transmitting Command String");
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(win->cursor().shape(), Qt::ArrowCursor);
}

// The pacing waits are real waits on the transmit timer: each unit follows the one before by at least
// its pacing time, and timers keep running meanwhile.
TEST_F(TxTest, PacingBetweenUnits) {
    present({0});
    select({0});
    realPacing = true;
    int pollTicks = 0;
    QObject::connect(win->tmrPoll, &VbTimer::Timer, [&] { ++pollTicks; });
    win->tmrPoll->setInterval(20);
    win->tmrPoll->setEnabled(true);
    TXString("EV1;RE;EV0;EV1;");
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_GE(sent[1].ms - sent[0].ms, 10.0);
    EXPECT_GE(sent[2].ms - sent[1].ms, 500.0);
    EXPECT_GE(sent[3].ms - sent[2].ms, 10.0);
    EXPECT_GT(pollTicks, 0) << "the poll timer ticks during the waits";
}

// A second transmission asked for while one waits is refused and the user told; the first goes on with
// its own text.
TEST_F(TxTest, OneTransmissionAtATime) {
    present({0, 1});
    select({0});
    bool nestedRan = false;
    SetTxPacingHookForTests([&](int) {
        if (!nestedRan) {
            nestedRan = true;
            EXPECT_TRUE(TxInProgress());
            g_QepSelected[1] = 1;  // a click during the wait: read for the next command
            TXString("HA;");
            EXPECT_EQ(g_TxCommand, "EV1;EV0;") << "the refused text is not taken";
        }
        return 1;
    });
    TXString("EV1;EV0;");
    EXPECT_FALSE(TxInProgress());
    EXPECT_EQ(Pairs(Sent()), (P {{1, "EV1"}, {1, "EV0"}, {2, "EV0"}}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "A Command String is being Transmitted - please wait until it has been sent and try again");
    EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Information);
}

// Transmitting needs no window: the pacing waits run on the transmission's own timer, and what the
// transmission shows has nowhere to go.
TEST_F(TxTest, TransmitsWithoutAMainWindow) {
    present({0, 1});
    select({1});
    win.reset();
    TXString("EV1;EV0;");
    EXPECT_EQ(Pairs(Sent()), (P {{2, "EV1"}, {2, "EV0"}}));
    EXPECT_EQ(paces, (std::vector<int> {10, 10}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(TxInProgress());
    EXPECT_FALSE(TransmitTimer()->enabled());
}

// Each device's own text goes to it alone, in address order, built before the device is selected; a
// device with nothing to send is passed over. Afterwards the devices selected before are selected
// again, except one dropped by a transmit error, and a device clicked meanwhile is not; the count
// follows the selection throughout.
TEST_F(TxTest, EachDeviceItsOwnTextAlone) {
    present({0, 2, 4, 6});
    select({4, 0, 2});
    FailAddress(5);
    std::vector<std::pair<int, int>> building;  // (device, selected count) as each text is built
    SetTxPacingHookForTests([&](int) {
        if (g_QepSelected[6] == 0) win->img_QEP_Click(6);
        return 1;
    });
    TXStringToEach([&](int i) -> std::optional<std::string> {
        building.emplace_back(i, g_SelectedCount);
        if (i == 2) return std::nullopt;
        return "EV" + std::to_string(i) + ";HA;";
    });
    EXPECT_EQ(building, (std::vector<std::pair<int, int>> {{0, 0}, {2, 1}, {4, 1}}));
    EXPECT_EQ(Pairs(Sent()), (P {{1, "EV0"}, {1, "HA"}, {7, "HA"}, {5, "EV4"}, {7, "EV4"}, {7, "HA"}}))
        << "the device clicked during the first wait is addressed from the next command on";
    EXPECT_EQ(g_TxCommand, "EV4;HA;");
    EXPECT_EQ(g_PollTab[4], 0);
    for (int i = 0; i < kMaxQeps; ++i) EXPECT_EQ(g_QepSelected[i], i == 0 || i == 2 ? 1 : 0) << i;
    EXPECT_EQ(g_SelectedCount, 2);
}

TEST_F(TxTest, EachDeviceItsOwnTextIsRefusedWhileTransmitting) {
    present({0, 1});
    select({1});
    bool asked = false;
    SetTxPacingHookForTests([&](int) {
        TXStringToEach([&](int) -> std::optional<std::string> {
            asked = true;
            return "EV1;";
        });
        return 1;
    });
    TXString("HA;");
    EXPECT_FALSE(asked);
    EXPECT_EQ(Pairs(Sent()), (P {{2, "HA"}}));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(g_QepSelected[1], 1);
    EXPECT_EQ(g_SelectedCount, 1);
}

TEST_F(TxTest, TransmitTimerTickEndsAWaitAndStops) {
    g_TxWaitDone = false;
    TransmitTimer()->setInterval(5);
    TransmitTimer()->setEnabled(true);
    tmrTransmit_Timer();
    EXPECT_TRUE(g_TxWaitDone);
    EXPECT_FALSE(TransmitTimer()->enabled());
}

}  // namespace
