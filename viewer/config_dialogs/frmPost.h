// The post-linearisation dialog "Post Linearisation Equations": the device's two post-linearisation
// equations side by side. OK stores and defines each equation on its own when any of its coefficients
// changed.
#ifndef TELLARC_CONFIG_DIALOGS_FRMPOST_H
#define TELLARC_CONFIG_DIALOGS_FRMPOST_H

#include "config_dialogs/coefficient_dialog.h"

class frmPost : public CoefficientDialog {
    Q_OBJECT
public:
    frmPost();

    // Loads both equations of the device being edited.
    void Form_Load();

protected:
    void cmdOK_Click() override;
};

#endif
