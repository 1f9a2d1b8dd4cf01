// The CSV text the converter writes for scan and event logs, and how it ends: corrupt records,
// files cut short, the overwrite question, Cancel, wrong dates, files it cannot read, write or flush to
// the disk, names as long as a folder takes, and what stands at the CSV's name while it runs, after
// each ending and after its process was killed.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

#include "conversion_test_support.h"
#include "ordinary_user.h"
#include "shared/files.h"

namespace {

// Two K1/K2 devices, two recordings: the fixture of the scan tests.
DatBytes ScanLog() {
    DatDevice k1 = NumberedDevice(3, "K1", 20);
    k1.channels[0] = {"  Flow in ", " m3/h"};
    DatDevice k2 = NumberedDevice(7, "K2", 10);
    k2.channels[1] = {"Pressure", "bar"};
    DatBytes f;
    f.Comment(0, "  Boiler test  ").Devices(20051231, {k1, k2});
    f.Scan(143015120.0f,
           {{3, Readings(20, {1.5f, ErrorMarker(), 0.0f, 1.0f, 2.0f, 3.0f})}, {7, Readings(10, {9.0f, -2.5e-7f})}});
    f.Single(7.0f);  // filler between records
    // Earlier in the day than the row before: the next day. 09:59:60 is written as stored.
    f.Scan(95960000.0f, {{3, Readings(20, {3.0f, 1234567.0f, 0.0001f})}, {7, Readings(10, {1.0f, 12345678.0f})}});
    f.Scan(100000000.0f, {});
    // A second recording starts its own date and its own time, with its own labels.
    f.Comment(0, "").Devices(20060105, {NumberedDevice(3, "K1", 20, "A", "a"), NumberedDevice(7, "K2", 10, "B", "b")});
    f.Scan(50000000.0f, {{3, Readings(20, {-1.0f})}});
    return f;
}

TEST_F(ConversionTest, ScanLogLines) {
    ConversionSelection s = Select(ScanLog());
    Choose(s, 0, {1, 2, 3});
    Choose(s, 1, {2});
    const ConversionResult r = Convert(s);
    EXPECT_EQ(r.End, ConversionEnd::Completed);
    EXPECT_EQ(r.CsvPath, csvPath);
    const std::vector<std::string> expected = {
        "\"" + csvPath + "\"",
        "\"Boiler test\"",
        "\"DATE\",\"TIME\",\"MILLISECOND\",\"QEP3/Ch1\",\"QEP3/Ch2\",\"QEP3/Ch3\",\"QEP7/Ch2\"",
        ",,,\"Flow in\",\"L2\",\"L3\",\"Pressure\"",
        ",,,\"m3/h\",\"U2\",\"U3\",\"bar\"",
        "\"31-12-05\",\"14:30:15\",120,1.5,,0,-2.5E-07",
        "\"01-01-06\",\"09:59:60\",000,3,1234567,0.0001,1.234568E+07",
        "\"01-01-06\",\"10:00:00\",000,,,,",
        "\"\"",
        "\"DATE\",\"TIME\",\"MILLISECOND\",\"QEP3/Ch1\",\"QEP3/Ch2\",\"QEP3/Ch3\",\"QEP7/Ch2\"",
        ",,,\"A1\",\"A2\",\"A3\",\"B2\"",
        ",,,\"a1\",\"a2\",\"a3\",\"b2\"",
        "\"05-01-06\",\"05:00:00\",000,-1,2,3,",
    };
    EXPECT_EQ(CsvLines(), expected);
}

DatBytes EventLog() {
    using E = DatBytes::Event;
    DatBytes f;
    f.Comment(1, "Events").Devices(20241130, {NumberedDevice(4, "D1", 20), NumberedDevice(9, "K1", 32)});
    f.Events({{4,
               {E {30, 11, 2, 13, 5, 9, 7, 0, 0},    // first chosen channel: one comma
                E {31, 12, 3, 14, 0, 0, 0, 0, 1},    // channel not chosen: no row, no December
                E {1, 12, 5, 0, 0, 1, 999, 0, 1}}},  // December
              {9,
               {E {1, 1, 3, 23, 59, 59, 120, 1, 0},  // after December: next year
                E {1, 1, 20, 1, 2, 3, 4, 1, 1}}}});  // not chosen
    f.Events({{9, {E {2, 1, 1, 8, 0, 0, 0, 1, 1}}}});
    // A new recording: its own year, no December seen.
    f.Comment(1, "Next").Devices(20250110, {NumberedDevice(4, "D1", 20), NumberedDevice(9, "K1", 32)});
    f.Events({{4, {E {11, 1, 2, 9, 30, 0, 50, 0, 0}}}});
    return f;
}

TEST_F(ConversionTest, EventLogLines) {
    ConversionSelection s = Select(EventLog());
    Choose(s, 0, {2, 5});
    Choose(s, 1, {1, 3});
    ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
    const std::string columns = "\"DATE\",\"TIME\",\"MILLISECOND\",\"QEP4/Ch2\",\"QEP4/Ch5\",\"QEP9/Ch1\",\"QEP9/Ch3\"";
    const std::vector<std::string> expected = {
        "\"" + csvPath + "\"",
        "\"Events\"",
        columns,
        ",,,\"L2\",\"L5\",\"L1\",\"L3\"",
        ",,,\"U2\",\"U5\",\"U1\",\"U3\"",
        "\"30-11-2024\",\"13:05:09\",007,\"Hi to Lo\"",
        "\"01-12-2024\",\"00:00:01\",999,,\"Lo to Hi\"",
        "\"01-01-2025\",\"23:59:59\",120,,,,\"Low\"",
        "\"02-01-2025\",\"08:00:00\",000,,,\"High\"",
        "\"Next\"",
        columns,
        ",,,\"L2\",\"L5\",\"L1\",\"L3\"",
        ",,,\"U2\",\"U5\",\"U1\",\"U3\"",
        "\"11-01-2025\",\"09:30:00\",050,\"Hi to Lo\"",
    };
    EXPECT_EQ(CsvLines(), expected);
}

TEST_F(ConversionTest, JanuaryWithoutDecemberKeepsTheYear) {
    using E = DatBytes::Event;
    DatBytes f;
    f.Comment(1, "").Devices(20240101, {NumberedDevice(4, "D1", 20)});
    f.Events({{4, {E {1, 12, 7, 0, 0, 0, 0, 0, 0}, E {2, 1, 1, 0, 0, 0, 0, 0, 0}}}});
    ConversionSelection s = Select(f);
    Choose(s, 0, {1});  // the December event is on channel 7, not chosen
    ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
    EXPECT_EQ(CsvLines().back(), "\"02-01-2024\",\"00:00:00\",000,\"Hi to Lo\"");
}

// Device blocks that use more values than their scan data record holds: the conversion stops with the
// corrupt-file ending and leaves no CSV file.
TEST_F(ConversionTest, BlocksBeyondTheRecordCountLeaveNoCsv) {
    DatBytes f;
    f.Comment(0, "x").Devices(20240101, {NumberedDevice(3, "K1", 20)});
    f.Scan(1000, {{3, Readings(20)}});
    f.Single(3).Single(2000).Single(5).Single(3);
    for (float v : Readings(20)) f.Single(v);
    ConversionSelection s = Select(f);
    Choose(s, 0, {1});
    EXPECT_EQ(Convert(s).End, ConversionEnd::Corrupt);
    EXPECT_FALSE(std::filesystem::exists(csvPath));
}

// Values the reader cannot use, each between two good records: they are passed over (a record whose
// count cannot be used up to the next tag), and the rows before and after them are written.
TEST_F(ConversionTest, UnusableValuesArePassedOver) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *name;
        int16_t logNo;
        std::function<void(DatBytes &)> bad;
    } cases[] = {
        {"negative N", 0, [](DatBytes &f) { f.Single(3).Single(1000).Single(-1); }},
        {"N not whole", 0, [](DatBytes &f) { f.Single(3).Single(1000).Single(2.5f); }},
        {"N not a number", 0, [nan](DatBytes &f) { f.Single(3).Single(1000).Single(nan); }},
        {"negative time", 0,
         [](DatBytes &f) {
             f.Scan(-5, {{3, Readings(20, {3.0f})}});
         }},
        {"time beyond nine digits", 0,
         [](DatBytes &f) {
             f.Scan(1.5e9f, {{3, Readings(20, {3.0f})}});
         }},
        {"negative comment length", 0, [](DatBytes &f) { f.Single(1).Int16(0).Int16(-4); }},
        {"negative device count", 0, [](DatBytes &f) { f.Single(2).Int32(20240101).Int16(-1); }},
        {"negative channel count", 0,
         [](DatBytes &f) { f.Single(2).Int32(20240101).Int16(1).Int16(3).Text("K1", 2).Int16(-1); }},
        {"device address 0", 0, [](DatBytes &f) { f.Devices(20240101, {NumberedDevice(0, "K1", 20)}); }},
        {"event index beyond N", 1,
         [](DatBytes &f) { f.Single(3).Single(0).Single(5).Single(3).Single(1).Single(10101).Single(0).Single(0); }},
        {"negative event index", 1, [](DatBytes &f) { f.Single(3).Single(0).Single(2).Single(3).Single(-1); }},
        {"odd count", 1, [](DatBytes &f) { f.Single(3).Single(0).Single(1).Single(3); }},
        {"event value not whole", 1,
         [](DatBytes &f) { f.Single(3).Single(0).Single(5).Single(3).Single(0).Single(10101).Single(0.5f).Single(0); }},
    };
    using E = DatBytes::Event;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DatBytes f;
        f.Comment(c.logNo, "x").Devices(20240101, {NumberedDevice(3, "K1", 20)});
        if (c.logNo == 0)
            f.Scan(1000, {{3, Readings(20)}});
        else
            f.Events({{3, {E {1, 1, 1, 0, 0, 0, 0, 0, 0}}}});
        c.bad(f);
        if (c.logNo == 0)
            f.Scan(2000, {{3, Readings(20, {2.0f})}});
        else
            f.Events({{3, {E {2, 1, 1, 1, 0, 0, 0, 1, 1}}}});
        ConversionSelection s = Select(f);
        Choose(s, 0, {1});
        ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
        const std::vector<std::string> lines = CsvLines();
        ASSERT_GE(lines.size(), 7u);
        if (c.logNo == 0) {
            EXPECT_EQ(lines[5], "\"01-01-24\",\"00:00:01\",000,1");
            EXPECT_EQ(lines.back(), "\"01-01-24\",\"00:00:02\",000,2");
        } else {
            EXPECT_EQ(lines[5], "\"01-01-2024\",\"00:00:00\",000,\"Hi to Lo\"");
            EXPECT_EQ(lines.back(), "\"02-01-2024\",\"01:00:00\",000,\"High\"");
        }
    }
}

