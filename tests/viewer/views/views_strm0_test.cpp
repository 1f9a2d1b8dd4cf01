// The scan-data view: its fills, geometry, formats, peaks, modes, the refresh contract with the poll
// tick, and the channel selection dialog in its multi-view purpose.
#include <gtest/gtest.h>

#include <algorithm>

#include "views/frmSelChan.h"
#include "views/frmStrm0.h"
#include "views/view_refresh.h"
#include "views_fixture.h"

namespace {

class Strm0Test : public ViewsTest {
protected:
    frmStrm0 &open() {
        frmStrm0 *v = frmStrm0::Open();
        g_StreamViewOpen[0] = 1;
        return *v;
    }
    std::string cell(int row, int col) { return frmStrm0::Instance()->grdStrm0->TextAt(row, col); }
};

TEST_F(Strm0Test, GridGeometryFollowsTheChannelCount) {
    device(2, "K2", 10);
    device(6, "D2", 32);
    frmStrm0 &v = open();
    Grid &g = *v.grdStrm0;
    EXPECT_EQ(g.Rows(), 11);
    EXPECT_EQ(g.Height(), 2640);
    EXPECT_FALSE(g.isEnabled());
    const int w = 555 + 1200 + 3000 + 1000 + 1200 + 1200 + 130;
    EXPECT_EQ(g.Width(), w);
    EXPECT_EQ(v.WidthTw(), w + 40);
    EXPECT_EQ(FromQ(v.cboView->itemText(0)), "03 - K2");
    EXPECT_EQ(FromQ(v.lblNum->text()), "03");
    EXPECT_EQ(FromQ(v.lblType1->text()), "K2");
    const char *headings[] = {"Chan", "Value", "Label", "Unit", "Peak Min", "Peak Max"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(cell(0, c), headings[c]);
    EXPECT_EQ(g.ColAlignment(1), Grid::AlignRight);
    EXPECT_EQ(g.ColAlignment(2), Grid::AlignLeft);
    // Row 0 is the heading: grey, its texts to the left. Row 1, right under it, is the first channel's,
    // drawn as a data row: no grey, the value to the right.
    auto expectHeadingThenData = [&g](const char *grid) {
        for (int row : {0, 1}) {
            EXPECT_EQ(g.item(row, 1)->background() == g.palette().button(), row == 0) << grid << " row " << row;
            EXPECT_EQ((g.item(row, 1)->textAlignment() & Qt::AlignRight) != 0, row == 1) << grid << " row " << row;
        }
    };
    expectHeadingThenData("first");
    EXPECT_EQ(cell(1, 0), "01");
    EXPECT_EQ(panel(0), "Stream 0");
    EXPECT_FALSE(main->mnuViewDataItem[0]->isEnabled());

    v.cboView->setCurrentIndex(1);
    v.cboView_Click();
    EXPECT_EQ(g.Rows(), 33);
    EXPECT_EQ(g.Height(), 5040);
    EXPECT_TRUE(g.isEnabled());
    EXPECT_EQ(g.Width(), w + 220);
    EXPECT_EQ(v.WidthTw(), w + 255 + 40);
    EXPECT_EQ(v.pic1Strm0->width(), Twips(w + 255));
    EXPECT_EQ(v.cmdMin->x(), Twips(555 + 1200 + 3000 + 1000 + 65));
    EXPECT_EQ(v.pic1Strm0->y(), Twips(375 + 5040 - 10));
    EXPECT_EQ(cell(32, 0), "32");
    expectHeadingThenData("refilled");
}

// The grid scrolls (enabled, wider) once it has more than 20 data rows: a device of 20 channels in the
// single view, and 20 and 21 chosen channels in the multi view.
TEST_F(Strm0Test, GridScrollsPastTwentyDataRows) {
    device(1, "K1", 20);
    device(6, "D2", 32);
    g_MultiViewQep[6] = 1;
    frmStrm0 &v = open();
    Grid &g = *v.grdStrm0;
    const int single = 555 + 1200 + 3000 + 1000 + 1200 + 1200 + 130, multi = single - 555 + 1000;
    EXPECT_EQ(g.Rows(), 21);
    EXPECT_EQ(g.Height(), 21 * 240);
    EXPECT_FALSE(g.isEnabled());
    EXPECT_EQ(g.Width(), single);
    for (int chosen : {20, 21}) {
        for (int c = 0; c < 32; ++c) g_QepTable[6].MultiViewChan[c] = c < chosen ? 1 : 0;
        v.cmdToggle->click();
        ASSERT_EQ(g_MultiView, 1);
        EXPECT_EQ(g.Rows(), chosen + 1);
        EXPECT_EQ(g.Height(), 21 * 240) << chosen;
        EXPECT_EQ(g.isEnabled(), chosen > 20) << chosen;
        EXPECT_EQ(g.Width(), chosen > 20 ? multi + 220 : multi) << chosen;
        v.cmdToggle->click();
    }
}

TEST_F(Strm0Test, FillFormatsErrorsAndPeaks) {
    device(0, "U1", 20);
    for (int c = 0; c < 20; ++c) {
        g_QepTable[0].Value[c] = 1.5f;
        g_QepTable[0].ValueStatus[c] = 2;
    }
    g_QepTable[0].ValueStatus[3] = 133;  // transducer error
    g_QepTable[0].ValueStatus[4] = 136;  // code 8: no mnemonic
    g_QepTable[0].PeakMin[0] = -2.0f;
    g_QepConfig[0].Chan[1].Label = "Oven";
    g_QepConfig[0].Chan[1].Unit = "degC";
    open();
    EXPECT_EQ(cell(1, 1), "1.500000");
    EXPECT_EQ(cell(19, 1), "2");  // channels 19 and 20 of a universal device without decimals
    EXPECT_EQ(cell(20, 1), "2");
    EXPECT_EQ(cell(18, 1), "1.500000");
    EXPECT_EQ(cell(4, 1), "ErrTrans");
    EXPECT_EQ(cell(5, 1), "");
    EXPECT_EQ(cell(2, 2), "Oven");
    EXPECT_EQ(cell(2, 3), "degC");
    EXPECT_EQ(cell(1, 4), "-2.000000");
    EXPECT_EQ(cell(1, 5), "");  // still at its reset value
    ASSERT_EQ(g_Strm0ShownValue.size(), 21u);
    EXPECT_EQ(g_Strm0ShownStatus[4], 133);
}

TEST_F(Strm0Test, RefreshRewritesOnlyChangedRowsAndCountsPeakCells) {
    device(0, "K1", 20);
    for (int c = 0; c < 20; ++c) g_QepTable[0].ValueStatus[c] = 3;
    frmStrm0 &v = open();
    Grid &g = *v.grdStrm0;
    // Mark every value cell: a row the refresh leaves alone keeps its mark.
    for (int r = 1; r <= 20; ++r) g.setTextAt(r, 1, "x");
    g_QepTable[0].Value[2] = 7.25f;
    g_QepTable[0].ValueStatus[5] = 2;
    g_QepTable[0].PeakMax[7] = 9.0f;
    g_QepTable[0].PeakMaxNew[7] = 1;
    g_QepTable[0].PeakMin[7] = 1.0f;
    g_QepTable[0].PeakMinNew[7] = 1;
    g_QepTable[0].StreamNew[0] = 1;
    RefreshStream0View();
    EXPECT_EQ(cell(3, 1), "7.250");
    EXPECT_EQ(cell(6, 1), "0.00");
    EXPECT_EQ(cell(8, 1), "0.000");
    EXPECT_EQ(cell(8, 4), "1.000");
    EXPECT_EQ(cell(8, 5), "9.000");
    EXPECT_EQ(cell(1, 1), "x");
    EXPECT_EQ(cell(20, 1), "x");
    EXPECT_EQ(FromQ(v.lblUpdateNum->text()), "2");
    EXPECT_EQ(g_QepTable[0].PeakMaxNew[7], 0);
    EXPECT_EQ(g_QepTable[0].StreamNew[0], 0);

    // Nothing changed: nothing is written and no peak cell is counted.
    g.setTextAt(3, 1, "y");
    RefreshStream0View();
    EXPECT_EQ(cell(3, 1), "y");
    EXPECT_EQ(FromQ(v.lblUpdateNum->text()), "0");

    // A channel in error shows its mnemonic; its flagged peak is written with 6 decimals.
    g_QepTable[0].ValueStatus[9] = 129;
    g_QepTable[0].PeakMax[9] = 4.0f;
    g_QepTable[0].PeakMaxNew[9] = 1;
    RefreshStream0View();
    EXPECT_EQ(cell(10, 1), "ErrOvrld");
    EXPECT_EQ(cell(10, 5), "4.000000");
}

TEST_F(Strm0Test, PeakResetsEmptyTheirColumnAndShowTheChannelCount) {
    device(1, "K1", 20);
    for (int c = 0; c < 20; ++c) {
        g_QepTable[1].PeakMin[c] = -1.0f;
        g_QepTable[1].PeakMax[c] = 1.0f;
        g_QepTable[1].PeakMinNew[c] = 1;
    }
    frmStrm0 &v = open();
    EXPECT_EQ(cell(1, 4), "-1.000000");
    v.cmdMin->click();
    for (int r = 1; r <= 20; ++r) EXPECT_EQ(cell(r, 4), "") << r;
    EXPECT_EQ(cell(1, 5), "1.000000");
    EXPECT_EQ(FromQ(v.lblUpdateNum->text()), "20");
    EXPECT_EQ(g_QepTable[1].PeakMin[0], kPeakMinReset);
    EXPECT_EQ(g_QepTable[1].PeakMinNew[0], 0);
    v.cmdMax->click();
    EXPECT_EQ(cell(1, 5), "");
    EXPECT_EQ(g_QepTable[1].PeakMax[19], kPeakMaxReset);
}

TEST_F(Strm0Test, MultiViewListsTheChosenChannelsInDeviceAndChannelOrder) {
    device(1, "K1", 20);
    device(6, "D1", 20);
    device(9, "K1", 20);  // listed, nothing chosen
    g_QepTable[1].MultiViewChan[2] = g_QepTable[1].MultiViewChan[4] = 1;
    g_QepTable[6].MultiViewChan[0] = 1;
    g_MultiViewQep[1] = g_MultiViewQep[6] = 1;
    g_QepTable[6].Value[0] = 3.0f;
    frmStrm0 &v = open();
    ASSERT_TRUE(v.cmdToggle->isEnabled());
    v.cmdToggle->click();
    EXPECT_EQ(g_MultiView, 1);
    EXPECT_EQ(FromQ(v.cmdToggle->text()), "&Single View <--");
    EXPECT_EQ(FromQ(v.lblQEP->text()), " Multi View:");
    EXPECT_EQ(FromQ(v.lblNum->text()), "ON");
    EXPECT_TRUE(v.cmdMin->isHidden());
    EXPECT_TRUE(v.cboView->isHidden());
    Grid &g = *v.grdStrm0;
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(cell(0, 0), "QEP  Chan");
    EXPECT_EQ(g.ColWidth(0), 1000);
    EXPECT_EQ(cell(1, 0), "02    03");
    EXPECT_EQ(cell(2, 0), "02    05");
    EXPECT_EQ(cell(3, 0), "07    01");
    EXPECT_EQ(cell(3, 1), "3");  // D1: no decimals

    // The refresh rewrites exactly those rows.
    for (int r = 1; r <= 3; ++r) g.setTextAt(r, 1, "x");
    g_QepTable[1].Value[4] = 5.5f;
    g_QepTable[1].ValueStatus[4] = 1;
    g_QepTable[1].Value[3] = 8.0f;  // not chosen
    RefreshStream0View();
    EXPECT_EQ(cell(1, 1), "x");
    EXPECT_EQ(cell(2, 1), "5.5");
    EXPECT_EQ(cell(3, 1), "x");

    // A choice changed while the multi view shows: the table keeps its rows until the next switch,
    // and the refresh writes only rows it has.
    g_QepTable[9].MultiViewChan[0] = g_QepTable[9].MultiViewChan[1] = 1;
    g_MultiViewQep[9] = 1;
    g_QepTable[9].Value[1] = 1.0f;
    RefreshStream0View();
    EXPECT_EQ(g.Rows(), 4);

    v.cmdToggle->click();
    EXPECT_EQ(g_MultiView, 0);
    EXPECT_EQ(cell(0, 0), "Chan");
    EXPECT_EQ(g.Rows(), 21);
    EXPECT_FALSE(v.cmdMin->isHidden());
}

TEST_F(Strm0Test, ClosingReleasesTheViewAndReopeningRebuildsTheList) {
    device(3, "K1", 20);
    device(4, "K1", 20, false);
    g_MultiViewQep[4] = 1;  // has channels, but not listed
    frmStrm0 &v = open();
    EXPECT_FALSE(v.cmdToggle->isEnabled());
    EXPECT_EQ(g_ViewQep, 3);
    v.cmdExit->click();
    settle();
    EXPECT_EQ(frmStrm0::Instance(), nullptr);
    EXPECT_EQ(g_ViewQep, -1);
    EXPECT_EQ(g_StreamViewOpen[0], 0);
    EXPECT_EQ(g_Strm0Listed[3], 0);
    EXPECT_EQ(panel(0), "");
    EXPECT_FALSE(panelOpen(0));
    RefreshStream0View();  // the tick finds no view: nothing happens

    g_QepSelected[4] = 1;
    frmStrm0 &again = open();
    EXPECT_EQ(again.cboView->count(), 2);
    EXPECT_TRUE(again.cmdToggle->isEnabled());
}

TEST_F(Strm0Test, ChannelSelectionForTheMultiView) {
    device(2, "K2", 10);
    device(5, "D2", 32);
    g_QepTable[2].MultiViewChan[3] = 1;
    frmStrm0 &v = open();
    v.cmdSelChan->click();
    frmSelChan *d = frmSelChan::Shared();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Purpose(), 0);
    // Placed at the view's half width and height, moved left only as far as the screen needs.
    const int left = std::min(v.WidthTw() / 2, frmSelChan::ScreenWidthTw() - d->WidthTw());
    EXPECT_EQ(d->pos(), QPoint(left / 15, v.HeightTw() / 2 / 15));
    EXPECT_EQ(FromQ(d->lblChanSel->text()), "Select Chans to View:");
    for (int i = 0; i < kMaxChannels; ++i) EXPECT_EQ(d->chkChan[i]->isHidden(), i >= 10) << i;
    EXPECT_TRUE(d->chkChan[3]->isChecked());
    EXPECT_FALSE(d->chkChan[2]->isChecked());
    d->cmdSelect->click();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(d->chkChan[i]->isChecked());
    EXPECT_FALSE(d->chkChan[10]->isChecked());
    d->cmdDeSelect->click();
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(d->chkChan[i]->isChecked());
    d->chkChan[9]->setChecked(true);
    d->cmdOK->click();
    settle();
    EXPECT_EQ(frmSelChan::Shared(), nullptr);
    EXPECT_EQ(g_QepTable[2].MultiViewChan[3], 0);
    EXPECT_EQ(g_QepTable[2].MultiViewChan[9], 1);
    EXPECT_EQ(g_MultiViewQep[2], 1);
    EXPECT_TRUE(v.cmdToggle->isEnabled());
    EXPECT_EQ(g_SelChanMode, 0);

    // OK with no box ticked on the only device with a choice disables the toggle.
    v.cmdSelChan->click();
    frmSelChan::Shared()->cmdDeSelect->click();
    frmSelChan::Shared()->cmdOK->click();
    settle();
    EXPECT_EQ(g_MultiViewQep[2], 0);
    EXPECT_FALSE(v.cmdToggle->isEnabled());

    // A D2 device offers all 32 boxes.
    v.cboView->setCurrentIndex(1);
    v.cboView_Click();
    v.cmdSelChan->click();
    for (int i = 0; i < kMaxChannels; ++i) EXPECT_FALSE(frmSelChan::Shared()->chkChan[i]->isHidden());
}

TEST_F(Strm0Test, TheChoiceDialogKeepsItsDeviceAndPurpose) {
    device(0, "K1", 20);
    device(1, "K1", 20);
    frmStrm0 &v = open();
    v.cmdSelChan->click();
    frmSelChan *choice = frmSelChan::Shared();
    // A clear-counter dialog opened meanwhile has its own purpose; the choice dialog keeps its own.
    g_SelChanMode = 1;
    frmSelChan *clear = frmSelChan::OpenNew();
    EXPECT_EQ(clear->Purpose(), 1);
    EXPECT_EQ(choice->Purpose(), 0);
    EXPECT_EQ(FromQ(clear->lblChanSel->text()), "Select Event Totalise Channels to Clear:");
    for (int i = 0; i < kMaxChannels; ++i) EXPECT_EQ(clear->chkChan[i]->isHidden(), i >= 20) << i;
    clear->cmdCancel->click();
    // The view switches to another device, then closes: the choice still belongs to device 1.
    v.cboView->setCurrentIndex(1);
    v.cboView_Click();
    v.close();
    settle();
    choice->chkChan[4]->setChecked(true);
    choice->cmdOK->click();
    settle();
    EXPECT_EQ(g_QepTable[0].MultiViewChan[4], 1);
    EXPECT_EQ(g_MultiViewQep[0], 1);
    EXPECT_EQ(g_MultiViewQep[1], 0);
}

}  // namespace
