#include "shared/files.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wctype.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace {
std::string errnoText(int err) { return std::strerror(err); }

std::function<int(int)> g_flushHook;

// Whatever stands at a name other than an ordinary file, in words; nullptr for an ordinary file.
const char *notOrdinaryKind(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISLNK(mode)) return "a symbolic link, which is not followed";
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    return "a socket, not a file";
}

// A path's folder ("." for a bare name, "/" at the root) and its last name.
std::pair<std::string, std::string> SplitFolder(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The mode a file made anew gets: 0666 less the umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool failWith(std::string *Error, const std::string &name, const std::string &why) {
    if (Error) *Error = name + ": " + why;
    return false;
}

// Flushes a folder, so that a rename in it reaches the disk.
void syncFolder(const std::string &dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace

bool PendingFile::begin(const std::string &Path, std::string *Error) {
    Discard();
    path_ = Path;
    struct stat st {};
    if (lstat(Path.c_str(), &st) != 0) {
        mode_ = newFileMode();
        return true;
    }
    // The rename replaces whatever stands at the name by then; it never writes through a link.
    if (const char *kind = notOrdinaryKind(st.st_mode)) return failWith(Error, Path, kind);
    if (access(Path.c_str(), W_OK) != 0) return failWith(Error, Path, errnoText(errno));
    mode_ = st.st_mode & 07777;
    return true;
}

bool PendingFile::Start(const std::string &Path, const std::string &Temp, std::string *Error) {
    if (!begin(Path, Error)) return false;
    const WriteOpenResult opened = OpenOwnFileForAppend(Temp, true);
    if (opened.fd < 0) return failWith(Error, Temp, opened.why);
    hold(opened.fd, Temp);
    return true;
}

bool PendingFile::Start(const std::string &Path, std::string *Error) {
    if (!begin(Path, Error)) return false;
    const auto [dir, base] = SplitFolder(Path);
    std::string temp = dir + "/." + base + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return failWith(Error, dir, errnoText(errno));
    hold(fd, temp);
    return true;
}

void PendingFile::hold(int fd, const std::string &temp) {
    fd_ = fd;
    temp_ = temp;
    struct stat st {};
    fstat(fd_, &st);
    dev_ = st.st_dev;
    ino_ = st.st_ino;
}

bool PendingFile::holdsOurFile() const {
    struct stat st {};
    return lstat(temp_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == dev_ && st.st_ino == ino_;
}

bool PendingFile::readyToComplete(std::string *Error) {
    if (fd_ < 0) return failWith(Error, path_, errnoText(EBADF));
    if (holdsOurFile()) return true;
    const std::string temp = temp_;
    Discard();
    return failWith(Error, temp, "removed or replaced before it was complete");
}

int PendingFile::giveName() const {
    int err = 0;
    if (fchmod(fd_, mode_) != 0) err = errno;
    if (err == 0) err = FlushToDisk(fd_);
    if (::close(fd_) != 0 && err == 0) err = errno;
    if (err != 0) return err;
    if (stop_) return kStopped;
    // A file replaced here frees its blocks now, on this thread, unless another program holds it open.
    if (rename(temp_.c_str(), path_.c_str()) != 0) return errno;
    syncFolder(SplitFolder(path_).first);
    return 0;
}

bool PendingFile::named(int result, std::string *Error) {
    fd_ = -1;  // closed by giveName
    if (result == 0) {
        temp_.clear();
        return true;
    }
    Discard();
    return failWith(Error, path_, result == kStopped ? "ended before it took its name" : errnoText(result));
}

bool PendingFile::Complete(std::string *Error) { return readyToComplete(Error) && named(giveName(), Error); }

bool PendingFile::CompleteAside(const std::function<void()> &pump, std::string *Error) {
    if (!readyToComplete(Error)) return false;
    stop_ = false;
    try {
        naming_ = std::async(std::launch::async, [this] { return giveName(); }).share();
    } catch (const std::system_error &) {
        return named(giveName(), Error);  // no thread to be had: the work is done here
    }
    while (naming_.valid() && naming_.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) pump();
    // A Discard made by pump has ended it.
    if (!naming_.valid()) return failWith(Error, path_, "ended before it took its name");
    const int result = naming_.get();
    naming_ = {};
    return named(result, Error);
}

bool PendingFile::Discard() {
    if (naming_.valid()) {
        // CompleteAside's thread stops before the rename, or has renamed the file.
        stop_ = true;
        const int result = naming_.get();
        naming_ = {};
        fd_ = -1;
        if (result == 0) {
            temp_.clear();
            return false;
        }
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    const bool removed = !temp_.empty() && holdsOurFile() && ::unlink(temp_.c_str()) == 0;
    temp_.clear();
    return removed;
}

bool WriteWholeFile(const std::string &Path, const std::string &Bytes, std::string *Error) {
    PendingFile file;
    if (!file.Start(Path, Error)) return false;
    if (const int err = WriteAllBytes(file.fd(), Bytes)) return failWith(Error, Path, errnoText(err));
    return file.Complete(Error);
}

void SetFlushHookForTests(std::function<int(int fd)> hook) { g_flushHook = std::move(hook); }

int FlushToDisk(int fd) {
    if (g_flushHook) {
        if (const int err = g_flushHook(fd)) return err;
    }
    return fsync(fd) == 0 ? 0 : errno;
}

int WriteAllBytes(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int OpenOrdinaryFile(const std::string &path, std::string *why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    const char *reason = nullptr;
    if (fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        reason = "not a file";
    if (!reason) return fd;
    if (why) *why = reason;
    ::close(fd);
    return -1;
}

std::string NotOrdinaryFileText(const std::string &path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    const char *kind = notOrdinaryKind(st.st_mode);
    return kind ? kind : "";
}

namespace {
// A path with its symbolic links resolved as far as they lead: the whole path when it exists, else its
// folder's resolved path and the last name, itself followed while it is a link (at most 40 times, as
// the system does).
std::string resolvedPath(std::string path) {
    for (int links = 0; links < 40; ++links) {
        if (char *real = realpath(path.c_str(), nullptr)) {
            std::string r(real);
            std::free(real);
            return r;
        }
        const auto [dir, base] = SplitFolder(path);
        char target[4096];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0) {
            char *realDir = realpath(dir.c_str(), nullptr);
            if (!realDir) return path;
            std::string r(realDir);
            std::free(realDir);
            return (r == "/" ? r : r + "/") + base;
        }
        const std::string to(target, static_cast<std::size_t>(n));
        path = to.front() == '/' ? to : dir + "/" + to;
    }
    return path;
}

// The next character of a UTF-8 name from pos on, as a code point; a byte that starts no valid
// sequence stands for itself (above the code points, so it meets only the same byte).
char32_t nextCodePoint(std::string_view s, std::size_t &pos) {
    const auto b = static_cast<unsigned char>(s[pos++]);
    const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || pos + static_cast<std::size_t>(more) > s.size()) return 0x110000u + b;
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        const auto n = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(k)]);
        if ((n & 0xC0) != 0x80) return 0x110000u + b;
        c = (c << 6) | (n & 0x3F);
    }
    pos += static_cast<std::size_t>(more);
    return c;
}

// A code point as a volume that ignores letter case compares it: the lower case of its upper case,
// through the Unicode tables of the system's C.UTF-8 locale (ASCII alone where that locale is missing),
// whatever locale the program runs in. Such volumes compare names in upper case (exFAT, FAT, NTFS, SMB
// shares) or case-folded, much as in lower case (ext4 and HFS+): characters of one upper case meet here
// (final and plain sigma, dotless i and I, y and Y with diaeresis), and so do characters of one lower
// case (the Kelvin sign, its own upper case, with k and K; the Ohm sign with omega).
char32_t foldedCase(char32_t c) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (c > 0x10FFFF) return c;
    if (utf8) return static_cast<char32_t>(towlower_l(towupper_l(static_cast<wint_t>(c), utf8), utf8));
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Whether two file names (UTF-8) differ at most in letter case.
bool sameNameButForCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (foldedCase(nextCodePoint(a, i)) != foldedCase(nextCodePoint(b, j))) return false;
    return i == a.size() && j == b.size();
}
}  // namespace

