// Number texts of configuration files and command texts, the numeric test and the field splitter.
#include <gtest/gtest.h>

#include <QLocale>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "config_files/confact.h"
#include "real_text_reference.h"
#include "shared/numbers.h"

namespace {

TEST(CfgNumbers, RealForm) {
    struct Case {
        float v;
        const char *text;
    } cases[] = {
        {0.5f, "0.5"},
        {-2.0f, "-2"},
        {0.00000025f, "2.5E-07"},
        {12345678.0f, "1.234568E+07"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-0.25f, "-0.25"},
        {0.1f, "0.1"},
        {1234567.0f, "1234567"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {3.14159265f, "3.141593"},
        {1e30f, "1E+30"},
        {-1.5e-12f, "-1.5E-12"},
        {95.5f, "95.5"},
    };
    for (const auto &c : cases) EXPECT_EQ(RealText(c.v), c.text) << c.v;
}

// A decimal comma and a thousands dot, as regional settings of many countries give them.
struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(CfgNumbers, RealFormIgnoresTheLocale) {
    // The program's own locales (C++ and Qt) always use a decimal comma here; the C library's does
    // when such a locale is installed.
    std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) break;
    }
    EXPECT_EQ(RealText(0.5f), "0.5");
    EXPECT_EQ(RealText(0.00000025f), "2.5E-07");
    EXPECT_EQ(RealText(1234567.0f), "1234567");
    EXPECT_EQ(WholeText(1000.0f), "1000");
    EXPECT_EQ(WholeText(-12345.0f), "-12345");
    EXPECT_DOUBLE_EQ(NumericValue("2.5"), 2.5);
    EXPECT_FALSE(IsNumeric("2,5"));
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    QLocale::setDefault(QLocale::c());
}

TEST(CfgNumbers, WholeAndIntegerForms) {
    EXPECT_EQ(WholeText(21.5f), "22");
    EXPECT_EQ(WholeText(21.4f), "21");
    EXPECT_EQ(WholeText(-2.5f), "-3");
    EXPECT_EQ(WholeText(-0.4f), "0");
    EXPECT_EQ(WholeText(10000.0f), "10000");
    EXPECT_EQ(TwoDigitText(5), "05");
    EXPECT_EQ(TwoDigitText(19), "19");
    EXPECT_EQ(TwoDigitText(0), "00");
    EXPECT_EQ(PlainText(-14336), "-14336");
    EXPECT_EQ(DigitText(3), "3");
}

TEST(CfgNumbers, NumericTest) {
    struct Case {
        const char *text;
        bool numeric;
        double value;
    } cases[] = {
        {"1000", true, 1000},      {" -30 ", true, -30}, {"+2.5", true, 2.5}, {".5", true, 0.5}, {"5.", true, 5},
        {"2.5E-07", true, 2.5e-7}, {"1e3", true, 1000},  {"1E+2", true, 100}, {"", false, 0},    {"Error", false, 0},
        {"fast", false, 0},        {".", false, 0},      {"1.2.3", false, 0}, {"1E", false, 0},  {"1,5", false, 0},
        {"0x10", false, 0},        {"- 1", false, 0},    {"1 2", false, 0},   {"E5", false, 0},  {"--1", false, 0},
        {"1E+", false, 0},         {"1e-", false, 0},    {"1.E5", true, 1e5}, {"+", false, 0},   {"-", false, 0},
        {"   ", false, 0},         {"+.", false, 0},     {"-.5E1", true, -5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsNumeric(c.text), c.numeric) << c.text;
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << c.text;
        }
    }
    EXPECT_TRUE(std::isinf(NumericValue("1E400")));
    EXPECT_EQ(NumericValue("1E-400"), 0.0);
    EXPECT_EQ(NumericValue(
                  "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                  "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001"),
              0.0);
}

