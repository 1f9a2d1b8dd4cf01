#include "conversion/real_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "config_files/cfg_numbers.h"

namespace {

constexpr uint64_t kPow10[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                               100000000ULL, 1000000000ULL, 10000000000ULL};
// 10^d as doubles for d = -5 to 7 (index d + 5); each differs from the true power by far less than
// any single lies from it, so comparing a single with them places it exactly.
constexpr double kPow10d[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

// Writes the 7 digits of q (10^6 <= q < 10^7) at p.
void sevenDigits(char *p, uint32_t q) {
    for (int i = 6; i >= 0; --i) {
        p[i] = static_cast<char>('0' + q % 10);
        q /= 10;
    }
}

}  // namespace

void AppendRealText(std::string &out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    const uint32_t biased = (bits >> 23) & 0xFF;
    if ((bits & 0x7FFFFFFF) == 0) {
        out += '0';
        return;
    }
    // v = M * 2^E. The fixed form covers 1E-04 <= |v| < 1E+07, which lies within 2^-14 .. 2^24.
    const int E = static_cast<int>(biased) - 150;
    if (biased == 0 || biased == 0xFF || E < -37 || E > 0) {
        out += RealText(v);
        return;
    }
    const uint64_t M = (bits & 0x7FFFFF) | 0x800000;
    const double a = std::ldexp(static_cast<double>(M), E);
    // Decimal exponent d: 10^d <= |v| < 10^(d+1).
    int d = -5;
    while (d < 7 && a >= kPow10d[d + 6]) ++d;
    if (d < -4 || d > 6) {
        out += RealText(v);
        return;
    }
    // q = |v| * 10^(6-d) rounded to a whole number, halves to even, computed exactly.
    const unsigned k = static_cast<unsigned>(6 - d);
    const uint64_t N = M * kPow10[k];
    const unsigned s = static_cast<unsigned>(-E);
    uint64_t q = N >> s;
    if (s) {
        const uint64_t r = N & ((1ULL << s) - 1), half = 1ULL << (s - 1);
        if (r > half || (r == half && (q & 1))) ++q;
    }
    if (q == 10000000) {
        q = 1000000;
        if (++d > 6) {
            out += RealText(v);
            return;
        }
    }
    char digits[7];
    sevenDigits(digits, static_cast<uint32_t>(q));
    int sig = 7;
    while (sig > 1 && digits[sig - 1] == '0') --sig;
    if (bits >> 31) out += '-';
    if (d >= 0) {
        const int whole = d + 1;
        out.append(digits, whole);
        if (sig > whole) {
            out += '.';
            out.append(digits + whole, sig - whole);
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-d - 1), '0');
        out.append(digits, sig);
    }
}
