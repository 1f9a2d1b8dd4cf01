// The logger: what the scan and event logs write, read back with the tests' own .DAT reader; the log
// clock; the buffer and its flush rule; short writes; the icons; the fatal-error path.
#include <gtest/gtest.h>

#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "conversion/log_reader.h"
#include "conversion_test_support.h"
#include "core/room_services.h"
#include "dat_reader.h"
#include "kit/errlog.h"
#include "kit/runtime_error.h"
#include "logging/LOGFILE.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class LoggerTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        g_PollRate = 1000;
        for (int i = 0; i < kMaxQeps; ++i) {
            g_QepTable[i].Ident = "NC";
            g_EventCount[i] = -1;
        }
        g_ScanLog.FileName = home + "/scan.dat";
        g_EventLog.FileName = home + "/event.dat";
    }
    void TearDown() override {
        ResetLoggerState();
        ViewerTest::TearDown();
    }

    // A device of the given type at an address, member of the scan log (and of the event log when asked).
    void addDevice(int address, const char *type, bool scan = true, bool events = false) {
        const int i = address - 1;
        g_QepTable[i].Ident = std::string(type) + "CA 0F V1.0";
        g_QepTable[i].NumChannels = dat_channels(type);
        g_QepTable[i].InScanLog = scan ? 1 : 0;
        g_QepTable[i].InEventLog = events ? 1 : 0;
        default_QEP_config(g_QepConfig[i], GetQEPTypeCode(type), 0);
    }
    static int16_t dat_channels(const std::string &type) { return type == "K2" ? 10 : type == "D2" ? 32 : 20; }

    // A scan of device address: values with their statuses; the device then has scan data pending.
    void scan(int address, std::vector<float> values, int16_t status = 3) {
        QepRecord &q = g_QepTable[address - 1];
        for (std::size_t c = 0; c < values.size(); ++c) {
            q.Value[c] = values[c];
            q.ValueStatus[c] = status;
        }
        q.LogPending[0] = 1;
    }
    void writeScan(uint32_t at) {
        tick = at;
        Write_Log_File(0, 0, static_cast<int32_t>(at));
    }
    std::vector<datread::Recording> readBack(const std::string &path) { return datread::ReadAll(ReadFileBytes(path)); }
    // The first channel's reading of every record in the file, read back strictly.
    std::vector<float> loggedReadings(const std::string &path) {
        std::vector<float> out;
        for (const auto &rec : readBack(path))
            for (const auto &r : rec.records) out.push_back(r.singles.at(1));
        return out;
    }
    // Scan records of device 1 with these first readings, one a second of ticks from `at` on.
    void writeScans(std::initializer_list<float> values, uint32_t at) {
        for (float v : values) {
            scan(1, {v});
            writeScan(at += 1000);
        }
    }
    // The bytes of a scan log's file after a recording of three records (1, 2 and 3) of device 1, a K2,
    // as a Start and a Stop leave it; and the length of such a record.
    std::string recordedOneTwoThree() {
        Start_Log_File(0);
        writeScans({1.0f, 2.0f, 3.0f}, 10000);
        Stop_Log_File(0);
        return ReadFileBytes(g_ScanLog.FileName);
    }
    static constexpr int64_t kK2Record = 4 * (3 + 1 + 10);
    int64_t fileSize(const std::string &path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
    }
    // The first channel's reading in every row that the converter writes from the log file at path,
    // with the first device of its first recording chosen; the conversion must complete.
    std::vector<float> convertedReadings(const std::string &path) {
        LogHeader header;
        std::string error;
        if (ReadLogHeader(path, header, &error) != HeaderStatus::Ok) {
            ADD_FAILURE() << "not a log file: " << error;
            return {};
        }
        ConversionSelection s;
        s.LogPath = path;
        s.SetDevices(header.Devices);
        s.DevInConvList[0] = 1;
        s.ChanSelected[0][0] = 1;
        RecordingHost host;
        const ConversionResult r = ConvertLogFile(s, host, {.PumpIntervalMs = 0});
        EXPECT_EQ(r.End, ConversionEnd::Completed);
        std::vector<float> readings;
        std::istringstream csv(ReadFileBytes(r.CsvPath));
        for (std::string line; std::getline(csv, line);)
            if (line.size() > 4 && line[0] == '"' && line[3] == '-')
                readings.push_back(std::stof(line.substr(line.rfind(',') + 1)));
        return readings;
    }
    // Runs body, which must end the program through the fatal-error report; answers the report's text.
    template <typename F>
    std::string fatalReport(F &&body) {
        try {
            body();
        } catch (const ProgramEnded &e) {
            EXPECT_EQ(e.status, kExitFatalError);
            return boxes.empty() ? std::string() : boxes.back().text;
        }
        ADD_FAILURE() << "the program did not end";
        return {};
    }
};

