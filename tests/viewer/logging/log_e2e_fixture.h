// The viewer end to end with its logs: the viewer in-process against the simulated network (serial box
// or card), a log set up through the log set-up dialog, started and stopped from the Logging menu, the
// devices triggered and the poll tick driven by a scripted clock.
#ifndef TELLARC_TESTS_LOGGING_LOG_E2E_FIXTURE_H
#define TELLARC_TESTS_LOGGING_LOG_E2E_FIXTURE_H

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "kit/form_kit.h"
#include "kit/text.h"
#include "logging/LOGFILE.h"
#include "logging/frmLogFile.h"
#include "shared/globals.h"
#include "viewer_e2e.h"

using viewer_e2e::Link;

class LogE2E : public viewer_e2e::ViewerE2E, public ::testing::WithParamInterface<Link> {
protected:
    void TearDown() override {
        ResetLoggerState();
        viewer_e2e::ViewerE2E::TearDown();
    }
    void start(const std::string &scenario) { ASSERT_EQ(StartOn(GetParam(), scenario), std::nullopt); }
    // Clicks device icons, as the user selects devices on the main window.
    void click(std::initializer_list<int> addresses) {
        for (int a : addresses)
            ASSERT_EQ(Run([&] { main().img_QEP_Click(static_cast<int16_t>(a - 1)); }), std::nullopt);
    }
    // The set-up dialog of a log: a file chosen, a comment typed, OK.
    void setUp(int16_t log, const std::string &file, const std::string &comment) {
        g_LogSetupIndex = log;
        frmLogFile d(&main());
        fileAnswers.push_back(PathToQ(file));
        d.cmdFile_Click();
        d.txtFileComment->setText(ToQ(comment));
        d.cmdOK_Click();
        ASSERT_EQ(d.result(), QDialog::Accepted);
    }
    // With the clock at 31 January 2024 14:30:15: device 2 in the scan log "  run 1  " (its channel 1
    // labelled "Boiler inlet temperature" in "C"), device 5 alone in the event log "events".
    void setUpScanAndEventLogs(const std::string &scans, const std::string &events) {
        clock = QDateTime(QDate(2024, 1, 31), QTime(14, 30, 15));
        g_QepConfig[1].Chan[0].Label = "Boiler inlet temperature";
        g_QepConfig[1].Chan[0].Unit = "C";
        click({2});
        setUp(0, scans, "  run 1  ");
        click({2, 5});  // device 2 off, device 5 on
        setUp(1, events, "events");
    }
    void menu(void (frmMain::*item)(int16_t), int16_t index) {
        ASSERT_EQ(Run([&] { (main().*item)(index); }), std::nullopt);
    }
    // From here the test drives the tick with its own clock.
    void scriptClock(uint32_t at) {
        main().tmrPoll->setEnabled(false);
        tick = at;
        SetTickCountHandler([this] { return tick; });
    }
    void tickAfter(uint32_t ms) {
        tick += ms;
        ASSERT_EQ(Run([this] { main().tmrPoll_Timer(); }), std::nullopt);
    }
    // Ticks of 100 ms until the device's stream-0 data waits in the simulator no more.
    void tickUntilRead(int address) {
        for (int k = 0; k < 50 && network().Info(address)->waiting[0] > 0; ++k) tickAfter(100);
        ASSERT_EQ(network().Info(address)->waiting[0], 0u);
    }
    static int64_t sizeOf(const std::string &path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
    }
};

#endif
