// The device-type table and the dialog vocabulary beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shared/dat_layout.h"
#include "shared/device_types.h"
#include "shared/device_vocabulary.h"

namespace {

// Every mode a type's channel may be offered in the device dialog, and every range offered with it,
// is one a configuration file of that type may carry: what the dialog stores, the reader takes back.
TEST(DeviceVocabulary, EveryOfferedModeAndRangeIsOneTheTypeAccepts) {
    // Indexes 1 to 8 are the real device types. Index 0 has no configured channels, so it would
    // add nothing to the loops below.
    for (int16_t t = 1; t <= 8; ++t) {
        const DeviceType &type = DeviceTypeOf(t);
        for (int16_t ch = 0; ch < type.channels; ++ch) {
            for (int16_t m : type.ChannelModes(ch)) {
                EXPECT_FALSE(ModeText(m).empty()) << m;
                const auto ranges = RangeList(m, t, ch);
                // Mode 0 must offer no ranges. Every other mode must offer at least one, otherwise
                // the loop over the ranges would pass without having checked anything.
                if (m == 0) {
                    EXPECT_TRUE(ranges.empty());
                    continue;
                }
                EXPECT_FALSE(ranges.empty()) << "type " << t << " mode " << m;
                // The dialog's choice is kept as a code, so it is r.code and not the text shown
                // beside it that has to get past ModeRangeCheck.
                for (const CodeText &r : ranges)
                    EXPECT_EQ(ModeRangeCheck(t, m, r.code), ModeRangeFit::Ok)
                        << "type " << t << " chan " << ch << " mode " << m << " range " << r.code;
            }
        }
    }
}

TEST(DeviceVocabulary, ListsThatDifferByTypeAndChannel) {
    // 0 and 9 lie on either side of the real types. Both still give a list with one entry, not an
    // empty one.
    EXPECT_EQ(TypeModeList(0).size(), 1u);
    EXPECT_EQ(TypeModeList(9).size(), 1u);
    const auto k2 = TypeModeList(qep_type::K2);
    for (int16_t m : {31, 50, 70, 74}) EXPECT_EQ(std::count(k2.begin(), k2.end(), m), 0) << m;
    const auto u = TypeModeList(qep_type::U1);
    // Position of a mode in the list. A mode that is absent gets the list's size, so the
    // comparisons below also fail if 38, 39 or 30 is missing. The order they ask for, 38, 39, 30,
    // 40, is not the numeric one.
    const auto pos = [&](int16_t m) { return std::find(u.begin(), u.end(), m) - u.begin(); };
    EXPECT_LT(pos(38), pos(39));
    EXPECT_LT(pos(39), pos(30));
    EXPECT_LT(pos(30), pos(40));

    EXPECT_EQ(RangeList(10, qep_type::K2, 0).size(), 4u);  // no "10V" on K2
    EXPECT_EQ(RangeList(10, qep_type::K1, 0).size(), 5u);
    const auto ohms3 = RangeList(21, qep_type::U2, 0);
    // An ASSERT, because the next line indexes the list and must not run on a shorter one.
    ASSERT_EQ(ohms3.size(), 3u);
    // The second entry carries code 3, so an entry's place in the list cannot be used as its code.
    EXPECT_EQ(ohms3[1].code, 3);
    // Index 18 is the first output of a universal type and index 17 its last input, so the same
    // mode 70 gets a different list on each side of the split.
    EXPECT_EQ(RangeList(70, qep_type::U1, 18)[0].text, "(Hardware Sel.)");
    EXPECT_EQ(RangeList(70, qep_type::U1, 17).size(), 3u);
    EXPECT_EQ(RangeList(80, qep_type::D2, 30).size(), 2u);
    EXPECT_TRUE(RangeList(0, qep_type::U1, 0).empty());

    // 6 is also the timeout code that default_QEP_config stores in a fresh configuration.
    EXPECT_EQ(kTimeoutsBasic[0].code, 6);
    EXPECT_EQ(std::size(kScanPeriods), 12u);
    EXPECT_EQ(kScanPeriods[11].code, 10000);
}

TEST(DeviceTypes, CodesAndFileChecks) {
    for (int16_t t = 1; t <= 8; ++t) EXPECT_EQ(GetQEPTypeCode(QEPTypeText(t)), t);
    // The match is exact: a lower-case letter or a trailing blank gives 0. Text padded with blanks
    // therefore has to be cut to its two letters before the lookup.
    for (const char *code : {"", "NC", "k1", "K1 ", "U3"}) EXPECT_EQ(GetQEPTypeCode(code), 0) << code;
    EXPECT_STREQ(QEPTypeText(0), "");
    EXPECT_STREQ(QEPTypeText(9), "");

    // Range 4 of mode 10 is the fifth range, which K1 has and K2 lacks. Mode 31 is known but not
    // offered on K2, hence TypeMismatch, while mode 11 gives UnknownMode. A range beside mode 0 is
    // reported as SkipRange, apart from BadRange. The two rows for mode 92 try a negative range
    // and one that is too high.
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

// What every room asks of a device by the code its status text starts with: the channels of its
// configuration, of its live record and scan log, of its event log; how its event records number the
// channels; whether the network diagram polls it.
TEST(DeviceTypes, QuestionsByTypeCode) {
    struct Case {
        const char *code;
        // Only the configured count is 0 for a code that is not a device. The live and event
        // counts are then 20 and 32, so records of such an address still have a defined size.
        int16_t configured, live, events;
        // The last three flags are separate questions: "d1" and two blanks are neither a device,
        // nor "no device", nor unpolled.
        bool fromZero, device, noDevice, unpolled;
    } cases[] = {
        {"K1", 20, 20, 32, false, true, false, false}, {"K2", 10, 10, 32, false, true, false, false},
        {"D1", 20, 20, 20, false, true, false, false}, {"D2", 32, 32, 32, true, true, false, false},
        {"U2", 20, 20, 32, false, true, false, false}, {"NC", 0, 20, 32, false, false, true, false},
        {"X1", 0, 20, 32, false, false, false, true},  {"X2", 0, 20, 32, false, false, false, true},
        {"d1", 0, 20, 32, false, false, false, false}, {"  ", 0, 20, 32, false, false, false, false},
    };
    for (const Case &c : cases) {
        const DeviceType &type = DeviceTypeOfCode(c.code);
        EXPECT_EQ(type.channels, c.configured) << c.code;
        EXPECT_EQ(type.liveChannels, c.live) << c.code;
        // The dat layout functions take the code itself and must agree with the device table, or
        // records would be read with the wrong number of channels.
        EXPECT_EQ(dat::ScanChannelCount(c.code), c.live) << c.code;
        EXPECT_EQ(dat::EventChannelCount(c.code), c.events) << c.code;
        EXPECT_EQ(type.eventChannelsFromZero, c.fromZero) << c.code;
        EXPECT_EQ(type.IsDevice(), c.device) << c.code;
        EXPECT_EQ(IsNoDeviceCode(c.code), c.noDevice) << c.code;
        EXPECT_EQ(IsUnpolledCode(c.code), c.unpolled) << c.code;
        // This holds for codes that are not devices too, since DeviceTypeOfCode gives them an
        // entry whose index CodeIsType accepts for the same code.
        EXPECT_EQ(CodeIsType(c.code, type.index), true) << c.code;
    }
    EXPECT_FALSE(CodeIsType("K1", qep_type::K3));
    EXPECT_FALSE(CodeIsType("NC", qep_type::K1));
    // None is a valid index, while -1 and Count are the nearest values outside the range.
    EXPECT_TRUE(IsTypeIndex(qep_type::None));
    EXPECT_TRUE(IsTypeIndex(qep_type::U2));
    EXPECT_FALSE(IsTypeIndex(-1));
    EXPECT_FALSE(IsTypeIndex(qep_type::Count));
}

// The universal types' inputs 1-18 and outputs 19-20, on both sides of each split, and the channels
// from which a type's mode list changes.
TEST(DeviceTypes, UniversalInputsOutputsAndUpperModeLists) {
    // Channel arguments count from 0, so inputs 1-18 are indexes 0 to 17 and outputs 19-20 are
    // indexes 18 and 19.
    const DeviceType &u = DeviceTypeOf(qep_type::U1);
    for (int ch : {0, 17}) EXPECT_TRUE(u.IsUniversalInput(ch) && !u.IsUniversalOutput(ch)) << ch;
    for (int ch : {18, 19}) EXPECT_TRUE(!u.IsUniversalInput(ch) && u.IsUniversalOutput(ch)) << ch;
    EXPECT_FALSE(u.IsUniversalInput(20) || u.IsUniversalOutput(20));
    for (int16_t t : {qep_type::K1, qep_type::D1, qep_type::D2})
        for (int ch : {0, 18, 19}) {
            EXPECT_FALSE(DeviceTypeOf(t).IsUniversalInput(ch)) << t << " " << ch;
            EXPECT_FALSE(DeviceTypeOf(t).IsUniversalOutput(ch)) << t << " " << ch;
        }

    // Comparing the data pointers shows which mode table was chosen, and that ChannelModes refers
    // to the table itself and not to a copy. It does not compare lengths.
    EXPECT_EQ(u.ChannelModes(17).data(), std::data(kModesUniversalLow));
    EXPECT_EQ(u.ChannelModes(18).data(), std::data(kModesUniversalHigh));
    const DeviceType &d2 = DeviceTypeOf(qep_type::D2);
    EXPECT_EQ(d2.ChannelModes(27).data(), std::data(kModesD2Low));
    EXPECT_EQ(d2.ChannelModes(28).data(), std::data(kModesD2High));
    // D1 has 20 channels, yet index 31 still yields its one list: the lookup is not limited by the
    // channel count.
    EXPECT_EQ(DeviceTypeOf(qep_type::D1).ChannelModes(31).data(), std::data(kModesD1));
}

}  // namespace

// The characters count by position and case. In "K2WA  F V2.1" the A at index 3 allows the scan
// period and the F at index 6 the integration. Blanking either one turns off only its own
// capability, and lower-case letters do not count. Texts too short to reach these positions give
// false.
TEST(DeviceTypes, CapabilityCharactersOfTheStatusText) {
    const struct {
        std::string_view ident;
        bool scanPeriod, integration;
    } cases[] = {
        {"K2WA  F V2.1", true, true},   {"K2WA    V2.1", true, false}, {"K2W   F V2.1", false, true},
        {"U1Wa  f V2.1", false, false}, {"NC", false, false},          {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CanSetScanPeriod(c.ident), c.scanPeriod) << c.ident;
        EXPECT_EQ(CanSetIntegration(c.ident), c.integration) << c.ident;
    }
}
