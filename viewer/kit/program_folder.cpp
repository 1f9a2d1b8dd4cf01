#include "kit/program_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
void dropTrailingSlashes(std::string &dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
}

// The folder the user's settings name; empty when none is set.
std::string configuredFolder() {
    if (const char *home = std::getenv("TELLARC_HOME"); home && *home) return home;
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tellarc";
    if (const char *h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tellarc";
    return {};
}

// The folder of this user's own in the temporary folder, which every user may write: its name holds
// the user id, so each user has a name of their own.
std::string temporaryFolder() {
    const char *tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    dropTrailingSlashes(base);
    if (base == "/") base.clear();
    return base + "/tellarc-" + std::to_string(::geteuid());
}

// The lock file calls in force: those of SetLockFileCallsForTests, the real ones where a member is empty.
LockFileCalls &lockFileCalls() {
    static LockFileCalls calls;
    return calls;
}

WriteOpenResult openCall(const std::string &path, int flags) {
    const LockFileCalls &c = lockFileCalls();
    return c.open ? c.open(path, flags) : OpenFileForWriting(path, flags);
}

int flockCall(int fd, int operation) {
    const LockFileCalls &c = lockFileCalls();
    return c.flock ? c.flock(fd, operation) : ::flock(fd, operation);
}

int fcntlCall(int fd, int command, struct flock *lock) {
    const LockFileCalls &c = lockFileCalls();
    return c.fcntl ? c.fcntl(fd, command, lock) : ::fcntl(fd, command, lock);
}

// The lock file, open for the life of the process; writable when this user may write it.
struct LockFile {
    WriteOpenResult opened;
    bool writable = false;
};

// The reasons an existing file cannot be opened for writing that still let it be opened for reading.
bool mayOnlyRead(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// Opens the lock file, for writing where this user may write it, else for reading. A file made here is
// made lockable by every user who may write the folder (mode 0666 whatever the umask): it is empty and
// nothing reads it. Where the file exists, nothing is made and nothing in it is changed.
LockFile openLockFile(const std::string &path) {
    LockFile file;
    for (int tries = 0; tries < 3; ++tries) {
        file.opened = openCall(path, O_RDWR | O_CREAT | O_EXCL);
        file.writable = file.opened.fd >= 0;
        if (file.writable) {
            ::fchmod(file.opened.fd, 0666);
            return file;
        }
        if (file.opened.refused || file.opened.err != EEXIST) return file;
        file.opened = openCall(path, O_RDWR);
        file.writable = file.opened.fd >= 0;
        if (!file.writable && !file.opened.refused && mayOnlyRead(file.opened.err))
            file.opened = openCall(path, O_RDONLY);
        // ENOENT: the file was removed between the two opens; it is made again.
        if (file.opened.err != ENOENT) return file;
    }
    return file;
}

bool isConflict(int err) { return err == EAGAIN || err == EACCES; }

// Runs a request for a lock of the given type on the whole of an open file: the open-file-description
// lock where the system knows such locks, else the classic lock of the process. Answers 0 or the errno.
int wholeFileLock(int fd, bool test, struct flock &whole) {
    whole.l_whence = SEEK_SET;
    if (fcntlCall(fd, test ? F_OFD_GETLK : F_OFD_SETLK, &whole) == 0) return 0;
    if (errno != EINVAL) return errno;
    return fcntlCall(fd, test ? F_GETLK : F_SETLK, &whole) == 0 ? 0 : errno;
}

// Takes an fcntl lock of the given type (F_WRLCK, F_RDLCK) on the whole file; answers 0 or the errno.
int fcntlLock(int fd, short type) {
    struct flock whole {};
    whole.l_type = type;
    return wholeFileLock(fd, false, whole);
}

// Whether another holder has any fcntl lock on the file (a read lock too).
bool anotherHoldsALock(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    return wholeFileLock(fd, true, probe) == 0 && probe.l_type != F_UNLCK;
}

// Takes the locks that hold the folder (see LockProgramFolder). Answers 0 when at least one is held and
// no other viewer holds the folder, EAGAIN when another does, else the errno of the fcntl lock.
int takeLocks(int fd, bool writable) {
    bool flocked = flockCall(fd, LOCK_EX | LOCK_NB) == 0;
    if (!flocked && errno == EWOULDBLOCK) return EAGAIN;
    const short type = writable ? F_WRLCK : F_RDLCK;
    int err = fcntlLock(fd, type);
    if (isConflict(err) && flocked) {
        // Where flock is carried as a byte-range lock (NFS, SMB), this viewer's own flock may be what
        // stands in the way; there the fcntl lock alone holds the folder.
        flockCall(fd, LOCK_UN);
        flocked = false;
        err = fcntlLock(fd, type);
    }
    if (isConflict(err)) return EAGAIN;
    // Read locks do not exclude each other: a viewer that holds one looks for another's.
    if (err == 0 && !writable && anotherHoldsALock(fd)) return EAGAIN;
    return flocked ? 0 : err;
}
}  // namespace

std::string ProgramFolder() {
    std::string dir = configuredFolder();
    if (dir.empty()) dir = temporaryFolder();
    dropTrailingSlashes(dir);
    return dir;
}

std::string ProgramFile(const std::string &name) { return ProgramFolder() + "/" + name; }

bool EnsureProgramFolder(std::string *error) {
    const std::string dir = ProgramFolder();
    const bool temporary = configuredFolder().empty();
    // mkdir -p: create each missing level in turn.
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        const mode_t mode = temporary && pos == dir.size() ? 0700 : 0777;
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            if (error) *error = part + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if ((temporary ? lstat(dir.c_str(), &st) : stat(dir.c_str(), &st)) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = dir + ": not a folder";
        return false;
    }
    if (temporary && st.st_uid != ::geteuid()) {
        if (error) *error = dir + ": owned by another user";
        return false;
    }
    return true;
}

void SetLockFileCallsForTests(LockFileCalls calls) { lockFileCalls() = std::move(calls); }

FolderLock LockProgramFolder(std::string *error) {
    // Open for the life of the process, never passed on to a program it starts.
    static int held = -1;
    if (held >= 0) return FolderLock::Taken;
    const std::string path = ProgramFile(kProgramFolderLockFile);
    const LockFile file = openLockFile(path);
    if (file.opened.fd < 0) {
        if (error) *error = path + ": " + file.opened.why;
        return FolderLock::NotLockable;
    }
    const int err = takeLocks(file.opened.fd, file.writable);
    if (err == 0) {
        held = file.opened.fd;
        return FolderLock::Taken;
    }
    ::close(file.opened.fd);
    if (err == EAGAIN) return FolderLock::HeldElsewhere;
    if (error) *error = path + ": " + std::strerror(err);
    return FolderLock::NotLockable;
}
