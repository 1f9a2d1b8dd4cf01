// The viewer as a process of its own, offscreen and with no interface on the network: the ending
// signals sent to it, and the file-size limit set on it. The delivered tellarc shows what an
// administrator sees; the tests' viewer program (tellarc_test_child) runs the same start-up with a scan
// log running. The driver traces every call to the viewer's standard error, which the test reads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "dat_reader.h"
#include "ordinary_user.h"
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

// A child that must end at once is given this long: a wait for its end, not for time to pass, so that a
// viewer that wrongly keeps running fails the test in seconds.
constexpr auto kEndsAtOnce = std::chrono::seconds(10);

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
    void TearDown() override { ::chmod(home.c_str(), 0755); }
    // Where text stands in the child's output (npos when it is not there).
    static std::size_t at(const ChildProcess &p, const std::string &text) { return p.Output().find(text); }
    // Starts a viewer on the program folder that another one holds, with the variables of display
    // beside env(), and checks that it ends at once with status 75 and says why on standard error
    // and, when box, in a box with the critical icon, calling no driver function.
    void expectRefused(const ChildProcess::Environment &display, bool box) const {
        const std::string says = "TELLARC is already running with the program folder " + home +
                                 ": only one TELLARC at a time may use a program folder.";
        ChildProcess::Environment e = env();
        e.insert(e.end(), display.begin(), display.end());
        ChildProcess second;
        ASSERT_TRUE(second.Start(TELLARC_TEST_CHILD, {}, e));
        EXPECT_EQ(ExitStatusOf(second.Wait(kEndsAtOnce)), 75) << second.Output();
        EXPECT_NE(at(second, "tellarc: " + says + "\n"), std::string::npos) << second.Output();
        EXPECT_EQ(at(second, "box: [Critical] " + says + "\n") != std::string::npos, box) << second.Output();
        EXPECT_EQ(at(second, "Into Qep_"), std::string::npos) << second.Output();
        EXPECT_EQ(at(second, "ready\n"), std::string::npos);
    }
    // Checks that another process (on this machine or, through a network file system, another) holds
    // a write lock on the whole of the file.
    static void expectWriteLocked(const std::string &file) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0) << file;
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd, F_OFD_GETLK, &probe), 0);
        EXPECT_EQ(probe.l_type, F_WRLCK);
        EXPECT_EQ(probe.l_start, 0);
        EXPECT_EQ(probe.l_len, 0);
        ::close(fd);
    }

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

// The names in a folder and below it.
std::vector<std::string> Names(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir)) names.push_back(e.path());
    return names;
}

// What stands in a folder: the inode, mode, size and times of change of the folder itself (a name made
// or removed in it changes its times) and of each of names.
std::map<std::string, std::string> Snapshot(const std::string &dir, const std::vector<std::string> &names) {
    std::map<std::string, std::string> seen;
    auto note = [&](const std::string &path) {
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
        seen[path] = std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) +
                     " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                     std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    };
    note(dir);
    for (const std::string &name : names) note(name);
    return seen;
}
std::map<std::string, std::string> Snapshot(const std::string &dir) { return Snapshot(dir, Names(dir)); }

// An X display of the test's own (Xvfb), on the first free display number; it ends with the test.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (!server_.Start("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp"}, {})) return;
        // The server writes its display number on a line of its own once it takes connections.
        server_.WaitForOutputThat([&](const std::string &out) {
            name_ = displayIn(out);
            return !name_.empty();
        });
    }
    // ":N", or empty when the server did not start.
    const std::string &Name() const { return name_; }
    const std::string &Output() const { return server_.Output(); }

private:
    // ":N" for the first line of the output that is a number N; empty when there is none.
    static std::string displayIn(const std::string &output) {
        for (std::size_t from = 0, end; (end = output.find('\n', from)) != std::string::npos; from = end + 1) {
            const std::string line = output.substr(from, end - from);
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return ":" + line;
        }
        return {};
    }
    ChildProcess server_;
    std::string name_;
};

// A display number that no X server serves: far above those that servers take for themselves.
constexpr const char *kUnreachableXDisplay = ":65000";

// A viewer started with the given display settings, and whether it shows a box there.
struct DisplayCase {
    const char *what;
    ChildProcess::Environment display;
    bool box;
};

