// Start-up's procedures without a driver: the exclude list's parser, the acquisition reset and the
// network diagram's drawing.
#include <QGuiApplication>

#include <memory>

#include "core/TELLARC.h"
#include "core/startup.h"
#include "kit/colours.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

// Casting through uint16_t first keeps the bit pattern, so 0xC800 becomes -14336, the form in
// which the int16_t address lists hold it.
int16_t hex(unsigned v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Apart from a one-character last token, a token of the wrong length makes the whole text fail,
// while four characters that are not hexadecimal are only skipped. "C800;CA00" fails because
// without a comma it is a single token of nine characters.
TEST(ExcludeList, TokensOfFourHexadecimalDigits) {
    const struct {
        const char *text;
        bool ok;
        // Two zeros stand for a list in which no address was found, as with "ZZZZ"; a single
        // usable address gives a list of one, without padding.
        std::vector<int16_t> addresses;
    } cases[] = {
        {"", true, {0, 0}},
        {"C800", true, {hex(0xC800)}},
        {"C800,CA00", true, {hex(0xC800), hex(0xCA00)}},
        {"c800,df00", true, {hex(0xC800), hex(0xDF00)}},
        {"C800,A", true, {hex(0xC800)}},                       // a one-character final token is passed over
        {"C800,ZZZZ,CA00", true, {hex(0xC800), hex(0xCA00)}},  // not hexadecimal: skipped
        {"ZZZZ", true, {0, 0}},
        {"A", true, {0, 0}},
        {"C800,", false, {}},       // the last token is "C800,"
        {"C800, CA00", false, {}},  // " CA00" has five characters
        {"C800,,CA00", false, {}},  // an empty token
        {"C80", false, {}},
        {"C8000", false, {}},
        {",C800", false, {}},
        {"C800;CA00", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The three sevens are there to be replaced: a parser that appended to the list or left it
        // untouched would fail, since "C800" must leave exactly one element.
        std::vector<int16_t> got = {7, 7, 7};
        EXPECT_EQ(ParseExcludeAddresses(c.text, got), c.ok);
        // After a rejected text the contents of the list are left open, so callers cannot rely on
        // them.
        if (c.ok) {
            EXPECT_EQ(got, c.addresses);
        }
    }
}

// Gives each test an open main window and reads the diagram back from canvas pixels, because the
// connecting line and the device numbers are painted and not held in widgets. Devices are passed
// by index, one less than their number.
class StartupWidgets : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        OpenWindow(false);
        // numberHasColour addresses the number pictures in character columns and rows, so both
        // need this scale before toPixels is used on them.
        win->picQEPNum1->setScale(PictureBox::Scale::Characters);
        win->picQEPNum2->setScale(PictureBox::Scale::Characters);
        win->show();
        ClearScreen();
    }
    // The colour (BGR) of picLORR at a point in twips.
    uint32_t lineColour(double x, double y) {
        // The tests give positions in the picture's own units; the conversion and rounding pick
        // the one canvas pixel that is compared.
        const QPointF p = win->picLORR->toPixels(x, y);
        const QColor c = win->picLORR->canvas().pixelColor(qRound(p.x()), qRound(p.y()));
        return static_cast<uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
    }
    // True when the number picture holds pixels of exactly this colour in the cell of column k.
    bool numberHasColour(PictureBox *pic, int k, uint32_t bgr) {
        // A column is three characters wide and the third is left out of the search: column 4 is
        // searched from character 12 up to, but not including, 14, in the first row only.
        const QPointF a = pic->toPixels(3 * k, 0), b = pic->toPixels(3 * k + 2, 1);
        // Only an exact match counts, so blended pixels at the edge of a digit are ignored; one
        // full-colour pixel is enough. The canvas height bounds y in case the character row
        // reaches below the picture.
        for (int x = qRound(a.x()); x < qRound(b.x()); ++x)
            for (int y = qRound(a.y()); y < qRound(b.y()) && y < pic->canvas().height(); ++y)
                if (pic->canvas().pixelColor(x, y) == BgrColor(bgr)) return true;
        return false;
    }
    // Sets the two things DispQEPS starts from, the poll mark and the status text, whose first two
    // characters are the type code shown on the label.
    void present(int i, const char *ident) {
        g_PollTab[i] = 1;
        g_QepTable[i].Ident = ident;
    }
};

