/*
 * Copies one channel's settings onto others in a device record, and runs the dialog that picks the
 * targets. The constructor makes boxes for channels 1 and 17; Form_Load adds the others the device
 * has, then hides or disables those that cannot be targets. On OK and a Yes, CopyChannel runs for
 * the ticked targets and the record is marked changed. The source g_CurChan and the record's
 * arrays count from 0 while boxes count from 1, so the code shifts by one between them.
 * CopyChannel tests its own refusal rules and does not rely on the state of the boxes.
 */
#include "config_dialogs/frmCopyChan.h"

#include <utility>

#include "config_dialogs/confqep.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {

// Geometry in twips: the first column and the column step, the rows of labels and boxes.
constexpr int kOriginTw = 240, kStepTw = 450;
constexpr int kLabelW = 450, kLabelH = 255, kBoxH = 285;
constexpr int kTopLabelY = 600, kTopBoxY = 840, kBotLabelY = 1320, kBotBoxY = 1560;

}  // namespace

bool CopyChannel(QepConfigRec &rec, int16_t TypeIdx, int16_t s, int16_t i) {
    const DeviceType &type = DeviceTypeOf(TypeIdx);
    const bool sixPoleSource = rec.SixPole[s] == 1;
    // Past this test, source and target are both inputs or both outputs, which the alarm group
    // copy below relies on.
    if (type.universal && type.IsUniversalOutput(s) != type.IsUniversalOutput(i)) return false;
    // The next channel of a 6-pole channel holds the other half of its terminals.
    if (i > 0 && rec.SixPole[i - 1] == 1) return false;
    // An odd 0-based index is an even-numbered channel: i = 3 is channel 4.
    if (sixPoleSource && i % 2 == 1) return false;
    rec.Chan[i] = rec.Chan[s];
    if (type.strain) rec.Strain[i] = rec.Strain[s];
    if (type.HasDigitalSettings(s)) {
        rec.Digital.SampleRate[i] = rec.Digital.SampleRate[s];
        rec.Digital.Timeout[i] = rec.Digital.Timeout[s];
    }
    // Alarm groups count from the first output, so channel 20 (i = 19) has group 19 - 18 = 1. The
    // group test above keeps the index from going negative.
    if (type.IsUniversalOutput(s)) rec.AlarmGroup[i - kUniversalInputs] = rec.AlarmGroup[s - kUniversalInputs];
    // The target takes the source's terminal use, as a mode chosen for it in the device dialog would.
    if (i < kUniversalInputs && (sixPoleSource || rec.SixPole[i] == 1)) MarkSixPole(rec, i, sixPoleSource);
    return true;
}

frmCopyChan::frmCopyChan(QWidget *parent)
    : DetailDialog("frmCopyChan", QStringLiteral("Copy Channels"), 7710, 2940, parent) {
    lblCopyFrom =
        MakeLabel(this, QStringLiteral("lblCopyFrom"), QStringLiteral("Copy Channel 99 to :-"), 240, 180, 4800, 285);
    // Form_Load uses the box of channel 1 without making it and starts its loop at 2. Channel 17
    // stays hidden unless the device has that many channels.
    MakeChannel(1);
    MakeChannel(17);
    chkChanBot[0]->hide();
    lblChanBot[0]->hide();
    cmdSelectAll =
        MakeButton(this, QStringLiteral("cmdSelectAll"), QStringLiteral("&Select All"), 240, 2160, 1605, 405);
    cmdDeSelect =
        MakeButton(this, QStringLiteral("cmdDeSelect"), QStringLiteral("&DeSelect All"), 2040, 2160, 1605, 405);
    cmdOK = OkButton(QStringLiteral("&OK"), 3840, 2160, 1605, 405, [this] { cmdOK_Click(); });
    cmdCancel = CancelButton(QStringLiteral("&Cancel"), 5640, 2160, 1605, 405);
    // Keeps these two from becoming the default button when they have the focus, so Enter does not
    // press them.
    for (QPushButton *b : {cmdSelectAll, cmdDeSelect}) b->setAutoDefault(false);
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdDeSelect, &QPushButton::clicked, this, [this] { cmdDeSelect_Click(); });
}

// Channel 16 is element 15 of the top row, channel 17 element 0 of the bottom row. A number
// outside 1 to 32 gives nullptr instead of an index past the arrays.
QCheckBox *frmCopyChan::Box(int c) const {
    if (c < 1 || c > 2 * kRow) return nullptr;
    return c <= kRow ? chkChanTop[c - 1] : chkChanBot[c - 1 - kRow];
}

QLabel *frmCopyChan::Label(int c) const {
    if (c < 1 || c > 2 * kRow) return nullptr;
    return c <= kRow ? lblChanTop[c - 1] : lblChanBot[c - 1 - kRow];
}