// One viewer per program folder: a second viewer started on a folder in use ends at once with status
// 75 and says why, on standard error and, where its platform shows windows and the display can be
// reached, in a message box; a platform that draws nowhere (offscreen, minimal) or a display that
// cannot be reached gives no box and no abort. It changes nothing in the folder and calls no driver
// function. The first viewer holds a write lock on the folder's lock file, which network file systems
// carry to other machines. The folder is free again however the first viewer ends, even killed.
TEST_F(ViewerProcess, SecondViewerOnAFolderInUseEndsHavingChangedNothing) {
    ChildProcess first;
    ASSERT_TRUE(first.Start(TELLARC_TEST_CHILD, {}, env()));
    ASSERT_TRUE(first.WaitForOutput("ready\n")) << first.Output();
    ASSERT_TRUE(std::filesystem::exists(errLog));
    expectWriteLocked(home + "/TELLARC.LCK");
    const auto before = Snapshot(home);
    const VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Output();
    const DisplayCase cases[] = {
        // The child answers a box itself; it shows none.
        {"X, its display reached", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}}, true},
        {"offscreen, a display named", {{"DISPLAY", display.Name()}}, false},
        {"minimal, a display named", {{"QT_QPA_PLATFORM", "minimal"}, {"DISPLAY", display.Name()}}, false},
        {"offscreen, no display", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
        {"no platform, no display", {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
        {"X, its display cannot be reached", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", kUnreachableXDisplay}}, false},
        {"Wayland, its display cannot be reached",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "tellarc-test-none"}},
         false},
        {"no platform, no display can be reached",
         {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", kUnreachableXDisplay}, {"WAYLAND_DISPLAY", "tellarc-test-none"}},
         false},
    };
    for (const DisplayCase &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(c.display, c.box);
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

// A program folder that its user may write but not read is held as any other: the first viewer takes
// it and a second one is refused, changing nothing.
TEST_F(ViewerProcess, SecondViewerOnAFolderThatCannotBeReadIsRefused) {
    ASSERT_EQ(::chmod(home.c_str(), 0333), 0);
    ChildProcess first;
    {
        AsOrdinaryUser user(dir.path());
        if (!user.Reaches() || ::access(TELLARC_TEST_CHILD, X_OK) != 0)
            GTEST_SKIP() << "the test's folders are closed to an ordinary user";
        ASSERT_TRUE(first.Start(TELLARC_TEST_CHILD, {}, env()));
        ASSERT_TRUE(first.WaitForOutput("ready\n")) << first.Output();
    }
    // The names are read while the folder is open to its owner for a moment.
    ASSERT_EQ(::chmod(home.c_str(), 0733), 0);
    const std::vector<std::string> names = Names(home);
    ASSERT_EQ(::chmod(home.c_str(), 0333), 0);
    const auto before = Snapshot(home, names);
    {
        AsOrdinaryUser user(dir.path());
        expectRefused({}, false);
    }
    EXPECT_EQ(Snapshot(home, names), before);
}

// Who starts a viewer, or made a lock file: root, or an ordinary user (nobody).
enum class Who { Root, User };

// Viewers of two users on one program folder: the test runs as root and runs a viewer as an ordinary
// user where a case says so. Files are made with the usual umask, 022.
class ViewersOfTwoUsers : public ViewerProcess {
protected:
    void SetUp() override {
        ViewerProcess::SetUp();
        if (!root_) GTEST_SKIP() << "the viewers of two users are run by a test that runs as root";
        umaskWas_ = ::umask(022);
        AsOrdinaryUser user(dir.path());
        if (!user.Reaches() || ::access(TELLARC_TEST_CHILD, X_OK) != 0)
            GTEST_SKIP() << "the test's folders are closed to an ordinary user";
    }
    void TearDown() override {
        if (root_) ::umask(umaskWas_);
        ViewerProcess::TearDown();
    }
    std::string lockFile() const { return home + "/TELLARC.LCK"; }
    // An empty program folder that both users may write, holding a lock file of mode 0644 that maker
    // made when made.
    void freshFolder(bool made, Who maker) const {
        std::filesystem::remove_all(home);
        ASSERT_TRUE(std::filesystem::create_directory(home));
        ASSERT_EQ(::chmod(home.c_str(), 0777), 0);
        if (!made) return;
        const int fd = ::open(lockFile().c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const uid_t owner = maker == Who::Root ? 0 : 65534;
        EXPECT_EQ(::fchown(fd, owner, owner), 0);
        ::close(fd);
    }
    // Runs the test as who while user lives.
    void become(std::optional<AsOrdinaryUser> &user, Who who) const {
        if (who == Who::User) user.emplace(dir.path());
    }
    // Starts a viewer as second on a folder that another holds: expectRefused, with the folder unchanged.
    void expectRefusedAs(Who second) const {
        const auto before = Snapshot(home);
        {
            std::optional<AsOrdinaryUser> user;
            become(user, second);
            expectRefused({}, false);
        }
        EXPECT_EQ(Snapshot(home), before);
    }

private:
    const bool root_ = ::geteuid() == 0;
    mode_t umaskWas_ = 0;
};

// A lock file made (mode 0644) by one user, or none there, and two viewers started in turn on the folder.
struct LockFileCase {
    const char *what;
    bool made;
    Who maker, first, second;
};

// One viewer per program folder whoever made its lock file: a lock file made 0644 by another user (an
// older viewer made it so) cannot be opened for writing, yet the second viewer still ends at once
// with status 75, having changed nothing, in each order of start. A lock file the first viewer makes
// may be locked by every user who may write the folder: mode 0666, whatever the umask.
TEST_F(ViewersOfTwoUsers, SecondViewerIsRefusedWhoeverMadeTheLockFile) {
    const LockFileCase cases[] = {
        {"root's file, the user twice", true, Who::Root, Who::User, Who::User},
        {"root's file, the user then root", true, Who::Root, Who::User, Who::Root},
        {"root's file, root then the user", true, Who::Root, Who::Root, Who::User},
        {"the user's file, root then the user", true, Who::User, Who::Root, Who::User},
        {"the user's file, the user then root", true, Who::User, Who::User, Who::Root},
        {"no file, root then the user", false, Who::Root, Who::Root, Who::User},
    };
    for (const LockFileCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(freshFolder(c.made, c.maker));
        ChildProcess first;
        {
            std::optional<AsOrdinaryUser> user;
            become(user, c.first);
            ASSERT_TRUE(first.Start(TELLARC_TEST_CHILD, {}, env()));
            ASSERT_TRUE(first.WaitForOutput("ready\n")) << first.Output();
        }
        ASSERT_TRUE(std::filesystem::exists(errLog));
        struct stat st {};
        ASSERT_EQ(::stat(lockFile().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.made ? 0644u : 0666u);
        expectRefusedAs(c.second);
        first.Signal(SIGTERM);
        EXPECT_EQ(ExitStatusOf(first.Wait()), 0) << first.Output();
    }
}

// A lock that another holds on the lock file, and who starts a viewer.
struct HeldLockCase {
    const char *what;
    short lock;  // the type of an fcntl lock; F_UNLCK: a flock alone
    Who viewer;
};

// A viewer is refused by an fcntl lock alone, as a viewer on another machine of a network file system
// holds it (its flock need not reach this machine), or an older viewer: a write lock, also for a viewer
// that may only read the lock file (made 0644 by root); and the read lock of a viewer that may only
// read the file, for a viewer that writes it and for one that may only read it too (read locks do not
// exclude each other, so such a viewer looks for another's). It is refused by a flock alone too, as
// another viewer holds it in the instant before it takes its fcntl lock.
TEST_F(ViewersOfTwoUsers, ViewerIsRefusedByEitherLockAlone) {
    const HeldLockCase cases[] = {
        {"a write lock, the user's viewer", F_WRLCK, Who::User},
        {"a read lock, the user's viewer", F_RDLCK, Who::User},
        {"a read lock, root's viewer", F_RDLCK, Who::Root},
        {"a flock, root's viewer", F_UNLCK, Who::Root},
    };
    for (const HeldLockCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(freshFolder(true, Who::Root));
        const int held = ::open(lockFile().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        struct flock whole {};
        whole.l_type = c.lock;
        EXPECT_EQ(c.lock == F_UNLCK ? ::flock(held, LOCK_EX) : ::fcntl(held, F_OFD_SETLK, &whole), 0);
        expectRefusedAs(c.viewer);
        ::close(held);
    }
}

// A program folder whose lock file cannot be opened (here a link stands at its name, which is not
// followed) is used without the lock: the viewer says so on standard error and, where its windows are
// shown, in a box with the exclamation icon before its main window loads, and runs.
TEST_F(ViewerProcess, ProgramFolderThatCannotBeLockedIsUsedAndSaysSo) {
    const std::string lockFile = home + "/TELLARC.LCK", target = dir / "elsewhere";
    std::filesystem::create_symlink(target, lockFile);
    const std::string says = "The program folder " + home + " cannot be locked (" + lockFile +
                             ": a symbolic link, which is not followed): a second TELLARC started on this folder "
                             "would not be stopped.";
    const VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Output();
    const DisplayCase cases[] = {
        {"offscreen", {}, false},
        {"X, its display reached", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}}, true},
    };
    for (const DisplayCase &c : cases) {
        SCOPED_TRACE(c.what);
        ChildProcess::Environment e = env();
        e.insert(e.end(), c.display.begin(), c.display.end());
        ChildProcess viewer;
        ASSERT_TRUE(viewer.Start(TELLARC_TEST_CHILD, {}, e));
        ASSERT_TRUE(viewer.WaitForOutput("ready\n")) << viewer.Output();
        EXPECT_NE(at(viewer, "tellarc: " + says + "\n"), std::string::npos) << viewer.Output();
        const std::size_t box = at(viewer, "box: [Exclamation] " + says + "\n");
        EXPECT_EQ(box != std::string::npos, c.box) << viewer.Output();
        if (c.box) {
            EXPECT_LT(box, at(viewer, "Into Qep_Connect")) << viewer.Output();
        }
        viewer.Signal(SIGTERM);
        EXPECT_EQ(ExitStatusOf(viewer.Wait()), 0) << viewer.Output();
        EXPECT_TRUE(std::filesystem::is_symlink(lockFile));
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

}  // namespace