bool SameFile(const std::string &a, const std::string &b) {
    struct stat sa {
    }, sb {};
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    // Names that meet only when a file is opened at them (a bind mount, a volume that ignores letter
    // case): one folder, by device and inode, and names that differ at most in letter case.
    const std::string ra = resolvedPath(a), rb = resolvedPath(b);
    const auto [dirA, nameA] = SplitFolder(ra);
    const auto [dirB, nameB] = SplitFolder(rb);
    if (stat(dirA.c_str(), &sa) == 0 && stat(dirB.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && sameNameButForCase(nameA, nameB);
    return ra == rb;
}

namespace {
// A failure at a name: what stands there when it is not an ordinary file (a link, a folder, a pipe
// without a reader), else the system's text.
WriteOpenResult failedAt(const std::string &path, int err) {
    WriteOpenResult r;
    r.err = err;
    r.why = NotOrdinaryFileText(path);
    r.refused = !r.why.empty();
    if (!r.refused) r.why = errnoText(err);
    return r;
}
}  // namespace

WriteOpenResult OpenFileForWriting(const std::string &path, int flags) {
    WriteOpenResult r;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return failedAt(path, errno);
    struct stat st {};
    const char *kind = nullptr;
    if (fstat(fd, &st) != 0) {
        r.err = errno;
        r.why = errnoText(r.err);
    } else if ((kind = notOrdinaryKind(st.st_mode)) != nullptr) {
        r.err = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        r.refused = true;
        r.why = kind;
    }
    if (r.err != 0) {
        ::close(fd);
        return r;
    }
    // Writes to the file itself wait as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    r.fd = fd;
    return r;
}

WriteOpenResult OpenOwnFileForAppend(const std::string &path, bool fresh) {
    int flags = O_WRONLY | O_APPEND | O_CREAT;
    if (fresh) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return failedAt(path, errno);
        flags |= O_EXCL;
    }
    return OpenFileForWriting(path, flags);
}

FileCloser::~FileCloser() { reset(); }

void FileCloser::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

bool LineReader::next(std::string &line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (pos_ == len_) {
            if (!fill()) return any;
        }
        any = true;
        // The run of the line's characters up to its end (CR, LF) or the buffer's end, taken at once.
        // The next LF is looked for only once the one found before is passed, so that a file of CR
        // ends is not searched to the buffer's end for every line.
        const char *from = buf_ + pos_, *const stop = buf_ + len_;
        if (!lfKnown_ || nextLf_ < pos_) {
            lfKnown_ = true;
            const void *lf = std::memchr(from, '\n', len_ - pos_);
            nextLf_ = lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - buf_) : len_;
        }
        const char *end = buf_ + nextLf_;
        if (const void *cr = std::memchr(from, '\r', nextLf_ - pos_)) end = static_cast<const char *>(cr);
        if (line.size() < kMaxLine) line.append(from, std::min<std::size_t>(end - from, kMaxLine - line.size()));
        pos_ = static_cast<std::size_t>(end - buf_);
        if (end == stop) continue;
        ++pos_;
        if (*end == '\n') return true;
        if (pos_ == len_ && !fill()) return true;
        if (buf_[pos_] == '\n') ++pos_;
        return true;
    }
}

bool LineReader::fill() {
    for (;;) {
        const ssize_t n = ::read(fd_, buf_, sizeof buf_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (onReadError_) onReadError_(errno);
            pos_ = len_ = 0;
            return false;
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
        lfKnown_ = false;
        if (!started_ && n > 0) {
            started_ = true;
            if (len_ >= 3 && std::memcmp(buf_, "\xEF\xBB\xBF", 3) == 0) {
                pos_ = 3;
                if (pos_ == len_) continue;
            }
        }
        return n > 0;
    }
}
