// What the user thermocouple dialog (frmCoeff) and the post-linearisation dialog (frmPost) share: two
// columns of six coefficient boxes (txtCoeff and txtbCoeff, power 5 at the top down to power 0), the
// one-line polynomial text of each column under them (lblapoly, lblbpoly), and the reading of the
// boxes for OK. The two dialogs differ in their captions, in the records they edit and in how OK
// stores the columns.
#ifndef TELLARC_CONFIG_DIALOGS_COEFFICIENT_DIALOG_H
#define TELLARC_CONFIG_DIALOGS_COEFFICIENT_DIALOG_H

#include <QGroupBox>
#include <QLabel>

#include <array>
#include <optional>
#include <string>

#include "config_dialogs/detail_dialog.h"

// The polynomial text of six coefficient boxes (box i the coefficient of x^i): each box's leading
// number rounded to single, written "###.####" from 0.01 to below 1000 and "0.0##E-0" otherwise,
// followed by "x^i" (nothing for i = 0); zero coefficients left out, the terms highest power first
// joined by "+" whatever their sign ("1.0E-3x^5+.25x^3+-1.5x^1+1."). A box whose number lies beyond the
// single range has no term (OK refuses it). Empty when no term is left.
std::string PolynomialText(const std::array<std::string, 6> &boxTexts);

class CoefficientDialog : public DetailDialog {
    Q_OBJECT
public:
    // The texts that tell the two dialogs apart.
    struct Captions {
        const char *formName;
        const char *caption;         // the window's
        const char *frame;           // the outer frame frmUserTherm's
        const char *columns[2];      // the frames of the two columns
        char powerLetters[2];        // the letter before the power in the column's labels ("a5")
        const char *polynomials[2];  // the titles over lblapoly and lblbpoly
    };

    static constexpr int kColumns = 2;
    static constexpr int kTerms = 6;
    using Values = std::array<float, kTerms>;

    // Column 0 is txtCoeff, column 1 txtbCoeff; box i holds the coefficient of x^i.
    FormTextBox *Box(int column, int i) const { return boxes_[column][i]; }
    QLabel *PolynomialLabel(int column) const { return polynomials_[column]; }
    QGroupBox *frmUserTherm;

protected:
    explicit CoefficientDialog(const Captions &captions);

    // The stored coefficients in a column's boxes (their general number text) and its polynomial text.
    void ShowColumn(int column, const float (&stored)[kTerms]);
    // The boxes of a column as OK stores them. A box whose number lies beyond the single range is
    // refused with its message (focus there) and answers nothing.
    std::optional<Values> ReadColumn(int column);
    static bool Differs(const Values &values, const float (&stored)[kTerms]);
    static void Store(const Values &values, float (&stored)[kTerms]);

    // Stores the boxes as the dialog's OK rule says and closes the dialog (or refuses a box).
    virtual void cmdOK_Click() = 0;

private:
    void PlaceColumn(int column, const Captions &captions);
    void DisplayColumn(int column);  // DisplayPolynomial / DisplayInversePolynomial, DisplayEquation1 / 2

    std::array<std::array<FormTextBox *, kTerms>, kColumns> boxes_ {};
    std::array<QLabel *, kColumns> polynomials_ {};
};

#endif