// The limits of the records as the converter reads them, each at its edge and one beyond it: a later
// device record of 50 devices and of 51, a device of 32 channels and of 33 (each label still read, so
// the next device's labels are its own), a device of address 51, events of address 0, 1, 50 and 51
// (also after a record that changed the channel counts) and of channel 0, 1, 32 and 33. Nothing beyond
// a limit gives a column or a row, and the record after it converts.
TEST_F(ConversionTest, RecordLimitsAtTheirEdges) {
    using E = DatBytes::Event;
    // Devices 1 and 50 first, then further devices up to `count` (addresses 2 to 49, then 2 again).
    auto later = [](int count, int channelsOfFirst) {
        std::vector<DatDevice> v = {NumberedDevice(1, "D2", channelsOfFirst, "C"), NumberedDevice(50, "D2", 32, "D")};
        while (static_cast<int>(v.size()) < count)
            v.push_back(NumberedDevice(static_cast<int16_t>(2 + (v.size() - 2) % 48), "D2", 1, "E"));
        return v;
    };
    auto event = [](int address, int channel) {
        return [=](DatBytes &f) { f.Events({{static_cast<float>(address), {E {1, 1, channel, 0, 0, 0, 0, 0, 0}}}}); };
    };
    auto eventRow = [](int commas) {
        return "\"01-01-2024\",\"00:00:00\",000" + std::string(commas, ',') + "\"Hi to Lo\"";
    };
    const std::vector<std::string> later2 = {",,,\"C1\",\"C32\",\"D1\",\"D32\"", ",,,\"U1\",\"U32\",\"U1\",\"U32\""};
    struct Case {
        const char *name;
        int16_t logNo;
        std::function<void(DatBytes &)> edge;
        std::vector<std::string> lines;  // what the edge record gives
    } cases[] = {
        {"50 devices", 0, [&](DatBytes &f) { f.Devices(20240101, later(50, 32)); }, later2},
        {"51 devices", 0, [&](DatBytes &f) { f.Devices(20240101, later(51, 32)); }, later2},
        {"32 channels", 0, [&](DatBytes &f) { f.Devices(20240101, later(2, 32)); }, later2},
        {"33 channels", 0, [&](DatBytes &f) { f.Devices(20240101, later(2, 33)); }, later2},
        {"address 51", 0,
         [&](DatBytes &f) {
             std::vector<DatDevice> v = later(2, 32);
             v.push_back(NumberedDevice(51, "D2", 32, "F"));
             f.Devices(20240101, v);
         },
         later2},
        {"event address 0", 1, event(0, 1), {}},
        {"event address 1", 1, event(1, 1), {eventRow(1)}},
        {"event address 50", 1, event(50, 1), {eventRow(3)}},
        {"event address 51", 1, event(51, 1), {}},
        // Also after a device record in which device 1 has a single channel.
        {"event address 51 after a device of one channel",
         1,
         [&](DatBytes &f) {
             f.Devices(20240101, {NumberedDevice(1, "D2", 1, "A"), NumberedDevice(50, "D2", 32, "B")});
             event(51, 1)(f);
         },
         {",,,\"A1\",\"B1\",\"B32\"", ",,,\"U1\",\"U1\",\"U32\""}},
        {"event channel 0", 1, event(50, 0), {}},
        {"event channel 32", 1, event(50, 32), {eventRow(4)}},
        {"event channel 33", 1, event(50, 33), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DatBytes f;
        f.Comment(c.logNo, "x")
            .Devices(20240101, {NumberedDevice(1, "D2", 32, "A"), NumberedDevice(50, "D2", 32, "B")});
        std::vector<std::string> expected = {
            "\"" + csvPath + "\"", "\"x\"",
            "\"DATE\",\"TIME\",\"MILLISECOND\",\"QEP1/Ch1\",\"QEP1/Ch32\",\"QEP50/Ch1\",\"QEP50/Ch32\"",
            ",,,\"A1\",\"A32\",\"B1\",\"B32\"", ",,,\"U1\",\"U32\",\"U1\",\"U32\""};
        if (c.logNo == 0) {
            f.Scan(1000, {{1, Readings(32)}, {50, Readings(32)}});
            c.edge(f);
            f.Scan(2000, {{1, Readings(32, {5.0f})}, {50, Readings(32)}});
            expected.push_back("\"01-01-24\",\"00:00:01\",000,1,32,1,32");
            expected.insert(expected.end(), c.lines.begin(), c.lines.end());
            expected.push_back("\"01-01-24\",\"00:00:02\",000,5,32,1,32");
        } else {
            f.Events({{1, {E {1, 1, 1, 0, 0, 0, 0, 0, 0}}}});
            c.edge(f);
            f.Events({{1, {E {2, 1, 32, 1, 0, 0, 0, 1, 1}}}});
            expected.push_back(eventRow(1));
            expected.insert(expected.end(), c.lines.begin(), c.lines.end());
            expected.push_back("\"02-01-2024\",\"01:00:00\",000,,\"High\"");
        }
        ConversionSelection s = Select(f);
        Choose(s, 0, {1, 32});
        Choose(s, 1, {1, 32});
        ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
        EXPECT_EQ(CsvLines(), expected);
    }
}

// A file cut at any byte converts every whole record before the cut and ends without failing.
TEST_F(ConversionTest, FileCutAnywhereKeepsTheWholeRecords) {
    for (const DatBytes &full : {ScanLog(), EventLog()}) {
        ConversionSelection s = Select(full);
        Choose(s, 0, {1, 2});
        Choose(s, 1, {1, 3});
        ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
        const std::vector<std::string> all = CsvLines();
        for (std::size_t cut = 0; cut < full.bytes.size(); ++cut) {
            Write(logPath, full.bytes.substr(0, cut));
            ASSERT_EQ(Convert(s).End, ConversionEnd::Completed) << cut;
            const std::vector<std::string> part = CsvLines();
            ASSERT_LT(part.size(), all.size()) << cut;
            ASSERT_TRUE(std::equal(part.begin(), part.end(), all.begin())) << cut;
        }
    }
}

TEST_F(ConversionTest, OverwriteQuestion) {
    ConversionSelection s = Select(ScanLog());
    Choose(s, 0, {1});
    Write(csvPath, "old");
    host.overwrite = false;
    EXPECT_EQ(Convert(s).End, ConversionEnd::OverwriteDeclined);
    EXPECT_EQ(Read(csvPath), "old");
    EXPECT_TRUE(host.percents.empty());
    host.overwrite = true;
    EXPECT_EQ(Convert(s).End, ConversionEnd::Completed);
    EXPECT_EQ(host.overwriteAsked, (std::vector<std::string> {csvPath, csvPath}));
    EXPECT_EQ(CsvLines().size(), 13u);
}

TEST_F(ConversionTest, CancelKeepsTheRowsWritten) {
    ConversionSelection s = Select(ScanLog());
    Choose(s, 0, {1});
    host.cancelAt = 3;  // after the comment record, the device record and the first row
    EXPECT_EQ(Convert(s).End, ConversionEnd::Cancelled);
    const std::vector<std::string> lines = CsvLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.back(), "\"31-12-05\",\"14:30:15\",120,1.5");
}

