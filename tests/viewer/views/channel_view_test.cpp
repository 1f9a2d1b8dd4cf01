// The channel view: its cells (mode and range texts, scaling, the six-pole partner, the extra columns
// of each type) and its openings from the graph set-up and, modal, from the device dialog.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTimer>

#include "core/room_services.h"
#include "fit_check.h"
#include "graph/frmQCSetup.h"
#include "shared/globals.h"
#include "test_support.h"
#include "views/frmViewChan.h"

namespace {

// Fixture that builds device records in memory and opens the channel view on them, so the cells
// can be checked without a device. Channel and row indexes count from 0, while the view numbers
// channels from 01.
class ChannelViewTest : public ViewerTest {
protected:
    void TearDown() override {
        // Both accessors give null when their form is not open, so a test may leave either, both
        // or none behind. The forms go before the base fixture takes its own state down.
        if (frmViewChan *v = ChannelViewForm()) delete v;
        if (frmQCSetup *f = GraphSetupForm()) delete f;
        ViewerTest::TearDown();
    }
    static QepConfigRec record(int16_t type, int16_t channels) {
        QepConfigRec r;
        r.QepType = type;
        r.NumChannels = channels;
        // Every channel starts with a factor of 1; a test sets only the fields it is about.
        for (ChanConfigRec &c : r.Chan) c.M = 1.0f;
        return r;
    }
    // Opens the view non-modal, so the call returns at once and the cells can be read. A further
    // call replaces the view, so take the returned pointer again each time.
    frmViewChan *show(const QepConfigRec &r) {
        ShowChannelView(r, 0, false);
        return ChannelViewForm();
    }
};

TEST_F(ChannelViewTest, ModeAndRangeTexts) {
    const std::pair<int16_t, const char *> modes[] = {{10, "Volts DC"},
                                                      {22, "Resistance 2 Term"},
                                                      {30, "User Thermocouple 2"},
                                                      {38, "Thermocouple Type N"},
                                                      {40, "RTD/PRT 100, 4 Term"},
                                                      {43, "RTD/PRT 10, 3 Term"},
                                                      {67, "Strain 3 Wire Brdge .8mA"},
                                                      {76, "Event Capture"},
                                                      {92, "'One Shot' Time"},
                                                      {11, ""}};
    QepConfigRec r = record(7, 20);
    // One record serves all rows, as only the mode of channel 2 changes between checks. The last
    // row, mode 11, stands for a code without a text and must give an empty string.
    for (const auto &[mode, text] : modes) {
        r.Chan[1].Mode = mode;
        EXPECT_EQ(ChannelViewModeText(r, 1), text) << mode;
    }
    struct Range {
        int16_t mode, range;
        const char *text;
    };
    // A range code means nothing without its mode: 4 reads "10V" under mode 10, "25k Ohm" under 20
    // and "100mA" under 50, but is empty under 40.
    const Range ranges[] = {{10, 4, "10V"},   {35, 0, "Autorange"}, {20, 4, "25k Ohm"}, {40, 3, "2V"},
                            {40, 4, ""},      {63, 1, "20mV"},      {50, 4, "100mA"},   {70, 2, "2 wire 25k Ohm"},
                            {74, 2, "+/-ve"}, {80, 2, "Trip O/P"},  {90, 3, "10s"},     {91, 3, "1000 prds"},
                            {92, 1, "+ve"},   {92, 2, ""},          {11, 0, ""},        {0, 0, ""}};
    for (const Range &c : ranges) EXPECT_EQ(ChannelViewRangeText(c.mode, c.range), c.text) << c.mode << "/" << c.range;
}

TEST_F(ChannelViewTest, CellsOfAUniversalDevice) {
    QepConfigRec r = record(7, 20);
    r.Chan[2].Mode = 40;  // channel 3 six-pole, taking channel 4
    r.SixPole[2] = 1;
    // Mode 0 shows as "Skip" and leaves the scaling cell empty, although the factor is 1.
    r.Chan[0].Mode = 0;
    r.Chan[1].Mode = 10;
    r.Chan[1].Range = 4;
    r.Chan[1].Label = "Boiler";
    r.Chan[1].Unit = "degC";
    r.Chan[1].M = 2.0f;
    // The scaling text joins factor, "x+" and offset, so a negative offset keeps both signs: 2 and
    // -1 give "2x+-1".
    r.Chan[1].C = -1.0f;
    r.Chan[4].Mode = 11;  // a code without a text
    r.Chan[18].Mode = 70;
    r.Chan[18].Range = 2;
    r.Digital.SampleRate[18] = 2;
    r.Digital.Timeout[18] = 6;
    r.Chan[5].Mode = 70;  // digital settings show only from channel 19 on
    r.Digital.SampleRate[5] = 1;
    // Index 17 is channel 18, the last before the digital settings begin; together with index 18
    // it pins the boundary from both sides.
    r.Chan[17].Mode = 70;
    r.Digital.SampleRate[17] = 1;
    frmViewChan *v = show(r);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "View Channels");
    EXPECT_EQ(v->grdChannel->rowCount(), 20);
    // Columns 0 to 5 are common to the device types; 6 to 8 are the extra ones whose headers
    // depend on the type.
    EXPECT_EQ(v->grdChannel->columnCount(), 9);
    EXPECT_EQ(v->cell(0, 0), "01");
    EXPECT_EQ(v->cell(19, 0), "20");
    EXPECT_EQ(v->cell(0, 1), "Skip");
    EXPECT_EQ(v->cell(3, 1), "6 Pole with Ch. 3");
    EXPECT_EQ(v->cell(1, 1), "Volts DC");
    EXPECT_EQ(v->cell(1, 2), "10V");
    EXPECT_EQ(v->cell(1, 3), "Boiler");
    EXPECT_EQ(v->cell(1, 4), "degC");
    EXPECT_EQ(v->cell(1, 5), "2x+-1");
    EXPECT_EQ(v->cell(0, 5), "");
    EXPECT_EQ(v->cell(4, 1), "");
    EXPECT_EQ(v->cell(4, 2), "");
    EXPECT_EQ(v->cell(18, 2), "2 wire 25k Ohm");
    EXPECT_EQ(v->cell(18, 6), "1KHz");
    EXPECT_EQ(v->cell(18, 7), "Default");
    EXPECT_EQ(v->cell(5, 6), "");
    EXPECT_EQ(v->cell(17, 6), "");
    EXPECT_EQ(v->cell(19, 6), "");  // mode 0
    EXPECT_EQ(v->lblExtraA[0]->text(), "Sample");
    EXPECT_EQ(v->lblExtraB[1]->text(), "Out");
    // Integer division gives 119 pixels, the width kept as long as no mode text needs more.
    EXPECT_EQ(v->grdChannel->columnWidth(1), 1785 / 15);
}

