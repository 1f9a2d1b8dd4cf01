// CMDialog: the main window's shared open/save file dialog. A caller sets its properties, then calls
// ShowOpen or ShowSave. With CancelError set, Cancel raises run-time error 32755 (kErrCancel), which
// the callers treat as a quiet cancel. Afterwards FileName holds the chosen full path and Flags the
// flags that were set plus 0x400 when the chosen name's extension differs from DefaultExt.
#ifndef TELLARC_KIT_COMMON_DIALOG_H
#define TELLARC_KIT_COMMON_DIALOG_H

#include <cstdint>
#include <string>

class CommonDialog {
public:
    std::string Filter;  // "Description|pattern|Description|pattern"
    std::string FileName;
    bool CancelError = false;
    std::string DefaultExt;  // without the dot
    std::string InitDir;     // empty: the program folder
    std::string DialogTitle;
    int32_t Flags = 0;

    static constexpr int32_t kExtensionDifferent = 0x400;

    void ShowOpen() { show(false); }
    void ShowSave() { show(true); }

private:
    void show(bool save);
};

// The main window's shared file dialog CMDialog (a dialog of its own while there is no main window, as
// in tests that run a module alone). The main window installs its own at construction and takes it
// back (nullptr) when it goes.
CommonDialog &SharedFileDialog();
void InstallSharedFileDialog(CommonDialog *dialog);

#endif
