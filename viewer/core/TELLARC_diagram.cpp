// The network diagram (DispQEPS) and the repaint of the status panels (StatusRefresh).
#include "core/TELLARC.h"
#include "core/frmMain.h"
#include "core/startup.h"
#include "kit/colours.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/config_defaults.h"
#include "shared/device_selection.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
constexpr double kRowY = 240;      // the network line's height in picLORR (twips)
constexpr double kLineEnd = 8880;  // the network line's right end
constexpr uint32_t kLightGrey = 0xE0E0E0;

double columnX(int k) { return 240 + 360 * k; }

// The background of a type label by its type code.
uint32_t labelColour(const std::string &code) {
    const DeviceType &type = DeviceTypeOfCode(code);
    if (type.digital) return kLightGrey;
    if (type.universal) return kColourWhite;
    return kColourGrey;
}

void writeNumber(PictureBox *pic, int k, int address) {
    pic->CurrentX = 3 * k;
    pic->CurrentY = 0;
    pic->Print(DecText(address, 2));
}
}  // namespace

void DispQEPS() {
    Trap("TELLARC/DispQEPS", [] {
        frmMain *f = MainForm();
        if (!f) return;
        int last = -1;

        // The grey layout: every number, every column's full drop line, the whole network line.
        f->picQEPNum1->setForeColor(kColourGrey);
        f->picQEPNum2->setForeColor(kColourGrey);
        for (int k = 0; k < 25; ++k) {
            writeNumber(f->picQEPNum1, k, k + 1);
            writeNumber(f->picQEPNum2, k, k + 26);
            f->picLORR->Line(columnX(k), 0, columnX(k), 2 * kRowY, kColourGrey);
        }
        f->picLORR->Line(0, kRowY, kLineEnd, kRowY, kColourGrey);

        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_PollTab[i] != 1) continue;
            ++g_QepCount;
            last = i;
            f->picQEPNum1->setForeColor(kColourBlack);
            f->picQEPNum2->setForeColor(kColourBlack);
            const bool upper = i <= 24;
            const int k = upper ? i : i - 25;
            const double x = columnX(k);
            if (upper) {
                f->picLORR->Line(x, 0, x, kRowY, kColourBlack);
                writeNumber(f->picQEPNum1, k, i + 1);
            } else {
                f->picLORR->Line(x, kRowY, x, 2 * kRowY, kColourBlack);
                writeNumber(f->picQEPNum2, k, i + 1);
            }
            f->picLORR->Line(0, kRowY, x, kRowY, kColourBlack);

            QepRecord &q = g_QepTable[i];
            const std::string code = q.Ident.left(2);
            if (!IsNoDeviceCode(code)) {
                QLabel *label = f->lblQEPType[static_cast<std::size_t>(i)];
                label->setText(ToQ(code));
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
                label->setLineWidth(1);
                QPalette p = label->palette();
                p.setColor(QPalette::Window, BgrColor(labelColour(code)));
                label->setPalette(p);
                label->setVisible(true);
                default_QEP_config(g_QepConfig[i], GetQEPTypeCode(code), 0);
            }

            ImageBox *icon = f->img_QEP[static_cast<std::size_t>(i)];
            if (IsUnpolledCode(code) || q.RxTxFailed == 1) {
                g_PollTab[i] = 0;
                --g_QepCount;
                DeselectDevice(i);
                if (q.RxTxFailed == 1) {
                    icon->copyPictureFrom(f->img1QEP_E);
                    q.IconState = ICON_ERROR;
                } else {
                    icon->copyPictureFrom(f->img1QEP);
                    q.IconState = ICON_PLAIN;
                }
            } else {
                icon->copyPictureFrom(f->img1QEP);
                q.IconState = ICON_PLAIN;
            }
            icon->setVisible(true);
        }

        if (g_QepCount == 0) {
            Beep();
            ShowMessageBox("TELLARC could not find any QEP(s) Connected to Interface Card", mb::Information, "TELLARC");
            return;
        }
        f->lbl1Type->setVisible(true);
        if (last > 24) f->lbl2Type->setVisible(true);
        ConfigItems(0);
        for (int i : {0, 1, 3, 4, 5}) f->mnuConfigItem[static_cast<std::size_t>(i)]->setEnabled(true);
        frmMain::SetMenuEnabled(f->mnuOptions, true);
        f->mnuUtilitiesItem[0]->setEnabled(true);
        f->cmdSelectAll->setEnabled(true);
        f->cmdDefault->setEnabled(true);
    });
}

void StatusRefresh() {
    Trap("TELLARC/StatusRefresh", [] {
        frmMain *f = MainForm();
        if (!f) return;
        f->pnlStatus->repaint();
        for (Panel3D *p : f->pnlButton) p->repaint();
        f->pnlErr->repaint();
        f->pnlContScan->repaint();
        f->pnlPollCnt->repaint();
        f->pnlBars->repaint();
    });
}