TEST_F(LoggerTest, RecordingHeaderHoldsTrimmedCommentDateAndDevicesInAddressOrder) {
    addDevice(7, "K2");
    addDevice(3, "D2");
    addDevice(12, "Q9");  // a code of no known type counts 20 channels
    addDevice(20, "D1", false, true);
    g_QepConfig[6].Chan[0].Label = "A label of twenty ch";
    g_QepConfig[6].Chan[0].Unit = "V";
    g_QepConfig[6].Chan[9].Label = "last";
    g_QepConfig[6].Chan[9].Unit = "mmHg+x";
    g_ScanLog.Comment = " ABCD ";
    g_EventLog.Comment = "events";
    Start_Log_File(0);
    Start_Log_File(1);
    EXPECT_EQ(g_ScanLog.Comment, "ABCD");
    Stop_Log_File(0);
    Stop_Log_File(1);

    const auto scans = readBack(g_ScanLog.FileName);
    ASSERT_EQ(scans.size(), 1u);
    const auto &r = scans[0];
    EXPECT_EQ(r.logNo, 0);
    EXPECT_EQ(r.comment, "ABCD");
    EXPECT_EQ(r.date, 20240305);
    ASSERT_EQ(r.devices.size(), 3u);
    const std::pair<int, std::string> expected[] = {{3, "D2"}, {7, "K2"}, {12, "Q9"}};
    const std::size_t counts[] = {32, 10, 20};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.devices[k].address, expected[k].first);
        EXPECT_EQ(r.devices[k].type, expected[k].second);
        EXPECT_EQ(r.devices[k].channels.size(), counts[k]);
    }
    EXPECT_EQ(r.devices[1].channels[0].label, "A label of twen");
    EXPECT_EQ(r.devices[1].channels[0].unit, "V    ");
    EXPECT_EQ(r.devices[1].channels[9].label, "last           ");
    EXPECT_EQ(r.devices[1].channels[9].unit, "mmHg+");
    EXPECT_TRUE(r.records.empty());

    const auto events = readBack(g_EventLog.FileName);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].logNo, 1);
    ASSERT_EQ(events[0].devices.size(), 1u);
    EXPECT_EQ(events[0].devices[0].channels.size(), 20u);  // D1 in the event log
}

TEST_F(LoggerTest, ScanBlocksRoundToSixDecimalsAndMarkErrorStatuses) {
    addDevice(2, "K2");
    addDevice(5, "K2");
    Start_Log_File(0);
    scan(2, {1.23456789f, -2.5000004f, 1e9f, -0.0000001f, 0.0000005f, 7.0f});
    g_QepTable[1].ValueStatus[5] = 128;
    g_QepTable[1].ValueStatus[6] = 129;
    g_QepTable[1].ValueStatus[7] = 255;
    writeScan(5000);
    EXPECT_EQ(g_QepTable[1].LogPending[0], 0);
    writeScan(6000);  // no device delivered: an empty record
    Stop_Log_File(0);

    const auto recs = readBack(g_ScanLog.FileName);
    ASSERT_EQ(recs.size(), 1u);
    ASSERT_EQ(recs[0].records.size(), 2u);
    const auto &s = recs[0].records[0].singles;
    ASSERT_EQ(s.size(), 11u);  // one device: its address and 10 channels
    EXPECT_EQ(s[0], 2.0f);
    EXPECT_EQ(s[1], 1.234568f);
    EXPECT_EQ(s[2], -2.5f);
    EXPECT_EQ(s[3], 1e9f);
    EXPECT_EQ(bits(s[4]), 0u) << "minus zero is written as plus zero";
    EXPECT_EQ(s[5], 0.0f);  // 0.0000005 rounds to the even neighbour
    EXPECT_EQ(s[6], 7.0f);  // status 128 still logs the value
    EXPECT_EQ(bits(s[7]), 0x8000000Au);
    EXPECT_EQ(bits(s[8]), 0x8000000Au);
    EXPECT_TRUE(recs[0].records[1].singles.empty());
}

TEST_F(LoggerTest, EventBlocksCarryTheLastEventIndexAndOneTriplePerEvent) {
    addDevice(4, "D1", false, true);
    addDevice(9, "D2", false, true);
    addDevice(11, "D2", false, true);
    EventRec &ev = g_EventTable[3];
    const int16_t fields[3][9] = {
        // chan day month hour minute second ms kind level
        {3, 31, 12, 23, 59, 58, 999, 1, 1},
        {17, 1, 1, 0, 0, 0, 0, 0, 0},
        {20, 15, 6, 12, 30, 45, 500, 0, 1},
    };
    for (int e = 0; e < 3; ++e) {
        ev.ChanNo[e] = fields[e][0], ev.Day[e] = fields[e][1], ev.Month[e] = fields[e][2];
        ev.Hour[e] = fields[e][3], ev.Minute[e] = fields[e][4], ev.Second[e] = fields[e][5];
        ev.Millisecond[e] = fields[e][6], ev.Kind[e] = fields[e][7], ev.Level[e] = fields[e][8];
    }
    g_EventCount[3] = 2;
    g_QepTable[3].LogPending[2] = 1;
    g_EventCount[8] = 0;  // events of device 9 were logged already: nothing pending
    Start_Log_File(1);
    tick = 777;
    Write_Log_File(1, 0, 777);
    EXPECT_EQ(g_QepTable[3].LogPending[2], 0);
    Stop_Log_File(1);

    const auto recs = readBack(g_EventLog.FileName);
    ASSERT_EQ(recs[0].records.size(), 1u);
    const auto &r = recs[0].records[0];
    EXPECT_EQ(r.time, 0.0f);
    const std::vector<float> want = {4, 2, 311203, 235958, 99911, 10117, 0, 0, 150620, 123045, 50001};
    EXPECT_EQ(r.singles, want);
}

// The log clock: set from the wall clock at a recording's first record (milliseconds 500), then
// advanced by the tick counts alone, modulo 2^32 and modulo 24 hours.
TEST_F(LoggerTest, LogClockAdvancesByTickCounts) {
    addDevice(1, "K2");
    clock = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58));
    Start_Log_File(0);
    const uint32_t t0 = 0xFFFFFC18u;  // 1000 ms before the tick counter wraps
    struct Step {
        uint32_t tick;
        float time;
    } steps[] = {
        {t0, 235958500.0f},  // first record: the wall clock, milliseconds 500
        {t0 + 499, 235958999.0f},
        {t0 + 500, 235959000.0f},   // milliseconds reaching 1000 carry into the seconds
        {t0 + 1495, 235959995.0f},  // stored as 235960000, which a single cannot tell apart
        {t0 + 1600, 100.0f},        // past midnight, across the counter's wrap
        {t0 + 1600 + 3723001, 10203101.0f},
    };
    for (const Step &s : steps) writeScan(s.tick);
    Stop_Log_File(0);
    const auto recs = readBack(g_ScanLog.FileName);
    ASSERT_EQ(recs[0].records.size(), std::size(steps));
    for (std::size_t k = 0; k < std::size(steps); ++k) EXPECT_EQ(recs[0].records[k].time, steps[k].time) << k;
    EXPECT_EQ(recs[0].records[3].time, 235960000.0f);
}

