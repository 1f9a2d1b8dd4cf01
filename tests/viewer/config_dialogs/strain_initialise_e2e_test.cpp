// The strain-gauge initialisation end to end: the device dialog in-process with the driver library
// against the simulated serial interface box, with a K2 that answers "IN" late or never and stale
// stream-1 data waiting. The waits block: no poll tick runs until the answer is read. The waits are the
// driver's pauses: one test waits them in real time on the delivered library, the others on the library
// built on a scripted clock, where they take no time and the late answer falls due on the clock they move.
#include <gtest/gtest.h>

#include <chrono>

#include "config_dialogs/confqep.h"
#include "config_dialogs/frmConfigQEP.h"
#include "core/TX.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "viewer_e2e.h"

namespace {

using viewer_e2e::ViewerE2E;

class StrainInitE2E : public ViewerE2E {
protected:
    // Device 2 is a K2 whose channel 10 answers "IN" with offset -0.25 and initial voltage 1.5.
    void start(const std::string &device2Options, bool realDriverClock = false) {
        StartSerial("device 2 K2 " + device2Options + "\nchannel 2 10 strain -0.25 1.5\ndevice 3 K1\n");
        if (realDriverClock) UseRealDriverClock();
        ASSERT_EQ(StartViewer(), std::nullopt);
        boxes.clear();
        ResetDialogState();
        default_QEP_config(g_QepConfig[1], qep_type::K2, 0);
        g_QepConfig[1].Chan[9].Mode = 60;
        g_QepConfig[1].ArmOn = 1;
    }
    // The poll timer runs (a transmission started it) while the dialog is open on channel 10.
    frmConfigQEP &openOnChannel10(int qep = 1) {
        g_QepSelected[qep] = 1;
        EXPECT_EQ(Run([&] { TXString("HA;"); }), std::nullopt);
        g_QepSelected[qep] = 0;
        EXPECT_TRUE(main().tmrPoll->running());
        g_CurQep = static_cast<int16_t>(qep);
        dlg_ = std::make_unique<frmConfigQEP>();
        dlg_->Form_Load();
        dlg_->show();
        dlg_->cboChannel->setCurrentIndex(9);
        emit dlg_->cboChannel->activated(9);
        return *dlg_;
    }
    // Clicks Initialise; answers the seconds it took in real time plus those the driver slept on its
    // scripted clock.
    double initialise(frmConfigQEP &f) {
        const auto t0 = std::chrono::steady_clock::now();
        const uint64_t slept0 = DriverSleptMs();
        EXPECT_EQ(Run([&] { f.cmdInitialise->click(); }), std::nullopt);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() +
               static_cast<double>(DriverSleptMs() - slept0) / 1000.0;
    }
    // The driver's pauses from the initialise request on.
    int tries() {
        int n = 0;
        for (const std::string &c : callsFromRequest()) n += c == "Qep_DLLDelay nDelay 100";
        return n;
    }
    // The driver calls from the initialise request on.
    std::vector<std::string> callsFromRequest() {
        const auto calls = DriverCalls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].rfind("Qep_Tx QepAddress 2 Command IN10", 0) == 0) return {calls.begin() + i, calls.end()};
        }
        return {};
    }
    void TearDown() override {
        dlg_.reset();
        ViewerE2E::TearDown();
    }
    std::unique_ptr<frmConfigQEP> dlg_;
};

// An answer in the third second is stored shortly after it arrives; stale stream-1 data waiting
// before the request is read and not taken for the answer; nothing polls in between. The pauses are
// waited in real time.
TEST_F(StrainInitE2E, DelayedAnswerIsStoredAndStaleDataDrained) {
    start("in-delay 2500", true);
    frmConfigQEP &f = openOnChannel10();
    ASSERT_TRUE(f.cmdInitialise->isEnabled());
    qepsim::StreamItem stale;
    stale.readings = {{7.0f, 3}, {8.0f, 3}};
    network().Push(2, 1, stale);
    const double seconds = initialise(f);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(DriverSleptMs(), 0u) << "the delivered library";
    EXPECT_GE(seconds, 2.5);
    // A one-second pause before each look: the third look at the latest finds the answer (an earlier one
    // may, on a loaded machine, where the pauses last longer).
    EXPECT_LE(tries(), 3);
    EXPECT_EQ(g_QepConfigEdit[1].Strain[9].Offset, -0.25f);
    EXPECT_EQ(g_QepConfigEdit[1].Strain[9].InitialVolt, 1.5f);
    EXPECT_EQ(f.txtOffset->text(), "-00.250000");
    EXPECT_EQ(f.txtInitialVolt->text(), "01.500000");
    EXPECT_EQ(g_DialogChanged, 1);
    EXPECT_EQ(network().Info(2)->waiting[1], 0u);

    // The request went out as four bytes; between it and the answer only the waits and stream-1 tests.
    const auto units = network().Received(2);
    EXPECT_EQ(std::string(units.back().raw.begin(), units.back().raw.end()), "IN10");
    const auto calls = callsFromRequest();
    ASSERT_GE(calls.size(), 4u);
    std::size_t i = 1;
    for (; i < calls.size() && calls[i].rfind("Qep_Numeric", 0) != 0; ++i) {
        const bool wait = calls[i] == "Qep_DLLDelay nDelay 100";
        const bool test = calls[i].rfind("Qep_Test QepAddress 2 QepStream 1 ", 0) == 0;
        EXPECT_TRUE(wait || test) << calls[i];
    }
    ASSERT_LT(i, calls.size());
    EXPECT_EQ(calls[i].rfind("Qep_Numeric QepAddress 2 QepStream 1 NumValuesToRead 2 ", 0), 0u) << calls[i];
}

// No answer: the message after the fifth one-second try; nothing stored, nothing changed.
TEST_F(StrainInitE2E, NoAnswerGivesTheMessageAfterTheLastTry) {
    start("in-silent");
    frmConfigQEP &f = openOnChannel10();
    const float offset = g_QepConfigEdit[1].Strain[9].Offset;
    g_DialogChanged = 0;
    const double seconds = initialise(f);
    EXPECT_GE(seconds, 5.0);
    EXPECT_GE(DriverSleptMs(), 5000u) << "the pauses ran on the scripted clock";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "QEP not responding. 'Initial volt' and 'offset' not set");
    EXPECT_EQ(boxes[0].flags, mb::OK | mb::Exclamation);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(g_QepConfigEdit[1].Strain[9].Offset, offset);
    EXPECT_EQ(g_DialogChanged, 0);
    EXPECT_EQ(tries(), 5);
}


// A working copy of type K2 while a K1 is connected: the type message, no request sent.
TEST_F(StrainInitE2E, OnlyAConnectedK2IsAsked) {
    start("");
    default_QEP_config(g_QepConfig[2], qep_type::K2, 0);
    g_QepConfig[2].Chan[9].Mode = 60;
    frmConfigQEP &f = openOnChannel10(2);
    const std::size_t before = network().Received(3).size();
    initialise(f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The QEP connected is not of type 'K2'.");
    EXPECT_EQ(network().Received(3).size(), before);
}

}  // namespace
