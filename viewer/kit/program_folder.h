// The program folder: where TELLARC.INI is read, ERR_LOG.TXT is written and the file dialogs start.
// It is $TELLARC_HOME, else $XDG_DATA_HOME/tellarc, else ~/.local/share/tellarc; with none of these set,
// a folder of this user's own in the temporary folder ($TMPDIR, else /tmp) named tellarc-<user id>.
#ifndef TELLARC_KIT_PROGRAM_FOLDER_H
#define TELLARC_KIT_PROGRAM_FOLDER_H

#include <functional>
#include <string>

#include "shared/files.h"

struct flock;

// The folder's path, without a trailing "/".
std::string ProgramFolder();
// The path of a file in the program folder.
std::string ProgramFile(const std::string &name);
// Creates the folder (and its parents) when missing; answers false with the reason when it cannot. The
// folder in the temporary folder is created with mode 0700 and refused when it is not a folder (a
// link, say) or another user owns it, since any user may create names there.
bool EnsureProgramFolder(std::string *error);

// The file in the program folder that a viewer locks to hold the folder: made empty by the first viewer
// that starts there, with mode 0666 whatever the umask so that every user who may write the folder
// may lock it, and never removed.
inline constexpr const char *kProgramFolderLockFile = "TELLARC.LCK";

// What taking the program folder for this viewer gave.
enum class FolderLock {
    Taken,          // this process holds the folder until it ends
    HeldElsewhere,  // another process (another viewer, on this machine or another) holds it
    NotLockable,    // the lock file cannot be opened or no lock can be taken on it (the reason in *error)
};
// Takes the program folder for this process alone, without waiting. The lock file is opened as the
// program's files are (never through a link; a pipe or a device is refused), for writing where this
// user may write it, else (a file made 0644 by another user or by an older viewer) for reading; it is
// made when missing, and where it exists nothing in the folder is changed. On it the viewer takes:
// - flock(LOCK_EX), which a file open for reading takes too and which excludes every other viewer on
//   this machine;
// - an fcntl lock on the whole file, which network file systems carry to the other machines that share
//   the folder: a write lock when the file is open for writing, else a read lock, which excludes every
//   write lock; as read locks do not exclude each other, a viewer with a read lock also looks whether
//   another holds any fcntl lock on the file (two such viewers starting at one instant may both end).
// Another holder of either lock: HeldElsewhere. Either lock taken: Taken, and the system lets go of it
// when the process ends, whatever way it ends. Neither: NotLockable.
// The two are independent on a local file system. NFS and SMB carry flock as an fcntl lock on the whole
// file: there a file open only for reading takes no exclusive flock (NFS refuses it), and the viewer's
// own flock may stand in the way of its fcntl lock, which is then taken alone. The folder must exist.
// A second call in the same process answers Taken.
FolderLock LockProgramFolder(std::string *error);

// The calls through which LockProgramFolder opens its lock file (OpenFileForWriting) and locks it
// (flock, fcntl). A test may put its own in their place, to answer as a file system it does not have
// would (NFS or SMB, one without locks, a read-only one); an empty member stands for the real call.
struct LockFileCalls {
    std::function<WriteOpenResult(const std::string &path, int flags)> open;
    std::function<int(int fd, int operation)> flock;
    std::function<int(int fd, int command, struct flock *lock)> fcntl;
};
void SetLockFileCallsForTests(LockFileCalls calls);

#endif
