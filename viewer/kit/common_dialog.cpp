/*
 * Hands the caller's properties to the file dialog and writes the choice back into them, and keeps
 * the pointer to the dialog that callers share.
 */
#include "kit/common_dialog.h"

#include <QFileInfo>

#include "kit/program_folder.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"

void CommonDialog::show(bool save) {
    FileDialogRequest r;
    r.save = save;
    r.title = ToQ(DialogTitle);
    r.filter = ToQ(Filter);
    r.initialDir = PathToQ(InitDir.empty() ? ProgramFolder() : InitDir);
    r.fileName = PathToQ(FileName);
    r.defaultExt = ToQ(DefaultExt);
    const auto chosen = ShowFileDialog(r);
    if (!chosen) {
        // A cancel leaves FileName and Flags as the caller set them.
        if (CancelError) RaiseError(kErrCancel);
        return;
    }
    FileName = PathFromQ(*chosen);
    const QString ext = QFileInfo(*chosen).suffix();
    // Case is ignored, so "DAT" matches "dat". The bit is only added here; a caller reusing the
    // dialog resets Flags beforehand.
    if (!DefaultExt.empty() && ext.compare(ToQ(DefaultExt), Qt::CaseInsensitive) != 0) Flags |= kExtensionDifferent;
}

namespace {
CommonDialog *g_installed = nullptr;
}

void InstallSharedFileDialog(CommonDialog *dialog) { g_installed = dialog; }

CommonDialog &SharedFileDialog() {
    if (g_installed) return *g_installed;
    static CommonDialog own;
    return own;
}
