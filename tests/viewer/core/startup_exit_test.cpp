// The orderly exit, in-process against the simulated serial box: refusals, the save question, the
// confirmation, the error log, power-off and disconnection as the driver and the box see them.
#include "core/TELLARC.h"
#include "core/exit.h"
#include "kit/errlog.h"
#include "kit/seams.h"
#include "shared/globals.h"
#include "viewer_e2e.h"

namespace {

using viewer_e2e::ViewerE2E;

// Every test starts from a running viewer connected to a simulated serial box with two devices.
// SetUp marks where start-up ended, so the tests judge only the boxes and driver calls that come
// afterwards.
class ExitSerial : public ViewerE2E {
protected:
    void SetUp() override {
        ViewerE2E::SetUp();
        StartSerial("device 1 K1\ndevice 2 D1\n");
        ASSERT_EQ(StartViewer(), std::nullopt);
        // Start-up's own boxes are dropped, so boxes[0] is the first one the exit shows.
        boxes.clear();
        callsAtStart = DriverCalls().size();
    }
    std::string errLogPath() { return home + "/ERR_LOG.TXT"; }
    // The driver calls since start-up ended.
    std::vector<std::string> callsSinceStart() {
        // The count taken from DriverCalls() serves as an offset into DriverCallNames(), so both
        // lists must hold one entry per call in the same order.
        auto all = DriverCallNames();
        return std::vector<std::string>(all.begin() + static_cast<long>(callsAtStart), all.end());
    }
    // The exit as the main window's close request runs it.
    std::optional<int> closeWindow() {
        // Run gives the exit status once the program has ended, and nullopt while it is still
        // running.
        return Run([this] { main().close(); });
    }
    std::size_t callsAtStart = 0;
};

TEST_F(ExitSerial, RefusedWhileAScanOrALogRuns) {
    // Pointers to the flags let each pass raise one alone, proving that any of the three is enough
    // to refuse the exit.
    const struct {
        int16_t *flag;
        const char *what;
    } running[] = {
        {&g_ContScanActive, "continuous scan"}, {&g_ScanLogActive, "scan log"}, {&g_EventLogActive, "event log"}};
    for (const auto &r : running) {
        SCOPED_TRACE(r.what);
        boxes.clear();
        *r.flag = 1;
        EXPECT_EQ(closeWindow(), std::nullopt);
        *r.flag = 0;
        // The flag is already back to 0 here, because a failing ASSERT leaves the test at once and
        // would otherwise skip the reset.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Cannot Exit:   Continuous Scanning/Logging in Progress");
        EXPECT_EQ(boxes[0].flags, 48 | 0x3000);
        EXPECT_EQ(boxes[0].caption, "TELLARC");
    }
    // A refused exit must leave the connection untouched: no power-off and no disconnection, with
    // the log and the port still open.
    EXPECT_TRUE(callsSinceStart().empty());
    EXPECT_TRUE(ErrLogIsOpen());
    EXPECT_EQ(PortOpenCount(), 1);
    EXPECT_TRUE(main().isVisible());
}

TEST_F(ExitSerial, SaveQuestionCancelOrCancelledSaveKeepsTheProgramRunning) {
    g_ConfigUnsaved = 1;
    answerBoxes({mb::IdCancel});
    EXPECT_EQ(Run(ExitTELLARC), std::nullopt);
    // A single box shows that Cancel ended the exit before the confirmation was reached.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Configuration changes made but not saved.\n\nSave changes?");
    EXPECT_EQ(boxes[0].flags, 35);
    EXPECT_EQ(boxes[0].caption, "TELLARC");

    // Yes, then the save dialog cancelled: still running, nothing asked further.
    boxes.clear();
    answerBoxes({mb::IdYes});
    EXPECT_EQ(Run(ExitTELLARC), std::nullopt);
    // fileDialogs is not cleared in between, so a count of 1 also shows that the earlier Cancel
    // opened no save dialog.
    EXPECT_EQ(fileDialogs.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    // The cancelled save leaves the flag set, which is why the next attempt asks the save question
    // again.
    EXPECT_EQ(g_ConfigUnsaved, 1);

    // No, then Cancel in the confirmation: still running, and a device error afterwards is logged.
    boxes.clear();
    answerBoxes({mb::IdNo, mb::IdCancel});
    EXPECT_EQ(Run(ExitTELLARC), std::nullopt);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Are you sure you wish to Exit TELLARC");
    EXPECT_EQ(boxes[1].flags, 33);
    // callsAtStart has not moved, so this covers all three attempts.
    EXPECT_TRUE(callsSinceStart().empty());
    LogQEPErr(1, 3, 1);
    EXPECT_NE(ReadFileBytes(errLogPath()).find(" Analog Overload (QEP:01 Chan:03 Interface:C800)\r\n"),
              std::string::npos);
    EXPECT_EQ(PortOpenCount(), 1);
}

TEST_F(ExitSerial, SavingFirstThenExiting) {
    g_ConfigUnsaved = 1;
    answerBoxes({mb::IdYes, mb::IdOK});
    // The queued path answers the save dialog; with it the save succeeds and the exit goes on to
    // the confirmation.
    fileAnswers.push_back(QString::fromStdString(home + "/NET.CFG"));
    EXPECT_EQ(Run(ExitTELLARC), 0);
    EXPECT_TRUE(FileExists(home + "/NET.CFG"));
    EXPECT_EQ(boxes.back().text, "Are you sure you wish to Exit TELLARC");
}

TEST_F(ExitSerial, CleanRunDeletesTheErrorLogAndDisconnects) {
    // The timer is started here so that the later check shows the exit stopping it.
    main().tmrPoll->setInterval(100);
    main().tmrPoll->setEnabled(true);
    EXPECT_EQ(closeWindow(), 0);
    ASSERT_EQ(boxes.size(), 1u) << "nothing is asked after the confirmation";
    EXPECT_EQ(boxes[0].text, "Are you sure you wish to Exit TELLARC");
    EXPECT_FALSE(FileExists(errLogPath()));
    EXPECT_FALSE(ErrLogIsOpen());
    EXPECT_FALSE(main().tmrPoll->running());
    EXPECT_EQ(callsSinceStart(), (std::vector<std::string> {"Qep_Disconnect"}));
    EXPECT_EQ(DriverCalls().back(), "Qep_Disconnect pCurHand 0");
    EXPECT_EQ(PortOpenCount(), 0);
    // I_PO is the box's power-off request, which must not be sent when g_PowerOffOnExit was not
    // set by the test.
    for (const auto &r : Requests()) EXPECT_NE(r, "I_PO");
    EXPECT_TRUE(viewerStarts.empty());
}

TEST_F(ExitSerial, ErrorsKeepTheLogAndOfferToShowItPowerOffComesFirst) {
    g_PowerOffOnExit = 1;
    // The index counts from 0, so 1 is logged as QEP:02. Device 1 fails twice and device 2 once:
    // the box reports 3 errors, not 2 failed devices.
    for (int16_t i : {0, 1, 0}) RxTxErr(i, 1, 0);
    answerBoxes({mb::IdOK, mb::IdYes});
    EXPECT_EQ(Run(ExitTELLARC), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text,
              "3  ERRORS Occurred during TELLARC Operation.\n\nWould you like to View the Error Log File?");
    EXPECT_EQ(boxes[1].flags, 36);
    EXPECT_EQ(boxes[1].caption, "TELLARC");
    ASSERT_TRUE(FileExists(errLogPath()));
    EXPECT_NE(ReadFileBytes(errLogPath()).find(" ERROR! - Receive Error (QEP:02  Interface:C800)"), std::string::npos);
    ASSERT_EQ(viewerStarts.size(), 1u);
    EXPECT_EQ(viewerStarts[0].toStdString(), errLogPath());
    // Power-off, then the disconnection: the driver's order, and the box's power-off request.
    EXPECT_EQ(callsSinceStart(), (std::vector<std::string> {"Qep_PowerOff", "Qep_Disconnect"}));
    // Being the last request, I_PO also shows that the disconnection sends the box nothing more.
    EXPECT_EQ(Requests().back(), "I_PO");
    EXPECT_EQ(PortOpenCount(), 0);
}

TEST_F(ExitSerial, DecliningToViewTheLogStillEnds) {
    RxTxErr(0, 0, 0);
    answerBoxes({mb::IdOK, mb::IdNo});
    EXPECT_EQ(Run(ExitTELLARC), 0);
    // rfind from position 0 can match only at the start of the text, so 0 means the box begins
    // with these words. The plural stays even for one error.
    EXPECT_EQ(boxes.back().text.rfind("1  ERRORS Occurred during TELLARC Operation.", 0), 0u);
    EXPECT_TRUE(viewerStarts.empty());
    // Declining only skips the viewer; the log file is kept because an error was counted.
    EXPECT_TRUE(FileExists(errLogPath()));
}

}  // namespace
