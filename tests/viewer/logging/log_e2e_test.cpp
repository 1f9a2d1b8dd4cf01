// The scan and event logs end to end: the viewer in-process against the simulated network (serial box
// and card), set up through the log set-up dialog, started and stopped from the Logging menu, with the
// poll tick driven by a scripted clock; the files are read back with the tests' own .DAT reader.
#include <gtest/gtest.h>

#include <bit>

#include "dat_reader.h"
#include "log_e2e_fixture.h"

namespace {

TEST_P(LogE2E, ScansAndEventsReachTheirFilesAndReadBack) {
    start(
        "device 2 K2\n"
        "channel 2 1 constant 1.23456789 decimals 6\n"
        "channel 2 2 constant -0.0000001 decimals 6\n"
        "channel 2 3 error 7\n"
        "device 5 D1 capture\n"
        "device 9 K1\n");
    const std::string scans = home + "/scans.DAT", events = home + "/events.DAT";
    setUpScanAndEventLogs(scans, events);
    EXPECT_EQ(g_QepTable[1].InScanLog, 1);
    EXPECT_EQ(g_QepTable[4].InScanLog, 0);
    EXPECT_EQ(g_QepTable[4].InEventLog, 1);

    menu(&frmMain::mnuLoggingItem_Click, 1);
    EXPECT_TRUE(main().mnuLoggingItemStart[2]->isEnabled());
    menu(&frmMain::mnuLoggingItemStart_Click, 2);
    EXPECT_EQ(g_QepTable[1].IconState, ICON_LOG_PLAIN);
    EXPECT_EQ(g_QepTable[4].IconState, ICON_LOG_SELECTED);
    EXPECT_EQ(main().img_QEP[4]->pictureKey(), main().PictureSourceFor(ICON_LOG_SELECTED)->pictureKey());
    EXPECT_FALSE(main().mnuLoggingItem[0]->isEnabled());
    const int64_t scanHeader = sizeOf(scans);

    Trigger({2, 9});
    scriptClock(5000);
    g_PollRestart = 0;
    tickAfter(0);
    tickUntilRead(2);
    tickUntilRead(9);
    for (int k = 0; k < 12; ++k) tickAfter(100);  // at least one boundary after the scan was read
    ASSERT_TRUE(network().AddEvent(5, {3, true, false, 6, 15, 12, 30, 45, 500}));
    ASSERT_TRUE(network().AddEvent(5, {4, false, true, 6, 15, 12, 30, 46, 20}));
    for (int k = 0; k < 50 && network().Info(5)->waiting[2] > 0; ++k) tickAfter(100);
    ASSERT_EQ(g_EventCount[4], 1);
    // More boundaries (scan records with no new scan), and the event record's two seconds.
    for (int k = 0; k < 21; ++k) tickAfter(100);
    // No record waits in a buffer longer than two seconds: the files hold whole records while the
    // logs run.
    EXPECT_GT(sizeOf(scans), scanHeader);
    EXPECT_FALSE(datread::ReadAll(ReadFileBytes(scans))[0].records.empty());
    EXPECT_EQ(datread::ReadAll(ReadFileBytes(events))[0].records.size(), 1u);

    EXPECT_EQ(g_QepTable[1].IconState, ICON_LOG_DATA);
    EXPECT_EQ(g_QepTable[4].IconState, ICON_LOG_SELECTED_DATA);
    menu(&frmMain::mnuLoggingItemStop_Click, 2);
    EXPECT_EQ(g_QepTable[1].IconState, ICON_DATA);
    EXPECT_EQ(g_QepTable[4].IconState, ICON_SELECTED_DATA);
    EXPECT_EQ(main().img_QEP[4]->pictureKey(), main().PictureSourceFor(ICON_SELECTED_DATA)->pictureKey());
    EXPECT_FALSE(main().mnuLoggingItem[2]->isEnabled());

    const auto s = datread::ReadAll(ReadFileBytes(scans));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].comment, "run 1");
    EXPECT_EQ(s[0].date, 20240131);
    ASSERT_EQ(s[0].devices.size(), 1u);
    EXPECT_EQ(s[0].devices[0].address, 2);
    EXPECT_EQ(s[0].devices[0].type, "K2");
    ASSERT_EQ(s[0].devices[0].channels.size(), 10u);
    EXPECT_EQ(s[0].devices[0].channels[0].label, "Boiler inlet te");
    EXPECT_EQ(s[0].devices[0].channels[0].unit, "C    ");
    ASSERT_GE(s[0].records.size(), 2u);
    const auto &first = s[0].records[0];
    ASSERT_EQ(first.singles.size(), 11u) << "device 2 alone: device 9 is not in the scan log";
    EXPECT_EQ(first.singles[0], 2.0f);
    // A card reading carries its decimals in its six lowest bits: compared to within them.
    const float within = GetParam() == Link::Card ? 2e-5f : 0.0f;
    EXPECT_NEAR(first.singles[1], 1.234568f, within);
    EXPECT_EQ(std::bit_cast<uint32_t>(first.singles[2]), 0u) << "minus zero is written as plus zero";
    EXPECT_EQ(std::bit_cast<uint32_t>(first.singles[3]), 0x8000000Au);
    EXPECT_NEAR(first.singles[4], 204.0f, within * 100);
    EXPECT_EQ(first.time, 143015500.0f) << "the first record takes the wall clock with milliseconds 500";
    EXPECT_TRUE(s[0].records.back().singles.empty()) << "a boundary without a new scan";
    // One record a second; a single holds these times to within 16.
    for (std::size_t k = 1; k < s[0].records.size(); ++k)
        EXPECT_NEAR(s[0].records[k].time - s[0].records[k - 1].time, 1000.0f, 16.0f);

    const auto e = datread::ReadAll(ReadFileBytes(events));
    ASSERT_EQ(e.size(), 1u);
    ASSERT_EQ(e[0].devices.size(), 1u);
    EXPECT_EQ(e[0].devices[0].channels.size(), 20u);
    std::vector<float> singles;
    for (const auto &r : e[0].records) {
        EXPECT_EQ(r.time, 0.0f);
        singles.insert(singles.end(), r.singles.begin(), r.singles.end());
    }
    // Device 5, last event index 1, then (day month channel) (hour minute second) (ms kind level).
    const std::vector<float> want = {5, 1, 150603, 123045, 50011, 150604, 123046, 2000};
    EXPECT_EQ(singles, want);

    // Started again: a second recording after the first, whose bytes stay as they were.
    const std::string before = ReadFileBytes(scans);
    menu(&frmMain::mnuLoggingItemStart_Click, 0);
    Trigger({2});
    tickUntilRead(2);
    for (int k = 0; k < 12; ++k) tickAfter(100);
    menu(&frmMain::mnuLoggingItemStop_Click, 0);
    const std::string after = ReadFileBytes(scans);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
    const auto again = datread::ReadAll(after);
    ASSERT_EQ(again.size(), 2u);
    ASSERT_FALSE(again[1].records.empty());
    EXPECT_EQ(again[1].records[0].singles.size(), 11u);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Links, LogE2E, ::testing::Values(Link::Serial, Link::Card),
                         [](const auto &info) { return info.param == Link::Serial ? "Serial" : "Card"; });

}  // namespace