TEST(CfgNumbers, LeadingValueAndRounding) {
    EXPECT_DOUBLE_EQ(LeadingValue("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(LeadingValue("  -1abc"), -1);
    EXPECT_DOUBLE_EQ(LeadingValue("x"), 0);
    EXPECT_DOUBLE_EQ(LeadingValue(""), 0);
    EXPECT_DOUBLE_EQ(LeadingValue("1E2;"), 100);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(999.6), 1000);
    float f;
    EXPECT_FALSE(ToSingle(1e40, f));
    EXPECT_FALSE(ToSingle(std::numeric_limits<double>::infinity(), f));
    EXPECT_TRUE(ToSingle(3.4e38, f));
    EXPECT_TRUE(ToSingle(-1e-50, f));
}

TEST(CfgNumbers, GetNextField) {
    std::string_view t = "1.5,2.5;";
    EXPECT_EQ(get_next_field(t), "1.5");
    EXPECT_EQ(t, "2.5;");
    EXPECT_EQ(get_next_field(t), "2.5");
    EXPECT_EQ(t, "");
    EXPECT_EQ(get_next_field(t), "Error");
    EXPECT_EQ(t, "");

    t = "1;2,3";  // a comma anywhere wins over an earlier semicolon
    EXPECT_EQ(get_next_field(t), "1;2");
    EXPECT_EQ(t, "3");
    EXPECT_EQ(get_next_field(t), "Error");
    EXPECT_EQ(t, "3");
}

std::string Reference(float v) { return ReferenceRealText(v); }

std::string Fast(float v) {
    char text[kMaxRealTextChars + 1];
    return std::string(text, PutRealText(text, v));
}

float FromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The integer working of the general form (PutRealText, which RealText runs) gives the plain rounding
// of the exact value, for every kind of single.
TEST(CfgNumbers, RealFormOfEverySingle) {
    for (float v : {0.0f,
                    -0.0f,
                    1.0f,
                    -2.0f,
                    0.5f,
                    1234567.0f,
                    1234567.5f,
                    1234568.5f,
                    9999999.0f,
                    9999999.5f,
                    0.0001f,
                    0.00009999999f,
                    0.000099999994f,
                    1e-5f,
                    1e7f,
                    12345678.0f,
                    3.14159265f,
                    100.0f,
                    1e30f,
                    FromBits(0x8000000A),
                    std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::denorm_min()})
        EXPECT_EQ(Fast(v), Reference(v)) << v;
    // Near every power of ten from 1E-05 to 1E+08, and random bit patterns.
    for (int e = -5; e <= 8; ++e) {
        uint32_t u;
        const float p = static_cast<float>(std::pow(10.0, e));
        std::memcpy(&u, &p, 4);
        for (uint32_t d = 0; d < 2000; ++d) {
            for (uint32_t bits : {u + d, u - d, (u + d) | 0x80000000u})
                ASSERT_EQ(Fast(FromBits(bits)), Reference(FromBits(bits))) << bits;
        }
    }
    std::mt19937 rng(12345);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t bits = rng();
        ASSERT_EQ(Fast(FromBits(bits)), Reference(FromBits(bits))) << bits;
        // Readings of everyday size: within 1E-04 .. 1E+07.
        const float v = std::ldexp(static_cast<float>(rng() & 0xFFFFFF), static_cast<int>(rng() % 38) - 37);
        ASSERT_EQ(Fast(v), Reference(v)) << v;
    }
}

}  // namespace

TEST(Numbers, PaddedFixedText) {
    const struct {
        double v;
        const char *text;
    } cases[] = {
        {2.1, "02.100000"},        {-0.5, "-00.500000"},        {0.0, "00.000000"},
        {-0.0000001, "00.000000"}, {123.4567891, "123.456789"}, {-12.25, "-12.250000"},
    };
    for (const auto &c : cases) EXPECT_EQ(PaddedFixedText(c.v, 2, 6), c.text) << c.v;
    EXPECT_EQ(PaddedFixedText(1e20, 2, 6), "100000000000000000000.000000");
}

TEST(Numbers, ShortFixedAndExponentTexts) {
    const struct {
        double v;
        const char *fixed, *exponent;
    } cases[] = {
        {2, "2.", "2.0E0"},
        {0.5, ".5", "5.0E-1"},
        {12.345678, "12.3457", "1.235E1"},
        {-0.25, "-.25", "-2.5E-1"},
        {100, "100.", "1.0E2"},
        {1234, "1234.", "1.234E3"},
        {0.03125, ".0313", "3.125E-2"},  // halves away from zero
        {static_cast<double>(0.005f), ".005", "5.0E-3"},
        {1.5e6, "1500000.", "1.5E6"},
        {static_cast<double>(-0.001f), "-.001", "-1.0E-3"},
        {9.99996, "10.", "1.0E1"},  // the rounding carries into the next digit
        {0, ".", "0.0E0"},
        {-0.00001, ".", "-1.0E-5"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ShortFixedText(c.v), c.fixed) << c.v;
        EXPECT_EQ(ShortExponentText(c.v), c.exponent) << c.v;
    }
    EXPECT_EQ(ShortExponentText(static_cast<double>(3.4e38f)), "3.4E38");
    EXPECT_EQ(ShortExponentText(static_cast<double>(-1.5e-45f)), "-1.401E-45");
}

