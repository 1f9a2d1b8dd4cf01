// The texts of the data views: readings, event dates and times, free memory, the status view's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared/globals.h"
#include "views/frmViewStat.h"
#include "views/view_text.h"

namespace {

// Decimal counts outside the accepted range, here 7, 128 and -1, give six decimals. A tie goes
// away from zero (0.125 gives 0.13), and a value that rounds to zero loses its minus sign.
TEST(ViewText, FormatValueRoundsToTheDecimalsOfTheStatusWord) {
    struct Case {
        float value;
        int16_t decimals;
        const char *text;
    };
    // The single nearest to 5.0E-6 lies just below it, so the expected 0.00001 needs rounding on
    // the short decimal digits, not on the exact binary value.
    const Case cases[] = {
        {12.3456f, 2, "12.35"},      {12.3456f, 0, "12"},
        {12.3456f, 7, "12.345600"},  {12.3456f, 128, "12.345600"},
        {12.3456f, -1, "12.345600"}, {0.25f, 5, "0.25000"},
        {-0.5f, 1, "-0.5"},          {-0.0001f, 2, "0.00"},
        {-3.75f, 0, "-4"},           {3.4E+38f, 0, "340000000000000000000000000000000000000"},
        {0.125f, 2, "0.13"},         {9.9996f, 3, "10.000"},
        {-0.0049f, 2, "0.00"},       {1.0E-10f, 6, "0.000000"},
        {123456.7f, 0, "123457"},    {5.0E-6f, 5, "0.00001"},
    };
    for (const Case &c : cases) EXPECT_EQ(FormatValue(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

// On U1 the second argument decides: 17 still gives six decimals, 18 gives none. K1 keeps six even
// at 19.
TEST(ViewText, FillDecimalsFollowTheDeviceType) {
    EXPECT_EQ(FillDecimals("D1", 0), 0);
    EXPECT_EQ(FillDecimals("D2", 31), 0);
    EXPECT_EQ(FillDecimals("U1", 18), 0);
    EXPECT_EQ(FillDecimals("U2", 19), 0);
    EXPECT_EQ(FillDecimals("U1", 17), 6);
    EXPECT_EQ(FillDecimals("K1", 19), 6);
}

// In EventLevelText a first argument of 1 names a steady level and 0 a change towards the level in
// the second argument.
TEST(ViewText, EventTextsAndAMonthOutOfRange) {
    EXPECT_EQ(EventDateText(5, 3), "05 Mar");
    EXPECT_EQ(EventDateText(31, 12), "31 Dec");
    EXPECT_EQ(EventDateText(0, 0), "00 ???");
    EXPECT_EQ(EventDateText(1, 13), "01 ???");
    EXPECT_EQ(EventDateText(1, -1), "01 ???");
    EXPECT_EQ(EventTimeText(14, 30, 42, 123), "14:30:42:123");
    EXPECT_EQ(EventTimeText(0, 0, 0, 7), "00:00:00:007");
    EXPECT_EQ(EventLevelText(1, 1), "High");
    EXPECT_EQ(EventLevelText(1, 0), "Low");
    EXPECT_EQ(EventLevelText(0, 1), "Lo to Hi");
    EXPECT_EQ(EventLevelText(0, 0), "Hi to Lo");
}

// 50000 rounds to 50 thousand and is padded to three digits. 17179869184 is 2^34, whose low 32
// bits are zero, so a 32-bit count would give "000".
TEST(ViewText, FreeMemoryInThousandsWithSeparatorsAndNoWrapAt4GB) {
    EXPECT_EQ(FreeMemoryText(123456789), "123,457");
    EXPECT_EQ(FreeMemoryText(5000000), "5,000");
    EXPECT_EQ(FreeMemoryText(50000), "050");
    EXPECT_EQ(FreeMemoryText(0), "000");
    EXPECT_EQ(FreeMemoryText(999999), "1,000");
    EXPECT_EQ(FreeMemoryText(17179869184ull), "17,179,869");  // 16 GiB
}

class StatusLines : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_F(StatusLines, DeviceLinesFromTheStatusText) {
    // Address 7, D1, connector C, no scan period and no integration flags, version 1.23, retries 2.
    g_QepTable[6].Ident = "D1C " + std::string("\0\x02", 2) + "  1.23";
    // The first argument counts from 0, so entry 6 appears as 07.
    EXPECT_EQ(StatusLine(6, true), "07\tD1 Digital I/O\t\tDigital\t\tNo\tNo\t1.23\t    2");
    // The byte is added as a char of its own: inside one literal the hex escape would take the F
    // after it as another digit.
    g_QepTable[0].Ident = std::string("K2WA ") + '\x05' + "F V2.1";
    EXPECT_EQ(StatusLine(0, true), "01\tK2 Solid State 6 Pole\tCalibration\tYes\tYes\tV2.1\t    5");
    g_QepTable[1].Ident = std::string("ZZ?A ") + '\0' + "F V2.1";
    EXPECT_EQ(StatusLine(1, true), "02\tUnknown QEP  \t\tUnknown...\tYes\tYes\tV2.1\t    0");
    EXPECT_EQ(StatusLine(11, false), "12\tERROR - QEP Removed from Poll Table");
}

TEST_F(StatusLines, InterfaceLine) {
    // The value exceeds the int16_t maximum and is held as -14336; the line must still show four
    // hex digits, without sign extension.
    g_CardAddress = static_cast<int16_t>(0xC800);
    g_PollRate = 1000;
    g_RxTxErrorCount = 3;
    g_QepCount = 12;
    EXPECT_EQ(InterfaceLine(), " Address: C800" + std::string(14, ' ') + "Poll Rate: 1000ms" + std::string(15, ' ') +
                                   "Rx/Tx Errors: 3" + std::string(14, ' ') + "QEPS Connected: 12");
}

}  // namespace
