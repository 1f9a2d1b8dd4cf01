// Command transmission end to end: the viewer in-process, the delivered driver library, and the
// simulated network behind the serial interface box or the interface card. Checks what each device
// receives, unit by unit and byte by byte, the pacing between the units as the simulator saw them, the
// continuous-scan preamble, transmit errors and the start of polling.
#include <gtest/gtest.h>

#include <QTest>

#include <chrono>

#include "core/TX.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "viewer_e2e.h"
#include "window/frmTxCmd.h"

namespace {

using viewer_e2e::ViewerE2E;
using Clock = std::chrono::steady_clock;

std::string raw(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

class TxE2E : public ViewerE2E {
protected:
    // Starts the viewer on the network and notes how many units each device has had (the start-up's
    // own requests), so that the checks see only what came afterwards.
    void start() {
        ASSERT_EQ(StartViewer(), std::nullopt);
        boxes.clear();
        for (int a = 1; a <= kMaxQeps; ++a) baseline_[a] = network().Received(a).size();
    }
    std::vector<qepsim::ReceivedUnit> unitsOf(int address) {
        auto all = network().Received(address);
        all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(baseline_[address], all.size())));
        return all;
    }
    std::vector<std::string> bytesOf(int address) {
        std::vector<std::string> out;
        for (const auto &u : unitsOf(address)) out.emplace_back(u.raw.begin(), u.raw.end());
        return out;
    }
    void select(std::initializer_list<int> indexes) {
        for (int k : indexes) main().img_QEP_Click(static_cast<int16_t>(k));
    }
    void send(const std::string &text) {
        ASSERT_EQ(Run([&] { TXString(text); }), std::nullopt);
    }
    static double msBetween(const qepsim::ReceivedUnit &a, const qepsim::ReceivedUnit &b) {
        return std::chrono::duration<double, std::milli>(b.when - a.when).count();
    }

private:
    std::size_t baseline_[kMaxQeps + 1] = {};
};

TEST_F(TxE2E, UnitsEachDeviceReceives) {
    StartSerial("device 1 K1\ndevice 2 U1\ndevice 3 K1\n");
    start();
    select({0, 1});
    send("EV1;;  TR ;CH 1 MO 100;EV0");
    const std::vector<std::string> expected = {"EV1", "TR", "CH1MO100"};  // nothing after the last ";"
    EXPECT_EQ(bytesOf(1), expected);
    EXPECT_EQ(bytesOf(2), expected);
    EXPECT_TRUE(bytesOf(3).empty()) << "not selected";
    for (const auto &u : unitsOf(1)) EXPECT_TRUE(u.accepted) << u.text;
    EXPECT_EQ(FromQ(main().lblMsg->text()), "");
}

// Quoted values travel as their four bytes alone, most significant first, without the quotes.
TEST_F(TxE2E, ValueBytesEachDeviceReceives) {
    StartSerial("device 1 K1\ndevice 2 U1\n");
    start();
    select({0, 1});
    send("SP'1000';CH1HL'10''0.5';EV0;");
    const std::vector<std::string> expected = {
        raw({0x53, 0x50, 0x44, 0x7A, 0x00, 0x00}),
        "CH1HL" + raw({0x41, 0x20, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00}),
        "EV0",
    };
    EXPECT_EQ(bytesOf(1), expected);
    EXPECT_EQ(bytesOf(2), expected);
    EXPECT_EQ(FromQ(main().lblMsg->text()), "");
}