TEST_F(ConversionTest, ProgressGrowsFromZeroToAHundred) {
    DatBytes f;
    f.Comment(0, "").Devices(20240101, {NumberedDevice(3, "K1", 20)});
    for (int i = 0; i < 400; ++i) f.Scan(1000.0f * i, {{3, Readings(20)}});
    ConversionSelection s = Select(f);
    Choose(s, 0, {1});
    ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
    ASSERT_FALSE(host.percents.empty());
    EXPECT_EQ(host.percents.front(), 0);
    EXPECT_EQ(host.percents.back(), 100);
    EXPECT_EQ(std::adjacent_find(host.percents.begin(), host.percents.end(), std::greater_equal<int>()),
              host.percents.end());
    EXPECT_LE(host.percents.size(), 101u);
}

// A day step on a date that is no calendar date asks once whether to go on; No ends the conversion and
// keeps the rows. A date of fewer than eight digits is taken as its digits stand.
TEST_F(ConversionTest, WrongDates) {
    DatBytes f;
    f.Comment(0, "").Devices(20051332, {NumberedDevice(3, "K1", 20)});
    for (float t : {5000.0f, 4000.0f, 3000.0f}) f.Scan(t, {{3, Readings(20)}});
    f.Comment(0, "").Devices(123, {NumberedDevice(3, "K1", 20)});
    f.Scan(2000.0f, {{3, Readings(20)}});
    ConversionSelection s = Select(f);
    Choose(s, 0, {1});

    host.wrongDates = false;
    EXPECT_EQ(Convert(s).End, ConversionEnd::DatesRefused);
    EXPECT_EQ(CsvLines().back(), "\"32-13-05\",\"00:00:05\",000,1");

    host = RecordingHost {};
    EXPECT_EQ(Convert(s).End, ConversionEnd::Completed);
    EXPECT_EQ(host.dateQuestions, 1);
    const std::vector<std::string> lines = CsvLines();
    EXPECT_EQ(lines[7], "\"32-13-05\",\"00:00:03\",000,1");
    EXPECT_EQ(lines.back(), "\"23-01-00\",\"00:00:02\",000,1");
}

