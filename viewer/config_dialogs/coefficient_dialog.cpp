/*
 * Builds the two-column coefficient form and turns its boxes into polynomial text and into stored
 * singles. Stored values enter through ShowColumn, and leaving a box leads to DisplayColumn, which
 * rebuilds the whole text of that column through PolynomialText. On the way out ReadColumn
 * converts the boxes, while Differs and Store compare and copy the result for the derived dialog,
 * which decides in cmdOK_Click what to do with it. In each of these arrays the index is the power
 * of x, although the rows on screen run the other way.
 */
#include "config_dialogs/coefficient_dialog.h"

#include <cmath>

#include "kit/controls.h"
#include "kit/text.h"
#include "shared/numbers.h"

namespace {

// These name tables are indexed by column, so the entries of one column must stay at the same
// position in each of them.
constexpr const char *kBoxNames[] = {"txtCoeff", "txtbCoeff"};
constexpr const char *kLostFocus[] = {"txtCoeff_LostFocus", "txtbCoeff_LostFocus"};
constexpr const char *kLabelNames[] = {"lblapoly", "lblbpoly"};
constexpr const char *kPowerNames[] = {"lblCoeff", "lblbCoeff"};
constexpr const char *kNotANumber = "Coefficient must be a number";

// Geometry in twips.
constexpr int kWidth = 9255, kHeight = 5505;
constexpr int kColumnX[] = {360, 4740};
constexpr int kColumnY = 660, kColumnW = 4155, kColumnH = 2490;
constexpr int kRowY = kColumnY + 330, kRowStep = 345, kRowH = 285;

// One term of the polynomial text: "" for a zero coefficient or one beyond the single range.
std::string Term(const std::string &boxText, int power) {
    float v = 0.0f;
    // The zero test comes after the conversion to single, so it judges the value that would be
    // shown.
    if (!ToSingle(LeadingValue(TrimBlanks(boxText)), v) || v == 0.0f) return {};
    const float m = std::fabs(v);
    const std::string c = m >= 1000.0f || m < 0.01f ? ShortExponentText(v) : ShortFixedText(v);
    return power == 0 ? c : c + "x^" + DigitText(power);
}

}  // namespace

std::string PolynomialText(const std::array<std::string, 6> &boxTexts) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        const std::string term = Term(boxTexts[i], i);
        // Each term goes in front of the text so far, which puts the highest power first: 1. in
        // box 0 and -1.5 in box 1 give "1.+" and then "-1.5x^1+1.+".
        if (!term.empty()) text = term + "+" + text;
    }
    // Drops the "+" after the last term; pop_back needs a text that is not empty.
    if (!text.empty()) text.pop_back();
    return text;
}

CoefficientDialog::CoefficientDialog(const Captions &captions)
    : DetailDialog(captions.formName, QString::fromLatin1(captions.caption), kWidth, kHeight) {
    frmUserTherm = new QGroupBox(QString::fromLatin1(captions.frame), this);
    frmUserTherm->setObjectName("frmUserTherm");
    PlaceTwips(frmUserTherm, 120, 60, 9015, 4755);
    MakeLabel(this, "lblInstruction", "Enter coefficients for 5th order polynomials", 360, 330, 6000, 255);
    for (int c = 0; c < kColumns; ++c) PlaceColumn(c, captions);
    for (int c = 0; c < kColumns; ++c) {
        MakeLabel(this, QStringLiteral("lblTitle_%1").arg(c), QString::fromLatin1(captions.polynomials[c]), 360,
                  3270 + c * 720, 8535, 255);
        polynomials_[c] = MakeLabel(this, kLabelNames[c], QString(), 360, 3525 + c * 720, 8535, kRowH);
        polynomials_[c]->setAccessibleDescription(QString::fromLatin1(captions.polynomials[c]));
    }
    OkButton("&Ok", 3300, 4950, 1215, 375, [this] { cmdOK_Click(); });
    CancelButton("&Cancel", 4740, 4950, 1215, 375);
}

void CoefficientDialog::PlaceColumn(int column, const Captions &captions) {
    const int x = kColumnX[column];
    const QString frame = QString::fromLatin1(captions.columns[column]);
    auto *box = new QGroupBox(frame, this);
    box->setObjectName(QStringLiteral("fraColumn_%1").arg(column));
    PlaceTwips(box, x, kColumnY, kColumnW, kColumnH);
    // Power 5 at the top, so the boxes are made (and the focus moves) from x^5 down to x^0.
    for (int row = 0; row < kTerms; ++row) {
        // Row 0 holds power 5 at y 990 and row 5 holds power 0 at y 2715, which ends at 3000,
        // inside the frame's lower edge at 3150.
        const int i = kTerms - 1 - row;
        const int y = kRowY + row * kRowStep;
        const QString power = QString(QChar::fromLatin1(captions.powerLetters[column])) + QString::number(i);
        // Label and box are children of the dialog, not of the group box, so their positions count
        // from the dialog's corner.
        QLabel *label = MakeLabel(this, IndexedName(kPowerNames[column], i), power, x + 240, y, 360, kRowH);
        FormTextBox *t = NumberBox(this, IndexedName(kBoxNames[column], i), x + 720, y, 3195, kRowH, kNotANumber, false,
                                   [this, column] { Run(kLostFocus[column], [&] { DisplayColumn(column); }); });
        t->setAccessibleName(frame + " " + power);
        label->setBuddy(t);
        boxes_[column][i] = t;
    }
}

void CoefficientDialog::ShowColumn(int column, const float (&stored)[kTerms]) {
    for (int i = 0; i < kTerms; ++i) boxes_[column][i]->setText(ToQ(RealText(stored[i])));
    // Setting the texts by code is not leaving a box, so the polynomial text is refreshed here.
    DisplayColumn(column);
}

void CoefficientDialog::DisplayColumn(int column) {
    std::array<std::string, kTerms> texts;
    for (int i = 0; i < kTerms; ++i) texts[i] = FromQ(boxes_[column][i]->text());
    polynomials_[column]->setText(ToQ(PolynomialText(texts)));
}

// Checks from x^0 upwards and stops at the first refused box, so the caller gets six values or
// none.
std::optional<CoefficientDialog::Values> CoefficientDialog::ReadColumn(int column) {
    Values values {};
    for (int i = 0; i < kTerms; ++i) {
        const std::optional<float> v = SingleValue(boxes_[column][i]->text());
        if (!v) {
            Refuse(boxes_[column][i], kNotANumber);
            return std::nullopt;
        }
        values[i] = *v;
    }
    return values;
}

bool CoefficientDialog::Differs(const Values &values, const float (&stored)[kTerms]) {
    for (int i = 0; i < kTerms; ++i) {
        // An exact comparison of singles: the smallest difference counts as a change.
        if (values[i] != stored[i]) return true;
    }
    return false;
}

void CoefficientDialog::Store(const Values &values, float (&stored)[kTerms]) {
    for (int i = 0; i < kTerms; ++i) stored[i] = values[i];
}
