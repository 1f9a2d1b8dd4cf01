/*
 * Supports the configuration files with window feedback and byte-level file work. The dialog and
 * status line helpers ask MainForm() first and still work when there is none. ReplaceFileContents
 * settles the target and its permissions, then writes, flushes and renames a temporary file. It
 * and AppendFileBytes hand failures back as text, while LineReader raises them. LineReader takes
 * characters from a buffer that fill() reloads, and leaves closing the descriptor to its owner.
 */
#include "config_files/cfg_ui.h"

#include <QGuiApplication>
#include <QLabel>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/frmMain.h"
#include "core/program_folder.h"
#include "core/runtime_error.h"
#include "core/seams.h"
#include "core/vbtext.h"

CommonDialog &SharedFileDialog() {
    if (frmMain *f = MainForm()) return f->CMDialog;
    static CommonDialog own;
    return own;
}

void ClearStatusLine() {
    if (frmMain *f = MainForm()) {
        f->lblMsg->clear();
        // Draws the emptied label at once instead of waiting for the event loop, which a long save
        // would hold up.
        f->lblMsg->repaint();
    }
}

BusyPointer::BusyPointer() {
    // Override cursors stack, so active_ records that one was pushed and Release() pops it exactly
    // once.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        active_ = true;
    }
}

BusyPointer::~BusyPointer() { Release(); }

void BusyPointer::Release() {
    if (active_) {
        QGuiApplication::restoreOverrideCursor();
        active_ = false;
    }
}

std::string DateTimeStamp() { return GeneralDateText(Now()); }

namespace {
std::string errnoText(int err) { return std::strerror(err); }

// The file a path names, following symbolic links (the path itself when it does not exist yet).
std::string resolveTarget(const std::string &path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = realpath(path.c_str(), nullptr)) {
            std::string r(real);
            std::free(real);
            return r;
        }
    }
    return path;
}

}  // namespace

bool ReplaceFileContents(const std::string &Path, const std::string &Bytes, std::string *Error) {
    const std::string target = resolveTarget(Path);
    auto fail = [&](const std::string &why) {
        if (Error) *Error = why;
        return false;
    };

    mode_t mode;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return fail(target + ": not a file");
        // A rename needs write permission on the folder only, so without this test a read-only
        // file would be replaced.
        if (access(target.c_str(), W_OK) != 0) return fail(target + ": " + errnoText(errno));
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so the second call puts it back. A mask of 022
        // gives a new file mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkstemp fills in the X's in place, so tmp then holds the real name.
    std::string tmp = dir + "/." + base + ".tmp-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return fail(dir + ": " + errnoText(errno));

    int err = WriteAllBytes(fd, Bytes);
    // mkstemp creates the file for its owner alone, so the chosen mode is set here. From here on
    // err keeps the first failure and the later steps are skipped, except the close.
    if (err == 0 && fchmod(fd, mode) != 0) err = errno;
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return fail(target + ": " + errnoText(err));
    }
    // The rename itself reaches the disk with the folder.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool AppendFileBytes(const std::string &Path, const std::string &Bytes, std::string *Error) {
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    int err = fd < 0 ? errno : WriteAllBytes(fd, Bytes);
    if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
    if (err != 0 && Error) *Error = Path + ": " + errnoText(err);
    return err == 0;
}

bool LineReader::next(std::string &line) {
    line.clear();
    // Tells an unterminated last line from the end of the file: "A\nB" gives A, then B, then
    // false.
    bool any = false;
    for (;;) {
        if (pos_ == len_) {
            if (!fill()) return any;
        }
        const char c = buf_[pos_++];
        any = true;
        if (c == '\n') return true;
        if (c == '\r') {
            // A CR LF pair may be split between two reads; without this refill its LF would count
            // as an extra empty line.
            if (pos_ == len_ && !fill()) return true;
            if (buf_[pos_] == '\n') ++pos_;
            return true;
        }
        if (line.size() < kMaxLine) line.push_back(c);
    }
}

bool LineReader::fill() {
    for (;;) {
        const ssize_t n = ::read(fd_, buf_, sizeof buf_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseError(kErrDeviceIO, std::string("Device I/O error (") + std::strerror(errno) + ")");
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
        return n > 0;
    }
}

FileCloser::~FileCloser() { ::close(fd_); }
