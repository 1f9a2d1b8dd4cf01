// The viewer as a process of its own, offscreen and with no interface on the network: the ending
// signals sent to it, and the file-size limit set on it. The delivered tellarc shows what an
// administrator sees; the tests' viewer program (tellarc_test_child) runs the same start-up with a scan
// log running. The driver traces every call to the viewer's standard error, which the test reads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "child_process.h"
#include "dat_reader.h"
#include "temp_dir.h"

namespace {

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The recording header the child's scan log writes: its comment record ("child", 13 bytes) and its
// device record (one K2 of 10 channels, 216 bytes); each scan record is then 14 singles.
constexpr std::size_t kChildHeaderBytes = 13 + 216;
constexpr std::size_t kChildRecordBytes = 14 * 4;

class ViewerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *d : {"home", "ports", "pci"}) std::filesystem::create_directory(dir / d);
        std::ofstream(dir / "cardlink.reg") << "REGEDIT4\r\n";
        home = dir / "home";
        errLog = home + "/ERR_LOG.TXT";
    }
    ChildProcess::Environment env() const {
        return {{"TELLARC_HOME", home},
                {"CARDLINK_REGISTRY", dir / "cardlink.reg"},
                {"CARDLINK_PORT_DIR", dir / "ports"},
                {"CARDLINK_PCI_ROOT", dir / "pci"},
                {"CARDLINK_TRACE", "-"},
                {"QT_QPA_PLATFORM", "offscreen"}};
    }
    // Where text stands in the child's output (npos when it is not there).
    static std::size_t at(const ChildProcess &p, const std::string &text) { return p.Output().find(text); }

    cardtest::TempDir dir;
    std::string home, errLog;
};

// A logout, a shutdown or Ctrl+C ends the viewer in order even while its start-up message waits for
// an answer that no one gives: the interface is let go, nothing is asked, the status is 0, and an error
// log without errors goes as at an exit.
TEST_F(ViewerProcess, EachEndingSignalEndsTheViewerInOrder) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        ChildProcess viewer;
        ASSERT_TRUE(viewer.Start(TELLARC_PROGRAM, {}, env()));
        ASSERT_TRUE(viewer.WaitForOutput("Into Qep_Connect")) << viewer.Output();
        viewer.Signal(signal);
        EXPECT_EQ(ExitStatusOf(viewer.Wait()), 0) << viewer.Output();
        EXPECT_NE(at(viewer, "Into Qep_Disconnect"), std::string::npos) << viewer.Output();
        EXPECT_FALSE(std::filesystem::exists(errLog));
    }
}

// SIGTERM while a scan log holds records in its buffer: they reach the file, whole, before the end;
// the unsaved configuration is not saved and the error log says so; the interface is powered off and
// disconnected as at an exit.
TEST_F(ViewerProcess, SigtermWritesTheRunningLogAndNotesTheUnsavedConfiguration) {
    const std::string log = dir / "scans.DAT";
    ChildProcess viewer;
    ASSERT_TRUE(viewer.Start(TELLARC_TEST_CHILD, {"log", log, "3"}, env()));
    ASSERT_TRUE(viewer.WaitForOutput("ready\n")) << viewer.Output();
    ASSERT_EQ(readFile(log).size(), kChildHeaderBytes) << "the records wait in the buffer";
    const std::size_t ready = at(viewer, "ready\n");
    viewer.Signal(SIGTERM);
    ASSERT_EQ(ExitStatusOf(viewer.Wait()), 0) << viewer.Output();

    const auto recordings = datread::ReadAll(readFile(log));
    ASSERT_EQ(recordings.size(), 1u);
    ASSERT_EQ(recordings[0].records.size(), 3u);
    EXPECT_EQ(recordings[0].records[2].singles[10], 29.0f);
    EXPECT_NE(readFile(errLog).find("TELLARC ended by SIGTERM: the configuration changes made were not saved\r\n"),
              std::string::npos)
        << readFile(errLog);
    EXPECT_EQ(viewer.Output().find("box:", ready), std::string::npos) << "nothing is asked";
    const std::size_t off = at(viewer, "Into Qep_PowerOff"), disconnect = at(viewer, "Into Qep_Disconnect");
    ASSERT_NE(off, std::string::npos) << viewer.Output();
    EXPECT_GT(disconnect, off) << viewer.Output();
}