// The log clock at each of its limits, one recording a case: the first record takes the wall clock
// (milliseconds 500), the second comes `elapsed` ms later. Seconds and minutes carry when they reach 60,
// the elapsed time splits into whole minutes and hours, the hours wrap at 24 (also after more than a
// day of ticks), and a tick count of 0 sets the clock from the wall clock again.
TEST_F(LoggerTest, LogClockCarriesAtEachLimit) {
    addDevice(1, "K2");
    const uint32_t first = 0xFFFFF000u;  // every second record comes after the tick counter's wrap
    const struct {
        QTime start;
        uint32_t elapsed;
        int32_t time;  // of the second record
    } cases[] = {
        {QTime(1, 20, 30), 29000, 12059500},  // seconds 59
        {QTime(1, 20, 30), 29499, 12059999},
        {QTime(1, 20, 30), 29500, 12100000},  // milliseconds and then seconds reach their limits
        {QTime(1, 20, 30), 30000, 12100500},  // seconds reach 60
        {QTime(1, 20, 0), 59999, 12100499},   // 59 s 999 ms
        {QTime(1, 20, 0), 60000, 12100500},   // a whole minute
        {QTime(1, 20, 0), 60001, 12100501},
        {QTime(1, 59, 30), 29000, 15959500},  // minutes 59
        {QTime(1, 59, 30), 30000, 20000500},  // minutes reach 60
        {QTime(0, 0, 0), 3599999, 10000499},  // 59 min 59 s 999 ms
        {QTime(0, 0, 0), 3600000, 10000500},  // a whole hour
        {QTime(22, 0, 0), 3600000, 230000500},
        {QTime(23, 0, 0), 3600000, 500},             // hours reach 24
        {QTime(23, 0, 0), 24 * 3600000, 230000500},  // a whole day later: the same time of day
        {QTime(23, 0, 0), 25 * 3600000, 500},
        {QTime(1, 0, 0), 0x1000, 10000500},  // tick count 0: the wall clock again
        {QTime(1, 0, 0), 0x1001, 10004597},
    };
    for (const auto &c : cases) {
        clock = QDateTime(QDate(2024, 3, 5), c.start);
        Start_Log_File(0);
        writeScan(first);
        writeScan(first + c.elapsed);
        Stop_Log_File(0);
    }
    const auto recs = readBack(g_ScanLog.FileName);
    ASSERT_EQ(recs.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        ASSERT_EQ(recs[k].records.size(), 2u) << k;
        EXPECT_EQ(recs[k].records[1].time, static_cast<float>(cases[k].time))
            << cases[k].start.toString().toStdString() << " + " << cases[k].elapsed;
    }
}

// A recording started again later takes its time of day afresh from the wall clock, so the hours never
// run past 23 however long the program ran between recordings.
TEST_F(LoggerTest, EveryScanRecordingStartsOnTheWallClock) {
    addDevice(1, "K2");
    clock = QDateTime(QDate(2024, 3, 5), QTime(22, 0, 0));
    Start_Log_File(0);
    writeScan(1000);
    Stop_Log_File(0);
    clock = QDateTime(QDate(2024, 3, 7), QTime(4, 10, 20));
    Start_Log_File(0);
    writeScan(1000 + 54u * 3600u * 1000u);  // 54 hours of ticks later
    writeScan(1000 + 54u * 3600u * 1000u + 2000);
    Stop_Log_File(0);
    const auto recs = readBack(g_ScanLog.FileName);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].records[0].time, 220000500.0f);
    EXPECT_EQ(recs[1].date, 20240307);
    EXPECT_EQ(recs[1].records[0].time, 41020500.0f);
    EXPECT_EQ(recs[1].records[1].time, 41022500.0f);
}

TEST_F(LoggerTest, RestartAppendsANewRecordingAndKeepsTheOldBytes) {
    addDevice(1, "K2");
    Start_Log_File(0);
    scan(1, {1, 2, 3});
    writeScan(2000);
    Stop_Log_File(0);
    const std::string first = ReadFileBytes(g_ScanLog.FileName);
    g_ScanLog.Comment = "second";
    Start_Log_File(0);
    scan(1, {4, 5, 6});
    writeScan(3000);
    Stop_Log_File(0);
    const std::string both = ReadFileBytes(g_ScanLog.FileName);
    ASSERT_GT(both.size(), first.size());
    EXPECT_EQ(both.substr(0, first.size()), first);
    const auto recs = datread::ReadAll(both);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].comment, "second");
    EXPECT_EQ(recs[1].records[0].singles[1], 4.0f);
}

// Records wait in the buffer: nothing reaches the file between the header and the flush, which comes
// when the next record might not fit (or at stop), as whole records only.
TEST_F(LoggerTest, RecordsReachTheFileOnlyWhenTheBufferIsFlushed) {
    for (int a = 1; a <= 50; ++a) addDevice(a, "D2");
    Start_Log_File(0);
    const int64_t header = fileSize(g_ScanLog.FileName);
    ASSERT_GT(header, 0);
    // A record of 50 devices of 32 channels is 3 + 50 + 1600 singles: nine fit, the tenth flushes.
    for (int r = 0; r < 9; ++r) {
        for (int a = 1; a <= 50; ++a) scan(a, std::vector<float>(32, static_cast<float>(r)));
        writeScan(1000 + 100 * r);
    }
    EXPECT_EQ(fileSize(g_ScanLog.FileName), header);
    EXPECT_EQ(LogBufferIndex(0), 9 * 1653 - 1);
    writeScan(5000);
    EXPECT_EQ(fileSize(g_ScanLog.FileName), header + 9 * 1653 * 4);
    EXPECT_EQ(LogBufferIndex(0), 2);  // the tenth record, empty
    Stop_Log_File(0);
    const auto recs = readBack(g_ScanLog.FileName);
    ASSERT_EQ(recs[0].records.size(), 10u);
    EXPECT_EQ(recs[0].records[8].singles.size(), 1650u);
    EXPECT_EQ(recs[0].records[8].singles[1649], 8.0f);
}

