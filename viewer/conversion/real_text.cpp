#include "conversion/real_text.h"

#include <cstdint>
#include <cstring>

#include "config_files/cfg_numbers.h"

namespace {

constexpr uint64_t kPow10[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                               100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL};
// 10^d as doubles for d = -5 to 8 (index d + 5). A single never lies so near a power of ten that the
// rounding of these doubles could change a comparison with it.
constexpr double kPow10d[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The 7 digits of q (10^6 <= q < 10^7) at p.
void sevenDigits(char *p, uint32_t q) {
    p[0] = static_cast<char>('0' + q / 1000000);
    q %= 1000000;
    std::memcpy(p + 1, kPairs + 2 * (q / 10000), 2);
    std::memcpy(p + 3, kPairs + 2 * (q / 100 % 100), 2);
    std::memcpy(p + 5, kPairs + 2 * (q % 100), 2);
}

}  // namespace

namespace {
char *putSlow(char *p, float v) {
    const std::string s = RealText(v);
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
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
    if (biased == 0 || E < -37 || E > 0) {
        return putSlow(p, v);
    }
    const uint64_t M = (bits & 0x7FFFFF) | 0x800000;
    // Decimal exponent d, 10^d <= |v| < 10^(d+1): from the binary exponent, then one comparison.
    const double a = static_cast<double>(bits & 0x80000000 ? -v : v);
    int d = ((biased - 127) * 1233 >> 12);  // floor(log10(2^(biased-127))), at most one too low
    if (a >= kPow10d[d + 6]) ++d;
    if (d < -4 || d > 6) {
        return putSlow(p, v);
    }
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
    // Sign, digits, point: at most 1 + 6 + 7 characters.
    if (bits >> 31) *p++ = '-';
    char digits[7];
    sevenDigits(digits, static_cast<uint32_t>(q));
    int sig = 7;
    while (sig > 1 && digits[sig - 1] == '0') --sig;
    if (d >= 0) {
        const int whole = d + 1;
        std::memcpy(p, digits, whole);
        p += whole;
        if (sig > whole) {
            *p++ = '.';
            std::memcpy(p, digits + whole, sig - whole);
            p += sig - whole;
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int z = -d - 1; z > 0; --z) *p++ = '0';
        std::memcpy(p, digits, sig);
        p += sig;
    }
    return p;
}
