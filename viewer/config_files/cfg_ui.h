// What the configuration files module needs of the main window and the desktop: the shared file
// dialog, the status line, the busy pointer, the date and time stamp of its files and the safe
// replacement of a file.
#ifndef TELLARC_CONFIG_FILES_CFG_UI_H
#define TELLARC_CONFIG_FILES_CFG_UI_H

#include <string>

#include "core/common_dialog.h"

// The main window's shared file dialog CMDialog (a dialog of this module's own while there is no main
// window, as in tests that run the module alone).
CommonDialog &SharedFileDialog();

// Empties the main window's status line directly (not through DispMsg).
void ClearStatusLine();

// The hourglass pointer while an object lives; Release() shows the normal pointer earlier.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
    void Release();

private:
    bool active_ = false;
};

// The date and time of now (the program's wall clock) in the locale's short date, a blank and its
// long time, as Latin-1 text.
std::string DateTimeStamp();

// Replaces the file at Path by Bytes so that a failure never leaves a truncated file: the bytes go to a
// temporary file beside it, which is flushed to the disk and then renamed over the target. A target
// that is a symbolic link is replaced at the file it points to; a target that exists but may not be
// written is refused. Answers true, or false with the reason in *Error.
bool ReplaceFileContents(const std::string &Path, const std::string &Bytes, std::string *Error);

// Appends Bytes to the file at Path (created when missing), opening and closing it for this one write.
// Answers true, or false with the reason in *Error.
bool AppendFileBytes(const std::string &Path, const std::string &Bytes, std::string *Error);

#endif