// A write past the file-size limit is an error like a full disk, not the end of the process: the log
// file is cut back to its last whole record and the program ends through the fatal-error report.
TEST_F(ViewerProcess, FileSizeLimitIsAWriteErrorOfTheLog) {
    const std::string log = dir / "scans.DAT";
    const rlim_t limit = kChildHeaderBytes + 50 * kChildRecordBytes + kChildRecordBytes / 2;
    ChildProcess viewer;
    ASSERT_TRUE(viewer.Start(TELLARC_TEST_CHILD, {"log", log, "100", "flush"}, env(), limit));
    EXPECT_EQ(ExitStatusOf(viewer.Wait()), 70) << viewer.Output();

    EXPECT_EQ(readFile(log).size(), kChildHeaderBytes + 50 * kChildRecordBytes);
    const auto recordings = datread::ReadAll(readFile(log));
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].records.size(), 50u);
    const std::string report = readFile(errLog);
    EXPECT_NE(report.find("LOGFILE/FlushLogBuffer"), std::string::npos) << report;
    EXPECT_NE(report.find("File too large"), std::string::npos) << report;
}

// What stands in a folder and in it: each name with its inode, size and times of change, the folder's
// own included (a name made and removed again changes the folder's times).
std::map<std::string, std::string> Snapshot(const std::string &dir) {
    std::map<std::string, std::string> seen;
    auto note = [&](const std::string &path) {
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
        seen[path] = std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                     std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    };
    note(dir);
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir)) note(e.path());
    return seen;
}

// One viewer per program folder: a second viewer started on a folder in use ends at once with status
// 75 and says why, on standard error and, when there is a display, in a message box; it changes
// nothing in the folder and calls no driver function. The folder is free again however the first
// viewer ends, even killed.
TEST_F(ViewerProcess, SecondViewerOnAFolderInUseEndsHavingChangedNothing) {
    ChildProcess first;
    ASSERT_TRUE(first.Start(TELLARC_TEST_CHILD, {}, env()));
    ASSERT_TRUE(first.WaitForOutput("ready\n")) << first.Output();
    ASSERT_TRUE(std::filesystem::exists(errLog));
    const auto before = Snapshot(home);
    const std::string says = "TELLARC is already running with the program folder " + home +
                             ": only one TELLARC at a time may use a program folder.";
    struct Case {
        const char *what;
        ChildProcess::Environment display;
        bool box;
    } cases[] = {
        // Qt draws offscreen either way; the X display named is never opened, the child answers the box.
        {"with a display", {{"DISPLAY", ":tellarc-test"}}, true},
        {"offscreen, no display", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
        {"no platform, no display", {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChildProcess::Environment e = env();
        e.insert(e.end(), c.display.begin(), c.display.end());
        ChildProcess second;
        ASSERT_TRUE(second.Start(TELLARC_TEST_CHILD, {}, e));
        EXPECT_EQ(ExitStatusOf(second.Wait()), 75) << second.Output();
        EXPECT_NE(at(second, "tellarc: " + says + "\n"), std::string::npos) << second.Output();
        EXPECT_EQ(at(second, "box: " + says + "\n") != std::string::npos, c.box) << second.Output();
        EXPECT_EQ(at(second, "Into Qep_"), std::string::npos) << second.Output();
        EXPECT_EQ(at(second, "ready\n"), std::string::npos);
        EXPECT_EQ(Snapshot(home), before);
    }

    first.Signal(SIGKILL);
    first.Wait();
    ChildProcess next;
    ASSERT_TRUE(next.Start(TELLARC_TEST_CHILD, {}, env()));
    ASSERT_TRUE(next.WaitForOutput("ready\n")) << next.Output();
    next.Signal(SIGTERM);
    EXPECT_EQ(ExitStatusOf(next.Wait()), 0) << next.Output();
}

}  // namespace
