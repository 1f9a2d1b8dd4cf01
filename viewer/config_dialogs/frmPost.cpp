/*
 * Edits PostLin elements 1 and 2 in columns 0 and 1 of the shared coefficient dialog.
 */
#include "config_dialogs/frmPost.h"

namespace {

const CoefficientDialog::Captions kCaptions = {
    "frmPost",  "Post Linearisation Equations", "Post Linearisation Equations", {"Equation 1", "Equation 2"},
    {'a', 'a'}, {"Equation 1", "Equation 2"},
};

}  // namespace

frmPost::frmPost() : CoefficientDialog(kCaptions) {}

void frmPost::Form_Load() {
    Run("Form_Load", [&] {
        BusyPointer busy;
        for (int c = 0; c < kColumns; ++c) ShowColumn(c, Device().PostLin[c + 1].Coef);
    });
}

void frmPost::cmdOK_Click() {
    std::optional<Values> equations[kColumns];
    // Both columns are read before anything is stored, so one that fails to read leaves both
    // equations unchanged and the dialog open.
    for (int c = 0; c < kColumns; ++c) {
        equations[c] = ReadColumn(c);
        if (!equations[c]) return;
    }
    for (int c = 0; c < kColumns; ++c) {
        PostLinRec &p = Device().PostLin[c + 1];
        if (!Differs(*equations[c], p.Coef)) continue;
        Store(*equations[c], p.Coef);
        // -1 is the value load_config tests for.
        p.Enabled = -1;
        MarkChanged();
    }
    accept();
}