// The day step at its limits, one recording of two scan records a case: only a time lower than the one
// before moves the date on; the step runs through the last day of every month, the 29th of February of
// leap years (every fourth year, not a century unless it divides by 400) and the end of the year; a day
// or month outside the calendar is no date, which is asked about and kept.
TEST_F(ConversionTest, DayStepAtItsLimits) {
    const struct {
        int32_t date;
        float first, second;  // times of day, hhmmssmmm
        const char *secondDate;
        bool asked;
    } cases[] = {
        {20240310, 5000000, 5000000, "10-03-24", false},  // the same time
        {20240310, 5000000, 4999999, "11-03-24", false},  // one less
        {20240310, 5000000, 5000001, "10-03-24", false},  // one more
        {20240310, 0, 0, "10-03-24", false},              // a recording that starts at midnight
        {20230131, 5000000, 4000000, "01-02-23", false},
        {20230227, 5000000, 4000000, "28-02-23", false},
        {20230228, 5000000, 4000000, "01-03-23", false},
        {20230331, 5000000, 4000000, "01-04-23", false},
        {20230430, 5000000, 4000000, "01-05-23", false},
        {20230531, 5000000, 4000000, "01-06-23", false},
        {20230630, 5000000, 4000000, "01-07-23", false},
        {20230731, 5000000, 4000000, "01-08-23", false},
        {20230831, 5000000, 4000000, "01-09-23", false},
        {20230930, 5000000, 4000000, "01-10-23", false},
        {20231030, 5000000, 4000000, "31-10-23", false},
        {20231031, 5000000, 4000000, "01-11-23", false},
        {20231130, 5000000, 4000000, "01-12-23", false},
        {20231231, 5000000, 4000000, "01-01-24", false},
        {19991231, 5000000, 4000000, "01-01-00", false},
        {20240228, 5000000, 4000000, "29-02-24", false},
        {20240229, 5000000, 4000000, "01-03-24", false},
        {20000228, 5000000, 4000000, "29-02-00", false},
        {21000228, 5000000, 4000000, "01-03-00", false},
        {20230229, 5000000, 4000000, "29-02-23", true},
        {20240431, 5000000, 4000000, "31-04-24", true},
        {20240132, 5000000, 4000000, "32-01-24", true},
        {20240100, 5000000, 4000000, "00-01-24", true},
        {20240001, 5000000, 4000000, "01-00-24", true},
        {20241301, 5000000, 4000000, "01-13-24", true},
    };
    for (const auto &c : cases) {
        DatBytes f;
        f.Comment(0, "").Devices(c.date, {NumberedDevice(3, "K1", 20)});
        f.Scan(c.first, {}).Scan(c.second, {});
        ConversionSelection s = Select(f);
        Choose(s, 0, {1});
        host = RecordingHost {};
        ASSERT_EQ(Convert(s).End, ConversionEnd::Completed) << c.date;
        const std::vector<std::string> lines = CsvLines();
        ASSERT_EQ(lines.size(), 7u) << c.date;
        EXPECT_EQ(lines[6].substr(1, 8), c.secondDate) << c.date << " " << c.first << " " << c.second;
        EXPECT_EQ(host.dateQuestions, c.asked ? 1 : 0) << c.date;
    }
}

