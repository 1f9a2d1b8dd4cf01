#include "shared/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

std::string DecText(long long n, int minDigits) {
    char buf[32];
    const bool neg = n < 0;
    const unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mag);
    std::string digits(buf, end);
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return neg ? "-" + digits : digits;
}

std::string HexText16(int16_t v) {
    char buf[8];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(static_cast<uint16_t>(v)), 16);
    std::string s(buf, end);
    for (char &c : s) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string PlainText(long long n) { return DecText(n); }

std::string TwoDigitText(long long n) { return DecText(n, 2); }

std::string DigitText(long long n) {
    const std::string s = PlainText(n);
    return s.substr(s.size() - 1);
}

std::string RealText(float v) {
    if (v == 0.0f) return "0";  // also -0
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 7);
    std::string s(buf, end);
    for (char &c : s) {
        if (c == 'e') c = 'E';
    }
    return s;
}

std::string WholeText(float v) {
    const double r = std::round(static_cast<double>(v));
    if (r == 0.0 || std::isnan(r)) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0);
    return std::string(buf, end);
}

std::string PaddedFixedText(double v, int intDigits, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double m = std::fabs(v);
    // Beyond 1E15 a double holds no decimals to round.
    const double r = m < 1e15 ? std::round(m * scale) / scale : m;
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    std::string text(buf, ec == std::errc() ? end : buf);
    const std::size_t point = text.find('.');
    const std::size_t whole = point == std::string::npos ? text.size() : point;
    if (whole < static_cast<std::size_t>(intDigits)) text.insert(0, intDigits - whole, '0');
    return (v < 0 && r != 0 ? "-" : "") + text;
}

std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t DecimalLength(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const std::size_t expStart = j;
        while (j < s.size() && isDigit(s[j])) ++j;
        if (j > expStart) i = j;
    }
    return i;
}

double DecimalValue(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the double range: decide between an overflow and an underflow by the position of the
        // first significant digit and the exponent.
        long long exponent = 0;
        const std::size_t ePos = s.find_first_of("Ee");
        std::string_view mantissa = s.substr(0, ePos);
        if (ePos != std::string_view::npos) {
            std::string_view e = s.substr(ePos + 1);
            bool eneg = false;
            if (!e.empty() && (e.front() == '+' || e.front() == '-')) {
                eneg = e.front() == '-';
                e.remove_prefix(1);
            }
            for (char c : e) {
                exponent = exponent * 10 + (c - '0');
                if (exponent > 100000) break;
            }
            if (eneg) exponent = -exponent;
        }
        const std::size_t point = mantissa.find('.');
        const std::string_view intPart = mantissa.substr(0, point);
        std::size_t lead = 0;
        while (lead < intPart.size() && intPart[lead] == '0') ++lead;
        long long magnitude;
        if (lead < intPart.size()) {
            magnitude = static_cast<long long>(intPart.size() - lead);
        } else {
            std::string_view frac = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
            std::size_t zeros = 0;
            while (zeros < frac.size() && frac[zeros] == '0') ++zeros;
            magnitude = -static_cast<long long>(zeros);
        }
        v = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        v = 0.0;
    }
    return negative ? -v : v;
}

bool IsNumeric(std::string_view field) {
    const std::string_view t = TrimBlanks(field);
    return !t.empty() && DecimalLength(t) == t.size();
}

double NumericValue(std::string_view field) {
    const std::string_view t = TrimBlanks(field);
    if (t.empty() || DecimalLength(t) != t.size()) return 0.0;
    return DecimalValue(t);
}

double LeadingValue(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size() && text[b] == ' ') ++b;
    const std::string_view t = text.substr(b);
    const std::size_t n = DecimalLength(t);
    return n == 0 ? 0.0 : DecimalValue(t.substr(0, n));
}

bool ToSingle(double v, float &out) {
    if (std::isnan(v) || std::fabs(v) >= kSingleOverflow) return false;
    out = static_cast<float>(v);
    return true;
}
