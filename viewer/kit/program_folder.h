// The program folder: where TELLARC.INI is read, ERR_LOG.TXT is written and the file dialogs start.
// It is $TELLARC_HOME, else $XDG_DATA_HOME/tellarc, else ~/.local/share/tellarc; with none of these set,
// a folder of this user's own in the temporary folder ($TMPDIR, else /tmp) named tellarc-<user id>.
#ifndef TELLARC_KIT_PROGRAM_FOLDER_H
#define TELLARC_KIT_PROGRAM_FOLDER_H

#include <string>

// The folder's path, without a trailing "/".
std::string ProgramFolder();
// The path of a file in the program folder.
std::string ProgramFile(const std::string &name);
// Creates the folder (and its parents) when missing; answers false with the reason when it cannot. The
// folder in the temporary folder is created with mode 0700 and refused when it is not a folder (a
// link, say) or another user owns it, since any user may create names there.
bool EnsureProgramFolder(std::string *error);

// The file in the program folder that a viewer locks to hold the folder: made empty by the first viewer
// that starts there and never removed.
inline constexpr const char *kProgramFolderLockFile = "TELLARC.LCK";

// What taking the program folder for this viewer gave.
enum class FolderLock {
    Taken,          // this process holds the folder until it ends
    HeldElsewhere,  // another process (another viewer, on this machine or another) holds it
    NotLockable,    // the lock file cannot be opened or its file system takes no lock (the reason in *error)
};
// Takes the program folder for this process alone: a write lock (fcntl) on the whole of its lock file,
// which network file systems carry to the other machines that share the folder and which the system
// lets go of when the process ends, whatever way it ends. The lock file is opened as the program's
// files are (never through a link; a pipe or a device is refused) and made when missing; where it
// exists, nothing in the folder is changed. The folder must exist. A second call in the same process
// answers Taken.
FolderLock LockProgramFolder(std::string *error);

#endif
