#include "kit/program_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shared/files.h"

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

// Takes a write lock on the whole of an open file without waiting; answers 0 or the errno. The lock
// belongs to the open file, not to the process (an open-file-description lock), where the system
// knows such locks; else it is the classic lock of the process.
int lockWholeFile(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
    if (errno != EINVAL) return errno;
    return ::fcntl(fd, F_SETLK, &whole) == 0 ? 0 : errno;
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

FolderLock LockProgramFolder(std::string *error) {
    // Open for the life of the process, never passed on to a program it starts.
    static int held = -1;
    if (held >= 0) return FolderLock::Taken;
    const std::string path = ProgramFile(kProgramFolderLockFile);
    const WriteOpenResult opened = OpenFileForWriting(path, O_RDWR | O_CREAT);
    if (opened.fd < 0) {
        if (error) *error = path + ": " + opened.why;
        return FolderLock::NotLockable;
    }
    const int err = lockWholeFile(opened.fd);
    if (err == 0) {
        held = opened.fd;
        return FolderLock::Taken;
    }
    ::close(opened.fd);
    if (err == EAGAIN || err == EACCES) return FolderLock::HeldElsewhere;
    if (error) *error = path + ": " + std::strerror(err);
    return FolderLock::NotLockable;
}