// The flush rules at their edges, with one K2 device (its record is 3 + 1 + 10 singles): the buffer is
// written when the next record might not fit (its last index plus 14 reaches 16380, the buffer's last
// index) and when its oldest record has waited 2000 ms by the tick count. Each flush writes whole
// records, and the poll tick asks for the age after its records, as done here.
TEST_F(LoggerTest, FlushRulesAtTheirEdges) {
    addDevice(1, "K2");
    struct Case {
        const char *what;
        int withData, empty;  // records put before the last one: with the device's block, and empty
        uint32_t waited;      // ms from the first record to the last
        std::size_t inFile;   // records in the file afterwards
    } cases[] = {
        {"one value short of full", 1169, 0, 0, 0},  // last index 16365, and 16365 + 14 = 16379
        {"exactly full", 1168, 5, 0, 1173},          // 16366 + 14 = 16380
        {"one value over", 1167, 10, 0, 1177},       // 16367 + 14 = 16381
        {"oldest record 1999 ms old", 1, 0, 1999, 0}, {"oldest record 2000 ms old", 1, 0, 2000, 2},
        {"oldest record 2001 ms old", 1, 0, 2001, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(g_ScanLog.FileName);
        Start_Log_File(0);
        const int64_t header = fileSize(g_ScanLog.FileName);
        for (int r = 0; r < c.withData + c.empty; ++r) {
            if (r < c.withData) scan(1, {static_cast<float>(r)});
            writeScan(50000);
        }
        scan(1, {-1.0f});
        writeScan(50000 + c.waited);
        FlushAgedLogBuffers();
        const auto now = readBack(g_ScanLog.FileName);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0].records.size(), c.inFile);
        if (c.inFile == 0) {
            EXPECT_EQ(fileSize(g_ScanLog.FileName), header);
        }
        Stop_Log_File(0);
        const auto all = readBack(g_ScanLog.FileName);
        ASSERT_EQ(all[0].records.size(), static_cast<std::size_t>(c.withData + c.empty + 1));
        EXPECT_EQ(all[0].records.back().singles[1], -1.0f);
    }
}

// A log's file deleted or replaced by another file while the log runs: noticed at the next flush. The status line says
// so, naming the file (in red, with a beep), and the records go on in the file now at the log's name, at its end,
// behind a recording header of their own, so that everything there still reads as recordings.
TEST_F(LoggerTest, AFileDeletedOrReplacedWhileItsLogRunsGetsTheRecordsAfterANewHeader) {
    auto win = std::make_unique<frmMain>();
    addDevice(1, "K2");
    const std::string &name = g_ScanLog.FileName;
    enum Change { Deleted, Replaced };
    for (const Change change : {Deleted, Replaced}) {
        SCOPED_TRACE(change == Deleted ? "deleted" : "replaced");
        std::filesystem::remove(name);
        Start_Log_File(0);
        scan(1, {1.0f});
        writeScan(10000);
        FlushLogBuffer(0);
        const std::string first = ReadFileBytes(name);
        if (change == Replaced) {
            WriteFileBytes(home + "/copy.dat", first);
            std::filesystem::rename(home + "/copy.dat", name);
        } else {
            std::filesystem::remove(name);
        }
        beeps = 0;
        clock = QDateTime(QDate(2024, 3, 6), QTime(0, 0, 5));
        scan(1, {2.0f});
        writeScan(11000);
        FlushLogBuffer(0);
        EXPECT_EQ(win->lblMsg->text().toStdString(), " Log File " + std::filesystem::path(name).filename().string() +
                                                         " was deleted or replaced - Logging continues in a new File");
        EXPECT_EQ(beeps, 1);
        scan(1, {3.0f});
        writeScan(12000);
        Stop_Log_File(0);

        const std::string bytes = ReadFileBytes(name);
        const auto recs = datread::ReadAll(bytes);
        ASSERT_EQ(recs.size(), change == Replaced ? 2u : 1u);
        if (change == Replaced) {
            EXPECT_EQ(bytes.substr(0, first.size()), first) << "the file put there is kept";
        }
        const auto &fresh = recs.back();
        EXPECT_EQ(fresh.date, 20240306);
        ASSERT_EQ(fresh.devices.size(), 1u);
        ASSERT_EQ(fresh.records.size(), 2u);
        EXPECT_EQ(fresh.records[0].singles[1], 2.0f);
        EXPECT_EQ(fresh.records[1].singles[1], 3.0f);
        clock = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    }
}

