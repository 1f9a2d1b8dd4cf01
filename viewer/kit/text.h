// Eight-bit program texts (Latin-1) and file system paths to and from Qt's texts.
#ifndef TELLARC_KIT_TEXT_H
#define TELLARC_KIT_TEXT_H

#include <QString>

#include <string>

// A program text (Latin-1 bytes) as a QString, and back (characters outside Latin-1 become "?").
QString ToQ(const std::string &s);
std::string FromQ(const QString &s);
// A file system path (bytes in the file system's own encoding) as a QString, and back: paths keep every
// character a folder or file name may have, whatever its encoding.
QString PathToQ(const std::string &path);
std::string PathFromQ(const QString &path);

#endif