TEST_F(ConversionTest, FilesThatCannotBeReadOrWritten) {
    ConversionSelection s = Select(ScanLog());
    Choose(s, 0, {1});
    // The CSV name is taken by a folder that cannot be removed.
    std::filesystem::create_directory(csvPath);
    Write(csvPath + "/inside", "x");
    ConversionResult r = Convert(s);
    EXPECT_EQ(r.End, ConversionEnd::CannotWrite);
    EXPECT_FALSE(r.Error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(csvPath));
    std::filesystem::remove_all(csvPath);

    std::filesystem::remove(logPath);
    host = RecordingHost {};
    r = Convert(s);
    EXPECT_EQ(r.End, ConversionEnd::CannotRead);
    EXPECT_TRUE(host.overwriteAsked.empty());
    EXPECT_FALSE(std::filesystem::exists(csvPath));
}

// A CSV file the user may not write is refused as a configuration file is, before the overwrite
// question, and kept as it is.
TEST_F(ConversionTest, ReadOnlyCsvIsRefusedAndKept) {
    ConversionSelection s = Select(ScanLog());
    Choose(s, 0, {1});
    Write(csvPath, "old");
    ASSERT_EQ(::chmod(csvPath.c_str(), 0444), 0);
    ConversionResult r;
    {
        AsOrdinaryUser user(dir);
        if (!user.Reaches()) GTEST_SKIP() << "the temporary folder is closed to an ordinary user";
        r = Convert(s);
    }
    EXPECT_EQ(r.End, ConversionEnd::CannotWrite);
    EXPECT_EQ(r.Error, "Permission denied");
    EXPECT_TRUE(host.overwriteAsked.empty());
    EXPECT_EQ(Read(csvPath), "old");
}

