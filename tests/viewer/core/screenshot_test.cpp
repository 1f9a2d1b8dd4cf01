// Renders the main window with a small network in every icon state, and the About box, to PNG files
// in the build tree (screenshots/), so that a person can look at them.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <memory>

#include "core/TELLARC.h"
#include "core/startup.h"
#include "kit/colours.h"
#include "kit/form_kit.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmAbout.h"
#include "window/frmMain.h"

namespace {

class ScreenshotTest : public ViewerTest {};

TEST_F(ScreenshotTest, MainWindowAndAboutBox) {
    const QString dir = QStringLiteral(TELLARC_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));

    frmMain w;
    w.picQEPNum1->setScale(PictureBox::Scale::Characters);
    w.picQEPNum2->setScale(PictureBox::Scale::Characters);
    w.show();
    ClearScreen();
    // The network diagram of a connection with devices of every type in both rows and an X1 device;
    // then one device in each of the nine icon states.
    const std::pair<int, const char *> devices[] = {{0, "K1"},  {2, "K2"},  {4, "D1"},  {6, "D2"},  {9, "U1"},
                                                    {12, "U2"}, {14, "K3"}, {26, "K4"}, {29, "U1"}, {33, "X1"}};
    for (const auto &[k, code] : devices) {
        g_PollTab[k] = 1;
        g_QepTable[k].Ident = std::string(code) + "CA F V1.0";
    }
    DispQEPS();
    w.img_6C->setVisible(true);
    const std::pair<int, int16_t> states[] = {{0, 0},  {2, 1},  {4, 2},  {6, 3}, {9, 4},
                                              {12, 5}, {14, 6}, {26, 7}, {29, 8}};
    for (const auto &[k, s] : states) {
        g_QepTable[k].IconState = s;
        w.img_QEP[k]->copyPictureFrom(w.PictureSourceFor(s));
    }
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
