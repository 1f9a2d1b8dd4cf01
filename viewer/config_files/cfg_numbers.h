// Number texts of the configuration file and the device command language. Every form is independent
// of the locale: the decimal point is always ".", there is never a thousands separator.
#ifndef TELLARC_CONFIG_FILES_CFG_NUMBERS_H
#define TELLARC_CONFIG_FILES_CFG_NUMBERS_H

#include <cstdint>
#include <string>
#include <string_view>

// Plain integer: decimal digits, "-" before a negative value, no leading zeros.
std::string PlainText(long long n);
// Two-digit integer: at least two digits, a leading "0" below 10.
std::string TwoDigitText(long long n);
// Digit: the last digit of the value's decimal form.
std::string DigitText(long long n);
// Real (general value): a single rounded to at most 7 significant digits, trailing zeros and a
// trailing point dropped, "0" before the point below magnitude 1, exponent form with a signed
// two-digit exponent below 1E-04 and from 1E+07 on ("0.5", "-2", "2.5E-07", "1.234568E+07").
std::string RealText(float v);
// Whole value: rounded to the nearest whole number (halves away from zero), no point ("1000", "-5").
std::string WholeText(float v);

// A field is numeric when, blanks at both ends ignored, it is a decimal number: an optional sign,
// digits with at most one ".", and an optional exponent ("E" or "e", an optional sign and digits).
// An empty field and the text "Error" are not numeric.
bool IsNumeric(std::string_view field);
// The value of a numeric field (0 for one that is not). A magnitude beyond the double range gives an
// infinity, one below it 0.
double NumericValue(std::string_view field);
// The number that a text begins with, after leading blanks; 0 when it begins with none.
double LeadingValue(std::string_view text);

// Rounds a value to single precision; false when it lies beyond the single range.
bool ToSingle(double v, float &out);

// The text with blanks removed at both ends.
std::string_view TrimBlanks(std::string_view s);

#endif
