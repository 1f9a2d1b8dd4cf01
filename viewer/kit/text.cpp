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
