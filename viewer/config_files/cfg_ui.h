// What the configuration files module needs of the main window and the desktop: the shared file
// dialog, the status line, the busy pointer, the date and time stamp of its files, the safe
// replacement of a file and the bounded reading of a file's lines.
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

// Reads a file's lines; a line ends at CR LF, LF or CR. A line keeps at most kMaxLine characters (no
// record or setting comes near it), so that a large file without line ends cannot fill the memory;
// the rest of such a line is passed over.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // Answers false at the end of the file; a read failure raises a run-time error.
    bool next(std::string &line);
    static constexpr std::size_t kMaxLine = 65536;

private:
    bool fill();
    int fd_;
    char buf_[65536];
    std::size_t pos_ = 0, len_ = 0;
};

// Closes a file descriptor when it goes out of scope.
class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser();
    FileCloser(const FileCloser &) = delete;
    FileCloser &operator=(const FileCloser &) = delete;

private:
    int fd_;
};

#endif
