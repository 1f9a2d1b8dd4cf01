/*
 * Shows one user thermocouple record in the shared coefficient dialog and writes it back on OK.
 * Form_Load picks the record from g_CurChanMode and keeps its number in UserThermoNo, which
 * cmdOK_Click uses, so a successful load has to come first.
 */
#include "config_dialogs/frmCoeff.h"

#include "config_dialogs/confqep.h"

namespace {

const CoefficientDialog::Captions kCaptions = {
    "frmCoeff", "User Thermocouple Linearisation",         "User Thermocouple n", {"Polynomial", "Inverse Poly"},
    {'a', 'b'}, {"User Polynomial", "Inverse Polynomial"},
};

}  // namespace

frmCoeff::frmCoeff() : CoefficientDialog(kCaptions) {}

int frmCoeff::DefinitionOf(int mode) {
    if (mode == 39) return 1;
    if (mode == 30) return 2;
    return 0;
}

bool frmCoeff::Form_Load() {
    bool opened = false;
    Run("Form_Load", [&] {
        const int n = DefinitionOf(g_CurChanMode);
        if (n == 0) return;
        BusyPointer busy;
        UserThermoNo = static_cast<int16_t>(n);
        frmUserTherm->setTitle(QStringLiteral("User Thermocouple: %1").arg(n));
        // The definition number is used directly as the index, so this dialog reaches entries 1
        // and 2 only.
        const UserThermoRec &u = Device().UserThermo[n];
        ShowColumn(0, u.Poly);
        ShowColumn(1, u.InvPoly);
        opened = true;
    });
    return opened;
}

void frmCoeff::cmdOK_Click() {
    const std::optional<Values> poly = ReadColumn(0);
    if (!poly) return;
    // Both columns are read before either is stored; a refused inverse column leaves the
    // polynomial unchanged too.
    const std::optional<Values> inverse = ReadColumn(1);
    if (!inverse) return;
    UserThermoRec &u = Device().UserThermo[UserThermoNo];
    if (Differs(*poly, u.Poly) || Differs(*inverse, u.InvPoly)) {
        Store(*poly, u.Poly);
        Store(*inverse, u.InvPoly);
        u.Enabled = -1;
        MarkChanged();
    }
    accept();
}