// Every ending of a conversion over an existing CSV file that the user agreed to replace. While it runs
// its rows go to RUN.CSV.unfinished and the CSV's name keeps the old file; an ending that keeps the
// rows gives the new file the name, with the old file's mode, and any other leaves the old file as it
// was. No unfinished file is left either way; one removed or replaced by someone else part way through
// is not given the name, and another file put there stays.
TEST_F(ConversionTest, OnlyAnEndingThatKeepsTheRowsReplacesTheCsv) {
    DatBytes corrupt = ScanLog();
    corrupt.Single(3).Single(2000).Single(5).Single(3);  // N = 5 cannot hold the K1's 20 readings
    for (float v : Readings(20)) corrupt.Single(v);
    DatBytes wrongDates;
    wrongDates.Comment(0, "").Devices(20051332, {NumberedDevice(3, "K1", 20), NumberedDevice(7, "K2", 10)});
    for (float t : {5000.0f, 4000.0f}) wrongDates.Scan(t, {{3, Readings(20)}});
    const std::string unfinished = csvPath + ".unfinished";
    enum class Meddle { None, Remove, Replace };  // done to the unfinished file at the first pause
    struct Case {
        const char *name;
        DatBytes file;
        int cancelAt;
        Meddle meddle;
        ConversionEnd end;
        std::size_t lines;  // of the new CSV file; 0: the old file stays
    } cases[] = {
        {"completed", ScanLog(), 0, Meddle::None, ConversionEnd::Completed, 13},
        {"cancelled", ScanLog(), 3, Meddle::None, ConversionEnd::Cancelled, 6},
        {"wrong dates refused", wrongDates, 0, Meddle::None, ConversionEnd::DatesRefused, 6},
        {"corrupt", corrupt, 0, Meddle::None, ConversionEnd::Corrupt, 0},
        {"unfinished file removed", ScanLog(), 0, Meddle::Remove, ConversionEnd::CannotWrite, 0},
        {"unfinished file replaced", ScanLog(), 0, Meddle::Replace, ConversionEnd::CannotWrite, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConversionSelection s = Select(c.file);
        Choose(s, 0, {1});
        Write(csvPath, "old");
        ASSERT_EQ(::chmod(csvPath.c_str(), 0604), 0);
        host = RecordingHost {};
        host.cancelAt = c.cancelAt;
        host.wrongDates = false;
        host.onCancelCheck = [&] {
            if (host.cancelCalls > 0) return;
            EXPECT_EQ(Read(csvPath), "old");
            EXPECT_TRUE(std::filesystem::is_regular_file(unfinished));
            if (c.meddle != Meddle::None) std::filesystem::remove(unfinished);
            if (c.meddle == Meddle::Replace) Write(unfinished, "other");
        };
        const ConversionResult r = Convert(s);
        EXPECT_EQ(r.End, c.end);
        EXPECT_EQ(host.overwriteAsked.size(), 1u);
        if (c.lines != 0) {
            EXPECT_EQ(CsvLines().size(), c.lines);
        } else {
            EXPECT_EQ(Read(csvPath), "old");
        }
        struct stat st {};
        ASSERT_EQ(::stat(csvPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
        if (c.meddle != Meddle::None) {
            EXPECT_EQ(r.Error, "removed or replaced before it was complete");
        }
        if (c.meddle == Meddle::Replace) {
            EXPECT_EQ(Read(unfinished), "other");
            std::filesystem::remove(unfinished);
        }
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(unfinished)));
    }
}

// A kept conversion's file takes the CSV's name only once all of it is written and on the disk. A
// flush that the disk fails (a failing memory stick, a share over its quota: the error shows once, at
// the flush) or a last write that fails, after the whole log was read or after Cancel, ends it as a
// write failure: no unfinished file, and the old CSV as it was.
TEST_F(ConversionTest, FailedLastWriteOrFlushLeavesTheOldCsv) {
    struct Case {
        const char *name;
        int cancelAt;
        int flushError;    // answered by the flush (0: the flush goes on)
        rlim_t sizeLimit;  // bytes a file may have (0: no limit)
        const char *says;
    } cases[] = {
        {"flush fails", 0, EIO, 0, "Input/output error"},
        {"flush over the quota after Cancel", 3, EDQUOT, 0, "Disk quota exceeded"},
        {"last write fails", 0, 0, 64, "File too large"},
        {"last write after Cancel fails", 3, 0, 64, "File too large"},
    };
    const std::string unfinished = csvPath + ".unfinished";
    const auto oldXfsz = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConversionSelection s = Select(ScanLog());
        Choose(s, 0, {1});
        Write(csvPath, "old");
        host = RecordingHost {};
        host.cancelAt = c.cancelAt;
        int flushes = 0;
        SetFlushHookForTests([&](int) {
            ++flushes;
            return c.flushError;
        });
        const rlimit small {c.sizeLimit, limit.rlim_max};
        if (c.sizeLimit) {
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const ConversionResult r = Convert(s);
        setrlimit(RLIMIT_FSIZE, &limit);
        SetFlushHookForTests(nullptr);
        EXPECT_EQ(r.End, ConversionEnd::CannotWrite);
        EXPECT_EQ(r.Error, c.says);
        EXPECT_EQ(flushes, c.flushError ? 1 : 0);
        EXPECT_EQ(Read(csvPath), "old");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(unfinished)));
    }
    std::signal(SIGXFSZ, oldXfsz);
}

// The last flush runs on a thread of its own while window messages run, so that a large file on a slow
// disk holds up neither the poll tick nor the window, and before the file takes the CSV's name: it
// flushes the whole file while the name still holds the old one.
TEST_F(ConversionTest, TheLastFlushRunsBesideTheWindowMessages) {
    ConversionSelection s = Select(ScanLog());
    Choose(s, 0, {1});
    Write(csvPath, "old");
    std::mutex m;
    std::condition_variable pumpedNow;
    bool flushing = false, pumped = false;
    host.onCancelCheck = [&] {
        const std::lock_guard<std::mutex> lock(m);
        pumped = flushing;
        pumpedNow.notify_all();
    };
    struct {
        std::thread::id thread;
        bool oldAtTheName = false, pumpedMeanwhile = false;
        off_t size = -1;
    } seen;
    SetFlushHookForTests([&](int fd) {
        std::unique_lock<std::mutex> lock(m);
        flushing = true;
        seen.thread = std::this_thread::get_id();
        seen.oldAtTheName = Read(csvPath) == "old";
        struct stat st {};
        if (::fstat(fd, &st) == 0) seen.size = st.st_size;
        // Window messages run while the flush lasts (the bound only ends a test that would hang).
        seen.pumpedMeanwhile = pumpedNow.wait_for(lock, std::chrono::seconds(20), [&] { return pumped; });
        return 0;
    });
    const ConversionResult r = Convert(s);
    SetFlushHookForTests(nullptr);
    EXPECT_EQ(r.End, ConversionEnd::Completed) << r.Error;
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_TRUE(seen.pumpedMeanwhile);
    EXPECT_TRUE(seen.oldAtTheName);
    EXPECT_EQ(seen.size, static_cast<off_t>(Read(csvPath).size()));
    EXPECT_EQ(CsvLines().size(), 13u);
}

