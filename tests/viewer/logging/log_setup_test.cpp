// The log set-up dialog and the Logging menu, offscreen.
#include <gtest/gtest.h>

#include <locale.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "kit/form_kit.h"
#include "kit/text.h"
#include "logging/LOGFILE.h"
#include "logging/frmLogFile.h"
#include "shared/files.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

// A folder bound onto another, or a fresh file system of the given type mounted on it, for the life of
// the object, where this user may mount (root).
class Mount {
public:
    Mount(const std::string &from, const std::string &onto, const char *type = nullptr) : onto_(onto) {
        mounted_ = ::mount(from.c_str(), onto.c_str(), type, type ? 0 : MS_BIND, nullptr) == 0;
    }
    ~Mount() {
        if (mounted_) ::umount2(onto_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string onto_;
    bool mounted_ = false;
};

// Names the set-up's OK is given for a log while the other log has a file: chosen, in which folder the
// tests make it, and whether it names the other log's file (meets) and must be refused.
struct NameCase {
    int16_t log;
    std::string other, chosen;
    bool meets;
};

class LogSetupTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        win = std::make_unique<frmMain>();
        g_PollRate = 1000;
        for (int i = 0; i < kMaxQeps; ++i) g_QepTable[i].Ident = "NC";
    }
    void TearDown() override {
        ResetLoggerState();
        win.reset();
        ViewerTest::TearDown();
    }
    std::unique_ptr<frmLogFile> open(int16_t log) {
        g_LogSetupIndex = log;
        return std::make_unique<frmLogFile>();
    }
    static std::vector<std::string> items(const frmLogFile &d) {
        std::vector<std::string> out;
        for (int k = 0; k < d.cboInterval->count(); ++k) out.push_back(d.cboInterval->itemText(k).toStdString());
        return out;
    }
    void select(std::initializer_list<int> addresses, const char *type = "D1") {
        for (int a : addresses) {
            g_QepSelected[a - 1] = 1;
            g_QepTable[a - 1].Ident = std::string(type) + "CA";
        }
    }
    std::string path(const std::string &name) const { return home + "/" + name; }
    void chooseFile(const std::string &p) { fileAnswers.push_back(PathToQ(p)); }
    // Chooses c.chosen for log c.log while the other log has c.other, and presses OK: refused with a box
    // that names both files as the file dialog shows them, nothing stored or deleted, where the names
    // meet; else stored.
    void expectOk(const NameCase &c);

    std::unique_ptr<frmMain> win;
};

void LogSetupTest::expectOk(const NameCase &c) {
    SCOPED_TRACE(c.chosen);
    LogFileInfo &other = c.log == 0 ? g_EventLog : g_ScanLog;
    LogFileInfo &own = c.log == 0 ? g_ScanLog : g_EventLog;
    other.FileName = c.other;
    own.FileName.clear();
    boxes.clear();
    auto d = open(c.log);
    chooseFile(c.chosen);
    d->cmdFile_Click();
    const auto there = [&] { return std::filesystem::exists(std::filesystem::symlink_status(c.chosen)); };
    const bool wasThere = there();
    d->cmdOK_Click();
    if (!c.meets) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(own.FileName, c.chosen);
        return;
    }
    EXPECT_EQ(there(), wasThere) << "nothing is deleted";
    ASSERT_EQ(boxes.size(), 1u);
    const std::string otherLog = c.log == 0 ? "Events" : "Scans";
    EXPECT_EQ(boxes[0].text, "Selected file " + c.chosen + " is the same file as the " + otherLog + " file " + c.other +
                                 ". Please select a different file.");
    EXPECT_EQ(boxes[0].shown, "Selected file " + PathToQ(c.chosen) + " is the same file as the " + ToQ(otherLog) +
                                  " file " + PathToQ(c.other) + ". Please select a different file.");
    EXPECT_EQ(boxes[0].flags, mb::Exclamation);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(own.FileName.empty());
    EXPECT_FALSE(win->mnuLoggingItemSetup[c.log]->isChecked());
}