// The rows hold 25 devices each: index 2 is column 2 of the upper row, and index 29 is column 29 -
// 25 = 4 of the lower one. Columns are 360 twips apart from x = 240, and the line runs at y = 240,
// with upper branches sampled at 120 and lower ones at 360.
TEST_F(StartupWidgets, DiagramOfDevicesAt3And30) {
    present(2, "K3CA \x00F V1.0");
    present(29, "U1CA \x00F V1.0");
    DispQEPS();
    EXPECT_EQ(g_QepCount, 2);
    // Device 3 hangs up from column 2, device 30 down from column 4; the line is black to column 4.
    EXPECT_EQ(lineColour(240 + 360 * 2, 120), 0u);
    EXPECT_EQ(lineColour(240 + 360 * 2, 360), 0xC0C0C0u);
    EXPECT_EQ(lineColour(240 + 360 * 4, 360), 0u);
    EXPECT_EQ(lineColour(240 + 360 * 4, 120), 0xC0C0C0u);
    EXPECT_EQ(lineColour(240 + 360 * 3, 120), 0xC0C0C0u);
    // x = 1500 lies between columns 3 and 4 and is still black, while 2220, past column 4 at 1680,
    // is already grey.
    EXPECT_EQ(lineColour(240 + 360 * 3 + 180, 240), 0u);
    EXPECT_EQ(lineColour(240 + 360 * 5 + 180, 240), 0xC0C0C0u);
    // Column 24, the last, is at 240 + 360 * 24 = 8880, so this point checks that the unused end
    // of the line is still drawn in grey.
    EXPECT_EQ(lineColour(8800, 240), 0xC0C0C0u);
    EXPECT_TRUE(numberHasColour(win->picQEPNum1, 2, 0));
    EXPECT_TRUE(numberHasColour(win->picQEPNum2, 4, 0));
    // Device 4 is absent: its number is still painted, but in grey instead of black.
    EXPECT_FALSE(numberHasColour(win->picQEPNum1, 3, 0));
    EXPECT_TRUE(numberHasColour(win->picQEPNum1, 3, 0xC0C0C0));
    EXPECT_TRUE(win->lbl1Type->isVisibleTo(win.get()));
    EXPECT_TRUE(win->lbl2Type->isVisibleTo(win.get()));
    EXPECT_EQ(win->lblQEPType[2]->frameShape(), QFrame::Box);
}

// Indexes 0 and 24 are the two ends of the upper row; index 25 would be the first of the lower row
// and bring up its heading.
TEST_F(StartupWidgets, UpperRowOnlyLeavesTheLowerHeadingHidden) {
    present(0, "K1");
    present(24, "K2");
    DispQEPS();
    EXPECT_TRUE(win->lbl1Type->isVisibleTo(win.get()));
    EXPECT_FALSE(win->lbl2Type->isVisibleTo(win.get()));
}

// A failed device leaves the poll table, the selection and the count, yet its type is still taken
// from the status text, so the label and configuration type 6 (D2) remain.
TEST_F(StartupWidgets, FailedDeviceKeepsItsLabelAndShowsTheErrorIcon) {
    present(4, "D2CA \x00\x00 V1.0");
    g_QepTable[4].RxTxFailed = 1;
    g_QepSelected[4] = 1;
    // Device 7 stays usable, which is why the count is 1 and no message box is expected.
    present(6, "K1");
    DispQEPS();
    EXPECT_EQ(g_PollTab[4], 0);
    EXPECT_EQ(g_QepSelected[4], 0);
    EXPECT_EQ(g_QepTable[4].IconState, 4);
    EXPECT_EQ(win->img_QEP[4]->pictureKey(), "img1QEP_E");
    EXPECT_EQ(FromQ(win->lblQEPType[4]->text()), "D2");
    EXPECT_EQ(g_QepConfig[4].QepType, 6);
    EXPECT_EQ(g_QepCount, 1);
    EXPECT_TRUE(boxes.empty());
}

