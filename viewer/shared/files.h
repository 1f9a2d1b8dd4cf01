// The viewer's file operations: safe replacement of a file, appending, writing everything, opening an
// ordinary file for reading or for writing (never through a symbolic link, never a pipe or a device)
// and the bounded line reader. Errors are answered, never thrown: a caller decides whether one ends
// the program.
#ifndef TELLARC_SHARED_FILES_H
#define TELLARC_SHARED_FILES_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Writes all bytes to an open file, retrying interrupted and partial writes; answers 0 or the errno.
int WriteAllBytes(int fd, std::string_view bytes);

// Replaces the file at Path by Bytes so that a failure never leaves a truncated file: the bytes go to a
// temporary file beside it, which is flushed to the disk and then renamed over the target. A target
// that is a symbolic link is replaced at the file it points to; a target that exists but may not be
// written is refused. Answers true, or false with the reason in *Error.
bool ReplaceFileContents(const std::string &Path, const std::string &Bytes, std::string *Error);

// The same for a file written on the user's choice of name, where nothing but an ordinary file may
// stand: a symbolic link (never followed), a folder, a pipe or a device at Path is refused, and the
// bytes reach the name only whole.
bool WriteWholeFile(const std::string &Path, const std::string &Bytes, std::string *Error);

// Appends Bytes to the file at Path (created when missing), opening and closing it for this one write.
// Answers true, or false with the reason in *Error.
bool AppendFileBytes(const std::string &Path, const std::string &Bytes, std::string *Error);

// Opens a file for reading when it is an ordinary file, without waiting: a pipe or a device at the name
// would wait for a writer or never end. Answers the descriptor, or -1 with the reason in *why ("not a
// file", or the system's text).
int OpenOrdinaryFile(const std::string &path, std::string *why);

// What stands at a name when it is not an ordinary file: "a symbolic link, which is not followed",
// "a folder, not a file", "a named pipe, not a file", "a device, not a file" or "a socket, not a
// file"; empty when the name holds an ordinary file or nothing.
std::string NotOrdinaryFileText(const std::string &path);

// What opening a file for writing gave: the descriptor, or -1 with the errno in err and the reason in
// why. refused: the name holds something other than an ordinary file, and why says what
// (NotOrdinaryFileText).
struct WriteOpenResult {
    int fd = -1;
    int err = 0;
    bool refused = false;
    std::string why;
};

// Opens a file for writing when its name holds an ordinary file or nothing: never through a symbolic
// link, and a pipe or a device is refused at once, without waiting. flags: O_WRONLY or O_RDWR, with
// O_CREAT, O_EXCL and O_APPEND as wanted; a file made anew has mode 0666 less the umask.
WriteOpenResult OpenFileForWriting(const std::string &path, int flags);

// Opens a file that the program keeps on its own account for appending (OpenFileForWriting). Fresh:
// whatever stands at the name is removed first (a link itself, not what it points to) and the file is
// created anew.
WriteOpenResult OpenOwnFileForAppend(const std::string &path, bool fresh);

// Closes a descriptor when it goes out of scope.
class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser();
    FileCloser(const FileCloser &) = delete;
    FileCloser &operator=(const FileCloser &) = delete;

private:
    int fd_;
};

// Reads a file's lines; a line ends at CR LF, LF or CR. A UTF-8 byte-order mark at the start of the file
// (EF BB BF, which some editors put before the text) is passed over. A line keeps at most kMaxLine
// characters, so that a large file without line ends chosen by mistake cannot fill the memory; the
// rest of such a line is passed over.
class LineReader {
public:
    static constexpr std::size_t kMaxLine = 65536;
    // onReadError is called with the errno of a failed read; when it returns, the file counts as ended.
    explicit LineReader(int fd, std::function<void(int err)> onReadError = {})
        : fd_(fd), onReadError_(std::move(onReadError)) {}
    // The next line without its end; false at the end of the file.
    bool next(std::string &line);

private:
    bool fill();
    int fd_;
    std::function<void(int)> onReadError_;
    char buf_[65536];
    std::size_t pos_ = 0, len_ = 0;
    std::size_t nextLf_ = 0;  // the next LF in the buffer from pos_ on, or len_ (when lfKnown_)
    bool lfKnown_ = false;
    bool started_ = false;  // the first bytes of the file were read
};

#endif
