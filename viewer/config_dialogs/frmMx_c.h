// frmMx_c: the unit conversion dialog (caption "Unit Conversion") of the channel being configured. It
// edits the linear scaling M*x+C that the viewer applies to the channel's readings and, on universal
// devices, which of the device's two post-linearisation equations the channel uses. Enter presses OK
// and Escape Cancel.
//
// The boxes check their number when they are left and then show the formula in the preview. OK does
// not repeat that check: Enter pressed while a box has the focus stores the number the text begins
// with (0 when it has none); only a number beyond the single range is refused there, as the box
// refuses it.
#ifndef TELLARC_CONFIG_DIALOGS_FRMMX_C_H
#define TELLARC_CONFIG_DIALOGS_FRMMX_C_H

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>

#include "config_dialogs/detail_dialog.h"

class frmMx_c : public DetailDialog {
    Q_OBJECT
public:
    explicit frmMx_c(QWidget *parent = nullptr);

    QGroupBox *fmeMx_c;
    QLabel *lblMValue;
    FormTextBox *txtMValue;
    QLabel *lblCValue;
    FormTextBox *txtCValue;
    QLabel *lblMx_c, *lblMx_cValue;
    QGroupBox *fmePostLin;
    QRadioButton *PostLinOp[3];  // 0 "Disable", 1 and 2 the equations; the index is the stored PostLinEq
    QLabel *lblInstruction[2];
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Form_Load();
    // An option chosen: an equation the device has not defined falls back to "Disable".
    void PostLinOp_Click(int Index);
    void cmdOK_Click();

private:
    // The preview after a box passed its check: "M's text x + C's text", empty when both are.
    void ShowFormula();
    // Selects option `index` alone, or none when it is outside 0 to 2.
    void SelectOption(int index);
    // The equation the options choose: 0 with "Disable" or none selected.
    int16_t ChosenEquation() const;
};

#endif
