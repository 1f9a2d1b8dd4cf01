// The first recording's header as the conversion dialog reads it, the channels each type offers, and
// the general number form of readings.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include "conversion/real_text.h"
#include "conversion_test_support.h"

namespace {

// Byte images assembled with DatFile are written to the fixture's log path and read back through
// ReadLogHeader, once for a good log and then for a table of damaged ones. Channel counts are
// checked against a plain table. The number test compares two independent routes to the same text,
// Fast through PutRealText and Reference through std::to_chars, with FromBits supplying singles by
// bit pattern.
TEST_F(ConversionTest, HeaderListsTheFirstRecordingsDevices) {
    DatFile f;
    f.Comment(1, "abc").Devices(20240101, {NumberedDevice(3, "K2", 32), NumberedDevice(50, "XY", 0)});
    // The second recording differs in number and device, so reading on past the first would show
    // up in the checks below.
    f.Comment(0, "").Devices(20240101, {NumberedDevice(7, "K1", 20)});
    Write(logPath, f.bytes);
    LogHeader h;
    ASSERT_EQ(ReadLogHeader(logPath, h, nullptr), HeaderStatus::Ok);
    EXPECT_EQ(h.LogNo, 1);
    ASSERT_EQ(h.Devices.size(), 2u);
    EXPECT_EQ(h.Devices[0].Address, 3);
    EXPECT_EQ(h.Devices[0].TypeCode, "K2");
    EXPECT_EQ(h.Devices[0].ChanCount, 32);
    EXPECT_EQ(h.Devices[1].Address, 50);
    EXPECT_EQ(h.Devices[1].TypeCode, "XY");
}

TEST_F(ConversionTest, HeaderOfAFileThatIsNoLog) {
    const DatDevice k1 = NumberedDevice(3, "K1", 1);
    struct Case {
        const char *name;
        std::function<void(DatFile &)> build;
    } cases[] = {
        {"no device", [](DatFile &f) { f.Comment(0, "x").Devices(20240101, {}); }},
        {"empty file", [](DatFile &) {}},
        {"first tag", [&](DatFile &f) { f.Single(2).Int16(0).Int16(0).Devices(20240101, {k1}); }},
        {"negative comment length", [](DatFile &f) { f.Single(1).Int16(0).Int16(-1); }},
        {"comment beyond the end", [](DatFile &f) { f.Single(1).Int16(0).Int16(200).Text("x", 10); }},
        {"second tag", [&](DatFile &f) { f.Comment(0, "").Single(3).Int32(0).Int16(1); }},
        {"51 devices", [](DatFile &f) { f.Comment(0, "").Single(2).Int32(0).Int16(51); }},
        {"address 0", [](DatFile &f) { f.Comment(0, "").Devices(20240101, {NumberedDevice(0, "K1", 1)}); }},
        {"33 channels", [](DatFile &f) { f.Comment(0, "").Devices(20240101, {NumberedDevice(3, "D2", 33)}); }},
        {"labels cut short", [&](DatFile &f) {
             f.Comment(0, "").Devices(20240101, {k1});
             // Only the last byte is missing from an otherwise complete header, so a reader that
             // checks just the leading fields would accept it.
             f.bytes.resize(f.bytes.size() - 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DatFile f;
        c.build(f);
        Write(logPath, f.bytes);
        LogHeader h;
        EXPECT_EQ(ReadLogHeader(logPath, h, nullptr), HeaderStatus::Corrupt);
    }
    std::string error;
    LogHeader h;
    EXPECT_EQ(ReadLogHeader(dir + "/missing.DAT", h, &error), HeaderStatus::CannotOpen);
    EXPECT_FALSE(error.empty());
    // Linux lets a directory be opened for reading and fails only at the read, yet this must count
    // as CannotOpen, not Corrupt.
    EXPECT_EQ(ReadLogHeader(dir, h, &error), HeaderStatus::CannotOpen);
}

TEST(ConversionChannels, OfferedByTypeCode) {
    const struct {
        const char *code;
        int channels;
    } cases[] = {{"K1", 20}, {"K2", 10}, {"K3", 20}, {"K4", 20}, {"D1", 20}, {"D2", 32},
                 {"U1", 20}, {"U2", 20}, {"NC", 0},  {"k1", 0},  {"", 0}};
    // Codes match by exact case: "K1" gives 20 but "k1" gives 0, as do unknown and empty codes.
    for (const auto &c : cases) EXPECT_EQ(ChannelCountByType(c.code), c.channels) << c.code;
}

// The general form worked out the plain way: the single's exact value rounded to 7 significant digits
// as printf's %.7G rounds it (halves to even), trailing zeros dropped.
std::string Reference(float v) {
    // Negative zero also compares equal here and gives "0", where to_chars would write "-0".
    if (v == 0.0f) return "0";
    char buf[64];
    // Widening to double is exact, so rounding happens once: 1234567.5 is a tie and gives 1234568,
    // and 1234568.5 gives 1234568 too.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 7);
    std::string s(buf, end);
    for (char &c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::string Fast(float v) {
    char text[kMaxRealTextChars + 1];
    // The string's extent comes from the return value, so no terminating 0 is relied on.
    return std::string(text, PutRealText(text, v));
}

float FromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The fast form of readings is the general number form, for every kind of single.
TEST(ConversionNumbers, ReadingsInTheGeneralForm) {
    for (float v : {0.0f, -0.0f, 1.0f, -2.0f, 0.5f, 1234567.0f, 1234567.5f, 1234568.5f, 9999999.0f, 9999999.5f,
                    0.0001f, 0.00009999999f, 0.000099999994f, 1e-5f, 1e7f, 12345678.0f, 3.14159265f, 100.0f, 1e30f,
                    FromBits(kLogErrorMarkerBits), std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()})
        EXPECT_EQ(Fast(v), Reference(v)) << v;
    // Near every power of ten from 1E-05 to 1E+08, and random bit patterns.
    for (int e = -5; e <= 8; ++e) {
        uint32_t u;
        const float p = static_cast<float>(std::pow(10.0, e));
        std::memcpy(&u, &p, 4);
        for (uint32_t d = 0; d < 2000; ++d) {
            // Neighbouring bit patterns are neighbouring singles, so this walks 1999 steps to each
            // side of the power, where rounding can change the digit count or switch to an
            // exponent.
            for (uint32_t bits : {u + d, u - d, (u + d) | 0x80000000u}) ASSERT_EQ(Fast(FromBits(bits)), Reference(FromBits(bits))) << bits;
        }
    }
    // The fixed seed repeats the same values every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t bits = rng();
        // Comparing text lets NaN patterns match, which float equality never would.
        ASSERT_EQ(Fast(FromBits(bits)), Reference(FromBits(bits))) << bits;
        // Readings of everyday size: within 1E-04 .. 1E+07.
        const float v = std::ldexp(static_cast<float>(rng() & 0xFFFFFF), static_cast<int>(rng() % 38) - 37);
        ASSERT_EQ(Fast(v), Reference(v)) << v;
    }
}

}  // namespace
