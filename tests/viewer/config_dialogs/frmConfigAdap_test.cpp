// The interface dialog without a network: its lists, the rescaling of the scan log's interval with its
// messages, the settings that apply without a reconnection, Cancel, and the single open dialog.
#include <QApplication>
#include <QTest>

#include "config_dialogs/frmConfigAdap.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

// 0xC800 is 51200, beyond the largest int16_t, so the cast stores it as -14336. Addresses in these
// tests are held in this signed form and appear as four hex digits only in the dialog's list.
constexpr int16_t kC800 = static_cast<int16_t>(0xC800);

// Keeps the entries in list order, so comparing the result with an expected list checks the order
// as well as the content.
QStringList Items(const QComboBox *box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// The rule under test: the old interval divided by the old rate gives a number of polls, and that
// number times the new rate must itself be an interval the log offers. 5000 ms at 1000 ms is 5
// polls, which at 2000 ms makes 10000 ms. Otherwise the result is 0, which stands for a record at
// every poll.
TEST(LogIntervalRescale, KeepsThePollsBetweenRecordsOrFallsBackToEveryPoll) {
    const std::string noInterval =
        "A new interval for logging scans can not be derived from the new Poll Rate.\n\nLog interval set to Poll Rate.";
    struct Case {
        // Intervals and poll rates are both in milliseconds. Only the interval needs 32 bits, as
        // an hour is 3600000.
        int32_t interval;
        int16_t from, to;
        int32_t expected;
        std::string message;
    };
    // The half-poll rows pin rounding to the even neighbour: 2.5 going to 2 rules out rounding
    // halves up, and 7.5 going to 8 rules out cutting the fraction off.
    const Case cases[] = {
        {5000, 1000, 2000, 10000, "Interval for logging scans has been changed to 10 seconds."},
        {5000, 1000, 500, 0, noInterval},  // 2500 is no interval of the log
        {1800000, 1000, 2000, 3600000, "Interval for logging scans has been changed to 1 hour."},
        {60000, 1000, 250, 15000, "Interval for logging scans has been changed to 15 seconds."},
        {5000, 2000, 1000, 2000, "Interval for logging scans has been changed to 2 seconds."},  // 2.5 polls -> 2
        {15000, 2000, 10000, 0, noInterval},  // 7.5 polls -> 8: 80 seconds
        {3000, 2000, 1000, 2000, "Interval for logging scans has been changed to 2 seconds."},  // 1.5 -> 2
        {1000, 1000, 100, 0, noInterval},  // 100 ms is below every interval
        {30000, 3000, 100, 1000, "Interval for logging scans has been changed to 1 second."},
        {900000, 3000, 1000, 300000, "Interval for logging scans has been changed to 5 minutes."},
        // An hour at 100 ms is 36000 polls, more than the 16-bit count holds: it saturates at 32767.
        {3600000, 100, 250, 0, noInterval},
        {3600000, 100, 10000, 0, noInterval},
        {60000, 0, 1000, 0, noInterval},  // a rate of 0 never divides
    };
    for (const Case &c : cases) {
        const LogIntervalRescale r = RescaleLogInterval(c.interval, c.from, c.to);
        EXPECT_EQ(r.interval, c.expected) << c.interval << " at " << c.from << " -> " << c.to;
        EXPECT_EQ(r.message, c.message) << c.interval << " at " << c.from << " -> " << c.to;
    }
}

// The unit changes at 60000 ms, which reads "1 minute" and not "60 seconds", and a count of one
// takes the singular.
TEST(LogIntervalRescale, WordingOfEveryInterval) {
    const std::pair<int32_t, const char *> cases[] = {
        {1000, "1 second"},     {2000, "2 seconds"},     {5000, "5 seconds"}, {10000, "10 seconds"},
        {15000, "15 seconds"},  {30000, "30 seconds"},   {60000, "1 minute"}, {300000, "5 minutes"},
        {900000, "15 minutes"}, {1800000, "30 minutes"}, {3600000, "1 hour"},
    };
    for (const auto &[ms, text] : cases) EXPECT_EQ(LogIntervalWording(ms), text) << ms;
}

class ConfigAdapTest : public ViewerTest {
protected:
    // The base fixture goes first, so the address and rate set here are what each test starts
    // from, unless it assigns its own before opening the dialog.
    void SetUp() override {
        ViewerTest::SetUp();
        g_CardAddress = kC800;
        g_PollRate = 1000;
    }
    void TearDown() override {
        // Some tests end with the dialog still open. Deleting it directly needs no turn of the
        // event loop, and it is gone before the base fixture tears down.
        if (frmConfigAdap *f = ConfigAdapForm()) delete f;
        ViewerTest::TearDown();
    }
    frmConfigAdap &open() {
        ShowConfigAdap();
        // An ASSERT macro returns without a value, so it can't be used in a function that returns
        // a reference.
        EXPECT_NE(ConfigAdapForm(), nullptr);
        return *ConfigAdapForm();
    }
    static void choose(QComboBox *box, const char *text) {
        const int at = box->findText(QString::fromLatin1(text));
        // findText gives -1 for a missing entry, and setting that index would silently clear the
        // selection. The ASSERT leaves only this helper; the calling test carries on.
        ASSERT_GE(at, 0) << text;
        box->setCurrentIndex(at);
    }
};

TEST_F(ConfigAdapTest, LoadsTheListsLessExcludedAddressesAndShowsTheSettings) {
    // CA00 is the gap this exclusion leaves in the list expected below. C900 is missing there too,
    // although it is not excluded here.
    g_ExcludeAddresses = {static_cast<int16_t>(0xCA00), static_cast<int16_t>(0xDF00), 0};
    g_PollRate = 250;
    g_PowerOffOnExit = 1;
    frmConfigAdap &f = open();
    EXPECT_EQ(f.windowTitle(), "Configure Interface");
    EXPECT_FALSE(f.isModal());
    EXPECT_EQ(Items(f.cboBaseAddr), QStringList({"C800", "CB00", "CC00", "CD00", "CE00", "CF00", "D000"}));
    EXPECT_EQ(Items(f.cboUserPollRate),
              QStringList({"100", "250", "500", "750", "1000", "1500", "2000", "3000", "5000", "10000"}));
    EXPECT_EQ(f.cboBaseAddr->currentText(), "C800");
    EXPECT_EQ(f.cboUserPollRate->currentText(), "250");
    EXPECT_TRUE(f.chkPower->isChecked());
    EXPECT_FALSE(f.cboBaseAddr->isEditable());
    // Each list is reached from the keyboard through its label's access key.
    EXPECT_EQ(f.lblBaseAddr->buddy(), f.cboBaseAddr);
    EXPECT_EQ(f.lblScanRate->buddy(), f.cboUserPollRate);
}

TEST_F(ConfigAdapTest, AnAddressNotOfferedSelectsNoEntry) {
    // Both elements must have the same type for the braced list to be deduced, hence int16_t {0}
    // and not a plain 0.
    for (int16_t address : {int16_t {0}, static_cast<int16_t>(0xC900)}) {
        g_CardAddress = address;
        frmConfigAdap &f = open();
        EXPECT_EQ(f.cboBaseAddr->currentIndex(), -1) << address;
        // The dialog has to close in each pass, because a dialog that is still open would be kept
        // as it is and not read the next address.
        f.cmdCancel->click();
        QApplication::processEvents();
    }
}

TEST_F(ConfigAdapTest, PowerOffAloneChangesNothingElse) {
    g_ScanLog.Interval = 5000;
    // Starts at 1 so that a reset to 0 by OK would show.
    g_ConfigUnsaved = 1;
    frmConfigAdap &f = open();
    f.chkPower->setChecked(true);
    f.cmdOK->click();
    EXPECT_EQ(g_PowerOffOnExit, 1);
    EXPECT_EQ(g_PollRate, 1000);
    EXPECT_EQ(g_ScanLog.Interval, 5000);
    EXPECT_EQ(g_ConfigUnsaved, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ConfigAdapForm(), nullptr) << "OK closes the dialog";
}

TEST_F(ConfigAdapTest, NewPollRateAtTheSameAddressRescalesTheLogAndApplies) {
    g_ScanLog.Interval = 5000;
    frmConfigAdap &f = open();
    choose(f.cboUserPollRate, "2000");
    f.cmdOK->click();
    EXPECT_EQ(g_PollRate, 2000);
    // 5000 ms at the old rate of 1000 is 5 polls, and 5 polls at 2000 ms are 10000 ms.
    EXPECT_EQ(g_ScanLog.Interval, 10000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Interval for logging scans has been changed to 10 seconds.");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    // The mask compares only the button and icon bits, so other flags on the box don't matter
    // here.
    EXPECT_EQ(boxes[0].flags & (mb::ButtonMask | mb::IconMask), mb::OK | mb::Information);
}

TEST_F(ConfigAdapTest, NoIntervalToRescaleMeansNoMessage) {
    // With 0 the log already follows the poll rate, so there is nothing to convert. This differs
    // from a failed conversion, which also ends at 0 but tells the user.
    g_ScanLog.Interval = 0;
    frmConfigAdap &f = open();
    choose(f.cboUserPollRate, "500");
    f.cmdOK->click();
    EXPECT_EQ(g_PollRate, 500);
    EXPECT_EQ(g_ScanLog.Interval, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigAdapTest, CancelAndEscapeApplyNothing) {
    g_ScanLog.Interval = 5000;
    // Nothing is reset between the two passes: a value wrongly applied by Cancel would also still
    // be there in the Escape pass.
    for (bool escape : {false, true}) {
        frmConfigAdap &f = open();
        choose(f.cboUserPollRate, "2000");
        f.chkPower->setChecked(true);
        if (escape)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.cmdCancel->click();
        QApplication::processEvents();
        EXPECT_EQ(ConfigAdapForm(), nullptr);
        EXPECT_EQ(g_PollRate, 1000);
        EXPECT_EQ(g_PowerOffOnExit, 0);
        EXPECT_EQ(g_ScanLog.Interval, 5000);
    }
}

TEST_F(ConfigAdapTest, TheMenuBringsTheOpenDialogForwardAndANewOpeningReadsAfresh) {
    frmMain main;
    main.mnuConfigItem[0]->trigger();
    frmConfigAdap *first = ConfigAdapForm();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    choose(first->cboUserPollRate, "3000");  // not applied: a second opening keeps the open dialog as it is
    main.mnuConfigItem[0]->trigger();
    EXPECT_EQ(ConfigAdapForm(), first);
    EXPECT_EQ(first->cboUserPollRate->currentText(), "3000");
    // The pointer comparison above would miss a second dialog that ConfigAdapForm() doesn't
    // return, so the top-level windows are counted by object name.
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmConfigAdap") ++open;
    EXPECT_EQ(open, 1);

    first->cmdCancel->click();
    QApplication::processEvents();
    // 750 differs from both the starting rate of 1000 and the abandoned choice of 3000, so the
    // text below can only come from reading the setting again.
    g_PollRate = 750;
    main.mnuConfigItem[0]->trigger();
    ASSERT_NE(ConfigAdapForm(), nullptr);
    EXPECT_EQ(ConfigAdapForm()->cboUserPollRate->currentText(), "750");
}

}  // namespace
