// The general 7-digit number form worked out the plain way, to check the integer working against: the
// single's exact value rounded to 7 significant digits as printf's %.7G rounds it (halves to even),
// trailing zeros dropped, "E" for the exponent.
#ifndef TELLARC_TESTS_CONFIG_FILES_REAL_TEXT_REFERENCE_H
#define TELLARC_TESTS_CONFIG_FILES_REAL_TEXT_REFERENCE_H

#include <charconv>
#include <string>

inline std::string ReferenceRealText(float v) {
    if (v == 0.0f) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 7);
    std::string s(buf, end);
    for (char &c : s)
        if (c == 'e') c = 'E';
    return s;
}

#endif
