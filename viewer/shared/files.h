// The viewer's file operations, the one policy for every file it writes: nothing is written through a
// symbolic link or into a pipe or a device; a file written on the user's choice of name reaches it only
// whole; a file of the program's own is opened once and written through that one descriptor. Also
// writing everything, opening an ordinary file for reading, comparing two names and the bounded line
// reader. Errors are answered, never thrown: a caller decides whether one ends the program.
#ifndef TELLARC_SHARED_FILES_H
#define TELLARC_SHARED_FILES_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <string_view>

// Writes all bytes to an open file, retrying interrupted and partial writes; answers 0 or the errno.
int WriteAllBytes(int fd, std::string_view bytes);

// Flushes an open file's data and attributes to the disk; answers 0 or the errno. A write the disk
// refused after write() took it (a failing memory stick, a network share over its quota) shows here,
// and only once for an open file, so every flush's answer counts. Every flush of this policy goes
// through it.
int FlushToDisk(int fd);
// For tests: a hook that runs before every flush (FlushToDisk), on the thread that flushes, with the
// descriptor; it answers 0 to let the flush go on, or an errno that the flush answers instead.
// nullptr restores the plain flush. Set it only while no flush runs.
void SetFlushHookForTests(std::function<int(int fd)> hook);

// Writes Bytes as the whole file at Path, where nothing but an ordinary file may stand: a symbolic link
// (never followed), a folder, a pipe or a device at Path is refused, and an existing file that may not
// be written is refused. The bytes go to a temporary file beside it (PendingFile), so that they reach
// the name only whole and a failure never leaves a truncated file. Answers true, or false with the
// reason in *Error ("<Path>: <why>").
bool WriteWholeFile(const std::string &Path, const std::string &Bytes, std::string *Error);

// A file written under a temporary name beside the name it is for, and given that name only once it is
// complete, so that the name never holds a file ended part way through: until Complete, whatever
// stands at the name stays as it was. Errors read "<name>: <why>", naming the file or folder concerned.
class PendingFile {
public:
    PendingFile() = default;
    // A file neither completed nor discarded is discarded.
    ~PendingFile() { Discard(); }
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Starts the file for Path under the name Temp in the same folder: whatever stands at Temp is
    // removed first (a link itself, never followed) and the file is created anew there. Path must hold
    // an ordinary file that may be written, or nothing; the file gets that file's mode, or 0666 less
    // the umask. False with the reason in *Error.
    bool Start(const std::string &Path, const std::string &Temp, std::string *Error);
    // The same under a hidden name of its own beside Path that no other file has.
    bool Start(const std::string &Path, std::string *Error);
    // The open file, written by the caller; -1 before Start and after the end.
    int fd() const { return fd_; }
    // Gives the file its name: when the temporary name still holds the file started here (nothing
    // removed or replaced it meanwhile), the file is flushed to the disk, closed and renamed over Path,
    // and the folder flushed so that the rename reaches the disk too. On a failure it is discarded.
    bool Complete(std::string *Error);
    // Complete with the flush, the rename and the freeing of a file it replaces (which takes long for
    // a large file) on a thread of its own, while pump runs on the caller's thread (window messages).
    // A Discard that pump makes meanwhile stops it before the rename, or waits for the rename's end.
    bool CompleteAside(const std::function<void()> &pump, std::string *Error);
    // Closes the file and removes it from its temporary name, when that name still holds it (another
    // file put there stays). True when it removed it.
    bool Discard();

private:
    // Checks what stands at Path and takes the mode the file gets.
    bool begin(const std::string &Path, std::string *Error);
    // Holds the file made at temp, and which file it is.
    void hold(int fd, const std::string &temp);
    // True when the temporary name still holds that file.
    bool holdsOurFile() const;
    // Whether the file may be given its name now; else it is discarded.
    bool readyToComplete(std::string *Error);
    // Flushes, closes and renames the file, touching no member but stop_ (it may run on another
    // thread); answers 0 once renamed, kStopped when stop_ held it back, or the errno of a failure.
    int giveName() const;
    // The end of giveName's work on the caller's thread: the file renamed, or discarded.
    bool named(int result, std::string *Error);
    static constexpr int kStopped = -1;
    std::string path_, temp_;
    int fd_ = -1;
    unsigned mode_ = 0;
    unsigned long long dev_ = 0, ino_ = 0;
    std::shared_future<int> naming_;  // CompleteAside's thread, while it runs
    std::atomic<bool> stop_ {false};
};

// Opens a file for reading when it is an ordinary file, without waiting: a pipe or a device at the name
// would wait for a writer or never end. Answers the descriptor, or -1 with the reason in *why ("not a
// file", or the system's text).
int OpenOrdinaryFile(const std::string &path, std::string *why);

// What stands at a name when it is not an ordinary file: "a symbolic link, which is not followed",
// "a folder, not a file", "a named pipe, not a file", "a device, not a file" or "a socket, not a
// file"; empty when the name holds an ordinary file or nothing.
std::string NotOrdinaryFileText(const std::string &path);

// Whether two names name, or would name once a file is made at them, one file: the same file by device
// and inode when both exist; else, with every symbolic link resolved as far as it leads (a folder
// link, a link at the name), names in one folder (by device and inode, so that a bind mount or a
// folder link meets its folder) that differ at most in letter case, as any volume that ignores case
// compares them, in upper case or case-folded (such a volume makes them one file: final and plain sigma,
// the Kelvin sign and k, the Ohm sign and omega); a folder that does not exist compares by its resolved
// path.
bool SameFile(const std::string &a, const std::string &b);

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
// link, and a pipe or a device is refused at once, without waiting. flags: O_WRONLY or O_RDWR (O_RDONLY
// for a file that is only locked), with O_CREAT, O_EXCL and O_APPEND as wanted; a file made anew has
// mode 0666 less the umask.
WriteOpenResult OpenFileForWriting(const std::string &path, int flags);

// Opens a file that the program keeps on its own account for appending (OpenFileForWriting). Fresh:
// whatever stands at the name is removed first (a link itself, not what it points to) and the file is
// created anew.
WriteOpenResult OpenOwnFileForAppend(const std::string &path, bool fresh);

// Closes a descriptor when it goes out of scope.
class FileCloser {
public:
    explicit FileCloser(int fd = -1) : fd_(fd) {}
    ~FileCloser();
    int fd() const { return fd_; }
    // Closes the descriptor held (if any) and holds fd instead.
    void reset(int fd = -1);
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
