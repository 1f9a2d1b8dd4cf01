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

// What taking the program folder for this viewer gave.
enum class FolderLock {
    Taken,          // this process holds the folder until it ends
    HeldElsewhere,  // another process (another viewer) holds it
    NotLockable,    // the folder cannot be opened or its file system takes no lock (the reason in *error)
};
// Takes the program folder for this process alone: an exclusive lock on the folder itself (no file is
// made), which the system lets go of when the process ends, whatever way it ends. The folder must
// exist. A second call in the same process answers Taken.
FolderLock LockProgramFolder(std::string *error);

#endif