// Log names as long as the folder takes (255 bytes). Where "<CSV>.unfinished" would be too long, the
// file is written under a shorter name of its own beside the CSV: the CSV's name cut between two
// characters, and a hash of the whole name, so that another CSV gets another name and the next
// conversion to the same CSV removes one left over. The conversion completes over the old CSV and
// leaves nothing else in the folder.
TEST_F(ConversionTest, LogNamesAsLongAsTheFolderTakesConvert) {
    std::string accents;
    for (int k = 0; k < 125; ++k) accents += "\xC3\xA9";
    struct Case {
        std::string stem;  // of the log's and the CSV's names
        bool nameOfItsOwn;
    } cases[] = {
        {std::string(240, 'L'), false},  // "<CSV>.unfinished" has 255 bytes
        {std::string(241, 'L'), true},
        {std::string(251, 'L'), true},  // a name of 255 bytes
        {accents, true},                // 254 bytes in two-byte characters
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stem.size());
        logPath = dir + "/" + c.stem + ".DAT";
        csvPath = dir + "/" + c.stem + ".CSV";
        const std::string unfinished = UnfinishedCsvPath(csvPath);
        ASSERT_EQ(unfinished.rfind(dir + "/", 0), 0u);
        const std::string name = unfinished.substr(dir.size() + 1), csvName = csvPath.substr(dir.size() + 1);
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(unfinished != csvPath + ".unfinished", c.nameOfItsOwn);
        if (c.nameOfItsOwn) {
            const std::string kept = name.substr(0, name.find('~'));
            EXPECT_GE(kept.size(), 200u);
            EXPECT_EQ(csvName.rfind(kept, 0), 0u);
            EXPECT_NE(static_cast<unsigned char>(csvName[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
            std::string other = csvPath;
            other[dir.size() + 1 + c.stem.size() - 1] = 'M';
            EXPECT_NE(UnfinishedCsvPath(other), unfinished);
        }
        Write(unfinished, "left over by a conversion that was killed");
        Write(csvPath, "old");
        ConversionSelection s = Select(ScanLog());
        Choose(s, 0, {1});
        host = RecordingHost {};
        host.onCancelCheck = [&] {
            if (host.cancelCalls > 0) return;
            EXPECT_EQ(Read(csvPath), "old");
            EXPECT_TRUE(std::filesystem::is_regular_file(unfinished));
            EXPECT_NE(Read(unfinished), "left over by a conversion that was killed");
        };
        const ConversionResult r = Convert(s);
        EXPECT_EQ(r.End, ConversionEnd::Completed) << r.Error;
        EXPECT_EQ(CsvLines().size(), 13u);
        int entries = 0;
        for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir)) ++entries;
        EXPECT_EQ(entries, 2) << "the log and its CSV";
        std::filesystem::remove(logPath);
        std::filesystem::remove(csvPath);
    }
}

// A conversion whose process is killed part way through (SIGKILL, a power cut) leaves the CSV's name
// as it was and its rows so far under the plain unfinished name. The next conversion to that CSV starts
// its own unfinished file in its place, removing the one left (or a link put there, never followed),
// and completes.
TEST_F(ConversionTest, KilledConversionLeavesTheCsvAsItWas) {
    ConversionSelection s = Select(ScanLog());
    Choose(s, 0, {1});
    Write(csvPath, "old");
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child tells the test when its third record is written, then waits to be killed (or for
        // the test to end).
        ::close(ready[0]);
        ::close(hold[1]);
        RecordingHost h;
        h.onCancelCheck = [&] {
            if (h.cancelCalls != 2) return;
            char c = 'x';
            if (::write(ready[1], &c, 1) == 1) (void)::read(hold[0], &c, 1);
            ::_exit(1);
        };
        ConversionOptions o;
        o.PumpIntervalMs = 0;
        o.Workers = 0;
        o.ChunkBytes = 1;
        ConvertLogFile(s, h, o);
        ::_exit(2);
    }
    ASSERT_GT(pid, 0);
    ::close(ready[1]);
    ::close(hold[0]);
    char c;
    const bool reached = ::read(ready[0], &c, 1) == 1;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    ::close(hold[1]);
    ASSERT_TRUE(reached) << "the child ended before its third record";
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string unfinished = csvPath + ".unfinished";
    EXPECT_EQ(Read(csvPath), "old");
    EXPECT_EQ(Read(unfinished).rfind("\"" + csvPath + "\"\r\n\"Boiler test\"\r\n", 0), 0u) << Read(unfinished);

    const std::string target = dir + "/target.txt";
    Write(target, "kept");
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "link at the unfinished name" : "file left by the killed conversion");
        if (link) {
            ASSERT_EQ(::symlink(target.c_str(), unfinished.c_str()), 0);
        }
        host = RecordingHost {};
        EXPECT_EQ(Convert(s).End, ConversionEnd::Completed);
        EXPECT_EQ(CsvLines().size(), 13u);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(unfinished)));
    }
    EXPECT_EQ(Read(target), "kept");
}

// Mends of the conversion of data from devices the list does not describe. A device of an unknown type
// is passed over by the channel count of its own device record, also beyond 32 channels.
TEST_F(ConversionTest, UnknownTypeIsPassedOverByItsOwnChannelCount) {
    DatBytes f;
    f.Comment(0, "").Devices(20240101,
                             {NumberedDevice(2, "K1", 20), NumberedDevice(5, "ZZ", 20), NumberedDevice(9, "K1", 20)});
    f.Scan(1000, {{2, Readings(20)}, {5, Readings(20, {1.0f, 2.0f, 3.0f, 9.0f})}, {9, Readings(20, {9.5f})}});
    f.Comment(0, "").Devices(20240101,
                             {NumberedDevice(2, "K1", 20), NumberedDevice(5, "ZZ", 40), NumberedDevice(9, "K1", 20)});
    f.Scan(2000, {{2, Readings(20)}, {5, Readings(40, {1.0f, 2.0f, 3.0f, 9.0f})}, {9, Readings(20, {8.5f})}});
    ConversionSelection s = Select(f);
    EXPECT_EQ(s.DevChanCount, (std::vector<int16_t> {20, 0, 20}));
    Choose(s, 0, {1});
    s.DevInConvList[1] = 1;
    Choose(s, 2, {1});
    ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
    const std::vector<std::string> lines = CsvLines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[5], "\"01-01-24\",\"00:00:01\",000,1,9.5");
    EXPECT_EQ(lines[10], "\"01-01-24\",\"00:00:02\",000,1,8.5");
}

