// Number texts of the device dialog's boxes (see dialog_numbers.h).
#include "config_dialogs/dialog_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "config_files/cfg_numbers.h"

std::string TrimmedBlanks(const std::string &s) { return std::string(TrimBlanks(s)); }

bool IsNumberText(const std::string &t) { return IsNumeric(t); }

double WholeNumber(const std::string &t) { return std::round(NumericValue(t)); }

std::string WholeNumberText(double v) {
    const double r = std::round(v);
    char buf[400];
    // Rounding -0.4 gives negative zero, which would print as "-0"; the test replaces it with
    // plain zero.
    std::snprintf(buf, sizeof buf, "%.0f", r == 0 ? 0.0 : r);
    return buf;
}

std::string StrainText(double v) {
    char buf[400];
    // The sign is written apart so that it takes none of the nine padded characters: -0.5 gives
    // "-" and "00.500000". A value that rounds to zero, such as -0.0000001, gets no minus.
    const double r = std::round(std::fabs(v) * 1e6) / 1e6;
    std::snprintf(buf, sizeof buf, "%s%09.6f", (v < 0 && r != 0) ? "-" : "", r);
    return buf;
}

bool StrainValue(const std::string &t, float &v) {
    // Going through the text stores exactly what the box shows: 1.23456789 becomes "01.234568",
    // then 1.234568.
    const std::string shown = StrainText(NumericValue(t));
    double d = 0;
    std::from_chars(shown.data(), shown.data() + shown.size(), d);
    return ToSingle(d, v);
}