// A column is as wide as its longest text, so the view shows every text whole; the headers stand over
// their columns and the grid holds all of them beside its vertical scroll bar, without a horizontal one.
TEST_F(ChannelViewTest, ColumnsWidenToTheirLongestTexts) {
    QepConfigRec r = record(7, 20);
    r.Chan[0].Mode = 67;  // "Strain 3 Wire Brdge .8mA"
    r.Chan[0].Label = "WWWWWWWWWWWWWWW";
    r.Chan[0].Unit = "WWWWW";
    r.Chan[0].M = 1.234567f;
    r.Chan[0].C = -1234.567f;
    r.Chan[18].Mode = 70;
    r.Digital.SampleRate[18] = 4;
    r.Digital.Timeout[18] = 6;
    frmViewChan *v = show(r);
    ASSERT_NE(v, nullptr);
    // Pending layout and show events must run first, or the positions and scroll bar states read
    // below could be out of date.
    QCoreApplication::processEvents();
    EXPECT_EQ(DescribeCutTexts("frmViewChan", FindCutTexts(v)), "");
    QTableWidget *g = v->grdChannel;
    EXPECT_GT(g->columnWidth(1), 1785 / 15);
    EXPECT_EQ(g->columnWidth(0), 500 / 15);  // texts that fit keep the design width
    EXPECT_TRUE(g->verticalScrollBar()->isVisible());
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
    QLabel *const headers[9] = {v->lblChan, v->lblMode,      v->lblRange,     v->lblLabel,    v->lblUnits,
                                v->lblMx_c, v->lblExtraB[0], v->lblExtraB[1], v->lblExtraB[2]};
    for (int c = 0; c < 9; ++c) {
        // Column positions are relative to the grid's viewport; adding the grid's x and frame
        // width makes them comparable with the labels' x.
        const int left = g->x() + g->frameWidth() + g->columnViewportPosition(c);
        EXPECT_GE(headers[c]->x(), left) << c;
        // QRect's right() is the last pixel inside, so a label may pass its column by one pixel:
        // for left 100 and width 119 the column ends at 218 and 219 is still accepted.
        EXPECT_LE(headers[c]->geometry().right(), left + g->columnWidth(c)) << c;
    }
}

