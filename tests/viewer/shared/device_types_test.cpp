// The device-type table and the dialog vocabulary beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shared/device_types.h"
#include "shared/device_vocabulary.h"

namespace {

// Every mode a type's channel may be offered in the device dialog, and every range offered with it,
// is one a configuration file of that type may carry: what the dialog stores, the reader takes back.
TEST(DeviceVocabulary, EveryOfferedModeAndRangeIsOneTheTypeAccepts) {
    for (int16_t t = 1; t <= 8; ++t) {
        const DeviceType &type = DeviceTypeOf(t);
        for (int16_t ch = 0; ch < type.channels; ++ch) {
            std::span<const int16_t> modes = TypeModeList(t);
            if (type.universal && ch >= 18) modes = kModesUniversalHigh;
            if (t == qep_type::D2 && ch >= 28) modes = kModesD2High;
            for (int16_t m : modes) {
                EXPECT_FALSE(ModeText(m).empty()) << m;
                const auto ranges = RangeList(m, t, ch);
                if (m == 0) {
                    EXPECT_TRUE(ranges.empty());
                    continue;
                }
                EXPECT_FALSE(ranges.empty()) << "type " << t << " mode " << m;
                for (const CodeText &r : ranges)
                    EXPECT_EQ(ModeRangeCheck(t, m, r.code), ModeRangeFit::Ok)
                        << "type " << t << " chan " << ch << " mode " << m << " range " << r.code;
            }
        }
    }
}

TEST(DeviceVocabulary, ListsThatDifferByTypeAndChannel) {
    EXPECT_EQ(TypeModeList(0).size(), 1u);
    EXPECT_EQ(TypeModeList(9).size(), 1u);
    const auto k2 = TypeModeList(qep_type::K2);
    for (int16_t m : {31, 50, 70, 74}) EXPECT_EQ(std::count(k2.begin(), k2.end(), m), 0) << m;
    const auto u = TypeModeList(qep_type::U1);
    const auto pos = [&](int16_t m) { return std::find(u.begin(), u.end(), m) - u.begin(); };
    EXPECT_LT(pos(38), pos(39));
    EXPECT_LT(pos(39), pos(30));
    EXPECT_LT(pos(30), pos(40));

    EXPECT_EQ(RangeList(10, qep_type::K2, 0).size(), 4u);  // no "10V" on K2
    EXPECT_EQ(RangeList(10, qep_type::K1, 0).size(), 5u);
    const auto ohms3 = RangeList(21, qep_type::U2, 0);
    ASSERT_EQ(ohms3.size(), 3u);
    EXPECT_EQ(ohms3[1].code, 3);
    EXPECT_EQ(RangeList(70, qep_type::U1, 18)[0].text, "(Hardware Sel.)");
    EXPECT_EQ(RangeList(70, qep_type::U1, 17).size(), 3u);
    EXPECT_EQ(RangeList(80, qep_type::D2, 30).size(), 2u);
    EXPECT_TRUE(RangeList(0, qep_type::U1, 0).empty());

    EXPECT_EQ(kTimeoutsBasic[0].code, 6);
    EXPECT_EQ(std::size(kScanPeriods), 12u);
    EXPECT_EQ(kScanPeriods[11].code, 10000);
}

TEST(DeviceTypes, CodesAndFileChecks) {
    for (int16_t t = 1; t <= 8; ++t) EXPECT_EQ(GetQEPTypeCode(QEPTypeText(t)), t);
    for (const char *code : {"", "NC", "k1", "K1 ", "U3"}) EXPECT_EQ(GetQEPTypeCode(code), 0) << code;
    EXPECT_STREQ(QEPTypeText(0), "");
    EXPECT_STREQ(QEPTypeText(9), "");

    struct Case {
        int16_t type, mode, range;
        ModeRangeFit fit;
    } cases[] = {
        {qep_type::K1, 0, 0, ModeRangeFit::Ok},
        {qep_type::K1, 0, 1, ModeRangeFit::SkipRange},
        {qep_type::K1, 10, 4, ModeRangeFit::Ok},
        {qep_type::K2, 10, 4, ModeRangeFit::BadRange},
        {qep_type::U1, 21, 2, ModeRangeFit::BadRange},
        {qep_type::U1, 21, 4, ModeRangeFit::Ok},
        {qep_type::K2, 31, 0, ModeRangeFit::TypeMismatch},
        {qep_type::None, 10, 0, ModeRangeFit::TypeMismatch},
        {qep_type::U2, 11, 0, ModeRangeFit::UnknownMode},
        {qep_type::D1, 92, -1, ModeRangeFit::BadRange},
        {qep_type::D1, 92, 16, ModeRangeFit::BadRange},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModeRangeCheck(c.type, c.mode, c.range), c.fit) << c.type << " " << c.mode << " " << c.range;
}

}  // namespace
