// A folder per test, a .DAT file in it, and a conversion host that records what the converter asks.
#ifndef TELLARC_TESTS_SUPPORT_CONVERSION_TEST_SUPPORT_H
#define TELLARC_TESTS_SUPPORT_CONVERSION_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/CSVPROG.h"
#include "dat_fixture.h"

struct RecordingHost : ConversionHost {
    bool overwrite = true;
    bool wrongDates = true;
    int cancelAt = 0;  // cancel at this call of CancelRequested (0 = never)
    std::vector<std::string> overwriteAsked;
    std::vector<int> percents;
    int cancelCalls = 0;
    int dateQuestions = 0;
    std::function<void()> onCancelCheck;

    bool ConfirmOverwrite(const std::string &path) override {
        overwriteAsked.push_back(path);
        return overwrite;
    }
    void ShowProgress(int16_t p) override { percents.push_back(p); }
    bool CancelRequested() override {
        if (onCancelCheck) onCancelCheck();
        return ++cancelCalls == cancelAt;
    }
    bool ContinueWithWrongDates() override {
        ++dateQuestions;
        return wrongDates;
    }
};

class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tellarc-csv-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        logPath = dir + "/RUN.DAT";
        csvPath = dir + "/RUN.CSV";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const std::string &path, const std::string &bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Writes the log file and makes a selection of its first recording's devices.
    ConversionSelection Select(const DatBytes &file) {
        Write(logPath, file.bytes);
        LogHeader header;
        std::string error;
        EXPECT_EQ(ReadLogHeader(logPath, header, &error), HeaderStatus::Ok);
        ConversionSelection s;
        s.LogPath = logPath;
        s.SetDevices(header.Devices);
        return s;
    }
    // Puts device i in the conversion list with the given channels (1-based) chosen.
    static void Choose(ConversionSelection &s, std::size_t i, std::initializer_list<int> channels) {
        s.DevInConvList[i] = 1;
        for (int c : channels) s.ChanSelected[i][c - 1] = 1;
    }
    ConversionResult Convert(const ConversionSelection &s) {
        ConversionOptions o;
        o.PumpIntervalMs = 0;
        return ConvertLogFile(s, host, o);
    }
    // The CSV lines (without their CR LF); a line not ended by CR LF fails the test.
    std::vector<std::string> CsvLines() {
        const std::string text = Read(csvPath);
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "last line without CR LF: " << text.substr(start);
                break;
            }
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    std::string dir, logPath, csvPath;
    RecordingHost host;
};

inline float ErrorMarker() {
    const uint32_t bits = dat::kLogErrorMarkerBits;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

#endif