TEST_F(ChannelViewTest, StrainColumnsOfAK2AndDigitalColumnsOfAD1) {
    QepConfigRec k2 = record(2, 10);
    k2.Chan[0].Mode = 60;
    // Values show with two digits on each side of the point and the sign in front. As a float,
    // 12.345 lies slightly above the half, so it rounds up to 12.35.
    k2.Strain[0] = StrainConfigRec {2.1f, -0.5f, 12.345f};
    k2.Chan[1].Mode = 10;
    // Mode 10 is no strain mode, so this gauge factor must stay hidden.
    k2.Strain[1].GaugeFactor = 2.0f;
    k2.Chan[2].Mode = 61;
    k2.Strain[2] = StrainConfigRec {0.004f, -0.004f, -0.0049f};  // round to zero, from below too
    frmViewChan *v = show(k2);
    EXPECT_EQ(v->cell(0, 6), "02.10");
    EXPECT_EQ(v->cell(0, 7), "-00.50");
    EXPECT_EQ(v->cell(0, 8), "12.35");
    for (int c = 6; c <= 8; ++c) EXPECT_EQ(v->cell(2, c), "00.00") << "column " << c;
    EXPECT_EQ(v->cell(1, 6), "");
    const char *upper[] = {"Gauge", "", "Initial"}, *lower[] = {"Factor", "Offset", "Volt"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(v->lblExtraA[k]->text(), upper[k]);
        EXPECT_EQ(v->lblExtraB[k]->text(), lower[k]);
    }

    QepConfigRec d1 = record(5, 20);
    // Unlike type 7, type 5 shows its digital settings from the first channel on.
    d1.Chan[0].Mode = 74;
    d1.Digital.SampleRate[0] = 4;
    d1.Digital.Timeout[0] = 3;
    d1.Chan[1].Mode = 90;
    d1.Digital.Timeout[1] = 9;  // no text
    v = show(d1);               // replaces the open view
    EXPECT_EQ(v->cell(0, 6), "100KHz");
    EXPECT_EQ(v->cell(0, 7), "50s");
    EXPECT_EQ(v->cell(1, 7), "");
    EXPECT_EQ(v->lblExtraA[2]->text(), "");

    v = show(record(1, 20));  // a K1: no extra columns
    EXPECT_EQ(v->lblExtraA[0]->text(), "");
}

TEST_F(ChannelViewTest, GraphSetupShowsTheMasterRecordAndLeavesTheWorkingCopyAlone) {
    g_QepSelected[3] = 1;
    g_QepTable[3].Ident = "K2CA F V1.0";
    g_QepTable[3].NumChannels = 10;
    g_QepConfig[3] = record(2, 10);
    g_QepConfig[3].Chan[0].Mode = 60;
    g_QepConfig[3].Strain[0].GaugeFactor = 2.1f;
    // The label exists only in the working copy, so an empty label cell proves that the view read
    // the master record.
    g_QepConfigEdit[3] = record(2, 10);
    g_QepConfigEdit[3].Chan[0].Label = "unsaved edit";
    g_CurQep = 7;  // the device dialog may be open on another device
    g_CurQepType = 7;
    ShowGraphSetupForm();
    GraphSetupForm()->cmdViewChan->click();
    frmViewChan *v = ChannelViewForm();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->isModal());
    EXPECT_EQ(v->cell(0, 6), "02.10");  // the shown device's own type, not g_CurQepType
    EXPECT_EQ(v->cell(0, 3), "");
    EXPECT_EQ(g_CurQep, 7);
    EXPECT_EQ(g_CurQepType, 7);
    EXPECT_EQ(g_QepConfigEdit[3].Chan[0].Label, "unsaved edit");
    // Filled once: later changes of the record do not show.
    g_QepConfig[3].Chan[0].Label = "later";
    QCoreApplication::processEvents();
    EXPECT_EQ(v->cell(0, 3), "");
}

TEST_F(ChannelViewTest, ModalOpeningWaitsUntilOk) {
    QepConfigRec r = record(1, 20);
    r.Chan[0].Label = "edit";
    bool seen = false;
    // The modal call below blocks until the view closes, so the check is queued beforehand and
    // runs in the view's own event loop. Without the click on OK the test would hang.
    QTimer::singleShot(0, [&] {
        frmViewChan *v = ChannelViewForm();
        seen = v && v->isModal() && v->cell(0, 3) == "edit";
        if (v) v->cmdOK->click();
    });
    Views().ShowChannelView(r, 0, true);
    // Stays false as well if the queued check never ran or found no view.
    EXPECT_TRUE(seen);
    EXPECT_EQ(ChannelViewForm(), nullptr);
}

}  // namespace