// A log's file cut short in place (truncate, a clean-up tool) while the log runs: noticed at the next
// flush, which cuts the file back to the last whole record the cut left (to nothing when the cut fell
// inside the recording's header) before a new header and the records that follow. The status line
// says "cut short", and the file converts: every whole record before the cut and every one after it.
// A log stopped with nothing more to write after the cut is cut back as it stops, so that a recording
// started later in the same file follows whole records.
TEST_F(LoggerTest, ACutLogGoesOnAfterItsLastWholeRecordAndConverts) {
    auto win = std::make_unique<frmMain>();
    addDevice(1, "K2");
    const std::string &name = g_ScanLog.FileName;
    constexpr int64_t kRecord = kK2Record;
    struct Case {
        const char *what;
        int64_t cutAfterHeader;  // from the header's end; -1: half the header; -2: to zero
        std::vector<float> kept;
        bool stoppedAtTheCut = false;  // stopped with an empty buffer, then started again
    } cases[] = {
        {"to zero", -2, {}},
        {"inside the header", -1, {}},
        {"inside a record", kRecord + kRecord / 2, {1.0f}},
        {"at a record boundary", 2 * kRecord, {1.0f, 2.0f}},
        {"inside a record, stopped there", kRecord + kRecord / 2 + 1, {1.0f}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(name);
        Start_Log_File(0);
        const int64_t header = fileSize(name);
        for (int r = 1; r <= 3; ++r) {
            scan(1, {static_cast<float>(r)});
            writeScan(10000 + 1000 * r);
        }
        FlushLogBuffer(0);
        ASSERT_EQ(fileSize(name), header + 3 * kRecord);
        const int64_t cut = c.cutAfterHeader == -2   ? 0
                            : c.cutAfterHeader == -1 ? header / 2
                                                     : header + c.cutAfterHeader;
        std::filesystem::resize_file(name, static_cast<uintmax_t>(cut));
        beeps = 0;
        if (c.stoppedAtTheCut) {
            Stop_Log_File(0);
            EXPECT_EQ(win->lblMsg->text().toStdString(),
                      " Log File scan.dat was cut short - it ends at its last whole Record");
            Start_Log_File(0);
        }
        for (int r = 4; r <= 5; ++r) {
            scan(1, {static_cast<float>(r)});
            writeScan(10000 + 1000 * r);
        }
        FlushLogBuffer(0);
        if (!c.stoppedAtTheCut) {
            EXPECT_EQ(win->lblMsg->text().toStdString(),
                      " Log File scan.dat was cut short - Logging continues after its last whole Record");
        }
        EXPECT_EQ(beeps, 1);
        Stop_Log_File(0);

        std::vector<float> expected = c.kept;
        expected.insert(expected.end(), {4.0f, 5.0f});
        EXPECT_EQ(loggedReadings(name), expected);
        EXPECT_EQ(convertedReadings(name), expected);
    }
}

// A log file that does not end on a whole record when its log starts (cut while no log held it) has
// only its torn piece cut away before the new recording, and the status line says so; a file whose
// records cannot be followed to its end (damaged before its last recording), or that someone else
// writes into while the start walks it, is left as it is and the start refused, the box naming the
// file and why, the menu and the icons showing no log running. Every record the file holds whole
// converts, and so does the new recording. An ordinary start and stop say nothing and do not beep.
TEST_F(LoggerTest, AStartAppendsOnlyAfterTheFilesLastWholeRecord) {
    auto win = std::make_unique<frmMain>();
    addDevice(1, "K2");
    const std::string &name = g_ScanLog.FileName;
    const std::string older = recordedOneTwoThree();
    const auto header = static_cast<std::size_t>(static_cast<int64_t>(older.size()) - 3 * kK2Record);
    const std::string cut = " Log File scan.dat was cut short - Logging starts after its last whole Record";
    struct Case {
        const char *what;
        std::string file;
        std::string added;        // by another program while the start walks the file
        std::vector<float> kept;  // the readings of the records the file keeps
        std::string says;         // on the status line
        std::string refused;      // why the box says the start is refused
    } cases[] = {
        {"ending on a whole record", older, "", {1.0f, 2.0f, 3.0f}, "", ""},
        {"ending inside a record", older.substr(0, header + kK2Record + 9), "", {1.0f}, cut, ""},
        {"ending inside a header", older.substr(0, header - 7), "", {}, cut, ""},
        {"damaged before its last recording",
         older + "JUNK" + older,
         "",
         {1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 3.0f},
         "",
         " holds no Log Records from byte " + std::to_string(older.size()) + " on"},
        {"written by another program as it is walked",
         older,
         "another program",
         {1.0f, 2.0f, 3.0f},
         "",
         " is written by another Log or Program"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(name, c.file);
        if (!c.added.empty())
            QTimer::singleShot(0, [&] { std::ofstream(name, std::ios::binary | std::ios::app) << c.added; });
        win->lblMsg->clear();
        beeps = 0;
        boxes.clear();
        g_QepTable[0].IconState = ICON_PLAIN;
        win->mnuLoggingItemStart_Click(0);
        EXPECT_EQ(win->lblMsg->text().toStdString(), c.says);
        EXPECT_EQ(beeps, c.says.empty() && c.refused.empty() ? 0 : 1);
        std::vector<float> expected = c.kept;
        if (!c.refused.empty()) {
            EXPECT_EQ(g_ScanLogActive, 0);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Logging not started: the Scans log file " + name + c.refused +
                                         ". Use 'Setup Log File' to choose another file.");
            EXPECT_EQ(ReadFileBytes(name), c.file + c.added) << "the file is left as it is";
            EXPECT_TRUE(win->mnuLoggingItem[0]->isEnabled());
            EXPECT_FALSE(win->mnuLoggingItem[2]->isEnabled());
            EXPECT_EQ(g_QepTable[0].IconState, ICON_PLAIN);
        } else {
            EXPECT_EQ(g_ScanLogActive, 1);
            EXPECT_EQ(g_QepTable[0].IconState, ICON_LOG_PLAIN);
            EXPECT_TRUE(boxes.empty());
            writeScans({4.0f, 5.0f}, 20000);
            win->mnuLoggingItemStop_Click(0);
            EXPECT_EQ(win->lblMsg->text().toStdString(), c.says) << "a stop says nothing of a cut";
            EXPECT_EQ(beeps, c.says.empty() ? 0 : 1);
            expected.insert(expected.end(), {4.0f, 5.0f});
            EXPECT_EQ(loggedReadings(name), expected);
        }
        EXPECT_EQ(convertedReadings(name), expected);
    }
}

// Cuts in one run after a first cut-back (here the start's, of a file cut while no log held it): each
// is cut back to the last whole record at or below it, walked from a boundary the log wrote or the
// start's walk proved, also below where the run's recording began; no whole record goes.
TEST_F(LoggerTest, CutsAfterAFirstCutBackGoBackToTheLastWholeRecordEachTime) {
    auto win = std::make_unique<frmMain>();
    addDevice(1, "K2");
    const std::string &name = g_ScanLog.FileName;
    constexpr int64_t kRecord = kK2Record;
    const int64_t olderHeader = static_cast<int64_t>(recordedOneTwoThree().size()) - 3 * kRecord;
    std::filesystem::resize_file(name, static_cast<uintmax_t>(olderHeader + 2 * kRecord + 20));
    Start_Log_File(0);  // the first cut-back: 1 and 2 stay
    const int64_t header = fileSize(name) - (olderHeader + 2 * kRecord);
    writeScans({4.0f, 5.0f}, 20000);
    FlushLogBuffer(0);
    const int64_t run = olderHeader + 2 * kRecord;  // where the run's recording began
    struct Cut {
        int64_t at;
        std::vector<float> kept;
    } cuts[] = {
        {run + header + kRecord + 30, {1.0f, 2.0f, 4.0f}},  // inside 5
        {olderHeader + kRecord + 3, {1.0f}},                // inside 2, below the run's recording
    };
    float next = 6.0f;
    for (const Cut &c : cuts) {
        std::filesystem::resize_file(name, static_cast<uintmax_t>(c.at));
        writeScans({next}, 30000 + 1000 * static_cast<uint32_t>(next));
        FlushLogBuffer(0);
        EXPECT_EQ(win->lblMsg->text().toStdString(),
                  " Log File scan.dat was cut short - Logging continues after its last whole Record");
        std::vector<float> expected = c.kept;
        expected.push_back(next++);
        EXPECT_EQ(loggedReadings(name), expected);
    }
    Stop_Log_File(0);
    EXPECT_EQ(convertedReadings(name), (std::vector<float> {1.0f, 7.0f}));
}

// A log that stops on its own (another writer in its file, a file whose records it cannot follow to a
// cut) says so where it stays seen: the status line, a line in ERR_LOG.TXT and a box shown once the
// work at hand is done. Its devices get their ordinary pictures back, the Logging menu shows it
// stopped, the file is left as it stands, and a log stopped in the flush of a full buffer takes no
// further record.
TEST_F(LoggerTest, ALogThatStopsOnItsOwnSaysSoWhereItStaysSeen) {
    auto win = std::make_unique<frmMain>();
    addDevice(1, "K2");
    const std::string &name = g_ScanLog.FileName;
    constexpr int64_t kRecord = kK2Record;
    CreateErrLog();
    enum Cause { OtherWriter, OtherWriterAtAFullBuffer, ChangedInPlace };
    const struct {
        Cause cause;
        const char *why;
    } cases[] = {
        {OtherWriter, " is written by another Log or Program"},
        {OtherWriterAtAFullBuffer, " is written by another Log or Program"},
        {ChangedInPlace, " holds no Log Records from byte "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(name);
        g_QepTable[0].IconState = ICON_SELECTED;
        win->mnuLoggingItemStart_Click(0);
        ASSERT_EQ(g_QepTable[0].IconState, ICON_LOG_SELECTED);
        writeScans({1.0f, 2.0f, 3.0f}, 10000);
        FlushLogBuffer(0);
        const int64_t header = fileSize(name) - 3 * kRecord;
        std::string why = c.why;
        if (c.cause == ChangedInPlace) {
            // A record's tag overwritten in place, then the file cut after it.
            std::fstream f(name, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(header + kRecord);
            f.write("JUNK", 4);
            f.close();
            std::filesystem::resize_file(name, static_cast<uintmax_t>(header + 2 * kRecord + 5));
            why += std::to_string(header + kRecord) + " on";
        } else {
            std::ofstream(name, std::ios::binary | std::ios::app) << "another program";
        }
        const std::string before = ReadFileBytes(name);
        beeps = 0;
        boxes.clear();
        if (c.cause == OtherWriterAtAFullBuffer) {
            // 1170 records of 14 singles fill the buffer up to index 16379: the next one flushes it.
            for (int r = 0; r <= 1170; ++r) {
                scan(1, {static_cast<float>(r)});
                writeScan(20000 + static_cast<uint32_t>(r));
            }
        } else {
            writeScans({4.0f}, 20000);
            FlushLogBuffer(0);
        }
        EXPECT_EQ(g_ScanLogActive, 0);
        EXPECT_EQ(LogBufferIndex(0), -1);
        EXPECT_EQ(win->lblMsg->text().toStdString(), " Log File scan.dat" + why + " - Scan Logging stopped");
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(ReadFileBytes(name), before) << "the file is left as it stands";
        EXPECT_EQ(g_QepTable[0].IconState, ICON_SELECTED);
        EXPECT_TRUE(win->mnuLoggingItem[0]->isEnabled());
        EXPECT_TRUE(win->mnuLoggingItem[1]->isEnabled());
        EXPECT_FALSE(win->mnuLoggingItem[2]->isEnabled());
        const std::string errLog = ReadFileBytes(ErrLogPath());
        const std::string line = " Scan Logging stopped: Log File " + name + why + "\r\n";
        EXPECT_EQ(errLog.substr(errLog.size() - std::min(errLog.size(), line.size())), line) << errLog;
        EXPECT_TRUE(boxes.empty()) << "the box waits until the work at hand is done";
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Scan Logging stopped: the Log File " + name + why +
                                     ". Use 'Setup Log File' to choose another file.");
        scan(1, {9.0f});
        writeScan(50000);
        FlushLogBuffer(0);
        EXPECT_EQ(LogBufferIndex(0), -1);
        EXPECT_EQ(ReadFileBytes(name), before) << "a stopped log takes no further record";
    }
    EXPECT_EQ(g_SessionErrorCount, 3) << "ERR_LOG.TXT stays at exit";
}

// Two names that meet in one file (a bind mount, a volume that ignores letter case) let a second log
// write into a running log's file: the running log finds at its next write that the file holds more
// than it wrote, stops, says so, and leaves the file as it stands; the other log goes on, and the
// file converts.
TEST_F(LoggerTest, ASecondWriterInARunningLogsFileStopsThatLog) {
    auto win = std::make_unique<frmMain>();
    addDevice(1, "K2");
    addDevice(2, "D1", false, true);
    Start_Log_File(0);
    scan(1, {1.0f});
    writeScan(11000);
    FlushLogBuffer(0);
    g_EventLog.FileName = home + "/alias.dat";
    std::filesystem::create_hard_link(g_ScanLog.FileName, g_EventLog.FileName);
    Start_Log_File(1);
    win->mnuLoggingItem[0]->setEnabled(false);  // as a start from the menu leaves it
    win->mnuLoggingItem[2]->setEnabled(true);
    const std::string joined = ReadFileBytes(g_ScanLog.FileName);

    scan(1, {2.0f});
    writeScan(12000);
    beeps = 0;
    FlushLogBuffer(0);
    EXPECT_EQ(g_ScanLogActive, 0);
    EXPECT_EQ(LogBufferIndex(0), -1);
    EXPECT_EQ(win->lblMsg->text().toStdString(),
              " Log File scan.dat is written by another Log or Program - Scan Logging stopped");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(ReadFileBytes(g_ScanLog.FileName), joined) << "the file is left as it stands";
    EXPECT_TRUE(win->mnuLoggingItem[0]->isEnabled());
    EXPECT_TRUE(win->mnuLoggingItem[2]->isEnabled()) << "the event log still runs";

    g_EventCount[1] = 0;
    g_EventTable[1].Day[0] = 6;
    g_QepTable[1].LogPending[2] = 1;
    Write_Log_File(1, 0, 0);
    Stop_Log_File(1);
    const auto recs = readBack(g_ScanLog.FileName);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].logNo, 0);
    ASSERT_EQ(recs[0].records.size(), 1u);
    EXPECT_EQ(recs[0].records[0].singles[1], 1.0f);
    EXPECT_EQ(recs[1].logNo, 1);
    EXPECT_EQ(recs[1].records.size(), 1u);
}

