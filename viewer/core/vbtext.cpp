/*
 * Converts between byte strings and Qt strings, and turns numbers, dates and colour values into
 * the forms the program uses. The functions share no state; numbers go through std::to_chars, the
 * date through the system locale.
 */
#include "core/vbtext.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <charconv>

QString ToQ(const std::string &s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

std::string FromQ(const QString &s) {
    std::string out;
    out.reserve(static_cast<std::size_t>(s.size()));
    // Works per UTF-16 unit, so a character stored as a surrogate pair gives two question marks.
    for (const QChar c : s) out.push_back(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
    return out;
}

QString PathToQ(const std::string &path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string PathFromQ(const QString &path) { return QFile::encodeName(path).toStdString(); }

std::string DecText(long long n, int minDigits) {
    char buf[32];
    const bool neg = n < 0;
    // Negating as unsigned also gives the right magnitude for the lowest long long, whose signed
    // negation would overflow.
    const unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mag);
    std::string digits(buf, end);
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return neg ? "-" + digits : digits;
}

std::string HexText16(int16_t v) {
    char buf[8];
    // Without the uint16_t step a negative v would be sign-extended: -14336 gives C800, not
    // FFFFC800.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(static_cast<uint16_t>(v)), 16);
    std::string s(buf, end);
    for (char &c : s) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string GeneralDateText(const QDateTime &t) {
    const QLocale loc = QLocale::system();
    QString timeFormat = loc.timeFormat(QLocale::LongFormat);
    // In a Qt time format t stands for the time zone; trimming then drops the blank left beside
    // it.
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    return FromQ(loc.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') + loc.toString(t.time(), timeFormat));
}

// Red is the lowest byte, so 0xFF0000 becomes QColor(0, 0, 255).
QColor BgrColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
