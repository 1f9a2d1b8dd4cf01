// The graph set-up: what it shows when it opens, its channel boxes, the spinners, the graph kind and
// title, OK's checks in order and what OK stores.
#include <gtest/gtest.h>

#include <QPrinter>

#include <memory>

#include "graph/chart_kit.h"
#include "graph/frmQCSetup.h"
#include "shared/globals.h"
#include "test_support.h"

namespace {

// These tests work the set-up form through its own widgets and compare the result with the g_Graph
// globals. Opening loads the form from those globals, so a test must store its devices and
// settings before it calls open(). A click on a channel box changes Pick at once, while the other
// settings stay in the widgets; OK checks them all, then copies Pick to On and stores the rest. An
// accepted OK or a Cancel closes the form, after which the pointer from open() must not be used,
// while a refused OK leaves it open.
class GraphSetupTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // The settings as the acquisition reset leaves them.
        g_GraphHours = 0;
        g_GraphMinutes = 10;
        g_GraphTitle = "Trend Graph";
        g_GraphXTitle = "Time";
        g_GraphYTitle = "QEP Data";
        g_GraphYMax = 2.0;
        g_GraphYMin = -2.0;
        device(2, "K1", 20);
    }
    // A test may end with the form still open, so it is removed here. The printer handler is
    // cleared because it can hold references to a test's local variables, which are gone by now.
    void TearDown() override {
        if (frmQCSetup *f = GraphSetupForm()) delete f;
        SetPrinterDialogHandler(nullptr);
        ViewerTest::TearDown();
    }
    // Selects the device at index i, which the form lists as i + 1. The form shows just the
    // two-character code at the start of Ident, so "K1CA F V1.0" at index 2 is listed as "03 -
    // K1". The channel count decides how many boxes are shown.
    void device(int i, const char *code, int16_t channels) {
        g_QepSelected[i] = 1;
        g_QepTable[i].Ident = std::string(code) + "CA F V1.0";
        g_QepTable[i].NumChannels = channels;
    }
    frmQCSetup *open() {
        ShowGraphSetupForm();
        return GraphSetupForm();
    }
    std::string text(const QLabel *l) { return l->text().toStdString(); }
    std::string text(const QLineEdit *t) { return t->text().toStdString(); }
};

TEST_F(GraphSetupTest, OpensWithTheStoredSettingsAndTheSelectedDevices) {
    device(40, "U2", 20);
    device(49, "D2", 32);
    frmQCSetup *f = open();
    EXPECT_EQ(f->windowTitle(), "Graph Setup");
    // Numbers keep a place for the sign: a blank before zero and positive values, a minus before
    // negative ones.
    EXPECT_EQ(text(f->lblHr), " 0");
    EXPECT_EQ(text(f->lblMin), " 10");
    EXPECT_EQ(text(f->txtPosVal), " 2");
    EXPECT_EQ(text(f->txtNegVal), "-2");
    EXPECT_EQ(text(f->txtTitle), "Trend Graph");
    EXPECT_EQ(text(f->txtXAxis), "Time");
    EXPECT_EQ(text(f->txtYAxis), "QEP Data");
    EXPECT_TRUE(f->optTrend->isChecked());
    EXPECT_TRUE(f->chkGridLines->isEnabled());
    EXPECT_FALSE(f->chkGridLines->isChecked());
    ASSERT_EQ(f->cboQEP->count(), 3);
    EXPECT_EQ(f->cboQEP->itemText(0).toStdString(), "03 - K1");
    EXPECT_EQ(f->cboQEP->itemText(1).toStdString(), "41 - U2");
    EXPECT_EQ(f->cboQEP->itemText(2).toStdString(), "50 - D2");
    EXPECT_EQ(f->cboQEP->currentIndex(), 0);
    // The global holds the device's index, not its row in the list: row 0 is device 2 here.
    EXPECT_EQ(g_GraphSetupQep, 2);
    EXPECT_EQ(text(f->lblChanNum), "0");
    // isHidden() tells whether a box itself was hidden, whatever the state of the windows around
    // it.
    for (int k = 0; k < 32; ++k) EXPECT_EQ(f->chkChan[k]->isHidden(), k >= 20) << k;

    f->cmdOK->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GraphSetupForm(), nullptr);
    // OK accepts a set-up without channels and closes, but the graph does not count as ready,
    // which keeps "View Graph..." disabled.
    EXPECT_EQ(g_GraphReady, 0);
}

