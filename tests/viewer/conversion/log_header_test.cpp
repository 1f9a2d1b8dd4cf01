// The first recording's header as the conversion dialog reads it, at the limits of its counts, and the
// channels each type offers.
#include <gtest/gtest.h>


#include "conversion_test_support.h"

namespace {

// A K1 at every address, 1 to 50.
std::vector<DatDevice> FiftyDevices() {
    std::vector<DatDevice> v;
    for (int16_t a = 1; a <= 50; ++a) v.push_back(NumberedDevice(a, "K1", 20));
    return v;
}

// The file holds two recordings with different log numbers and devices. Log number 1 and exactly
// two devices show that reading stops after the first recording's device record: address 7 of the
// second must not be added.
TEST_F(ConversionTest, HeaderListsTheFirstRecordingsDevices) {
    DatBytes f;
    // The header takes each device as recorded. "XY" with no channels is kept, and the K2 keeps
    // its 32 channels although its type offers 10 (see OfferedByTypeCode).
    f.Comment(1, "abc").Devices(20240101, {NumberedDevice(3, "K2", 32), NumberedDevice(50, "XY", 0)});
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

// The most a first device record may list: all 50 addresses. The log converts, up to the last device's
// last channel.
TEST_F(ConversionTest, HeaderOfAllFiftyDevicesConverts) {
    DatBytes f;
    f.Comment(0, "all").Devices(20240101, FiftyDevices()).Scan(1000, {{1, Readings(20)}, {50, Readings(20)}});
    ConversionSelection s = Select(f);
    ASSERT_EQ(s.DevAddress.size(), 50u);
    EXPECT_EQ(s.DevAddress[49], 50);
    Choose(s, 0, {1});
    // Choose takes the device's index in the list, not its address: index 49 is address 50, the
    // QEP50 of the heading.
    Choose(s, 49, {20});
    ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
    const std::vector<std::string> lines = CsvLines();
    // Five lines come before the readings (CSV path, comment, headings, labels, units), so a
    // single scan makes six. Its time 1000 reads as 00:00:01 and 000 milliseconds.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "\"DATE\",\"TIME\",\"MILLISECOND\",\"QEP1/Ch1\",\"QEP50/Ch20\"");
    EXPECT_EQ(lines[5], "\"01-01-24\",\"00:00:01\",000,1,20");
}

TEST_F(ConversionTest, HeaderOfAFileThatIsNoLog) {
    const DatDevice k1 = NumberedDevice(3, "K1", 1);
    // Each case builds a file from nothing and breaks one rule of the layout: tag 1, log number,
    // comment length and text, then tag 2, date, device count and the devices.
    struct Case {
        const char *name;
        std::function<void(DatBytes &)> build;
    } cases[] = {
        {"no device", [](DatBytes &f) { f.Comment(0, "x").Devices(20240101, {}); }},
        {"empty file", [](DatBytes &) {}},
        {"first tag", [&](DatBytes &f) { f.Single(2).Int16(0).Int16(0).Devices(20240101, {k1}); }},
        {"negative comment length", [](DatBytes &f) { f.Single(1).Int16(0).Int16(-1); }},
        {"comment beyond the end", [](DatBytes &f) { f.Single(1).Int16(0).Int16(200).Text("x", 10); }},
        {"second tag", [&](DatBytes &f) { f.Comment(0, "").Single(3).Int32(0).Int16(1); }},
        {"51 devices", [](DatBytes &f) { f.Comment(0, "").Single(2).Int32(0).Int16(51); }},
        {"51 whole devices",
         [](DatBytes &f) {
             // Unlike the case before, every announced device is present here, so missing bytes
             // cannot be the cause of the refusal. The extra one has to repeat an address, since 1
             // to 50 are taken.
             std::vector<DatDevice> v = FiftyDevices();
             v.push_back(NumberedDevice(1, "K1", 20));
             f.Comment(0, "").Devices(20240101, v);
         }},
        {"address 0", [](DatBytes &f) { f.Comment(0, "").Devices(20240101, {NumberedDevice(0, "K1", 1)}); }},
        {"address 51", [](DatBytes &f) { f.Comment(0, "").Devices(20240101, {NumberedDevice(51, "K1", 1)}); }},
        {"33 channels", [](DatBytes &f) { f.Comment(0, "").Devices(20240101, {NumberedDevice(3, "D2", 33)}); }},
        {"labels cut short",
         [&](DatBytes &f) {
             f.Comment(0, "").Devices(20240101, {k1});
             // One byte less is the smallest possible cut at the end of the device record.
             f.bytes.resize(f.bytes.size() - 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DatBytes f;
        c.build(f);
        Write(logPath, f.bytes);
        LogHeader h;
        EXPECT_EQ(ReadLogHeader(logPath, h, nullptr), HeaderStatus::Corrupt);
    }
    // A path that cannot be read as a file, missing or a folder, is told apart from a file with
    // bad contents.
    std::string error;
    LogHeader h;
    EXPECT_EQ(ReadLogHeader(dir + "/missing.DAT", h, &error), HeaderStatus::CannotOpen);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadLogHeader(dir, h, &error), HeaderStatus::CannotOpen);
}

// Codes are matched with their case, so "k1" offers nothing, like an unknown or empty code.
TEST(ConversionChannels, OfferedByTypeCode) {
    const struct {
        const char *code;
        int channels;
    } cases[] = {{"K1", 20}, {"K2", 10}, {"K3", 20}, {"K4", 20}, {"D1", 20}, {"D2", 32},
                 {"U1", 20}, {"U2", 20}, {"NC", 0},  {"k1", 0},  {"", 0}};
    for (const auto &c : cases) EXPECT_EQ(ChannelCountByType(c.code), c.channels) << c.code;
}

}  // namespace
