// Number texts of the device dialog's boxes: the number test, whole numbers (format "0") and the
// strain values' fixed form (format "00.000000"). Independent of the locale.
#ifndef TELLARC_CONFIG_DIALOGS_DIALOG_NUMBERS_H
#define TELLARC_CONFIG_DIALOGS_DIALOG_NUMBERS_H

#include <string>

// The text with blanks removed at both ends.
std::string TrimmedBlanks(const std::string &s);
// True when the whole trimmed text is one decimal number (sign, digits with an optional point and
// fraction, optional exponent); the empty text is not.
bool IsNumberText(const std::string &t);
// The value of a number text rounded to a whole number, halves away from zero.
double WholeNumber(const std::string &t);
// A value as a whole number ("0" format): "13", "-5".
std::string WholeNumberText(double v);
// A value in the strain boxes' form: sign, at least two integer digits, six decimals ("02.100000",
// "-00.500000").
std::string StrainText(double v);
// The value a number text stands for once shown in the strain form, as a single; false when it lies
// beyond the single range.
bool StrainValue(const std::string &t, float &v);

#endif
