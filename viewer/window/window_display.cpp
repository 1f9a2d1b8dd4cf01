// The main window's display (window_display.h).
#include "window/window_display.h"

#include "kit/colours.h"
#include "kit/text.h"
#include "shared/numbers.h"
#include "window/frmMain.h"

namespace {
// Splits picLORR into two halves: upper-row devices hang on 0 to 240 and lower-row devices on 240
// to 480, which is why full-height lines are drawn to 2 * kRowY.
constexpr double kRowY = 240;      // the network line's height in picLORR (twips)
// Equals columnX(24), 240 + 360 * 24 = 8880, so the line stops at the last of the 25 columns and
// must change along with the column spacing.
constexpr double kLineEnd = 8880;  // the network line's right end

// The x of device column k in picLORR, in twips.
double columnX(int k) { return 240 + 360 * k; }

// The step is 3 units a column here against 360 in picLORR, so the number boxes depend on their
// own scale and columnX must not be used for them.
void writeNumber(PictureBox *pic, int k, int address) {
    pic->CurrentX = 3 * k;
    pic->CurrentY = 0;
    pic->Print(DecText(address, 2));
}

// A negative index turns into a very large unsigned one, so a range-checked at() refuses it
// instead of reading before the first element.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

// The Config menu's configuration dialogs and configuration files.
constexpr ConfigItem::Index kDialogAndFileItems[] = {ConfigItem::InterfaceCard, ConfigItem::QepSetup,
                                                     ConfigItem::OpenFile, ConfigItem::Save, ConfigItem::SaveAs};
}  // namespace

void WindowDisplay::MarkRoomPanel(int Index, const std::string &Caption, bool Open) {
    Panel3D *p = w_.pnlButton.at(at(Index));
    p->setOpenFlag(Open);
    p->setCaption(Caption);
}

void WindowDisplay::EnableRoomPanel(int Index, bool Enabled) { w_.pnlButton.at(at(Index))->setEnabled(Enabled); }

void WindowDisplay::SetDeviceIcon(int16_t Index, int16_t State) {
    w_.img_QEP.at(at(Index))->copyPictureFrom(w_.PictureSourceFor(State));
}

QWidget *WindowDisplay::DialogParent() { return &w_; }

void WindowDisplay::RepaintWindow() { w_.repaint(); }

// The old text is emptied before the palette changes, so it is never shown in the new colour.
// repaint() draws at once, so the message appears even if the caller keeps the event loop waiting.
void WindowDisplay::ShowStatusLine(const QString &Text, uint32_t Colour) {
    QLabel *line = w_.lblMsg;
    line->setText(QString());
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, BgrColor(Colour));
    line->setPalette(p);
    line->setText(Text);
    line->repaint();
}

void WindowDisplay::ClearStatusLine() {
    w_.lblMsg->clear();
    w_.lblMsg->repaint();
}

void WindowDisplay::ClearNetwork() {
    for (int k = 0; k < kMaxQeps; ++k) {
        const double x = columnX(k);
        for (int s = 0; s < 4; ++s) {
            QLabel *l = w_.StreamIndicator(s, k);
            l->setText(QStringLiteral("-"));
            l->setVisible(false);
        }
        w_.lblQEPType[at(k)]->setVisible(false);
        w_.picQEPNum1->Cls();
        w_.picQEPNum2->Cls();
        w_.img_QEP[at(k)]->setVisible(false);
        // White over the full height rubs out the column's line, whichever half was last drawn
        // grey or black. Columns past 24 lie right of kLineEnd, where the layout draws nothing.
        w_.picLORR->Line(x, 0, x, 2 * kRowY, kColourWhite);
    }
    w_.picLORR->Line(0, kRowY, kLineEnd, kRowY, kColourWhite);
    w_.img_6C->setVisible(false);
    for (QLabel *heading : {w_.lbl1Type, w_.lbl2Type, w_.lbl1Strm, w_.lbl2Strm}) heading->setVisible(false);
}

void WindowDisplay::DrawNetworkLayout() {
    w_.picQEPNum1->setForeColor(kColourGrey);
    w_.picQEPNum2->setForeColor(kColourGrey);
    // Each column serves two addresses, one per row: k = 0 gives 1 and 26, k = 24 gives 25 and 50.
    for (int k = 0; k < 25; ++k) {
        writeNumber(w_.picQEPNum1, k, k + 1);
        writeNumber(w_.picQEPNum2, k, k + 26);
        w_.picLORR->Line(columnX(k), 0, columnX(k), 2 * kRowY, kColourGrey);
    }
    w_.picLORR->Line(0, kRowY, kLineEnd, kRowY, kColourGrey);
}

