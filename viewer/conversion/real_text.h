// The general number form of a reading, appended to a text without a temporary string: the same text
// as RealText (at most 7 significant digits, exponent form below 1E-04 and from 1E+07 on, "0" for
// both zeros), computed with integer arithmetic for the magnitudes readings mostly have.
#ifndef TELLARC_CONVERSION_REAL_TEXT_H
#define TELLARC_CONVERSION_REAL_TEXT_H

#include <string>

void AppendRealText(std::string &out, float v);

#endif