TEST_F(TxE2E, TxCommandDialog) {
    StartSerial("device 1 K1\ndevice 2 K1\n");
    start();
    select({0});
    main().mnuOperateItem[7]->trigger();
    frmTxCmd *d = TxCmdForm();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->txtTxCmd, " tr ");
    EXPECT_EQ(d->txtTxCmd->text(), " TR ");
    ASSERT_EQ(Run([&] { d->cmdSend->click(); }), std::nullopt);
    EXPECT_EQ(bytesOf(1), (std::vector<std::string> {"TR"}));
    EXPECT_EQ(g_Triggered[0], 1);
    EXPECT_EQ(g_Triggered[1], 0);

    main().mnuOperateItem[7]->trigger();
    d = TxCmdForm();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->txtTxCmd, "ev1;;ev0");
    ASSERT_EQ(Run([&] { d->cmdSend->click(); }), std::nullopt);
    EXPECT_EQ(bytesOf(1), (std::vector<std::string> {"TR", "EV1", "EV0"}));

    main().mnuOperateItem[7]->trigger();
    d = TxCmdForm();
    ASSERT_NE(d, nullptr);
    const int beepsBefore = beeps;
    ASSERT_EQ(Run([&] { d->cmdSend->click(); }), std::nullopt);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Command String was Entered!");
    EXPECT_EQ(beeps, beepsBefore + 1);
    EXPECT_EQ(TxCmdForm(), nullptr);
    EXPECT_EQ(bytesOf(1).size(), 3u);
}

// A device set for continuous scan gets "CO" before every transmission; the trigger starts its scan,
// the halt ends it, and the panel follows. Each unit follows the one before by at least its pacing time
// (the waits run on the scripted clocks, which the network's clock follows).
TEST_F(TxE2E, ContinuousScanAndPacing) {
    StartSerial("device 1 K1\ndevice 2 K1\n");
    start();
    g_QepConfig[0].ContScan = 1;
    select({0, 1});
    ASSERT_EQ(Run([&] { main().cmdTrig->click(); }), std::nullopt);
    EXPECT_EQ(bytesOf(1), (std::vector<std::string> {"CO", "TR"}));
    EXPECT_EQ(bytesOf(2), (std::vector<std::string> {"TR"}));
    EXPECT_EQ(network().Info(1)->scanState, 2);
    EXPECT_EQ(g_ScanState[0], 2);
    EXPECT_EQ(main().pnlContScan->caption(), "CONT SCAN");
    EXPECT_FALSE(main().cmdConfig->isEnabled());
    EXPECT_TRUE(main().cmdTransmit->isEnabled()) << "device 2 does not scan";

    ASSERT_EQ(Run([&] { main().cmdHalt->click(); }), std::nullopt);
    EXPECT_EQ(bytesOf(1), (std::vector<std::string> {"CO", "TR", "CO", "HA"}));
    EXPECT_EQ(network().Info(1)->scanState, 0);
    EXPECT_EQ(main().pnlContScan->caption(), "");
    EXPECT_TRUE(main().cmdConfig->isEnabled());

    // Pacing, from the times at which the device took each unit.
    main().img_QEP_Click(1);
    send("TR;EV1;RE;EV0;HA;EV1;");
    const auto u = unitsOf(1);
    ASSERT_EQ(u.size(), 11u);
    EXPECT_EQ(std::string(u[4].raw.begin(), u[4].raw.end()), "CO");
    EXPECT_GE(msBetween(u[5], u[6]), 1000.0) << "after a TR that starts a scan";
    EXPECT_GE(msBetween(u[6], u[7]), 10.0);
    EXPECT_GE(msBetween(u[7], u[8]), 500.0) << "after RE";
    EXPECT_GE(msBetween(u[8], u[9]), 10.0);
    EXPECT_GE(msBetween(u[9], u[10]), 3000.0) << "after HA";
}

// The one pacing wait in real time: the transmit timer holds the next unit back for the pacing time.
TEST_F(TxE2E, RealPacingHoldsTheNextUnitBack) {
    StartSerial("device 1 K1\n");
    start();
    UseRealPacing();
    select({0});
    const uint32_t tickBefore = tick;
    send("RE;EV0;");
    const auto u = unitsOf(1);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_GE(msBetween(u[0], u[1]), 500.0) << "after RE";
    EXPECT_EQ(tick, tickBefore) << "no scripted pacing";
}

