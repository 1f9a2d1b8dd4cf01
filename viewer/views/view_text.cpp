/*
 * Turns readings, event fields and memory sizes into display text without using the locale. A
 * reading is first split into its shortest decimal digits and the place of its point; FormatValue
 * then pads, rounds and cuts that digit string, so no binary arithmetic disturbs the last decimal.
 * The event and memory texts are built from integers, and the functions keep no state between
 * calls.
 */
#include "views/view_text.h"

#include <charconv>
#include <cmath>

#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/text.h"
#include "shared/device_types.h"
#include "shared/numbers.h"

namespace {
// The decimal digits of a number and where its point falls: value = 0.digits x 10^point.
struct Decimal {
    std::string digits;
    int point = 0;
};

// The single's shortest decimal form (3.4E+38 rather than the 39 digits of its binary value).
Decimal shortestDecimal(float value) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string s(buf, ec == std::errc() ? end : buf);
    const auto e = s.find('e');
    Decimal d;
    // For 12.5 the text is "1.25e+01", which gives the digits "125" and the point 2; 0.001 gives
    // "1" and -2. The sign was dropped by fabs, and FormatValue puts it back.
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') d.digits += s[i];
    d.point = std::stoi(s.substr(e + 1)) + 1;
    return d;
}
}  // namespace

std::string FormatValue(float value, int16_t decimals) {
    const int places = decimals >= 0 && decimals <= 5 ? decimals : 6;
    // Must come before the split, which relies on an exponent that infinity and NaN do not have.
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    Decimal d = shortestDecimal(value);
    // Digits before the point and the kept decimals; a half rounds away from zero.
    if (d.point < 0) {
        // Zeros take the place of a negative point: 0.005 comes as "5" with point -2 and becomes
        // "005" with point 0.
        d.digits.insert(0, static_cast<std::size_t>(-d.point), '0');
        d.point = 0;
    }
    const std::size_t keep = static_cast<std::size_t>(d.point + places);
    // Makes sure the digit after the last kept one exists, since it decides the rounding. 2.675
    // with two places keeps "267", sees the 5 and gives "2.68", although the stored single lies
    // just below 2.675.
    if (d.digits.size() < keep + 1) d.digits.append(keep + 1 - d.digits.size(), '0');
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = static_cast<int>(keep) - 1;
        // Carries through trailing nines. 9.996 with two places keeps "999", which turns to "000";
        // the 1 put in front moves the point, giving "10.00".
        for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i) d.digits[static_cast<std::size_t>(i)] = '0';
        if (i >= 0)
            ++d.digits[static_cast<std::size_t>(i)];
        else {
            d.digits.insert(0, 1, '1');
            ++d.point;
        }
    }
    std::string whole = d.digits.substr(0, static_cast<std::size_t>(d.point));
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) whole = "0";
    std::string out = whole;
    if (places > 0) out += "." + d.digits.substr(static_cast<std::size_t>(d.point));
    // A negative value that rounds to zero loses its sign: -0.001 with two places shows "0.00".
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    return value < 0 && !zero ? "-" + out : out;
}

int16_t FillDecimals(const std::string &typeCode, int channel) {
    const DeviceType &type = DeviceTypeOfCode(typeCode);
    return type.digital || type.IsUniversalOutput(channel) ? 0 : 6;
}

std::string MonthAbbrev(int month) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (month < 1 || month > 12) return "???";
    return std::string(kMonths + 3 * (month - 1), 3);
}

std::string EventDateText(int16_t day, int16_t month) { return DecText(day, 2) + " " + MonthAbbrev(month); }

std::string EventTimeText(int16_t hour, int16_t minute, int16_t second, int16_t millisecond) {
    return DecText(hour, 2) + ":" + DecText(minute, 2) + ":" + DecText(second, 2) + ":" + DecText(millisecond, 3);
}

std::string EventLevelText(int16_t kind, int16_t level) {
    if (kind == 1) return level == 1 ? "High" : "Low";
    return level == 1 ? "Lo to Hi" : "Hi to Lo";
}

std::string FreeMemoryText(uint64_t bytes) {
    // Rounds by the remainder, because adding 500 first could overflow for the largest counts.
    const uint64_t kb = bytes / 1000 + (bytes % 1000 >= 500 ? 1 : 0);
    std::string digits = std::to_string(kb);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in "123457" that is
        // before the 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
