// The user thermocouple dialog "User Thermocouple Linearisation": the polynomial and inverse
// polynomial of one of the device's two user thermocouple definitions, the one that the device
// dialog's selected channel mode names ("User Thermocouple 1", code 39, or "User Thermocouple 2",
// code 30). OK stores all twelve coefficients and defines the definition when any of them changed.
#ifndef TELLARC_CONFIG_DIALOGS_FRMCOEFF_H
#define TELLARC_CONFIG_DIALOGS_FRMCOEFF_H

#include "config_dialogs/coefficient_dialog.h"

class frmCoeff : public CoefficientDialog {
    Q_OBJECT
public:
    frmCoeff();

    // The definition of a channel mode: 1 for code 39, 2 for code 30, 0 for any other mode.
    static int DefinitionOf(int mode);

    // Loads the definition of the selected channel mode g_CurChanMode. On any other mode the dialog
    // does not open: it answers false and shows nothing.
    bool Form_Load();

    int16_t UserThermoNo = 0;  // the definition being edited, 1 or 2

protected:
    void cmdOK_Click() override;
};

#endif