TEST_F(ConversionTest, DevicesBeyondTheListGiveNoColumns) {
    DatBytes f;
    f.Comment(0, "").Devices(20240101, {NumberedDevice(2, "K1", 20)});
    f.Comment(0, "").Devices(20240102, {NumberedDevice(2, "K1", 20, "A"), NumberedDevice(6, "K1", 20, "B")});
    // Device 6's readings look like tags; they are passed over with their record.
    f.Scan(1000, {{2, Readings(20, {4.0f})}, {6, Readings(20, {1.0f, 2.0f, 3.0f, 1.0f})}});
    f.Scan(2000, {{2, Readings(20, {5.0f})}});
    ConversionSelection s = Select(f);
    Choose(s, 0, {1});
    ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
    const std::vector<std::string> lines = CsvLines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[7], ",,,\"A1\"");
    EXPECT_EQ(lines[9], "\"02-01-24\",\"00:00:01\",000,4");
    EXPECT_EQ(lines[10], "\"02-01-24\",\"00:00:02\",000,5");
}

TEST_F(ConversionTest, EventOfADeviceNotInTheListIsDropped) {
    using E = DatBytes::Event;
    DatBytes f;
    f.Comment(1, "").Devices(20240101, {NumberedDevice(4, "D1", 20)});
    f.Events({{12, {E {1, 1, 1, 0, 0, 0, 0, 0, 0}}}, {4, {E {1, 1, 1, 1, 0, 0, 0, 1, 1}}}});
    ConversionSelection s = Select(f);
    Choose(s, 0, {1});
    ASSERT_EQ(Convert(s).End, ConversionEnd::Completed);
    const std::vector<std::string> lines = CsvLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.back(), "\"01-01-2024\",\"01:00:00\",000,\"High\"");
}

// Records without readings (with day steps among them), then a recording of event records whose rows
// take every event text, many columns, and a year step.
DatBytes EmptyRecordsAndEventsLog() {
    using E = DatBytes::Event;
    DatBytes f = ScanLog();
    for (int i = 0; i < 400; ++i) f.Scan(1000.0f * static_cast<float>(i % 170) + static_cast<float>(i % 7), {});
    f.Comment(1, "Events").Devices(20241230, {NumberedDevice(3, "D1", 20), NumberedDevice(7, "D1", 20)});
    for (int i = 0; i < 150; ++i) {
        const int month = i < 75 ? 12 : 1;
        std::vector<E> a, b;
        for (int k = 0; k < 6; ++k) {
            a.push_back(E {1 + i % 28, month, 1 + (i + k) % 20, i % 24, k * 9, i % 60, (i * 37 + k) % 1000, k % 2,
                           (k / 2) % 2});
            b.push_back(E {1 + i % 28, month, 1 + (i * 3 + k) % 20, 23, 59, 59, 999, (k + 1) % 2, k % 2});
        }
        f.Events({{3, a}, {7, b}});
    }
    return f;
}

// The readings' numbers, the rows' clocks, the empty records' commas and the event rows, written in on
// worker threads piece by piece (down to a piece per record), give the same file as the conversion on
// one thread, however the conversion ends.
TEST_F(ConversionTest, PiecesFormattedApartGiveTheSameFile) {
    DatBytes scans = ScanLog();
    for (int i = 0; i < 300; ++i) {
        const float wide = std::ldexp(1.2345678f, i % 90 - 45), small = -static_cast<float>(i) / 7;
        scans.Scan(60000000.0f + 1000.0f * (i % 200),
                   {{3, Readings(20, {wide, ErrorMarker(), small})}, {7, Readings(10)}});
    }
    DatBytes cut = scans;
    cut.bytes.resize(cut.bytes.size() - 30);
    struct Source {
        const char *name;
        DatBytes file;
        int cancelAt;
    } sources[] = {{"scans", scans, 0},
                   {"cut short", cut, 0},
                   {"cancelled", scans, 120},
                   {"events", EventLog(), 0},
                   {"empty records and events", EmptyRecordsAndEventsLog(), 0},
                   {"cancelled among events", EmptyRecordsAndEventsLog(), 500}};
    struct Way {
        int workers;
        std::size_t chunkBytes;
    } ways[] = {{0, 1}, {2, 1}, {3, 700}};
    for (const Source &source : sources) {
        ConversionSelection s = Select(source.file);
        Choose(s, 0, {1, 2, 3, 5, 20});
        Choose(s, 1, {1, 2, 3});
        host = RecordingHost {};
        host.cancelAt = source.cancelAt;
        const ConversionEnd end = Convert(s).End;
        const std::string whole = Read(csvPath);
        ASSERT_GT(whole.size(), 200u) << source.name;
        for (const Way &way : ways) {
            host = RecordingHost {};
            host.cancelAt = source.cancelAt;
            ConversionOptions o;
            o.PumpIntervalMs = 0;
            o.Workers = way.workers;
            o.ChunkBytes = way.chunkBytes;
            EXPECT_EQ(ConvertLogFile(s, host, o).End, end) << source.name << ", " << way.workers;
            EXPECT_EQ(Read(csvPath), whole) << source.name << ", " << way.workers;
        }
    }
}

}  // namespace
