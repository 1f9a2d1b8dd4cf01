/*
 * Derives the program folder from the environment, creates it level by level and writes byte
 * strings to open descriptors. The path is worked out afresh on each call, and ProgramFile only
 * joins names, so a caller runs EnsureProgramFolder before it creates a file there.
 */
#include "core/program_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::string ProgramFolder() {
    std::string dir;
    // A variable set to an empty string counts as unset.
    if (const char *home = std::getenv("TELLARC_HOME"); home && *home) {
        dir = home;
    } else if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = std::string(xdg) + "/tellarc";
    } else if (const char *h = std::getenv("HOME"); h && *h) {
        dir = std::string(h) + "/.local/share/tellarc";
    } else {
        dir = "/tmp/tellarc";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string ProgramFile(const std::string &name) { return ProgramFolder() + "/" + name; }

bool EnsureProgramFolder(std::string *error) {
    const std::string dir = ProgramFolder();
    // mkdir -p: create each missing level in turn.
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        // For "/a/b", position 2 creates "/a" and position 4, the end, creates "/a/b".
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            if (error) *error = part + ": " + std::strerror(errno);
            return false;
        }
    }
    // EEXIST also comes back for a plain file of that name, so the type is checked here.
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = dir + ": not a folder";
        return false;
    }
    return true;
}

int WriteAllBytes(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // Interrupted before any byte was written: the same remainder is tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}
