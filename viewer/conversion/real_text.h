// The general number form of a reading, written straight into a text buffer: the same text as RealText
// (at most 7 significant digits, exponent form below 1E-04 and from 1E+07 on, "0" for both zeros),
// computed with integer arithmetic for the magnitudes readings mostly have.
#ifndef TELLARC_CONVERSION_REAL_TEXT_H
#define TELLARC_CONVERSION_REAL_TEXT_H

// The most characters the form of a single takes ("-1.175494E-38").
inline constexpr int kMaxRealTextChars = 15;

// Writes the form of v at p (at most kMaxRealTextChars characters) and answers the end of it.
char *PutRealText(char *p, float v);

#endif