// The box and label of channel c in its row and column, hidden until shown.
void frmCopyChan::MakeChannel(int c) {
    const bool top = c <= kRow;
    const int k = top ? c - 1 : c - 1 - kRow;
    // Channel 18 has k = 1 in the bottom row, so x = 240 + 450 = 690 twips.
    const int x = kOriginTw + k * kStepTw;
    const QString number = ToQ(PlainText(c));
    QLabel *label = MakeLabel(this, IndexedName(top ? "lblChanTop" : "lblChanBot", k), number, x,
                              top ? kTopLabelY : kBotLabelY, kLabelW, kLabelH);
    auto *box = new QCheckBox(this);
    box->setObjectName(IndexedName(top ? "chkChanTop" : "chkChanBot", k));
    box->setAccessibleName(QStringLiteral("Channel ") + number);
    PlaceTwips(box, x + 90, top ? kTopBoxY : kBotBoxY, kLabelW - 90, kBoxH);
    label->setBuddy(box);
    (top ? chkChanTop : chkChanBot)[k] = box;
    (top ? lblChanTop : lblChanBot)[k] = label;
}

// The pointers are used untested, so the channel must have been made before this call.
void frmCopyChan::ShowChannel(int c, bool shown, bool enabled) {
    for (QWidget *w : {static_cast<QWidget *>(Box(c)), static_cast<QWidget *>(Label(c))}) {
        w->setVisible(shown);
        w->setEnabled(enabled);
    }
}

void frmCopyChan::Form_Load() {
    Run("Form_Load", [&] {
        BusyPointer busy;
        count_ = ConfigChannelCount(g_CurQepType);
        const int16_t s = g_CurChan;
        const QepConfigRec &rec = Device();
        const DeviceType &type = DeviceTypeOf(g_CurQepType);
        // On a universal device only the source's group of channels is offered.
        const auto shown = [&](int c) {
            return !type.universal || type.IsUniversalOutput(c - 1) == type.IsUniversalOutput(s);
        };
        ShowChannel(1, shown(1), s != 0);
        for (int c = 2; c <= count_; ++c) {
            if (!Box(c)) MakeChannel(c);
            ShowChannel(c, shown(c), c - 1 != s);
        }
        // This pass only takes enabling away, so it has to follow the loop above, which sets it
        // afresh. SixPole[c - 2] is the mark of the channel before c: for c = 6 it is index 4,
        // channel 5, whose partner is channel 6.
        for (int c = 2; c <= count_; ++c) {
            const bool partner = rec.SixPole[c - 2] == 1;
            const bool evenUnderSixPole = rec.SixPole[s] == 1 && c % 2 == 0;
            if (partner || evenUnderSixPole) {
                Box(c)->setEnabled(false);
                Label(c)->setEnabled(false);
            }
        }
        lblCopyFrom->setText(ToQ("Copy Channel " + PlainText(s + 1) + " to:-"));
        // The keyboard goes through the channels in order, then the buttons.
        QWidget *previous = Box(1);
        // Each exchange hands over the last widget and stores the next, linking one pair of the
        // chain. Without this the boxes made here would come after the buttons, as Qt's default
        // tab order follows creation.
        for (int c = 2; c <= count_; ++c) setTabOrder(std::exchange(previous, Box(c)), Box(c));
        for (QWidget *b : {cmdSelectAll, cmdDeSelect, cmdOK, cmdCancel}) setTabOrder(std::exchange(previous, b), b);
    });
}

void frmCopyChan::cmdSelectAll_Click() {
    Run("cmdSelectAll_Click", [&] {
        for (int c = 1; c <= count_; ++c) {
            // On a universal device the hidden boxes of the other group count as enabled and are
            // ticked too; CopyChannel refuses those targets.
            if (c - 1 != g_CurChan && Box(c)->isEnabled()) Box(c)->setChecked(true);
        }
    });
}

void frmCopyChan::cmdDeSelect_Click() {
    Run("cmdDeSelectAll_Click", [&] {
        for (int c = 1; c <= count_; ++c) {
            if (c - 1 != g_CurChan) Box(c)->setChecked(false);
        }
    });
}

void frmCopyChan::cmdOK_Click() {
    const int16_t s = g_CurChan;
    bool ticked = false;
    for (int c = 1; c <= count_; ++c) ticked = ticked || Box(c)->isChecked();
    if (!ticked) {
        Beep();
        ShowMessageBox("No Channel(s) Selected for Copying.\n\nSelect 1 or more Channels, or Cancel.",
                       mb::OK | mb::Exclamation, "TELLARC");
        return;
    }
    const std::string question =
        "Overwrite Selected Channel(s) with Channel Configuration " + TwoDigitText(s + 1) + "?";
    // An answer other than Yes closes the dialog with nothing copied; it does not go back to the
    // choice.
    if (ShowMessageBox(question, mb::YesNo | mb::Question, "TELLARC") != mb::IdYes) {
        reject();
        return;
    }
    for (int16_t i = 0; i < count_; ++i) {
        // A refused target is passed over without a message. Targets go in rising order, and each
        // is tested against the record as the earlier copies left it.
        if (i != s && Box(i + 1)->isChecked()) CopyChannel(Device(), g_CurQepType, s, i);
    }
    MarkChanged();
    accept();
}
