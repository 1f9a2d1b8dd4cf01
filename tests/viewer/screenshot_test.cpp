// Renders the main window with a small network in every icon state, and the About box, to PNG files
// in the build tree (screenshots/), so that a person can look at them.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <memory>

#include "core/TELLARC.h"
#include "core/frmAbout.h"
#include "core/frmMain.h"
#include "core/vbtext.h"
#include "shared/globals.h"
#include "test_support.h"

namespace {

class ScreenshotTest : public ViewerTest {};

// Draws the network as the diagram does after a connection: the grey layout, then each present
// device in black with its type label and icon.
void drawNetwork(frmMain &w, const std::vector<std::pair<int, const char *>> &devices) {
    w.picQEPNum1->setForeColor(kColourGrey);
    w.picQEPNum2->setForeColor(kColourGrey);
    for (int k = 0; k < 50; ++k) {
        PictureBox *num = k < 25 ? w.picQEPNum1 : w.picQEPNum2;
        num->setScale(PictureBox::Scale::Characters);
        num->CurrentX = 3 * (k % 25);
        num->CurrentY = 0;
        num->Print(DecText(k + 1, 2));
    }
    for (int c = 0; c < 25; ++c) w.picLORR->Line(240 + 360 * c, 0, 240 + 360 * c, 480, kColourGrey);
    w.picLORR->Line(0, 240, 8880, 240, kColourGrey);
    int last = 0;
    for (const auto &[k, code] : devices) {
        const int c = k % 25;
        const double x = 240 + 360 * c;
        PictureBox *num = k < 25 ? w.picQEPNum1 : w.picQEPNum2;
        num->setForeColor(kColourBlack);
        num->CurrentX = 3 * c;
        num->CurrentY = 0;
        num->Print(DecText(k + 1, 2));
        if (k < 25)
            w.picLORR->Line(x, 0, x, 240, kColourBlack);
        else
            w.picLORR->Line(x, 240, x, 480, kColourBlack);
        last = std::max(last, c);
        QLabel *t = w.lblQEPType[k];
        t->setText(code);
        t->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette p = t->palette();
        const std::string s = code;
        p.setColor(QPalette::Window, BgrColor(s[0] == 'D' ? 0xE0E0E0 : s[0] == 'U' ? 0xFFFFFF : 0xC0C0C0));
        t->setPalette(p);
        t->setVisible(true);
        w.img_QEP[k]->copyPictureFrom(w.img1QEP);
        w.img_QEP[k]->setVisible(true);
        g_PollTab[k] = 1;
    }
    w.picLORR->Line(0, 240, 240 + 360 * last, 240, kColourBlack);
    w.lbl1Type->setVisible(true);
    w.lbl2Type->setVisible(true);
    w.img_6C->setVisible(true);
}

TEST_F(ScreenshotTest, MainWindowAndAboutBox) {
    const QString dir = QStringLiteral(TELLARC_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));

    frmMain w;
    w.show();
    ClearScreen();
    // One device in each of the nine icon states, in both rows, and an X1 device.
    drawNetwork(w, {{0, "K1"}, {2, "K2"}, {4, "D1"}, {6, "D2"}, {9, "U1"}, {12, "U2"}, {14, "K3"}, {26, "K4"},
                    {29, "U1"}, {33, "X1"}});
    const std::pair<int, int16_t> states[] = {{0, 0}, {2, 1}, {4, 2}, {6, 3}, {9, 4}, {12, 5}, {14, 6}, {26, 7}, {29, 8}};
    for (const auto &[k, s] : states) {
        g_QepTable[k].IconState = s;
        w.img_QEP[k]->copyPictureFrom(w.PictureSourceFor(s));
    }
    w.img_QEP[33]->copyPictureFrom(w.img1QEP);
    w.mnuOptionsItem_Click(1);  // expanded screen: the stream indicators show
    w.lblStrm0[4]->setText("0");
    w.lblStrm2[6]->setText("2");
    w.lblStrm3[29]->setText("3");
    w.img_6C_Click();  // interface selected
    DispMsg(" Connected to Interface Card at Address: C800", kColourBlue);
    w.pnlButton[0]->setCaption("Stream 0");
    w.pnlButton[5]->setCaption("Status");
    w.pnlContScan->setCaption("CONT SCAN");
    w.pnlErr->setCaption("QEP ERROR");
    w.pnlPollCnt->setCaption("128");
    w.pnlBars->setForeColor(0x00FFFF);
    w.pnlBars->setCaption("78% |||||||");
    QCoreApplication::processEvents();

    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.width(), w.width());
    ASSERT_TRUE(shot.save(dir + "/frmMain.png"));

    // The nine device pictures side by side, enlarged, and the two interface pictures.
    QImage sheet(9 * 40 + 2 * 40, 80, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        for (int16_t s = 0; s <= 8; ++s) p.drawPixmap(QRect(s * 40 + 3, 4, 34, 66), w.PictureSourceFor(s)->picture());
        p.drawPixmap(QRect(9 * 40 + 3, 4, 33, 33), w.img16C->picture());
        p.drawPixmap(QRect(10 * 40 + 3, 4, 33, 33), w.img6C->picture());
    }
    ASSERT_TRUE(sheet.save(dir + "/icons.png"));

    g_DriverVersion = "QEP Driver DLL Vers: AD";
    w.mnuAbout_Click(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.aboutBox()->grab().toImage().save(dir + "/frmAbout.png"));
}

}  // namespace