TEST_F(LogSetupTest, IntervalListOffersWholeMultiplesOfThePollRate) {
    const std::vector<std::string> all = {"Poll Rate", "1 sec", "2 sec", "5 sec",  "10 sec", "15 sec",
                                          "30 sec",    "1 min", "5 min", "15 min", "30 min", "1 hr"};
    struct Case {
        int16_t rate;
        std::vector<std::string> offered;
    } cases[] = {
        {1000, all},
        {3000, {"Poll Rate", "15 sec", "30 sec", "1 min", "5 min", "15 min", "30 min", "1 hr"}},
        {700, {"Poll Rate"}},
        {750, {"Poll Rate", "15 sec", "30 sec", "1 min", "5 min", "15 min", "30 min", "1 hr"}},
    };
    for (const Case &c : cases) {
        g_PollRate = c.rate;
        auto d = open(0);
        EXPECT_EQ(items(*d), c.offered) << c.rate;
        EXPECT_EQ(d->cboInterval->itemData(d->cboInterval->count() - 1).toInt(), c.rate == 700 ? 0 : 3600000);
    }
}

TEST_F(LogSetupTest, LoadShowsTheLogsSetUp) {
    auto none = open(0);
    EXPECT_EQ(none->windowTitle(), "Scan Log File");
    EXPECT_EQ(none->cboInterval->currentIndex(), -1);
    for (QWidget *w : {static_cast<QWidget *>(none->lblFileName), static_cast<QWidget *>(none->cboInterval),
                       static_cast<QWidget *>(none->txtFileComment), static_cast<QWidget *>(none->cmdClear)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    g_ScanLog = {path("a.DAT"), 2000, 0, "  note ", 0};
    g_PollRate = 3000;  // 2 sec is no longer offered: nothing selected, and OK keeps it
    auto d = open(0);
    EXPECT_EQ(d->lblFileName->text().toStdString(), "Data File : " + path("a.DAT"));
    EXPECT_EQ(d->txtFileComment->text(), "note");
    EXPECT_EQ(d->cboInterval->currentIndex(), -1);
    EXPECT_TRUE(d->cboInterval->isEnabled());
    select({3});
    d->cmdOK_Click();
    EXPECT_EQ(g_ScanLog.Interval, 2000);

    g_EventLog.FileName = path("e.DAT");
    auto ev = open(1);
    EXPECT_EQ(ev->windowTitle(), "Event Log File");
    EXPECT_TRUE(ev->cboInterval->isHidden());
    EXPECT_TRUE(ev->lblInterval->isHidden());
}

TEST_F(LogSetupTest, FileChoiceAcceptsADatFileAndRefusesOthers) {
    g_EventLog.FileName = path("events.DAT");
    auto d = open(0);
    // A wrong extension (OK: choose again), the event log's own file (Cancel: give up).
    chooseFile(path("readings.txt"));
    chooseFile(path("events.DAT"));
    answerBoxes({mb::IdOK, mb::IdCancel});
    d->cmdFile_Click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Selected file is not a Log file. Please select a file with an extension of .DAT");
    EXPECT_EQ(boxes[1].text,
              "Selected file has also been specified for the Events file. Please select a different file.");
    EXPECT_EQ(boxes[1].flags, mb::OKCancel | mb::Exclamation);
    EXPECT_EQ(boxes[1].caption, "TELLARC");
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(d->EditFileName.empty());
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].title, "Log File");
    EXPECT_EQ(fileDialogs[0].fileName, "*.DAT");
    EXPECT_EQ(fileDialogs[0].initialDir.toStdString(), home);
    EXPECT_TRUE(fileDialogs[0].filter.contains("*.dat"));

    // Letter case makes another file; the extension check ignores case.
    chooseFile(path("EVENTS.dat"));
    d->cmdFile_Click();
    EXPECT_EQ(d->EditFileName, path("EVENTS.dat"));
    EXPECT_EQ(d->cboInterval->currentText(), "Poll Rate");
    EXPECT_TRUE(d->txtFileComment->isEnabled());
    EXPECT_EQ(fileDialogs.back().fileName, "*.DAT");

    // A second file keeps the interval and the comment; the dialog starts at the current file.
    d->cboInterval->setCurrentIndex(3);
    d->cboInterval_Click();
    d->txtFileComment->setText("kept");
    chooseFile(path("second.DAT"));
    d->cmdFile_Click();
    EXPECT_EQ(fileDialogs.back().fileName, "EVENTS.dat");
    EXPECT_EQ(fileDialogs.back().initialDir.toStdString(), home);
    EXPECT_EQ(d->EditInterval, 5000);
    EXPECT_EQ(d->txtFileComment->text(), "kept");

    fileAnswers.push_back(std::nullopt);  // cancelled: a quiet end
    d->cmdFile_Click();
    EXPECT_EQ(d->EditFileName, path("second.DAT"));
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(LogSetupTest, OkStoresTheSetUpAndDeletesAnExistingFile) {
    WriteFileBytes(path("old.DAT"), "old recordings");
    g_QepTable[0].InScanLog = 1;
    g_QepTable[4].InEventLog = 1;
    select({3, 7});
    auto d = open(0);
    chooseFile(path("old.DAT"));
    d->cmdFile_Click();
    d->txtFileComment->setText(QString::fromUtf8("  Kessel \u20AC 1  "));
    d->cmdOK_Click();
    EXPECT_FALSE(FileExists(path("old.DAT")));
    EXPECT_EQ(g_ScanLog.FileName, path("old.DAT"));
    EXPECT_EQ(g_ScanLog.Interval, 0);
    EXPECT_EQ(g_ScanLog.Comment, "Kessel ? 1");
    for (int i = 0; i < kMaxQeps; ++i) EXPECT_EQ(g_QepTable[i].InScanLog, (i == 2 || i == 6) ? 1 : 0) << i;
    EXPECT_EQ(g_QepTable[4].InEventLog, 1);
    EXPECT_TRUE(win->mnuLoggingItemSetup[0]->isChecked());
    EXPECT_TRUE(win->mnuLoggingItem[1]->isEnabled());
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // Clear Details and OK: the log has no file; the start entry stays only while the other log has one.
    auto again = open(0);
    again->cmdClear_Click();
    EXPECT_EQ(again->lblFileName->text(), "Data File:");
    EXPECT_FALSE(again->cmdClear->isEnabled());
    again->cmdOK_Click();
    EXPECT_TRUE(g_ScanLog.FileName.empty());
    EXPECT_FALSE(win->mnuLoggingItemSetup[0]->isChecked());
    EXPECT_FALSE(win->mnuLoggingItem[1]->isEnabled());
}

TEST_F(LogSetupTest, OkIsRefusedWithoutDevicesOrWhileTheLogRuns) {
    auto d = open(1);
    chooseFile(path("events.DAT"));
    d->cmdFile_Click();
    d->cmdOK_Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No QEP Selected for Logging. Please select the QEP(s) to Log before selecting OK.");
    EXPECT_EQ(boxes[0].flags, mb::Exclamation);
    EXPECT_TRUE(g_EventLog.FileName.empty());
    EXPECT_NE(d->result(), QDialog::Accepted);

    select({2});
    d->cmdOK_Click();
    ASSERT_EQ(g_EventLog.FileName, path("events.DAT"));
    Start_Log_File(1);
    ASSERT_EQ(g_EventLogActive, 1);
    select({5});
    auto running = open(1);
    running->cmdClear_Click();
    running->cmdOK_Click();
    EXPECT_EQ(boxes.back().text, "Events are being Logged. Please stop Logging before changing the Log File Setup.");
    EXPECT_EQ(g_EventLog.FileName, path("events.DAT"));
    EXPECT_EQ(g_QepTable[4].InEventLog, 0);
    EXPECT_TRUE(FileExists(path("events.DAT")));
}

TEST_F(LogSetupTest, CancelStoresNothing) {
    select({1});
    auto d = open(0);
    chooseFile(path("x.DAT"));
    d->cmdFile_Click();
    d->cmdCancel_Click();
    EXPECT_TRUE(g_ScanLog.FileName.empty());
    EXPECT_EQ(g_QepTable[0].InScanLog, 0);
}

// Two names of one file, through a folder link or a link at the name (also before the file exists, and
// through as many links as the system follows), a hard link, or names that differ only in letter case
// as any volume that ignores case compares them (final and plain sigma, the Kelvin sign and k, the Ohm
// sign and omega, y and Y with diaeresis): the set-up's OK refuses the second log's name, saying which
// file as the file dialog shows its name, and stores and deletes nothing. One name in two folders, names
// that differ in more than case (one longer than the other, bytes that are no UTF-8 against the letters
// they stand for in Latin-1), or a link that leads to itself, are accepted.
TEST_F(LogSetupTest, OkRefusesOnlyANameThatMeetsTheOtherLogsFile) {
    for (const char *folder : {"data", "other", "Data"}) std::filesystem::create_directory(path(folder));
    std::filesystem::create_directory_symlink(path("data"), path("alias"));
    std::filesystem::create_symlink("RUN.DAT", path("data/LINK.DAT"));
    const auto chain = [&](int n) { return path("data/CHAIN" + std::to_string(n) + ".DAT"); };
    for (int n = 1; n < 40; ++n) std::filesystem::create_symlink(chain(n + 1), chain(n));
    std::filesystem::create_symlink("NEXT.DAT", chain(40));
    std::filesystem::create_symlink("LOOP.DAT", path("data/LOOP.DAT"));
    WriteFileBytes(path("data/RUN.DAT"), "the other log's records");
    std::filesystem::create_hard_link(path("data/RUN.DAT"), path("data/HARD.DAT"));
    select({2});
    const NameCase cases[] = {
        {1, path("data/RUN.DAT"), path("alias/RUN.DAT"), true},
        {1, path("data/RUN.DAT"), path("data/LINK.DAT"), true},
        {0, path("data/RUN.DAT"), path("data/run.dat"), true},
        {1, path("data/RUN.DAT"), path("alias/Run.Dat"), true},
        {0, path("data/RUN.DAT"), path("data/HARD.DAT"), true},
        {0, path("data/\u039b\u039f\u0393\u039f\u03a3.DAT"), path("data/\u03bb\u03bf\u03b3\u03bf\u03c2.DAT"), true},
        {1, path("data/\u03bb\u03bf\u03b3\u03bf\u03c3.DAT"), path("data/\u03bb\u03bf\u03b3\u03bf\u03c2.dat"), true},
        {0, path("data/\u212a1.DAT"), path("data/k1.DAT"), true},
        {1, path("data/\u2126.DAT"), path("data/\u03c9.DAT"), true},
        {0, path("data/\u00ff.DAT"), path("data/\u0178.DAT"), true},
        {1, path("data/NEXT.DAT"), chain(1), true},
        {1, path("data/RUN.DAT"), path("other/RUN.DAT"), false},
        {0, path("data/RUN.DAT"), path("Data/RUN.DAT"), false},
        {1, path("data/RUN.DAT"), path("data/R\u00dcN.DAT"), false},
        {0, path("data/\u03bb\u03bf\u03b3\u03bf\u03c2.DAT"), path("data/\u03bb\u03bf\u03b3\u03bf\u03b9.DAT"), false},
        {1, path("data/log.dat.DAT"), path("data/LOG.DAT"), false},
        {0, path("data/log.dat"), path("data/LOG.DAT.DAT"), false},
        {1, path("data/\xC4.DAT"), path("data/\u00e4.DAT"), false},
        {0, path("data/\xB5.DAT"), path("data/\u03bc.DAT"), false},
        {0, path("data/RUN.DAT"), path("data/LOOP.DAT"), false},
    };
    for (const NameCase &c : cases) expectOk(c);
    EXPECT_EQ(ReadFileBytes(path("data/RUN.DAT")), "the other log's records");
}

// A bind mount of the other log's folder: the same folder under another name, refused as such. Only a
// user who may mount (root) can make one.
TEST_F(LogSetupTest, OkRefusesTheOtherLogsFileThroughABindMount) {
    std::filesystem::create_directory(path("data"));
    std::filesystem::create_directory(path("bind"));
    const Mount bind(path("data"), path("bind"));
    if (!bind.mounted()) GTEST_SKIP() << "this user may not mount";
    select({2});
    expectOk({1, path("data/RUN.DAT"), path("bind/RUN.DAT"), true});
    expectOk({0, path("data/RUN.DAT"), path("bind/run.dat"), true});
}

// The roots of two volumes (two memory sticks) may have one inode number and are still two folders: one
// name on each is accepted. Only a user who may mount (root) can make them.
TEST_F(LogSetupTest, OkAcceptsOneNameOnTwoVolumes) {
    for (const char *stick : {"a", "b"}) std::filesystem::create_directory(path(stick));
    const Mount a("none", path("a"), "tmpfs"), b("none", path("b"), "tmpfs");
    if (!a.mounted() || !b.mounted()) GTEST_SKIP() << "this user may not mount";
    struct stat rootA {
    }, rootB {};
    ASSERT_EQ(::stat(path("a").c_str(), &rootA) | ::stat(path("b").c_str(), &rootB), 0);
    if (rootA.st_ino != rootB.st_ino) GTEST_SKIP() << "the two volumes' roots have inode numbers of their own";
    select({2});
    expectOk({1, path("a/RUN.DAT"), path("b/RUN.DAT"), false});
}

// Where the system has no C.UTF-8 locale, names that differ in ASCII letter case still meet, and names
// in other letters are compared as they stand. The names are compared in a process of its own that has
// loaded no locale, with an empty file system over the locales' folder in a mount namespace of its own
// (only a user who may mount can make one); the names stand in that empty folder.
TEST(NamesWithoutTheUtf8Locale, MeetInAsciiCaseOnly) {
    const auto hideTheLocales = [] {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("none", "/usr/lib/locale", "tmpfs", 0, nullptr) == 0;
    };
    const pid_t probe = ::fork();
    if (probe == 0) std::_Exit(hideTheLocales() ? 0 : 1);
    int status = -1;
    ASSERT_EQ(::waitpid(probe, &status, 0), probe);
    if (status != 0) GTEST_SKIP() << "this user may not mount";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!hideTheLocales() || newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) std::_Exit(1);
            const std::string folder = "/usr/lib/locale/";
            const bool ascii = SameFile(folder + "ZONE A.DAT", folder + "zone a.dat");
            const bool greek =
                SameFile(folder + "\u039b\u039f\u0393\u039f\u03a3.DAT", folder + "\u03bb\u03bf\u03b3\u03bf\u03c2.DAT");
            std::_Exit(ascii && !greek ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// Names that became one file after their set-up (a folder link; final and plain sigma, one name to a
// volume that ignores case): Start refuses, naming the file as the file dialog shows its name, starts
// nothing and changes no menu item, whether both logs start together or one while the other runs.
TEST_F(LogSetupTest, StartRefusesTwoLogsInOneFile) {
    std::filesystem::create_directory(path("data"));
    std::filesystem::create_directory_symlink(path("data"), path("alias"));
    g_QepTable[0].Ident = "D1CA";
    g_QepTable[0].InScanLog = g_QepTable[0].InEventLog = 1;
    auto menu = [&] {
        std::vector<bool> on;
        for (QAction *a : win->mnuLoggingItem) on.push_back(a->isEnabled());
        return on;
    };
    const std::pair<std::string, std::string> pairs[] = {
        {path("data/RUN.DAT"), path("alias/RUN.DAT")},
        {path("data/\u039b\u039f\u0393\u039f\u03a3.DAT"), path("data/\u03bb\u03bf\u03b3\u03bf\u03c2.DAT")},
    };
    for (const auto &[scans, events] : pairs) {
        SCOPED_TRACE(events);
        g_ScanLog.FileName = scans;
        g_EventLog.FileName = events;
        const std::string says = "Logging not started: the Scans log file " + scans + " and the Events log file " +
                                 events + " are the same file. Use 'Setup Log File' to choose another file.";
        const QString shown = "Logging not started: the Scans log file " + PathToQ(scans) +
                              " and the Events log file " + PathToQ(events) +
                              " are the same file. Use 'Setup Log File' to choose another file.";
        boxes.clear();
        beeps = 0;
        win->mnuLoggingItem[1]->setEnabled(true);
        std::vector<bool> before = menu();
        win->mnuLoggingItemStart_Click(2);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, says);
        EXPECT_EQ(boxes[0].shown, shown);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(g_ScanLogActive + g_EventLogActive, 0);
        EXPECT_EQ(menu(), before);
        EXPECT_FALSE(FileExists(scans));

        boxes.clear();
        win->mnuLoggingItemStart_Click(0);
        ASSERT_EQ(g_ScanLogActive, 1);
        const std::string recording = ReadFileBytes(scans);
        before = menu();
        win->mnuLoggingItemStart_Click(1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, says);
        EXPECT_EQ(g_EventLogActive, 0);
        EXPECT_EQ(menu(), before);
        EXPECT_EQ(ReadFileBytes(scans), recording);
        win->mnuLoggingItemStop_Click(0);
        ASSERT_EQ(g_ScanLogActive, 0);
    }
}

// The Logging submenus offer their items by the selection and the logs' state when they open.
TEST_F(LogSetupTest, LoggingMenuOffersItemsByTheLogsState) {
    win->mnuLoggingItem_Click(0);
    EXPECT_FALSE(win->mnuLoggingItemSetup[0]->isEnabled());
    EXPECT_FALSE(win->mnuLoggingItemSetup[1]->isEnabled());
    select({1, 2}, "D2");
    win->mnuLoggingItem_Click(0);
    EXPECT_TRUE(win->mnuLoggingItemSetup[1]->isEnabled());
    select({4}, "Q9");
    win->mnuLoggingItem_Click(0);
    EXPECT_TRUE(win->mnuLoggingItemSetup[1]->isEnabled()) << "a device of an unknown type may have an event log";
    select({9}, "U1");
    win->mnuLoggingItem_Click(0);
    EXPECT_TRUE(win->mnuLoggingItemSetup[0]->isEnabled());
    EXPECT_FALSE(win->mnuLoggingItemSetup[1]->isEnabled());

    auto enabled = [](const std::array<QAction *, 3> &a) {
        return std::vector<bool> {a[0]->isEnabled(), a[1]->isEnabled(), a[2]->isEnabled()};
    };
    g_QepTable[0].InScanLog = g_QepTable[0].InEventLog = 1;
    g_ScanLog.FileName = path("s.DAT");
    win->mnuLoggingItem_Click(1);
    EXPECT_EQ(enabled(win->mnuLoggingItemStart), (std::vector<bool> {true, false, false}));
    win->mnuLoggingItemStart_Click(0);
    EXPECT_EQ(g_ScanLogActive, 1);
    EXPECT_FALSE(win->mnuLoggingItem[0]->isEnabled());
    EXPECT_FALSE(win->mnuLoggingItem[1]->isEnabled()) << "the event log has no file";
    EXPECT_TRUE(win->mnuLoggingItem[2]->isEnabled());
    win->mnuLoggingItemStop_Click(0);

    g_EventLog.FileName = path("e.DAT");
    win->mnuLoggingItem_Click(1);
    EXPECT_EQ(enabled(win->mnuLoggingItemStart), (std::vector<bool> {true, true, true}));
    win->mnuLoggingItemStart_Click(2);
    EXPECT_EQ(g_EventLogActive, 1);
    EXPECT_FALSE(win->mnuLoggingItem[1]->isEnabled());
    win->mnuLoggingItem_Click(2);
    EXPECT_EQ(enabled(win->mnuLoggingItemStop), (std::vector<bool> {true, true, true}));

    win->mnuLoggingItemStop_Click(0);
    win->mnuLoggingItem_Click(2);
    EXPECT_EQ(enabled(win->mnuLoggingItemStop), (std::vector<bool> {false, true, false}));
    EXPECT_TRUE(win->mnuLoggingItem[2]->isEnabled());
    win->mnuLoggingItemStop_Click(1);
    EXPECT_FALSE(win->mnuLoggingItem[2]->isEnabled());
    EXPECT_TRUE(win->mnuLoggingItem[0]->isEnabled());
    EXPECT_TRUE(win->mnuLoggingItem[1]->isEnabled());
    EXPECT_TRUE(win->cmdConfig->isEnabled());
}

// After a reconnection the device table holds none of a set-up log's devices: Start is refused with a
// message saying so, and no menu item changes, so set-up stays offered. A log with devices left still
// starts beside a refused one.
TEST_F(LogSetupTest, StartWithNoDeviceLeftIsRefused) {
    g_ScanLog.FileName = path("s.DAT");
    g_EventLog.FileName = path("e.DAT");
    win->mnuLoggingItem[1]->setEnabled(true);  // as the set-up's OK left it
    auto menu = [&] {
        return std::vector<bool> {win->mnuLoggingItem[0]->isEnabled(), win->mnuLoggingItem[1]->isEnabled(),
                                  win->mnuLoggingItem[2]->isEnabled()};
    };
    const std::vector<bool> offered = {true, true, false};
    ASSERT_EQ(menu(), offered);
    const struct {
        int16_t index;
        const char *which;
    } starts[] = {{0, "Scans log has"}, {1, "Events log has"}, {2, "Scans and Events logs have"}};
    for (const auto &start : starts) {
        boxes.clear();
        beeps = 0;
        win->mnuLoggingItemStart_Click(start.index);
        EXPECT_EQ(g_ScanLogActive + g_EventLogActive, 0) << start.index;
        ASSERT_EQ(boxes.size(), 1u) << start.index;
        EXPECT_EQ(boxes[0].text, std::string("Logging not started: the ") + start.which +
                                     " no QEP left to log. Use 'Setup Log File' to choose the QEPs again.");
        EXPECT_EQ(boxes[0].caption, "TELLARC");
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(menu(), offered) << start.index;
    }
    EXPECT_FALSE(FileExists(path("s.DAT")) || FileExists(path("e.DAT")));

    g_QepTable[4].Ident = "D1CA";
    g_QepTable[4].InEventLog = 1;
    boxes.clear();
    win->mnuLoggingItemStart_Click(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("the Scans log has"), std::string::npos);
    EXPECT_EQ(g_ScanLogActive, 0);
    EXPECT_EQ(g_EventLogActive, 1);
    EXPECT_EQ(menu(), (std::vector<bool> {false, false, true}));
    win->mnuLoggingItemStop_Click(1);
    EXPECT_EQ(menu(), offered);
}

}  // namespace