TEST_F(GraphSetupTest, NumbersShowAsTheSetupWritesThem) {
    // Besides the sign place, a fraction has no zero before its point (0.5 gives " .5"), and a
    // very large value takes an exponent with its sign.
    const std::pair<double, const char *> cases[] = {{2, " 2"},       {-2, "-2"},        {0, " 0"},       {0.5, " .5"},
                                                     {-0.25, "-.25"}, {12.75, " 12.75"}, {1e20, " 1E+20"}};
    for (const auto &[v, s] : cases) EXPECT_EQ(SetupNumberText(v), s) << v;
}

TEST_F(GraphSetupTest, ChannelBoxesPickAndCountOverAllDevices) {
    device(7, "D1", 10);
    device(49, "D2", 32);
    g_GraphChan[7].On[15] = 1;  // picked earlier, beyond the live channel count now
    frmQCSetup *f = open();
    // The count starts from the stored On flags and includes channel 16 of device 08, although
    // that device now shows 10 boxes. Two clicks make it 3, one click off makes it 2 and the last
    // device's channel makes it 3 again.
    EXPECT_EQ(text(f->lblChanNum), "1");
    f->chkChan[0]->click();
    f->chkChan[4]->click();
    EXPECT_EQ(g_GraphChan[2].Pick[0], 1);
    EXPECT_EQ(g_GraphChan[2].Pick[4], 1);
    EXPECT_EQ(text(f->lblChanNum), "3");
    f->cboQEP->setCurrentIndex(1);  // device 08: 10 boxes, its old pick kept
    for (int k = 0; k < 32; ++k) EXPECT_EQ(f->chkChan[k]->isHidden(), k >= 10) << k;
    // Channel 1 was ticked for device 03, so the boxes must be loaded anew for each device. That
    // loading must not count as clicking, hence the unchanged total below.
    EXPECT_FALSE(f->chkChan[0]->isChecked());
    EXPECT_EQ(text(f->lblChanNum), "3");
    f->cboQEP->setCurrentIndex(0);
    EXPECT_TRUE(f->chkChan[4]->isChecked());
    f->chkChan[4]->click();
    EXPECT_EQ(g_GraphChan[2].Pick[4], 0);
    EXPECT_EQ(text(f->lblChanNum), "2");
    // The last device of the network, and its last channel.
    f->cboQEP->setCurrentIndex(2);
    for (int k = 0; k < 32; ++k) EXPECT_FALSE(f->chkChan[k]->isHidden()) << k;
    f->chkChan[31]->click();
    EXPECT_EQ(g_GraphChan[49].Pick[31], 1);
    EXPECT_EQ(text(f->lblChanNum), "3");
    // Nothing is stored until OK.
    EXPECT_EQ(g_GraphChan[2].On[0], 0);
    f->cmdOK->click();
    EXPECT_EQ(g_GraphChan[2].On[0], 1);
    EXPECT_EQ(g_GraphChan[49].On[31], 1);
    // The pick without a visible box also survives OK; it is not trimmed to the live channel
    // count.
    EXPECT_EQ(g_GraphChan[7].On[15], 1);
    EXPECT_EQ(g_GraphReady, 1);
}

