// The program folder: where TELLARC.INI is read, ERR_LOG.TXT is written and the file dialogs start.
// It is $TELLARC_HOME, else $XDG_DATA_HOME/tellarc, else ~/.local/share/tellarc.
#ifndef TELLARC_CORE_PROGRAM_FOLDER_H
#define TELLARC_CORE_PROGRAM_FOLDER_H

#include <string>

// The folder's path, without a trailing "/".
std::string ProgramFolder();
// The path of a file in the program folder.
std::string ProgramFile(const std::string &name);
// Creates the folder (and its parents) when missing; answers false with the reason when it cannot.
bool EnsureProgramFolder(std::string *error);
// Writes all bytes to an open file, retrying interrupted and partial writes; answers 0 or the errno.
int WriteAllBytes(int fd, const std::string &bytes);

#endif
