/*
 * Keeps one descriptor for the run's log, g_errLogFd: CreateErrLog opens it, WriteErrLog writes to
 * it and CloseErrLog gives it up. AppendErrLogEntryAndClose closes that one first and works on a
 * descriptor of its own, answering false where the others raise.
 */
#include "kit/errlog.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "kit/dates.h"
#include "kit/program_folder.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/files.h"

namespace {
int g_errLogFd = -1;

}  // namespace

std::string ErrLogPath() { return ProgramFile("ERR_LOG.TXT"); }

void CreateErrLog() {
    CloseErrLog();
    const std::string path = ErrLogPath();
    // The name is replaced, never written through: a link standing there is removed, not followed.
    const WriteOpenResult opened = OpenOwnFileForAppend(path, true);
    if (opened.fd < 0) RaiseOpenError(opened, path);
    g_errLogFd = opened.fd;
    WriteErrLog(GeneralDateText(Now()));
    WriteErrLog("");
    WriteErrLog("---- TELLARC Error file ----");
    WriteErrLog("");
}

void WriteErrLog(const std::string &text) {
    if (g_errLogFd < 0) RaiseError(kErrBadFile);
    if (const int err = WriteAllBytes(g_errLogFd, text + "\r\n")) RaiseFileError(err, ErrLogPath());
}

bool ErrLogIsOpen() { return g_errLogFd >= 0; }

void CloseErrLog() {
    if (g_errLogFd >= 0) {
        ::close(g_errLogFd);
        // With -1 the log counts as closed: a second close does nothing and a later write raises
        // kErrBadFile.
        g_errLogFd = -1;
    }
}

void DeleteErrLog() {
    CloseErrLog();
    ::unlink(ErrLogPath().c_str());
}

bool AppendErrLogEntryAndClose(const std::string &text) {
    CloseErrLog();
    const int fd = OpenOwnFileForAppend(ErrLogPath(), false).fd;
    if (fd < 0) return false;
    // fsync runs only when the write answered 0; the descriptor is closed either way.
    const bool ok = WriteAllBytes(fd, text + "\r\n") == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