TEST_F(TxE2E, FailingDeviceIsDroppedOthersGetEverything) {
    StartSerial("device 1 K1\ndevice 2 K1\ndevice 3 K1\n");
    start();
    select({0, 1, 2});
    faults().Add({qepsim::FaultKind::Status, 52, "", "I_CM01", 0, -1});
    send("EV1;TR;EV0;");
    EXPECT_TRUE(bytesOf(1).empty());
    for (int a : {2, 3}) EXPECT_EQ(bytesOf(a), (std::vector<std::string> {"EV1", "TR", "EV0"})) << a;
    EXPECT_EQ(FromQ(main().lblMsg->text()), " ERROR! - Transmit Error (QEP:01)");
    EXPECT_EQ(main().pnlErr->caption(), "Tx ERROR");
    EXPECT_EQ(g_PollTab[0], 0);
    EXPECT_EQ(g_QepSelected[0], 0);
    EXPECT_EQ(main().img_QEP[0]->pictureKey(), "img1QEP_E");
    EXPECT_NE(ReadFileBytes(home + "/ERR_LOG.TXT").find(" ERROR! - Transmit Error (QEP:01  Interface:C800)\r\n"),
              std::string::npos);
    int attempts = 0;
    for (const auto &r : Requests())
        if (r.rfind("I_CM01", 0) == 0) ++attempts;
    EXPECT_GE(attempts, 1);

    // Clear takes the device back into polling; the next transmission reaches it.
    faults().Clear();
    ASSERT_EQ(Run([&] { main().cmdClear->click(); }), std::nullopt);
    EXPECT_EQ(g_PollTab[0], 1);
    select({0});
    send("EV1;");
    EXPECT_EQ(bytesOf(1), (std::vector<std::string> {"EV1"}));
}

// Polling starts with the first transmission: the poll timer's first tick comes one poll tick (100 ms)
// after it.
TEST_F(TxE2E, FirstTransmissionStartsPolling) {
    StartSerial("device 1 K1\n");
    start();
    std::optional<Clock::time_point> firstTick;
    QObject::connect(main().tmrPoll, &VbTimer::Timer, [&] {
        if (!firstTick) firstTick = Clock::now();
    });
    RunEvents(300);
    EXPECT_FALSE(main().tmrPoll->running());
    EXPECT_FALSE(firstTick);
    select({0});
    send("EV1;");
    const auto sent = Clock::now();
    EXPECT_TRUE(main().tmrPoll->running());
    EXPECT_EQ(main().tmrPoll->interval(), 100);
    EXPECT_EQ(g_PollRestart, 0);
    ASSERT_TRUE(RunUntil([&] { return firstTick.has_value(); }, 10000));
    const double waited = std::chrono::duration<double, std::milli>(*firstTick - sent).count();
    EXPECT_GE(waited, 95.0);
}

// Through the interface card the same bytes arrive: value bytes of any value, 0 and ";" included.
TEST_F(TxE2E, CardCarriesRawValueBytes) {
    StartCard("device 4 D1\ndevice 9 K2\n");
    start();
    g_QepConfig[8].ContScan = 1;
    select({3, 8});
    // 1.5852461e-19 is 0x203B2720: a blank, ";", a quote and a blank as raw bytes.
    send("CH1LL'1.5852461e-19''0';TR;");
    const std::string ll = "CH1LL" + raw({0x20, 0x3B, 0x27, 0x20, 0, 0, 0, 0});
    EXPECT_EQ(bytesOf(4), (std::vector<std::string> {ll, "TR"}));
    EXPECT_EQ(bytesOf(9), (std::vector<std::string> {"CO", ll, "TR"}));
    EXPECT_EQ(network().Info(9)->scanState, 2);
    EXPECT_EQ(main().pnlContScan->caption(), "CONT SCAN");
}

TEST_F(TxE2E, CardUnitsAndPreamble) {
    StartCard("device 4 D1\ndevice 9 K2\n");
    start();
    g_QepConfig[8].ContScan = 1;
    select({3, 8});
    send("EV1;TR;");
    EXPECT_EQ(bytesOf(4), (std::vector<std::string> {"EV1", "TR"}));
    EXPECT_EQ(bytesOf(9), (std::vector<std::string> {"CO", "EV1", "TR"}));
    EXPECT_EQ(network().Info(9)->scanState, 2);
    EXPECT_EQ(main().pnlContScan->caption(), "CONT SCAN");
}

}  // namespace
