// The character scanner of the command transmission and its reading of quoted values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/TX.h"

namespace {

// Shifts by 24, 16, 8 and 0 bits put the most significant byte first whatever the host's byte
// order: 1000.0f is 0x447A0000 and gives 44 7A 00 00.
void bigEndian(float v, unsigned char b[4]) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(bits >> (24 - 8 * k));
}

// Appending byte by byte keeps zeros, at which a string built from a plain literal would end.
std::string raw(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

std::vector<std::string> unitBytes(const TxScanResult &r) {
    std::vector<std::string> out;
    for (const auto &u : r.units) out.push_back(u.bytes);
    return out;
}

// Each case checks both the units completed and the reason for stopping, since a bad value must
// end the scan without losing earlier units. In UT1'1.5''0.25'; the doubled quote closes one value
// and opens the next, so eight bytes follow the name.
TEST(TxScanner, UnitsOfCommandTexts) {
    const struct {
        const char *text;
        std::vector<std::string> units;
        TxScanStop stop;
    } cases[] = {
        {"SP'1000';", {raw({0x53, 0x50, 0x44, 0x7A, 0x00, 0x00})}, TxScanStop::None},
        {" TR ;", {"TR"}, TxScanStop::None},
        {"EV1;;EV0;", {"EV1", "EV0"}, TxScanStop::None},
        {"EV1;;EV0", {"EV1"}, TxScanStop::None},  // text after the last ";" is never sent
        {"TR", {}, TxScanStop::None},
        {";;", {}, TxScanStop::None},
        {"    ;", {}, TxScanStop::None},
        {"RE;SE;CO;", {"RE", "SE", "CO"}, TxScanStop::None},
        {"CH3 MO3 12;", {"CH3MO312"}, TxScanStop::None},
        {"tr;", {"tr"}, TxScanStop::None},  // no case change here: the dialog upper-cases what is typed
        {"UT1'1.5''0.25';", {"UT1" + raw({0x3F, 0xC0, 0, 0, 0x3E, 0x80, 0, 0})}, TxScanStop::None},
        {"TE' -2 ';", {"TE" + raw({0xC0, 0, 0, 0})}, TxScanStop::None},
        {"SP'0';", {"SP" + raw({0, 0, 0, 0})}, TxScanStop::None},
        // An unmatched quote or a value that is no single stops the scan: what came before is kept.
        {"EV1;SP'1000;EV0;", {"EV1"}, TxScanStop::BadValue},
        {"EV1;SP'abc';EV0;", {"EV1"}, TxScanStop::BadValue},
        {"SP'1e39';EV0;", {}, TxScanStop::BadValue},
        {"SP'';", {}, TxScanStop::BadValue},
        {"SP'1,5';", {}, TxScanStop::BadValue},
        {"EV1;'", {"EV1"}, TxScanStop::BadValue},
    };
    for (const auto &c : cases) {
        const TxScanResult r = ScanCommandText(c.text, bigEndian);
        EXPECT_EQ(unitBytes(r), c.units) << c.text;
        EXPECT_EQ(r.stop, c.stop) << c.text;
    }
}

// Blanks outside quotes disappear, even the one between the last quote and ";", while blanks
// inside quotes stay.
TEST(TxScanner, TextFormKeepsValuesAsWritten) {
    const TxScanResult r = ScanCommandText(" ME 5 ; CH1HL' 10 ''0.5' ;", bigEndian);
    ASSERT_EQ(r.units.size(), 2u);
    EXPECT_EQ(r.units[0].text, "ME5");
    EXPECT_EQ(r.units[1].text, "CH1HL' 10 ''0.5'");
}

// Raw value bytes that look like a separator, a quote or a blank stay four plain bytes.
TEST(TxScanner, ValueBytesAreNeverTakenForText) {
    // The patterns are finite singles: 0x3B3B3B3B is four ";" bytes, 0x27202020 a quote and three
    // blanks, and 0x3F800020 ends in a blank.
    for (uint32_t bits : {0x203B2720u, 0x3B3B3B3Bu, 0x27202020u, 0x3F800020u}) {
        float v;
        std::memcpy(&v, &bits, 4);
        char text[64];
        // Nine significant digits identify any single exactly, so reading the text back must
        // restore the same bits.
        std::snprintf(text, sizeof text, "SP'%.9g';EV0;", static_cast<double>(v));
        const TxScanResult r = ScanCommandText(text, bigEndian);
        ASSERT_EQ(r.units.size(), 2u) << text;
        // Two letters of SP plus four value bytes.
        EXPECT_EQ(r.units[0].bytes.size(), 6u) << text;
        EXPECT_EQ(r.units[0].bytes.substr(2),
                  raw({int(bits >> 24), int((bits >> 16) & 0xFF), int((bits >> 8) & 0xFF), int(bits & 0xFF)}))
            << text;
        // A value byte mistaken for ";" or a quote would split or spoil the units, and this one
        // would not come out intact.
        EXPECT_EQ(r.units[1].bytes, "EV0");
    }
}

// The oversized command stands between two short ones: EV1 before it is kept, while EV0 after it
// is not reached.
TEST(TxScanner, CommandTooLongForOneUnit) {
    const std::string text = std::string(40000, 'A') + ";";
    const TxScanResult r = ScanCommandText("EV1;" + text + "EV0;", bigEndian);
    EXPECT_EQ(unitBytes(r), std::vector<std::string> {"EV1"});
    EXPECT_EQ(r.stop, TxScanStop::TooLong);
}

// Limits matter at both ends: 3.4028235e38 lies slightly above FLT_MAX but rounds to it, 1e39
// overflows and gives no value, and 1e-60 underflows to a valid zero.
TEST(TxScanner, QuotedValues) {
    const struct {
        const char *text;
        std::optional<float> value;
    } cases[] = {
        {"1000", 1000.0f},
        {" 1000 ", 1000.0f},
        {"+2.5", 2.5f},
        {"-1E3", -1000.0f},
        {"1.5e-3", 1.5e-3f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"0.1", 0.1f},  // rounded to single precision
        {"2.5E-07", 2.5e-7f},
        {"3.4028235e38", FLT_MAX},  // rounds to the largest single
        {"-3.402823E+38", -3.402823e38f},
        {"1e-60", 0.0f},  // too small for a single: zero
        {"0.000000000000000000000000000000000000000000000000001", 0.0f},
        {"1e39", std::nullopt},
        {"-1e400", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"1,5", std::nullopt},
        {"1 0", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {"+", std::nullopt},
        {".", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto v = ReadCommandValue(c.text);
        // Stops the test on a mismatch, so the dereferences below have a value on both sides.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            // Exact comparison is intended: 0.1 must give the same single as the literal 0.1f.
            EXPECT_EQ(*v, *c.value) << c.text;
        }
    }
    // Negative zero compares equal to zero, so the table could not tell them apart; the sign bit
    // can.
    EXPECT_TRUE(std::signbit(*ReadCommandValue("-0")));
}

}  // namespace
