// frmMx_c: the unit conversion dialog (see frmMx_c.h).
#include "config_dialogs/frmMx_c.h"

#include <QString>

#include <optional>
#include <string>

#include "config_dialogs/confqep.h"
#include "kit/controls.h"
#include "kit/text.h"
#include "shared/device_types.h"
#include "shared/numbers.h"

namespace {

// Given to the number box and used again in cmdOK_Click, so both places have the same wording.
constexpr const char *kMNotNumber = "Value Entered for 'M' must be a Number";
constexpr const char *kCNotNumber = "Value Entered for 'C' must be a Number";

// The position is the equation number kept in PostLinEq: 0 for none, then 1 and 2.
constexpr const char *kOptionCaptions[3] = {"Disable", "Post Linearisation Eq. 1", "Post Linearisation Eq. 2"};

}  // namespace

frmMx_c::frmMx_c(QWidget *parent) : DetailDialog("frmMx_c", QStringLiteral("Unit Conversion"), 5820, 3450, parent) {
    fmeMx_c = new QGroupBox(QStringLiteral("Mx+C"), this);
    fmeMx_c->setObjectName(QStringLiteral("fmeMx_c"));
    PlaceTwips(fmeMx_c, 120, 120, 2700, 1620);
    lblMValue = MakeLabel(fmeMx_c, QStringLiteral("lblMValue"), QStringLiteral("&M Value:"), 120, 360, 960, 255);
    txtMValue = NumberBox(fmeMx_c, QStringLiteral("txtMValue"), 1080, 315, 1470, 330, kMNotNumber, true,
                          [this] { Run("txtMValue_LostFocus", [this] { ShowFormula(); }); });
    lblCValue = MakeLabel(fmeMx_c, QStringLiteral("lblCValue"), QStringLiteral("&C Value:"), 120, 780, 960, 255);
    txtCValue = NumberBox(fmeMx_c, QStringLiteral("txtCValue"), 1080, 735, 1470, 330, kCNotNumber, true,
                          [this] { Run("txtCValue_LostFocus", [this] { ShowFormula(); }); });
    lblMValue->setBuddy(txtMValue);
    lblCValue->setBuddy(txtCValue);
    lblMx_c = MakeLabel(fmeMx_c, QStringLiteral("lblMx_c"), QStringLiteral("Mx+C:"), 120, 1230, 600, 255);
    lblMx_cValue = MakeLabel(fmeMx_c, QStringLiteral("lblMx_cValue"), QString(), 720, 1230, 1830, 255);
    lblMx_cValue->setAccessibleDescription(QStringLiteral("Mx+C"));

    fmePostLin = new QGroupBox(QStringLiteral("Post Linearisation Options"), this);
    fmePostLin->setObjectName(QStringLiteral("fmePostLin"));
    PlaceTwips(fmePostLin, 2940, 120, 2760, 1620);
    for (int i = 0; i < 3; ++i) {
        PostLinOp[i] = new QRadioButton(QString::fromLatin1(kOptionCaptions[i]), fmePostLin);
        PostLinOp[i]->setObjectName(IndexedName("PostLinOp", i));
        PlaceTwips(PostLinOp[i], 120, 330 + 390 * i, 2520, 300);
        // Runs for a selection by the user or by SelectOption; the signal of the option being
        // deselected is ignored.
        connect(PostLinOp[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) PostLinOp_Click(i);
        });
    }

    lblInstruction[0] = MakeLabel(this, IndexedName("lblInstruction", 0),
                                  QStringLiteral("Enter values for M and C and/or "), 120, 1890, 5580, 255);
    lblInstruction[1] = MakeLabel(this, IndexedName("lblInstruction", 1),
                                  QStringLiteral("select post linearisation equation"), 120, 2160, 5580, 255);

    SetDefaultButtons(true);
    cmdOK = OkButton(QStringLiteral("&OK"), 2880, 2700, 1320, 390, [this] { cmdOK_Click(); });
    cmdCancel = CancelButton(QStringLiteral("&Cancel"), 4380, 2700, 1320, 390);
}

