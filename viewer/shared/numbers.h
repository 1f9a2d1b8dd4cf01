// The viewer's numbers: the locale-free decimal parser with its overflow rules, the number texts of
// files, commands and screens, half-even rounding and saturation. Every form is independent of the
// locale: the decimal point is always ".", there is never a thousands separator.
#ifndef TELLARC_SHARED_NUMBERS_H
#define TELLARC_SHARED_NUMBERS_H

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Reading ----

// Length of the decimal number at the start of s: an optional sign, digits with at most one "." (at
// least one digit in all), and an optional exponent ("E" or "e", an optional sign and digits; an "E"
// without digits is not part of the number). 0 when s does not start with a number.
std::size_t DecimalLength(std::string_view s);
// The value of a text that is exactly one decimal number (as DecimalLength reads it). A magnitude
// beyond the double range gives an infinity, one below it 0 (each with the number's sign).
double DecimalValue(std::string_view s);

// The text with blanks removed at both ends.
std::string_view TrimBlanks(std::string_view s);
// A field is numeric when, blanks at both ends ignored, it is one decimal number. An empty field and
// the text "Error" are not numeric.
bool IsNumeric(std::string_view field);
// The value of a numeric field (0 for one that is not).
double NumericValue(std::string_view field);
// IsNumeric and NumericValue in one reading of the field: false when it is not numeric, else true with
// its value in value.
bool NumericField(std::string_view field, double &value);
// The number that a text begins with, after leading blanks; 0 when it begins with none.
double LeadingValue(std::string_view text);

// Singles round to the largest finite single below 2^128 - 2^103; from there on they overflow.
inline constexpr double kSingleOverflow = 0x1.ffffffp127;
// Rounds a value to single precision; false when it lies beyond the single range (or is not a number).
bool ToSingle(double v, float &out);

// ---- Rounding ----

// Rounds to the nearest integer, a half going to the even neighbour, as a value is stored into an
// integer field (the program keeps the default rounding mode, to nearest with halves to even).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

// v held to the 32-bit range: INT32_MAX above it, INT32_MIN below it.
inline int32_t Saturate32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// ---- Texts ----

// Decimal text of n with at least minDigits digits ("05", "-07").
std::string DecText(long long n, int minDigits = 1);
// Upper-case hexadecimal text of the 16-bit pattern of v, without leading zeros ("C800", "0" for 0).
std::string HexText16(int16_t v);
// Plain integer: decimal digits, "-" before a negative value, no leading zeros.
std::string PlainText(long long n);
// Two-digit integer: at least two digits, a leading "0" below 10.
std::string TwoDigitText(long long n);
// Digit: the last digit of the value's decimal form.
std::string DigitText(long long n);
// The general form of a single: rounded to at most 7 significant digits, trailing zeros and a trailing
// point dropped, "0" before the point below magnitude 1, exponent form with a signed two-digit exponent
// below 1E-04 and from 1E+07 on ("0.5", "-2", "2.5E-07", "1.234568E+07").
std::string RealText(float v);
// The most characters RealText gives ("-1.175494E-38").
inline constexpr int kMaxRealTextChars = 15;
// RealText written straight into a buffer of at least kMaxRealTextChars characters; answers the end of
// the text. Bytes of the buffer after that end may be overwritten. The magnitudes readings mostly have (1E-04 to below
// 1E+07) are worked out in integers, which keeps the writing of millions of readings (the CSV conversion) fast.
char *PutRealText(char *p, float v);
// Whole value: rounded to the nearest whole number (halves away from zero), no point ("1000", "-5").
std::string WholeText(float v);
// Fixed form: at least intDigits integer digits (leading zeros), exactly `decimals` decimals, rounded
// (halves away from zero), "-" before a negative value that does not round to 0 ("02.100000",
// "-00.500000" with 2 and 6).
std::string PaddedFixedText(double v, int intDigits, int decimals);
// Short fixed form: the integer part without leading zeros (nothing for 0), the point always, then the
// fraction rounded to four decimals (halves away from zero) without trailing zeros; "-" before a
// negative value that does not round to 0 ("2.", ".5", "12.3457", "-.25").
std::string ShortFixedText(double v);
// Short exponent form of a finite value: one digit, the point, one to three decimals (the first always
// written, halves away from zero), "E", "-" only before a negative exponent, the exponent without
// leading zeros ("1.234E3", "5.0E-3", "-1.0E-3", "0.0E0").
std::string ShortExponentText(double v);

#endif