TEST_F(GraphSetupTest, SpinnersWrapWithoutCarry) {
    frmQCSetup *f = open();
    struct Case {
        const char *hr, *min;
        void (frmQCSetup::*event)();
        const char *newHr, *newMin;
    };
    // Hours run from 0 to 23 and minutes from 0 to 59, and a wrap of the minutes leaves the hour
    // alone: 5:59 up gives 5:00. The text tells the two paths apart: a wrap writes the bare limit
    // ("0", "23", "59"), an ordinary step writes the number with its sign place, so 1 down gives "
    // 0". Both forms must be readable as input.
    const Case cases[] = {
        {"0", "5", &frmQCSetup::spnHr_SpinDown, "23", "5"},    {" 23", "5", &frmQCSetup::spnHr_SpinUp, "0", "5"},
        {" 5", "5", &frmQCSetup::spnHr_SpinUp, " 6", "5"},     {" 5", " 59", &frmQCSetup::spnMin_SpinUp, " 5", "0"},
        {" 5", "0", &frmQCSetup::spnMin_SpinDown, " 5", "59"}, {" 5", " 1", &frmQCSetup::spnMin_SpinDown, " 5", " 0"},
    };
    for (const Case &c : cases) {
        f->lblHr->setText(c.hr);
        f->lblMin->setText(c.min);
        (f->*c.event)();
        EXPECT_EQ(text(f->lblHr), c.newHr) << c.hr << " " << c.min;
        EXPECT_EQ(text(f->lblMin), c.newMin) << c.hr << " " << c.min;
    }
    // The arrows and the keyboard step the same way.
    f->lblHr->setText(" 5");
    f->spnHr->upArrow()->click();
    EXPECT_EQ(text(f->lblHr), " 6");
}

TEST_F(GraphSetupTest, OkChecksInOrderAndStoresNothingOnRefusal) {
    device(9, "K3", 20);
    struct Case {
        int picks;  // channels picked over devices 03 and 10
        const char *hr, *min, *pos, *neg;
        const char *message;  // nullptr = accepted
    };
    // The first row breaks three rules at once and each of the next two mends one, so the message
    // shows which check comes first: channels, then time, then range. Sixteen channels are still
    // allowed, equal Y limits are not, and an empty field is no number. The last row shows that
    // the range may lie wholly below zero.
    const Case cases[] = {
        {17, "0", "0", "-5", "-5", "Maximum of 16 Channels Exceeded - De-Select Channel(s)"},
        {16, "0", "0", "-5", "-5", "ERROR:  - A Time Period must be Entered"},
        {16, "0", " 1", "-5", "-5", "Y Axis Range ERROR:  + Val must be GREATER than - Val"},
        {16, "0", " 1", "abc", "-5", "Y Axis Range ERROR:  + Val and - Val must be Numbers"},
        {16, "0", " 1", "", "-5", "Y Axis Range ERROR:  + Val and - Val must be Numbers"},
        {16, "0", " 1", "-4", "-5", nullptr},
    };
    for (const Case &c : cases) {
        // Clears what the row before stored, and the fixture's settings with it, so the devices
        // and the time are set again. It also leaves the title empty, which the refusal branch
        // relies on to show that "Boiler" was not stored.
        ResetProgramState();
        g_GraphMinutes = 10;
        device(2, "K1", 20);
        device(9, "K3", 20);
        // The first ten picks go to device 03 and the rest to device 10, so 17 become 10 and 7.
        // Neither device exceeds 16 alone: the limit is on the sum.
        for (int n = 0; n < c.picks; ++n) g_GraphChan[n < 10 ? 2 : 9].On[n % 10] = 1;
        frmQCSetup *f = open();
        f->lblHr->setText(c.hr);
        f->lblMin->setText(c.min);
        f->txtPosVal->setText(c.pos);
        f->txtNegVal->setText(c.neg);
        f->txtTitle->setText("Boiler");
        boxes.clear();
        f->cmdOK->click();
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u) << c.message;
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].caption, "TELLARC");
            EXPECT_EQ(boxes[0].flags & 0xFF, 48);
            EXPECT_EQ(GraphSetupForm(), f);
            EXPECT_EQ(g_GraphTitle, "");
            // A refused form is still open and has to go before the next row opens its own.
            delete f;
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(GraphSetupForm(), nullptr);
            EXPECT_EQ(g_GraphYMax, -4.0);
            EXPECT_EQ(g_GraphYMin, -5.0);
            EXPECT_EQ(g_GraphMinutes, 1);
            EXPECT_EQ(g_GraphTitle, "Boiler");
            EXPECT_EQ(g_GraphReady, 1);
        }
    }
}