TEST_F(LoggerTest, StartWritesNothingWithoutFileOrDevicesOrWhenRunning) {
    addDevice(1, "K2");
    g_ScanLog.FileName.clear();
    Start_Log_File(0);
    EXPECT_EQ(g_ScanLogActive, 0);

    g_ScanLog.FileName = home + "/scan.dat";
    g_QepTable[0].InScanLog = 0;
    Start_Log_File(0);
    EXPECT_EQ(g_ScanLogActive, 0);
    EXPECT_FALSE(FileExists(g_ScanLog.FileName));

    g_QepTable[0].InScanLog = 1;
    Start_Log_File(0);
    const std::string once = ReadFileBytes(g_ScanLog.FileName);
    Start_Log_File(0);
    EXPECT_EQ(ReadFileBytes(g_ScanLog.FileName), once);
    Stop_Log_File(0);
    EXPECT_EQ(ReadFileBytes(g_ScanLog.FileName), once) << "an empty buffer adds nothing at stop";
    Stop_Log_File(0);
    EXPECT_EQ(readBack(g_ScanLog.FileName).size(), 1u);
}

TEST_F(LoggerTest, EffectiveIntervalIsTheSetIntervalOrThePollRate) {
    addDevice(1, "K2", true, true);
    g_ScanLog.Interval = 0;
    g_PollRate = 750;
    Start_Log_File(0);
    EXPECT_EQ(g_ScanLog.EffInterval, 750);
    Stop_Log_File(0);
    g_ScanLog.Interval = 5000;
    Start_Log_File(0);
    EXPECT_EQ(g_ScanLog.EffInterval, 5000);
}

