// Eight-bit program texts (Latin-1) and file system paths to and from Qt's texts, and the texts of
// messages that name files.
#ifndef TELLARC_KIT_TEXT_H
#define TELLARC_KIT_TEXT_H

#include <QString>

#include <string>
#include <utility>

// A program text (Latin-1 bytes) as a QString, and back (characters outside Latin-1 become "?").
QString ToQ(const std::string &s);
std::string FromQ(const QString &s);
// A file system path (bytes in the file system's own encoding) as a QString, and back: paths keep every
// character a folder or file name may have, whatever its encoding.
QString PathToQ(const std::string &path);
std::string PathFromQ(const QString &path);

// A message's text for a box or the status line: the program's words (Latin-1) with the names of files
// as the file dialog shows them (PathToQ). Words alone convert to it, so a message of the program's own
// wording passes as it is; a message that names a file is built with Naming and joined with +.
class MessageText {
public:
    MessageText() = default;
    MessageText(const char *Words) : MessageText(std::string(Words)) {}
    MessageText(const std::string &Words) : bytes_(Words), shown_(ToQ(Words)) {}
    // A text whose shown form is given apart from its bytes (a name fitted to a line).
    MessageText(std::string Bytes, QString Shown) : bytes_(std::move(Bytes)), shown_(std::move(Shown)) {}
    // Before, the file's name Path (as it stands: a whole path or a name alone), After.
    static MessageText Naming(const std::string &Before, const std::string &Path, const std::string &After = {});
    // Text, a message about the file Path (a reason that a lower layer gave as "<Path>: <why>", or as
    // "<folder>: <why>" for a folder of it), with every place it names Path, else the deepest of its
    // folders that it names, shown as the file dialog shows it.
    static MessageText Showing(const std::string &Text, const std::string &Path);

    // The text as a box or a line shows it.
    const QString &Shown() const { return shown_; }
    // The words and each name's own bytes, as a file keeps them (the error log).
    const std::string &Bytes() const { return bytes_; }

    MessageText &operator+=(const MessageText &More);
    friend MessageText operator+(MessageText Text, const MessageText &More) { return Text += More; }

private:
    std::string bytes_;
    QString shown_;
};

#endif