void frmMx_c::Form_Load() {
    Run("Load", [this] {
        BusyPointer busy;
        const ChanConfigRec &ch = Channel();
        txtMValue->setText(ToQ(RealText(ch.M)));
        txtCValue->setText(ToQ(RealText(ch.C)));
        lblMx_cValue->setText(ToQ(RealText(ch.M) + "x+" + RealText(ch.C)));
        const DeviceType &type = DeviceTypeOf(Device().QepType);
        // An index of -1 leaves the three options unselected on a device that is not universal. On
        // a universal one the selection passes through PostLinOp_Click, so a stored equation 2
        // whose PostLin entry has Enabled 0 comes up as "Disable".
        SelectOption(type.universal ? ch.PostLinEq : -1);
        // The equation choice is the universal inputs': outputs 19 and 20 have none.
        for (QRadioButton *option : PostLinOp) option->setEnabled(type.IsUniversalInput(g_CurChan));
    });
}

// Sends the choice back to "Disable" when the device has that equation switched off. This raises a
// second signal with Index 0, which the test lets through, so it goes no further.
void frmMx_c::PostLinOp_Click(int Index) {
    if ((Index == 1 || Index == 2) && Device().PostLin[Index].Enabled == 0) PostLinOp[0]->setChecked(true);
}

void frmMx_c::cmdOK_Click() {
    QString m = txtMValue->text().trimmed();
    QString c = txtCValue->text().trimmed();
    // M and C are entered together or both left empty; one alone is refused and accept() is not
    // reached.
    if (m.isEmpty() && !c.isEmpty()) return Refuse(txtMValue, "'M' Value Required if 'C' has been Specified");
    if (c.isEmpty() && !m.isEmpty()) return Refuse(txtCValue, "'C' Value Required if 'M' has been Specified");
    // Both are empty here, as the tests above turned away a single one. M = 1 and C = 0 leave a
    // reading unchanged: 1x + 0 = x.
    if (m.isEmpty()) {
        m = QStringLiteral("1");
        c = QStringLiteral("0");
    }
    const std::optional<float> newM = SingleValue(m);
    if (!newM) return Refuse(txtMValue, kMNotNumber);
    const std::optional<float> newC = SingleValue(c);
    if (!newC) return Refuse(txtCValue, kCNotNumber);

    // The record is touched only after both numbers have been read, so a refusal leaves the
    // channel as it was.
    ChanConfigRec &ch = Channel();
    // Numbers are compared, not text, so typing 1.50 over 1.5 counts as no change.
    if (*newM != ch.M || *newC != ch.C) {
        ch.M = *newM;
        ch.C = *newC;
        MarkChanged();
    }
    const int16_t equation = ChosenEquation();
    if (equation != ch.PostLinEq) {
        ch.PostLinEq = equation;
        MarkChanged();
    }
    accept();
}

// Shows the text as typed, without reading it as numbers: 2 and 5 give "2x + 5". With one box
// empty its side stays blank, and with both empty the line is cleared.
void frmMx_c::ShowFormula() {
    const QString m = txtMValue->text().trimmed();
    const QString c = txtCValue->text().trimmed();
    lblMx_cValue->setText(m.isEmpty() && c.isEmpty() ? QString() : m + QStringLiteral("x + ") + c);
}

// Clears the options before selecting, with exclusion lifted because Qt would otherwise keep one
// checked. Starting from none also means that selecting the same option again still gives a
// signal, so PostLinOp_Click tests it each time. An index outside 0 to 2 leaves none selected.
void frmMx_c::SelectOption(int index) {
    for (QRadioButton *option : PostLinOp) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
    if (index >= 0 && index <= 2) PostLinOp[index]->setChecked(true);
}

// No selection gives 0, the same as "Disable".
int16_t frmMx_c::ChosenEquation() const {
    if (PostLinOp[2]->isChecked()) return 2;
    if (PostLinOp[1]->isChecked()) return 1;
    return 0;
}
