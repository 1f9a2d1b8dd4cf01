/*
 * Copies the dialog's fields into a file request and writes the user's choice back into them.
 */
#include "core/common_dialog.h"

#include <QFileInfo>

#include "core/frmMain.h"
#include "core/program_folder.h"
#include "core/runtime_error.h"
#include "core/seams.h"
#include "core/text.h"

void CommonDialog::show(bool save) {
    FileDialogRequest r;
    r.save = save;
    r.title = ToQ(DialogTitle);
    r.filter = ToQ(Filter);
    r.initialDir = PathToQ(InitDir.empty() ? ProgramFolder() : InitDir);
    r.fileName = PathToQ(FileName);
    r.defaultExt = ToQ(DefaultExt);
    const auto chosen = ShowFileDialog(r);
    // A cancel leaves FileName and Flags as they were.
    if (!chosen) {
        if (CancelError) RaiseError(kErrCancel);
        return;
    }
    FileName = PathFromQ(*chosen);
    // suffix() is the part after the last dot: "a.tar.gz" gives "gz".
    const QString ext = QFileInfo(*chosen).suffix();
    if (!DefaultExt.empty() && ext.compare(ToQ(DefaultExt), Qt::CaseInsensitive) != 0) Flags |= kExtensionDifferent;
}

// The static instance serves callers while there is no main form.
CommonDialog &SharedFileDialog() {
    if (frmMain *f = MainForm()) return f->CMDialog;
    static CommonDialog own;
    return own;
}