// Index is zero-based while the printed address is Index + 1. Index 30, for example, belongs to
// the lower row: k = 5, x = 2040, a black line from 240 down to 480, and number 31 written over
// the grey one in picQEPNum2.
void WindowDisplay::DrawConnectedDevice(int16_t Index) {
    w_.picQEPNum1->setForeColor(kColourBlack);
    w_.picQEPNum2->setForeColor(kColourBlack);
    const bool upper = Index <= 24;
    const int k = upper ? Index : Index - 25;
    const double x = columnX(k);
    if (upper) {
        w_.picLORR->Line(x, 0, x, kRowY, kColourBlack);
        writeNumber(w_.picQEPNum1, k, Index + 1);
    } else {
        w_.picLORR->Line(x, kRowY, x, 2 * kRowY, kColourBlack);
        writeNumber(w_.picQEPNum2, k, Index + 1);
    }
    // Blackens the network line from the left end as far as this device. A nearer device drawn
    // later leaves the longer black stretch intact, so the order of devices does not matter.
    w_.picLORR->Line(0, kRowY, x, kRowY, kColourBlack);
    w_.img_QEP.at(at(Index))->setVisible(true);
}

void WindowDisplay::ShowDeviceType(int16_t Index, const std::string &Code, uint32_t Background) {
    QLabel *label = w_.lblQEPType.at(at(Index));
    label->setText(ToQ(Code));
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, BgrColor(Background));
    label->setPalette(p);
    label->setVisible(true);
}

// Only shows headings; passing false does not hide a lower heading that is already visible, which
// is left to ClearNetwork.
void WindowDisplay::ShowTypeHeadings(bool LowerRow) {
    w_.lbl1Type->setVisible(true);
    if (LowerRow) w_.lbl2Type->setVisible(true);
}

void WindowDisplay::ShowInterfaceIcon() {
    w_.img_6C->copyPictureFrom(w_.img16C);
    w_.img_6C->setVisible(true);
    w_.repaint();
}

// Text that already matches is left alone, sparing the label an update when the same mark is
// reported again. Visibility is not touched, so an indicator hidden by ClearNetwork stays hidden
// after this call.
void WindowDisplay::SetStreamIndicator(int Stream, int16_t Index, char Mark) {
    QLabel *l = w_.StreamIndicator(Stream, Index);
    const QString text(QChar::fromLatin1(Mark));
    if (l->text() != text) l->setText(text);
}

void WindowDisplay::ShowErrorPanel(const std::string &Caption) { w_.pnlErr->setCaption(Caption); }

void WindowDisplay::ShowContScanPanel(const std::string &Caption) { w_.pnlContScan->setCaption(Caption); }

void WindowDisplay::ShowPollGauge(const std::string &Caption, uint32_t Colour) {
    w_.pnlBars->setForeColor(Colour);
    w_.pnlBars->setCaption(Caption);
}

void WindowDisplay::ShowPollCount(int32_t Count) { w_.pnlPollCnt->setCaption(DecText(Count)); }

void WindowDisplay::RefreshStatusPanels() {
    w_.pnlStatus->repaint();
    for (Panel3D *p : w_.pnlButton) p->repaint();
    for (Panel3D *p : {w_.pnlErr, w_.pnlContScan, w_.pnlPollCnt, w_.pnlBars}) p->repaint();
}

void WindowDisplay::EnableConfigCommands(bool On) {
    w_.cmdConfig->setEnabled(On);
    for (auto item : kDialogAndFileItems) w_.mnuConfigItem[item]->setEnabled(On);
    w_.EnableTransmitCommands(On);
    w_.mnuUtilitiesItem[UtilitiesItem::ConvertLogFile]->setEnabled(On);
}

// Works in one direction only and leaves cmdConfig and the transmit commands as they are; those
// follow EnableConfigCommands.
void WindowDisplay::EnableNetworkCommands() {
    for (auto item : kDialogAndFileItems) w_.mnuConfigItem[item]->setEnabled(true);
    frmMain::SetMenuEnabled(w_.mnuOptions, true);
    w_.mnuUtilitiesItem[UtilitiesItem::ConvertLogFile]->setEnabled(true);
    w_.cmdSelectAll->setEnabled(true);
    w_.cmdDefault->setEnabled(true);
}

// Disables whole menus, but not the Config items or the log file converter, which
// EnableConfigCommands(false) covers.
void WindowDisplay::DisableDeviceCommands() {
    w_.lblMsg->setText(QString());
    for (QMenu *m : {w_.mnuOperate, w_.mnuView, w_.mnuLogging, w_.mnuTrend, w_.mnuOptions})
        frmMain::SetMenuEnabled(m, false);
    for (QPushButton *b : {w_.cmdConfig, w_.cmdDefault, w_.cmdTrig, w_.cmdHalt, w_.cmdSelectAll, w_.cmdTransmit})
        b->setEnabled(false);
}

// Calls do not nest: a single false restores the pointer however many times true came before.
void WindowDisplay::ShowBusyPointer(bool Busy) {
    if (Busy)
        w_.setCursor(Qt::WaitCursor);
    else
        w_.unsetCursor();
}

VbTimer *WindowDisplay::PollTimer() { return w_.tmrPoll; }

VbTimer *WindowDisplay::TimeOutTimer() { return w_.tmrTimeOut; }
