// Log files the viewer's own logger wrote, converted: the viewer against the simulated network (serial
// box and card) logs a few scans and events, then the conversion turns each file into CSV, whose rows
// must hold the readings and events that were logged (read back with the tests' own .DAT reader).
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <sstream>

#include "choose_channels.h"
#include "conversion/CSVPROG.h"
#include "dat_reader.h"
#include "log_e2e_fixture.h"
#include "shared/numbers.h"

namespace {

class LoggedFileConversion : public LogE2E {
protected:
    struct Host : ConversionHost {
        bool ConfirmOverwrite(const std::string &) override { return true; }
        void ShowProgress(int16_t) override {}
        bool CancelRequested() override { return false; }
        bool ContinueWithWrongDates() override { return false; }
    };
    // Converts the log with every channel of its first recording chosen; the CSV lines without CR LF.
    std::vector<std::string> convert(const std::string &log) {
        LogHeader header;
        EXPECT_EQ(ReadLogHeader(log, header, nullptr), HeaderStatus::Ok);
        Host host;
        const ConversionResult r = ConvertLogFile(ChooseEveryChannel(log, header.Devices), host);
        EXPECT_EQ(r.End, ConversionEnd::Completed);
        const std::string text = ReadFileBytes(r.CsvPath);
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        EXPECT_EQ(text.size() >= 2 ? text.substr(text.size() - 2) : text, "\r\n");
        return lines;
    }
    // The row a scan record gives on the recording's first day: its time split into digits, each
    // reading in the general number form, an error marker as an empty field.
    static std::string scanRow(const std::string &date, const datread::DataRecord &r) {
        const auto t = static_cast<uint32_t>(r.time);
        char time[40];
        std::snprintf(time, sizeof time, "\"%s\",\"%02u:%02u:%02u\",%03u", date.c_str(), t / 10000000, t / 100000 % 100,
                      t / 1000 % 100, t % 1000);
        std::string row = time;
        for (std::size_t k = 1; k < r.singles.size(); ++k)  // after the device's address
            row += "," + (std::bit_cast<uint32_t>(r.singles[k]) == 0x8000000Au ? "" : RealText(r.singles[k]));
        return row;
    }
};

TEST_P(LoggedFileConversion, ScanAndEventLogsConvertToTheirReadings) {
    start(
        "device 2 K2\n"
        "channel 2 1 constant 1.23456789 decimals 6\n"
        "channel 2 2 constant -0.0000001 decimals 6\n"
        "channel 2 3 error 7\n"
        "channel 2 4 constant 0.00002 decimals 6\n"
        "device 5 D1 capture\n");
    const std::string scans = home + "/scans.DAT", events = home + "/events.DAT";
    setUpScanAndEventLogs(scans, events);
    menu(&frmMain::mnuLoggingItemStart_Click, 2);
    Trigger({2});
    scriptClock(5000);
    g_PollRestart = 0;
    tickAfter(0);
    tickUntilRead(2);
    for (int k = 0; k < 12; ++k) tickAfter(100);
    Trigger({2});
    tickUntilRead(2);
    for (int k = 0; k < 12; ++k) tickAfter(100);
    ASSERT_TRUE(network().AddEvent(5, {3, true, false, 6, 15, 12, 30, 45, 500}));
    ASSERT_TRUE(network().AddEvent(5, {4, false, true, 6, 15, 12, 30, 46, 20}));
    for (int k = 0; k < 50 && network().Info(5)->waiting[2] > 0; ++k) tickAfter(100);
    menu(&frmMain::mnuLoggingItemStop_Click, 2);

    const auto logged = datread::ReadAll(ReadFileBytes(scans));
    ASSERT_EQ(logged.size(), 1u);
    std::vector<std::string> want = {"\"" + home + "/scans.CSV\"", "\"run 1\"", "\"DATE\",\"TIME\",\"MILLISECOND\""};
    std::string labels = ",,", units = ",,";
    ASSERT_EQ(logged[0].devices.size(), 1u);
    ASSERT_EQ(logged[0].devices[0].channels.size(), 10u);
    for (int c = 1; c <= 10; ++c) {
        const datread::Channel &ch = logged[0].devices[0].channels[c - 1];
        want[2] += ",\"QEP2/Ch" + std::to_string(c) + "\"";
        labels += ",\"" + std::string(TrimBlanks(ch.label)) + "\"";
        units += ",\"" + std::string(TrimBlanks(ch.unit)) + "\"";
    }
    want.push_back(labels);
    want.push_back(units);
    int withReadings = 0;
    for (const auto &r : logged[0].records) {
        if (r.singles.empty()) {
            want.push_back(scanRow("31-01-24", r) + ",,,,,,,,,,");
            continue;
        }
        ASSERT_EQ(r.singles.size(), 11u);
        want.push_back(scanRow("31-01-24", r));
        ++withReadings;
    }
    ASSERT_EQ(withReadings, 2);
    const std::vector<std::string> csv = convert(scans);
    EXPECT_EQ(csv, want);
    EXPECT_EQ(csv[3].substr(0, 21), ",,,\"Boiler inlet te\",");
    EXPECT_EQ(csv[4].substr(0, 7), ",,,\"C\",");
    // The first scan as the device gave it (a card reading carries its decimals in its lowest bits), at
    // 14:30:15.500 as a single holds it: 143015504.
    if (GetParam() == Link::Serial) {
        EXPECT_EQ(csv[5], "\"31-01-24\",\"14:30:15\",504,1.234568,0,,2E-05,205,206,207,208,209,210");
    }

    const std::vector<std::string> eventCsv = convert(events);
    ASSERT_EQ(eventCsv.size(), 7u);
    EXPECT_EQ(eventCsv[1], "\"events\"");
    EXPECT_EQ(eventCsv[5], "\"15-06-2024\",\"12:30:45\",500,,,\"High\"");
    EXPECT_EQ(eventCsv[6], "\"15-06-2024\",\"12:30:46\",020,,,,\"Hi to Lo\"");
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Links, LoggedFileConversion, ::testing::Values(Link::Serial, Link::Card),
                         [](const auto &info) { return info.param == Link::Serial ? "Serial" : "Card"; });

}  // namespace
