// Small helpers shared by the viewer's forms and modules: eight-bit texts (Latin-1) to and from Qt,
// locale-independent number texts, whole numbers held to 32 bits, the date and time text of logs and
// files, the Windows BGR colour values and twip geometry.
#ifndef TELLARC_CORE_VBTEXT_H
#define TELLARC_CORE_VBTEXT_H

#include <QColor>
#include <QString>

#include <cmath>
#include <cstdint>
#include <string>

class QDateTime;

// A program text (Latin-1 bytes) as a QString, and back (characters outside Latin-1 become "?").
QString ToQ(const std::string &s);
std::string FromQ(const QString &s);
// A file system path (bytes in the file system's own encoding) as a QString, and back: paths keep every
// character a folder or file name may have, whatever its encoding.
QString PathToQ(const std::string &path);
std::string PathFromQ(const QString &path);

// Decimal text of n with at least minDigits digits ("05", "-07"); never depends on the locale.
std::string DecText(long long n, int minDigits = 1);
// Upper-case hexadecimal text of the 16-bit pattern of v, without leading zeros ("C800", "0" for 0).
std::string HexText16(int16_t v);

// Rounds to the nearest integer, a half going to the even neighbour, as a value is stored into an
// integer field (the program keeps the default rounding mode, to nearest with halves to even).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

// v held to the 32-bit range: INT32_MAX above it, INT32_MIN below it.
inline int32_t Saturate32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The date and time t as the logs and files carry it: the locale's short date, a blank and its long
// time without the time zone name ("14/12/2024 09:05:07"), as Latin-1 text.
std::string GeneralDateText(const QDateTime &t);

// Colour references 0x00BBGGRR: &HFF is red, &HFF0000 blue.
inline constexpr uint32_t kColourRed = 0x0000FF;
inline constexpr uint32_t kColourBlue = 0xFF0000;
inline constexpr uint32_t kColourBlack = 0x000000;
inline constexpr uint32_t kColourWhite = 0xFFFFFF;
inline constexpr uint32_t kColourGrey = 0xC0C0C0;
QColor BgrColor(uint32_t bgr);

// Twips to pixels: 15 twips a pixel.
inline constexpr int Twips(int twips) { return twips / 15; }

#endif