// The ranges of the number checks at their limits: a decimal text beyond the double range, a value
// rounded to a single at and either side of the halfway point past its largest value (from which it
// overflows), a 32-bit value one past either end, and a text whose exponent has no digit.
TEST(Numbers, RangesAtTheirLimits) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *text;
        double value;
    } decimals[] = {
        {"1.7976931348623157E308", std::numeric_limits<double>::max()},
        {"1.7976931348623159E308", inf},
        {"-1.7976931348623159E308", -inf},
        {"4.9406564584124654E-324", std::numeric_limits<double>::denorm_min()},
        {"2E-324", 0.0},
        {"-2E-324", -0.0},
    };
    for (const auto &c : decimals) {
        EXPECT_EQ(NumericValue(c.text), c.value) << c.text;
        EXPECT_EQ(std::signbit(NumericValue(c.text)), std::signbit(c.value)) << c.text;
    }
    EXPECT_EQ(LeadingValue("1E+;"), 1.0);
    EXPECT_EQ(LeadingValue("2e-x"), 2.0);

    const float fmax = std::numeric_limits<float>::max();
    const struct {
        double v;
        bool fits;
        float single;
    } singles[] = {
        {0x1.fffffep127, true, fmax},
        {0x1.fffffefffffffp127, true, fmax},  // just below the halfway point: rounds down
        {0x1.ffffffp127, false, 0},           // the halfway point rounds to 2^128
        {-0x1.fffffefffffffp127, true, -fmax},
        {-0x1.ffffffp127, false, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
        {1e-50, true, 0.0f},
    };
    for (const auto &c : singles) {
        float out = 0.0f;
        EXPECT_EQ(ToSingle(c.v, out), c.fits) << c.v;
        if (c.fits) {
            EXPECT_EQ(out, c.single) << c.v;
        }
    }

    const struct {
        int64_t v;
        int32_t held;
    } saturated[] = {
        {INT32_MAX, INT32_MAX},
        {int64_t {INT32_MAX} + 1, INT32_MAX},
        {INT32_MIN, INT32_MIN},
        {int64_t {INT32_MIN} - 1, INT32_MIN},
    };
    for (const auto &c : saturated) EXPECT_EQ(Saturate32(c.v), c.held) << c.v;
}

// Integer texts at their widths: the digits a minimum width pads, the 16-bit patterns of the card
// addresses on both sides of the sign bit.
TEST(Numbers, IntegerTextsAtTheirWidths) {
    EXPECT_EQ(DecText(9, 2), "09");
    EXPECT_EQ(DecText(10, 2), "10");
    EXPECT_EQ(DecText(100, 2), "100");
    EXPECT_EQ(DecText(-7, 2), "-07");
    EXPECT_EQ(DecText(std::numeric_limits<long long>::min()), "-9223372036854775808");
    const struct {
        uint16_t bits;
        const char *hex;
    } hex[] = {{0, "0"}, {0xF, "F"}, {0x7FFF, "7FFF"}, {0x8000, "8000"}, {0xC800, "C800"}, {0xFFFF, "FFFF"}};
    for (const auto &c : hex) EXPECT_EQ(HexText16(static_cast<int16_t>(c.bits)), c.hex) << c.bits;
}

// The short and padded forms round at their last digit: just below a half, at it (away from zero) and
// above it; a carry out of the last digit moves the exponent.
TEST(Numbers, ShortFormsRoundAtTheLastDigit) {
    const struct {
        double v;
        const char *text;
    } exponents[] = {
        {1.2344, "1.234E0"}, {1.23449, "1.234E0"}, {1.2345, "1.235E0"}, {1.2346, "1.235E0"},
        {9.9994, "9.999E0"}, {9.9995, "1.0E1"},    {-9.9995, "-1.0E1"}, {0.00099995, "1.0E-3"},
    };
    for (const auto &c : exponents) EXPECT_EQ(ShortExponentText(c.v), c.text) << c.v;
    const struct {
        double v;
        const char *fixed, *padded;  // four decimals; two integer digits and two decimals
    } fixed[] = {
        {0.0312499, ".0312", "00.03"}, {0.03125, ".0313", "00.03"},  {-0.03125, "-.0313", "-00.03"},
        {0.125, ".125", "00.13"},      {0.1249999, ".125", "00.12"}, {-0.125, "-.125", "-00.13"},
        {-0.004, "-.004", "00.00"},    {-0.00004, ".", "00.00"},
    };
    for (const auto &c : fixed) {
        EXPECT_EQ(ShortFixedText(c.v), c.fixed) << c.v;
        EXPECT_EQ(PaddedFixedText(c.v, 2, 2), c.padded) << c.v;
    }
}