// Initialise resets exactly its own list and leaves the rest alone.
TEST_F(StartupWidgets, InitialiseResetsItsListAndNothingElse) {
    // Everything is first given a value different from its reset value, so that a forgotten reset
    // shows up below, and so does a reset of something that must survive.
    for (int i = 0; i < 50; ++i) {
        g_PollTab[i] = 1;
        g_QepSelected[i] = 1;
        g_Triggered[i] = 1;
        g_ScanState[i] = 2;
        g_GraphQep[i] = 1;
        g_QepTable[i].Ident = "K1CA";
        g_QepTable[i].Value[3] = 5.0f;
        g_QepTable[i].InScanLog = 1;
        g_QepConfig[i].QepType = 1;
        g_QepConfigEdit[i].QepType = 2;
        g_GraphChan[i].On[1] = 1;
        g_EventCount[i] = 4;
    }
    g_SelectedCount = g_QepCount = 50;
    g_StreamViewOpen[1] = 1;
    g_ViewQep = 3;
    g_ScreenExpanded = g_MultiView = g_AllSelected = g_InterfaceSelected = 1;
    g_ContScanActive = 1;
    g_RxTxErrorCount = 5;
    g_SessionErrorCount = 6;
    g_GraphReady = g_GraphActive = g_GraphKind = 1;
    g_GraphHours = 3;
    g_GraphMinutes = 4;
    g_GraphTitle = "x";
    g_GraphYMax = 9;
    // The reminder flag is reset to 1, not 0, so it has to start at 0 here; the menu's check mark
    // is cleared with it to show that only the flag changes.
    g_TxConfigReminder = 0;
    win->mnuTransmitRem->setChecked(false);
    g_ScanLogActive = g_EventLogActive = 1;
    g_PollRate = 250;
    g_PollTick = 50;
    g_CardHandle = 3;
    g_CardAddress = hex(0xCB00);
    g_ExcludeAddresses = {hex(0xC800)};
    g_PowerOffOnExit = 1;
    g_ConfigUnsaved = 1;
    g_CurQep = 7;
    win->pnlErr->setCaption("Rx ERROR");
    win->lblMsg->setText("something");
    win->tmrPoll->setInterval(100);
    win->tmrPoll->setEnabled(true);
    win->tmrTimeOut->setInterval(500);
    win->tmrTimeOut->setEnabled(true);
    // cmdClear is switched on with the others but is missing from the list checked as disabled,
    // because the reset must leave it enabled.
    for (QPushButton *b : {win->cmdConfig, win->cmdDefault, win->cmdTrig, win->cmdHalt, win->cmdSelectAll,
                           win->cmdTransmit, win->cmdClear})
        b->setEnabled(true);

    Initialise();

    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_QepSelected[i], 0);
        EXPECT_EQ(g_Triggered[i], 0);
        EXPECT_EQ(g_ScanState[i], 0);
        EXPECT_EQ(g_GraphQep[i], 0);
        EXPECT_EQ(g_GraphChan[i].On[1], 0);
        EXPECT_EQ(g_QepTable[i].Ident.left(2), "NC");
        EXPECT_EQ(g_QepTable[i].Value[3], 0.0f);
        EXPECT_EQ(g_QepTable[i].InScanLog, 0);
        // The minimum starts near the top of the float range and the maximum near the bottom, so a
        // first ordinary reading can replace both.
        EXPECT_FLOAT_EQ(g_QepTable[i].PeakMin[31], 3.4E+38f);
        EXPECT_FLOAT_EQ(g_QepTable[i].PeakMax[0], -3.4E+38f);
        EXPECT_EQ(g_QepConfig[i].QepType, 0);
        // Left alone:
        EXPECT_EQ(g_PollTab[i], 1);
        EXPECT_EQ(g_QepConfigEdit[i].QepType, 2);
        EXPECT_EQ(g_EventCount[i], 4);
    }
    EXPECT_EQ(g_SelectedCount, 0);
    EXPECT_EQ(g_QepCount, 0);
    EXPECT_EQ(g_StreamViewOpen[1], 0);
    EXPECT_EQ(g_ViewQep, -1);
    EXPECT_EQ(g_ScreenExpanded + g_MultiView + g_AllSelected + g_InterfaceSelected + g_ContScanActive, 0);
    EXPECT_EQ(g_RxTxErrorCount, 0);
    EXPECT_EQ(g_GraphReady + g_GraphActive + g_GraphKind, 0);
    EXPECT_EQ(g_GraphHours, 0);
    EXPECT_EQ(g_GraphMinutes, 10);
    EXPECT_EQ(g_GraphTitle, "Trend Graph");
    EXPECT_EQ(g_GraphXTitle, "Time");
    EXPECT_EQ(g_GraphYTitle, "QEP Data");
    EXPECT_EQ(g_GraphYMax, 2.0);
    EXPECT_EQ(g_GraphYMin, -2.0);
    EXPECT_EQ(g_TxConfigReminder, 1);
    EXPECT_FALSE(win->mnuTransmitRem->isChecked()) << "the check mark is not changed";
    EXPECT_FALSE(win->tmrPoll->running());
    EXPECT_FALSE(win->tmrTimeOut->running());
    EXPECT_TRUE(win->lblMsg->text().isEmpty());
    for (QMenu *m : {win->mnuOperate, win->mnuView, win->mnuLogging, win->mnuTrend, win->mnuOptions})
        EXPECT_FALSE(frmMain::MenuEnabled(m));
    for (QPushButton *b :
         {win->cmdConfig, win->cmdDefault, win->cmdTrig, win->cmdHalt, win->cmdSelectAll, win->cmdTransmit})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(g_ScanLogActive + g_EventLogActive, 0) << "running logs are flushed and stopped first";
    // Left alone:
    EXPECT_TRUE(win->cmdClear->isEnabled());
    // g_RxTxErrorCount is cleared above, but the session's total keeps counting across resets.
    EXPECT_EQ(g_SessionErrorCount, 6);
    EXPECT_EQ(g_PollRate, 250);
    EXPECT_EQ(g_PollTick, 50);
    EXPECT_EQ(g_CardHandle, 3);
    EXPECT_EQ(g_CardAddress, hex(0xCB00));
    EXPECT_EQ(g_ExcludeAddresses, std::vector<int16_t> {hex(0xC800)});
    EXPECT_EQ(g_PowerOffOnExit, 1);
    EXPECT_EQ(g_ConfigUnsaved, 1);
    EXPECT_EQ(g_CurQep, 7);
    EXPECT_EQ(win->pnlErr->caption(), "Rx ERROR");
}

}  // namespace
