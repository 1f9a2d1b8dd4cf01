// The status line (DispMsg), the enabling of the configuration commands (ConfigItems), the reset of
// the network display (ClearScreen) and the showing of a text file (ShowTextFile).
#include "core/TELLARC.h"
#include "core/frmMain.h"
#include "kit/MSGBOX.h"
#include "kit/colours.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/globals.h"

void ShowTextFile(const std::string &Path) {
    Trap("TELLARC/ShowTextFile", [&] {
        if (!StartTextViewer(PathToQ(Path)))
            Msg_Box("Unable to start a text viewer to show the file " + Path, mb::Exclamation, "TELLARC");
    });
}

bool NothingRunning() { return g_ContScanActive == 0 && g_ScanLogActive == 0 && g_EventLogActive == 0; }

bool AnyDeviceScanning() {
    for (const int16_t state : g_ScanState) {
        if (state == 2) return true;
    }
    return false;
}

void DispMsg(const std::string &Text, uint32_t Colour) {
    Trap("TELLARC/DispMsg", [&] {
        frmMain *f = MainForm();
        if (f) f->lblMsg->setText(QString());
        if (f) {
            QPalette p = f->lblMsg->palette();
            p.setColor(QPalette::WindowText, BgrColor(Colour));
            f->lblMsg->setPalette(p);
        }
        if (Colour == kColourRed) Beep();
        if (f) {
            f->lblMsg->setText(ToQ(Text));
            f->lblMsg->repaint();
        }
    });
}

void ConfigItems(int16_t State) {
    Trap("TELLARC/ConfigItems", [&] {
        if (State != 0 && State != 1) return;
        frmMain *f = MainForm();
        if (!f) return;
        const bool on = State == 1;
        f->cmdConfig->setEnabled(on);
        for (int i : {0, 1, 3, 4, 5, 7}) f->mnuConfigItem[static_cast<std::size_t>(i)]->setEnabled(on);
        f->cmdTransmit->setEnabled(on);
        f->mnuConfigItem[9]->setEnabled(on);
        f->mnuConfigItem[11]->setEnabled(on);
        f->mnuUtilitiesItem[0]->setEnabled(on);
    });
}

void ClearScreen() {
    Trap("TELLARC/ClearScreen", [&] {
        frmMain *f = MainForm();
        if (!f) return;
        for (int k = 0; k < kMaxQeps; ++k) {
            const double x = 240 + 360 * k;
            for (int s = 0; s < 4; ++s) {
                QLabel *l = f->StreamIndicator(s, k);
                l->setText(QStringLiteral("-"));
                l->setVisible(false);
            }
            f->lblQEPType[static_cast<std::size_t>(k)]->setVisible(false);
            f->picQEPNum1->Cls();
            f->picQEPNum2->Cls();
            f->img_QEP[static_cast<std::size_t>(k)]->setVisible(false);
            f->picLORR->Line(x, 0, x, 480, kColourWhite);
        }
        f->picLORR->Line(0, 240, 8880, 240, kColourWhite);
        f->img_6C->setVisible(false);
        f->lbl1Type->setVisible(false);
        f->lbl2Type->setVisible(false);
        f->lbl1Strm->setVisible(false);
        f->lbl2Strm->setVisible(false);
    });
}

void ClearStatusLine() {
    if (frmMain *f = MainForm()) {
        f->lblMsg->clear();
        f->lblMsg->repaint();
    }
}
