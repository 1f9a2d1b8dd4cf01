/*
 * Converts between the program's eight-bit texts and Qt's strings, and builds messages that keep
 * both forms side by side. Ordinary text is read as Latin-1 but paths by Qt's file name decoding,
 * so a message must know which part is a path.
 */
#include "kit/text.h"

#include <QFile>

QString ToQ(const std::string &s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

std::string FromQ(const QString &s) {
    std::string out;
    out.reserve(static_cast<std::size_t>(s.size()));
    for (const QChar c : s) out.push_back(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
    return out;
}

QString PathToQ(const std::string &path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string PathFromQ(const QString &path) { return QFile::encodeName(path).toStdString(); }

MessageText MessageText::Naming(const std::string &Before, const std::string &Path, const std::string &After) {
    return MessageText(Before + Path + After, ToQ(Before) + PathToQ(Path) + ToQ(After));
}

MessageText MessageText::Showing(const std::string &Text, const std::string &Path) {
    std::string named = Path;
    // Tries the path, then each parent folder, until one occurs in the text: "/data/run/a.cfg",
    // "/data/run", "/data". The root alone is not tried. An empty name must not reach the search
    // below, which would then never advance.
    while (!named.empty() && Text.find(named) == std::string::npos) {
        const std::size_t slash = named.rfind('/', named.size() - 2);
        named.resize(slash == std::string::npos || slash == 0 ? 0 : slash);
    }
    if (named.empty()) return MessageText(Text);
    MessageText out;
    std::size_t from = 0;
    for (std::size_t at; (at = Text.find(named, from)) != std::string::npos; from = at + named.size())
        out += Naming(Text.substr(from, at - from), named);
    return out += MessageText(Text.substr(from));
}

MessageText &MessageText::operator+=(const MessageText &More) {
    bytes_ += More.bytes_;
    shown_ += More.shown_;
    return *this;
}