TEST_F(GraphSetupTest, BarTimePeriodIsStillRequired) {
    frmQCSetup *f = open();
    f->optBar->setChecked(true);
    // The labels are set directly because the bar option disables the time spinners. No channel is
    // picked either, so the time check does not depend on there being any.
    f->lblHr->setText("0");
    f->lblMin->setText("0");
    f->cmdOK->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ERROR:  - A Time Period must be Entered");
}

TEST_F(GraphSetupTest, KindDecidesTitleSpanControlsAndGrid) {
    g_GraphKind = 1;  // a bar graph stored with the trend's default title
    frmQCSetup *f = open();
    EXPECT_TRUE(f->optBar->isChecked());
    // A stored title that is the other kind's default is swapped for this kind's own; switching
    // the option below swaps it back.
    EXPECT_EQ(text(f->txtTitle), "Bar Graph");
    EXPECT_FALSE(f->chkGridLines->isEnabled());
    EXPECT_FALSE(f->spnHr->isEnabled());
    EXPECT_FALSE(f->txtXAxis->isEnabled());

    f->optTrend->setChecked(true);
    EXPECT_EQ(text(f->txtTitle), "Trend Graph");
    EXPECT_TRUE(f->chkGridLines->isEnabled());
    EXPECT_TRUE(f->spnMin->isEnabled());
    f->chkGridLines->setChecked(true);
    // The grid box is disabled by this but was ticked before, so OK has to go by the kind and not
    // by the tick alone.
    f->optBar->setChecked(true);  // a ticked grid with the bar option stores no grid
    f->cmdOK->click();
    EXPECT_EQ(g_GraphKind, 1);
    EXPECT_EQ(g_GraphGrid, 0);

    g_GraphTitle = "Boiler";  // a custom title shows for either kind
    for (int16_t kind : {0, 1}) {
        g_GraphKind = kind;
        frmQCSetup *again = open();
        EXPECT_EQ(text(again->txtTitle), "Boiler");
        // Closes the form so that the next pass loads the other kind from the globals.
        again->cmdCancel->click();
    }
}

TEST_F(GraphSetupTest, CancelStoresNothing) {
    frmQCSetup *f = open();
    // This sets Pick at once, so Cancel is harmless only because On is untouched and the next
    // opening loads Pick from On again.
    f->chkChan[3]->click();
    f->txtTitle->setText("Other");
    f->cmdCancel->click();
    EXPECT_EQ(GraphSetupForm(), nullptr);
    EXPECT_EQ(g_GraphChan[2].On[3], 0);
    EXPECT_EQ(g_GraphTitle, "Trend Graph");
    // The next opening starts again from On.
    EXPECT_EQ(text(open()->lblChanNum), "0");
}

TEST_F(GraphSetupTest, PrinterSetupOpensThePageSetUp) {
    std::vector<bool> dialogs;
    // The handler takes the place of the real dialog, which would wait for a user. Its flag is
    // true for the page set-up and false for a print; returning false answers as Cancel does.
    SetPrinterDialogHandler([&](QPrinter &, bool setup) {
        dialogs.push_back(setup);
        return false;
    });
    open()->cmdPrintSetup->click();
    EXPECT_EQ(dialogs, std::vector<bool> {true});
}

}  // namespace
