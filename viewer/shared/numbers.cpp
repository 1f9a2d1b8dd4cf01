#include "shared/numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

std::string DecText(long long n, int minDigits) {
    char buf[32];
    const bool neg = n < 0;
    const unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mag);
    std::string digits(buf, end);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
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
    char buf[kMaxRealTextChars];
    return std::string(buf, PutRealText(buf, v));
}

namespace {

constexpr uint64_t kPow10[] = {1ULL,       10ULL,       100ULL,       1000ULL,       10000ULL,       100000ULL,
                               1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL};
// 10^d as doubles for d = -5 to 8 (index d + 5). A single never lies so near a power of ten that the
// rounding of these doubles could change a comparison with it.
constexpr double kPow10d[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// The 8 decimal digits of n < 10^8 as characters, the first digit in the lowest byte: two lanes of four
// digits, split into four lanes of two, then eight of one, each step a multiplication for all lanes.
uint64_t eightDigits(uint32_t n) {
    const uint64_t merged = (n / 10000) | static_cast<uint64_t>(n % 10000) << 32;
    const uint64_t hundreds = ((merged * 10486) >> 20) & 0x0000007F0000007FULL;  // lane / 100
    const uint64_t pairs = (merged - 100 * hundreds) << 16 | hundreds;
    const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;  // lane / 10
    return ((pairs - 10 * tens) << 8 | tens) + 0x3030303030303030ULL;
}

// Eight characters held in a word, lowest byte first, stored at p.
void storeEight(char *p, uint64_t text) {
    if constexpr (std::endian::native == std::endian::big) text = __builtin_bswap64(text);
    std::memcpy(p, &text, 8);
}

// The general form the plain way: the exact value rounded to 7 significant digits (halves to even).
char *putSlow(char *p, float v) {
    auto [end, ec] = std::to_chars(p, p + kMaxRealTextChars, static_cast<double>(v), std::chars_format::general, 7);
    for (char *c = p; c != end; ++c) {
        if (*c == 'e') *c = 'E';
    }
    return end;
}

}  // namespace

char *PutRealText(char *p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    if ((bits & 0x7FFFFFFF) == 0) {
        *p = '0';
        return p + 1;
    }
    // v = M * 2^E. The fixed form covers 1E-04 <= |v| < 1E+07, which lies within 2^-14 .. 2^24, so
    // M * 10^(6-d) stays below 2^64 and the shift below 38.
    const int biased = static_cast<int>(bits >> 23 & 0xFF);
    const int E = biased - 150;
    if (biased == 0 || E < -37 || E > 0) return putSlow(p, v);
    const uint64_t M = (bits & 0x7FFFFF) | 0x800000;
    // Decimal exponent d, 10^d <= |v| < 10^(d+1): from the binary exponent, then one comparison.
    const double a = static_cast<double>(bits & 0x80000000 ? -v : v);
    int d = ((biased - 127) * 1233 >> 12);  // floor(log10(2^(biased-127))), at most one too low
    if (a >= kPow10d[d + 6]) ++d;
    if (d < -4 || d > 6) return putSlow(p, v);
    // q = |v| * 10^(6-d) rounded to a whole number, halves to even, computed exactly.
    const uint64_t N = M * kPow10[6 - d];
    const unsigned s = static_cast<unsigned>(-E);
    uint64_t q = N >> s;
    if (s) {
        const uint64_t r = N & ((1ULL << s) - 1), half = 1ULL << (s - 1);
        q += r > half || (r == half && (q & 1));
    }
    if (q == 10000000) {
        q = 1000000;
        if (++d > 6) return putSlow(p, v);
    }
    // Sign, then the digits with their point stored eight bytes at a time and the end worked out,
    // rather than copied digit by digit: the number of digits of a reading varies from one to the next.
    *p = '-';
    p += bits >> 31;
    const uint64_t digits = eightDigits(static_cast<uint32_t>(q)) >> 8;  // 7 digits, byte 7 zero
    // Significant digits: 7 less the trailing zeros (the zero top byte counts as one more).
    const int sig = 8 - std::countl_zero(digits ^ 0x0030303030303030ULL) / 8;
    if (d >= 0) {
        const int whole = d + 1;
        const uint64_t low = (1ULL << (8 * whole)) - 1;
        const uint64_t text = (digits & low) | uint64_t {'.'} << (8 * whole) | (digits & ~low) << 8;
        storeEight(p, text);
        return p + (sig > whole ? sig + 1 : whole);
    }
    // "0." and -d-1 zeros before the digits.
    const int lead = 1 - d;
    std::memcpy(p, "0.000000", 8);
    storeEight(p + lead, digits);
    return p + lead + sig;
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

std::string ShortFixedText(double v) {
    std::string s = PaddedFixedText(v, 0, 4);  // "-12.3457", "0.5000"
    while (s.back() == '0') s.pop_back();
    const std::size_t first = s[0] == '-' ? 1 : 0;
    if (s.compare(first, 2, "0.") == 0) s.erase(first, 1);
    return s;
}

std::string ShortExponentText(double v) {
    if (v == 0.0) return "0.0E0";
    // 15 significant digits, as far as a decimal form of a double is meaningful, rounded from there.
    char buf[48];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    if (ec != std::errc()) return "0.0E0";
    const char *e = std::find(buf, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    // The first four digits, rounded at the fifth.
    int mantissa = (buf[0] - '0') * 1000 + (buf[2] - '0') * 100 + (buf[3] - '0') * 10 + (buf[4] - '0');
    if (buf[5] >= '5') ++mantissa;
    if (mantissa == 10000) {
        mantissa = 1000;
        ++exponent;
    }
    std::string decimals = DecText(mantissa % 1000, 3);
    while (decimals.size() > 1 && decimals.back() == '0') decimals.pop_back();
    return (v < 0 ? "-" : "") + DigitText(mantissa / 1000) + "." + decimals + "E" + PlainText(exponent);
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
    double v;
    return NumericField(field, v) ? v : 0.0;
}
bool NumericField(std::string_view field, double &value) {
    const std::string_view t = TrimBlanks(field);
    if (t.empty() || DecimalLength(t) != t.size()) return false;
    value = DecimalValue(t);
    return true;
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
