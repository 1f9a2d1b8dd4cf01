// The program's message box, the fitting of its text to the screen and the closing of boxes left open
// at exit.
#ifndef TELLARC_KIT_MSGBOX_H
#define TELLARC_KIT_MSGBOX_H

#include <cstdint>
#include <string>

#include "kit/text.h"

class QMessageBox;
class QString;

// Shows a message box with no owner window, Flags combined with the task- and system-modal bits
// (&H3000), and answers the pressed button's code (1 OK, 2 Cancel, 6 Yes, 7 No, ...).
int16_t Msg_Box(const MessageText &Text, int16_t Flags, std::string Caption);

// Gives a message box its text so that the box stays within the screen: a word wider than the room
// a box's line has (a long path, which has no blank to wrap at) loses its middle to "..." (a path its
// folders' middle first, FitPathText), and the box's details then hold the whole text. Every box of
// the program gets its text through here.
void SetMessageBoxText(QMessageBox &box, const QString &text);

// Closes every window of the program whose title, in upper case, is "TELLARC" (the program's message
// boxes and the please-wait window), in the order found. Called once, by the exit.
void Unload_Msg_Box();

#endif