TEST_F(LoggerTest, IconsSwitchToTheLoggingPicturesAndBack) {
    auto win = std::make_unique<frmMain>();
    const int16_t before[] = {0, 1, 2, 3, 4, 5};
    for (int k = 0; k < 6; ++k) {
        addDevice(k + 1, "D1", k % 2 == 0, k % 2 == 1);
        g_QepTable[k].IconState = before[k];
    }
    addDevice(10, "D1", false, false);
    g_QepTable[9].IconState = 1;
    g_EventLog.FileName.clear();  // the event log is not set up: its devices switch all the same
    Start_Log_File(1);
    const int16_t running[] = {5, 6, 7, 8, 4, 5};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(g_QepTable[k].IconState, running[k]) << k;
    EXPECT_EQ(g_QepTable[9].IconState, 1);
    EXPECT_EQ(win->img_QEP[2]->pictureKey(), win->PictureSourceFor(7)->pictureKey());
    Stop_Log_File(0);  // not running: only the icons go back
    const int16_t stopped[] = {0, 1, 2, 3, 4, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(g_QepTable[k].IconState, stopped[k]) << k;
    EXPECT_EQ(win->img_QEP[3]->pictureKey(), win->PictureSourceFor(3)->pictureKey());
}

// The report says what stands at the name; a link is never followed, so its target stays as it was
// (or is not made), and a pipe is refused at once, without waiting for a reader.
TEST_F(LoggerTest, AFileThatCannotBeOpenedEndsTheProgramThroughTheReport) {
    addDevice(1, "K2");
    const std::string target = home + "/target.dat", fifo = home + "/fifo.dat";
    WriteFileBytes(target, "not a log");
    ASSERT_EQ(::symlink(target.c_str(), (home + "/link.dat").c_str()), 0);
    ASSERT_EQ(::symlink((home + "/made.dat").c_str(), (home + "/dangling.dat").c_str()), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string says;
    } cases[] = {
        {home, "Error code : 75, Path/File access error (" + home + ": a folder, not a file)"},
        {home + "/missing/scan.dat", "Error code : 76"},  // no such folder
        {home + "/link.dat",
         "Error code : 75, Path/File access error (" + home + "/link.dat: a symbolic link, which is not followed)"},
        {home + "/dangling.dat", "a symbolic link, which is not followed"},
        {fifo, "Error code : 75, Path/File access error (" + fifo + ": a named pipe, not a file)"},
    };
    for (const Case &c : cases) {
        g_ScanLog.FileName = c.path;
        const std::string report = fatalReport([] { Start_Log_File(0); });
        EXPECT_NE(report.find("LOGFILE/Start_Log_File"), std::string::npos) << report;
        EXPECT_NE(report.find(c.says), std::string::npos) << report;
        EXPECT_EQ(g_ScanLogActive, 0);
    }
    EXPECT_EQ(ReadFileBytes(target), "not a log");
    EXPECT_FALSE(FileExists(home + "/made.dat"));
}

// A file size limit stands in for a full disk: the flush writes what fits, the file is cut back to the
// last whole record, the program ends through the report, and the report's closers try the rest.
TEST_F(LoggerTest, AShortWriteLeavesOnlyWholeRecords) {
    for (int a = 1; a <= 50; ++a) addDevice(a, "D2");
    Start_Log_File(0);
    const int64_t header = fileSize(g_ScanLog.FileName);
    for (int r = 0; r < 9; ++r) {
        for (int a = 1; a <= 50; ++a) scan(a, std::vector<float>(32, 1.5f));
        writeScan(1000 + 100 * r);
    }
    rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = static_cast<rlim_t>(header + 3 * 1653 * 4 + 1000);  // room for three and a bit
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string report = fatalReport([&] { writeScan(9000); });
    setrlimit(RLIMIT_FSIZE, &limit);

    EXPECT_NE(report.find("LOGFILE/FlushLogBuffer"), std::string::npos) << report;
    EXPECT_EQ(g_ScanLogActive, 0) << "the report's closers stopped the log";
    EXPECT_EQ(g_LogWriteBusy, 0);
    EXPECT_EQ(fileSize(g_ScanLog.FileName), header + 3 * 1653 * 4);
    const auto recs = readBack(g_ScanLog.FileName);
    ASSERT_EQ(recs[0].records.size(), 3u);
}

// The fatal-error report writes what the running logs hold in their buffers before the program ends.
TEST_F(LoggerTest, TheFatalErrorReportFlushesAndStopsRunningLogs) {
    addDevice(1, "K2", true, true);
    Start_Log_File(0);
    Start_Log_File(1);
    scan(1, {9.5f});
    writeScan(4000);
    g_QepTable[0].LogPending[2] = 1;
    g_EventCount[0] = 0;
    Write_Log_File(1, 0, 4000);
    fatalReport([] { Trap("test/failing", [] { RaiseError(kErrInternal); }); });
    EXPECT_EQ(g_ScanLogActive, 0);
    EXPECT_EQ(g_EventLogActive, 0);
    EXPECT_EQ(readBack(g_ScanLog.FileName)[0].records.size(), 1u);
    EXPECT_EQ(readBack(g_EventLog.FileName)[0].records.size(), 1u);
}

TEST_F(LoggerTest, FlushAndStopLogsWritesBothLogsAndSetsTheMenu) {
    auto win = std::make_unique<frmMain>();
    addDevice(1, "K2", true, true);
    Start_Log_File(0);
    Start_Log_File(1);
    win->mnuLoggingItem[0]->setEnabled(false);
    win->mnuLoggingItem[2]->setEnabled(true);
    scan(1, {2.0f});
    writeScan(4000);
    Logging().FlushAndStopLogs();  // as the interface dialog reaches it, through core
    EXPECT_EQ(g_ScanLogActive, 0);
    EXPECT_EQ(g_EventLogActive, 0);
    EXPECT_EQ(readBack(g_ScanLog.FileName)[0].records.size(), 1u);
    EXPECT_TRUE(win->mnuLoggingItem[0]->isEnabled());
    EXPECT_TRUE(win->mnuLoggingItem[1]->isEnabled());
    EXPECT_FALSE(win->mnuLoggingItem[2]->isEnabled());
    Write_Log_File(0, 0, 5000);  // a stopped log takes no record
    EXPECT_EQ(LogBufferIndex(0), -1);
}

// The logger's messages name its file as the file dialog shows it (here in Greek letters): the box of a
// refused Start, and the status line and the box of a log that stops on its own.
TEST_F(LoggerTest, MessagesNameTheLogFileAsTheFileDialogShowsIt) {
    auto win = std::make_unique<frmMain>();
    addDevice(1, "K2");
    const std::string greek = "\u03bb\u03bf\u03b3\u03bf\u03c2.dat";
    const std::string &name = g_ScanLog.FileName = home + "/" + greek;
    WriteFileBytes(name, "no log");
    win->mnuLoggingItemStart_Click(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown, QString::fromUtf8("Logging not started: the Scans log file " + name +
                                                " holds no Log Records from byte 0 on. Use 'Setup Log File' to "
                                                "choose another file."));

    std::filesystem::remove(name);
    boxes.clear();
    win->mnuLoggingItemStart_Click(0);
    ASSERT_EQ(g_ScanLogActive, 1);
    writeScans({1.0f}, 10000);
    FlushLogBuffer(0);
    std::ofstream(name, std::ios::binary | std::ios::app) << "another program";
    writeScans({2.0f}, 20000);
    FlushLogBuffer(0);
    ASSERT_EQ(g_ScanLogActive, 0);
    EXPECT_EQ(win->lblMsg->text(),
              QString::fromUtf8(" Log File " + greek + " is written by another Log or Program - Scan Logging stopped"));
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown, QString::fromUtf8("Scan Logging stopped: the Log File " + name +
                                                " is written by another Log or Program. Use 'Setup Log File' to "
                                                "choose another file."));
}

}  // namespace
