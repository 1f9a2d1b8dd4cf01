// Messages, the fatal-error report, the error log and its device error lines, transmit and receive
// errors, the settings-file reader, the program folder and the shared file dialog.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/TELLARC.h"
#include "core/TX.h"
#include "core/exit.h"
#include "kit/MSGBOX.h"
#include "kit/common_dialog.h"
#include "kit/errlog.h"
#include "kit/fatal_error.h"
#include "kit/frmWinMsg.h"
#include "kit/program_folder.h"
#include "kit/runtime_error.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

const char kHeaderTail[] = "\r\n\r\n---- TELLARC Error file ----\r\n\r\n";

class ErrorLogTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        OpenWindow(false);
        CreateErrLog();
        g_CardAddress = static_cast<int16_t>(0xC800);
    }
    std::string log() const { return ReadFileBytes(home + "/ERR_LOG.TXT"); }
    // The log after its header.
    std::string body() const {
        const std::string all = log();
        const auto at = all.find(kHeaderTail);
        return at == std::string::npos ? all : all.substr(at + sizeof(kHeaderTail) - 1);
    }
};

TEST_F(ErrorLogTest, FreshLogHoldsExactlyTheHeader) {
    const std::string all = log();
    const auto firstEnd = all.find("\r\n");
    ASSERT_NE(firstEnd, std::string::npos);
    const std::string stamp = all.substr(0, firstEnd);
    EXPECT_FALSE(stamp.empty());
    EXPECT_NE(stamp.find("14:07:09"), std::string::npos) << stamp;  // the clock of the test
    EXPECT_EQ(all.substr(firstEnd), kHeaderTail);
    // A second start replaces the earlier log.
    WriteErrLog("line");
    CreateErrLog();
    EXPECT_EQ(log().substr(log().find("\r\n")), kHeaderTail);
}

TEST_F(ErrorLogTest, DeviceErrorLinesForEveryCode) {
    const struct {
        int16_t code;
        const char *line;  // nullptr: neither logged nor counted
    } cases[] = {
        {1, " Analog Overload (QEP:05 Chan:12 Interface:C800)"},
        {2, " Thermocouple Undefined (QEP:05 Chan:12 Interface:C800)"},
        {3, " Out of Linearisation Range (QEP:05 Chan:12 Interface:C800)"},
        {4, " Ambient Measurement Range (QEP:05 Chan:12 Interface:C800)"},
        {5, " Transducer Error (QEP:05 Chan:12 Interface:C800)"},
        {6, " Open Circuit Thermocouple Error (QEP:05 Chan:12 Interface:C800)"},
        {7, " Unknown Mode, Type or Range (QEP:05 Chan:12 Interface:C800)"},
        {8, " QEP Error Code 8 (QEP:05 Chan:12 Interface:C800)"},
        {9, " Channel Number out of Range (QEP:05 Chan:12 Interface:C800)"},
        {10, " System Zero Error (QEP:05 Chan:12 Interface:C800)"},
        {11, " System CalibratiOn Error (QEP:05 Chan:12 Interface:C800)"},
        {12, " Strain Gage not Initialised (QEP:05 Chan:12 Interface:C800)"},
        {13, nullptr},
        {14, " Period Time-Out (QEP:05 Chan:12 Interface:C800)"},
        {127, nullptr},
        {200, " QEP Error Code 200 (QEP:05 Chan:12 Interface:C800)"},
    };
    std::string expected;
    int32_t counted = 0;
    for (const auto &c : cases) {
        win->pnlErr->setCaption("");
        LogQEPErr(5, 12, c.code);
        if (c.line) {
            expected += std::string(c.line) + "\r\n";
            ++counted;
        }
        EXPECT_EQ(win->pnlErr->caption(), c.line ? "QEP ERROR" : "") << c.code;
        EXPECT_EQ(g_RxTxErrorCount, counted) << c.code;
        EXPECT_EQ(g_SessionErrorCount, counted) << c.code;
    }
    EXPECT_EQ(body(), expected);
}

TEST_F(ErrorLogTest, LastingFaultAddsOneLinePerScan) {
    g_CardAddress = static_cast<int16_t>(0xDF00);
    for (int scan = 0; scan < 5; ++scan) LogQEPErr(12, 3, 140 - 128);
    std::string line = " Strain Gage not Initialised (QEP:12 Chan:03 Interface:DF00)\r\n";
    EXPECT_EQ(body(), line + line + line + line + line);
    EXPECT_EQ(g_SessionErrorCount, 5);
}

TEST_F(ErrorLogTest, CardAddressWithoutLeadingZeros) {
    g_CardAddress = 0x0A00;
    LogQEPErr(50, 32, 1);
    EXPECT_EQ(body(), " Analog Overload (QEP:50 Chan:32 Interface:A00)\r\n");
}

TEST_F(ErrorLogTest, ErrorTexts) {
    EXPECT_EQ(QEPError(6), "Pen Thermocouple");
    EXPECT_EQ(QEPError(12), "Strain gauge not initialised");
    EXPECT_EQ(QEPError(127), "Not Measured");
    EXPECT_EQ(QEPError(8), "Unknown error number: 8");
    EXPECT_EQ(QEPError(-3), "Unknown error number: -3");
    EXPECT_EQ(QEPErrorMnemonic(1), "ErrOvrld");
    EXPECT_EQ(QEPErrorMnemonic(11), "ErrSysCal");
    EXPECT_EQ(QEPErrorMnemonic(13), "Pending");
    EXPECT_EQ(QEPErrorMnemonic(127), "NotMeasured");
    for (int16_t code : {0, 8, 15, 126, 128}) EXPECT_FALSE(QEPErrorMnemonic(code).has_value()) << code;
}

TEST_F(ErrorLogTest, ReceiveErrorWithDropTakesTheDeviceOut) {
    g_PollTab[6] = 1;
    g_QepCount = 3;
    g_QepSelected[6] = 1;
    g_SelectedCount = 2;
    g_Triggered[6] = 1;
    g_ScanState[6] = 2;
    g_ContScanActive = 1;
    win->pnlContScan->setCaption("CONT SCAN");
    RxTxErr(6, 1, 1);
    EXPECT_EQ(win->lblMsg->text(), " ERROR! - Receive Error (QEP:07)");
    EXPECT_EQ(win->lblMsg->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(body(), " ERROR! - Receive Error (QEP:07  Interface:C800)\r\n");
    EXPECT_EQ(win->pnlErr->caption(), "Rx ERROR");
    EXPECT_EQ(win->img_QEP[6]->pictureKey(), "img1QEP_E");
    EXPECT_EQ(g_QepTable[6].IconState, 4);
    EXPECT_EQ(g_PollTab[6], 0);
    EXPECT_EQ(g_QepCount, 2);
    EXPECT_EQ(g_ScanState[6], 0);
    EXPECT_EQ(g_RxTxErrorCount, 1);
    EXPECT_EQ(g_SessionErrorCount, 1);
    EXPECT_EQ(g_QepTable[6].RxTxFailed, 1);
    EXPECT_EQ(g_QepSelected[6], 0);
    EXPECT_EQ(g_SelectedCount, 1);
    EXPECT_EQ(g_Triggered[6], 0);
    EXPECT_EQ(g_ContScanActive, 0);
    EXPECT_EQ(win->pnlContScan->caption(), "") << "no device scans any more";
}

TEST_F(ErrorLogTest, TransmitErrorWithoutDropKeepsTheDevicePolled) {
    g_PollTab[0] = 1;
    g_QepCount = 1;
    g_QepSelected[0] = 1;
    g_SelectedCount = 1;
    g_Triggered[0] = 1;
    g_QepTable[0].IconState = 1;
    win->img_QEP[0]->copyPictureFrom(win->imgQEP);
    g_ScanState[9] = 2;  // another device still scans
    win->pnlContScan->setCaption("CONT SCAN");
    RxTxErr(0, 0, 0);
    EXPECT_EQ(win->lblMsg->text(), " ERROR! - Transmit Error (QEP:01)");
    EXPECT_EQ(body(), " ERROR! - Transmit Error (QEP:01  Interface:C800)\r\n");
    EXPECT_EQ(win->pnlErr->caption(), "Tx ERROR");
    EXPECT_EQ(g_PollTab[0], 1);
    EXPECT_EQ(g_QepCount, 1);
    EXPECT_EQ(g_QepTable[0].IconState, 1);
    EXPECT_EQ(win->img_QEP[0]->pictureKey(), "imgQEP");
    EXPECT_EQ(g_QepSelected[0], 0);
    EXPECT_EQ(g_SelectedCount, 0);
    EXPECT_EQ(g_Triggered[0], 0);
    EXPECT_EQ(g_QepTable[0].RxTxFailed, 1);
    EXPECT_EQ(g_RxTxErrorCount, 1);
    EXPECT_EQ(g_ContScanActive, 1);
    EXPECT_EQ(win->pnlContScan->caption(), "CONT SCAN");
}

TEST_F(ErrorLogTest, OtherKindsWriteNothingButStillCount) {
    RxTxErr(3, 2, 0);
    EXPECT_EQ(body(), "");
    EXPECT_EQ(win->pnlErr->caption(), "");
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(g_RxTxErrorCount, 1);
    EXPECT_EQ(g_QepTable[3].RxTxFailed, 1);
}

TEST_F(ErrorLogTest, DeviceIndexOutOfRangeIsAFatalError) {
    try {
        RxTxErr(50, 1, 1);
        FAIL() << "the program must end";
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.status, kExitFatalError);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "A serious error has occurred in TELLARC at TELLARC/RxTxErr\n\nError code : 9, Subscript out of "
              "range\n\r\nTELLARC will stop");
}

TEST_F(ErrorLogTest, LogThatCannotBeWrittenEndsTheProgram) {
    CloseErrLog();
    EXPECT_THROW(LogQEPErr(1, 1, 1), ProgramEnded);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("at frmMain/LogQEPErr\n\nError code : 52, Bad file name or number"), std::string::npos)
        << boxes[0].text;
}

TEST_F(ErrorLogTest, FatalReportShowsAppendsAndEnds) {
    WriteErrLog(" Analog Overload (QEP:01 Chan:01 Interface:C800)");
    const std::string expected =
        "A serious error has occurred in TELLARC at TX/TXString\n\nError code : 13, Type mismatch\n\r\nTELLARC will "
        "stop";
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Trap("  TX/TXString ", [] { RaiseError(kErrTypeMismatch); });
        FAIL() << "the program must end";
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.status, kExitFatalError);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the normal mouse pointer is back";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags, 16) << "stop icon, OK, the ordinary application-modal box";
    EXPECT_EQ(body(), " Analog Overload (QEP:01 Chan:01 Interface:C800)\r\n" + expected + "\r\n");
    EXPECT_FALSE(ErrLogIsOpen());
}

TEST_F(ErrorLogTest, FatalReportStopsTimersAndRunsTheClosers) {
    static int closed = 0;
    static std::string logAtClose;
    static const std::string *logPath = nullptr;
    const std::string path = home + "/ERR_LOG.TXT";
    logPath = &path;
    closed = 0;
    RegisterFatalEndCloser([] {
        ++closed;
        if (logPath) logAtClose = ReadFileBytes(*logPath);
    });
    RegisterFatalEndCloser([] { throw std::runtime_error("a closer that fails is passed over"); });
    win->tmrPoll->setInterval(100);
    win->tmrPoll->setEnabled(true);
    win->show();
    EXPECT_THROW(ReportFatalError(11, "TELLARC/PollTick"), ProgramEnded);
    EXPECT_FALSE(win->tmrPoll->running());
    EXPECT_FALSE(TransmitTimer()->running());
    EXPECT_EQ(closed, 1);
    EXPECT_NE(logAtClose.find("at TELLARC/PollTick"), std::string::npos) << "the entry is in the log first";
    ASSERT_EQ(boxes.size(), 1u);
    logPath = nullptr;
}

// A shutdown's SIGTERM while the fatal-error report waits for its answer ends the program with the
// report's status, and the report stays in the error log.
TEST_F(ErrorLogTest, EndingSignalDuringTheFatalReportKeepsTheReportAndItsStatus) {
    SetMessageBoxHandler([](const MessageBoxRequest &) -> int {
        EndOnSignal(SIGTERM);
        return mb::IdOK;
    });
    try {
        Trap("TX/TXString", [] { RaiseError(kErrTypeMismatch); });
        FAIL() << "the program must end";
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.status, kExitFatalError);
    }
    EXPECT_NE(log().find("A serious error has occurred in TELLARC at TX/TXString"), std::string::npos) << log();
}

TEST_F(ErrorLogTest, TextViewerThatCannotStartIsAMessage) {
    ShowTextFile(home + "/ERR_LOG.TXT");
    ASSERT_EQ(viewerStarts.size(), 1u);
    EXPECT_EQ(viewerStarts[0].toStdString(), home + "/ERR_LOG.TXT");
    EXPECT_TRUE(boxes.empty());
    // The box names the file as the file dialog shows its name (here in Greek letters).
    textViewerWorks = false;
    const std::string log = home + "/\u03ad\u03c1\u03b3\u03bf.L00";
    ShowTextFile(log);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to start a text viewer to show the file " + log);
    EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
    EXPECT_EQ(boxes[0].flags & 0xFF, 48);
}

TEST_F(ErrorLogTest, FatalReportWithoutAName) {
    EXPECT_THROW(ReportFatalError(6, ""), ProgramEnded);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "A serious error has occurred in TELLARC.\n\nError code : 6, Overflow\n\r\nTELLARC will stop");
}

TEST_F(ErrorLogTest, InnermostTrapNamesTheProcedure) {
    EXPECT_THROW(Trap("frmMain/Form_Load", [] { Trap("TELLARC/GetINIData", [] { throw std::bad_alloc(); }); }),
                 ProgramEnded);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("at TELLARC/GetINIData\n\nError code : 7, Out of memory"), std::string::npos);
}

// The log is the program's own file: a link at its name is replaced, never written through, and the
// fatal report's entry neither follows a link nor waits on a pipe put at the name while it runs.
TEST_F(ErrorLogTest, LinkAtTheLogsNameIsReplacedNeverFollowed) {
    const std::string path = home + "/ERR_LOG.TXT", elsewhere = home + "/elsewhere.txt";
    WriteFileBytes(elsewhere, "someone else's file");
    CloseErrLog();
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
    CreateErrLog();
    WriteErrLog("an entry");
    EXPECT_EQ(ReadFileBytes(elsewhere), "someone else's file");
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(body(), "an entry\r\n");

    CloseErrLog();
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
    EXPECT_FALSE(AppendErrLogEntryAndClose("the report"));
    EXPECT_EQ(ReadFileBytes(elsewhere), "someone else's file");

    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(AppendErrLogEntryAndClose("the report"));
}

TEST_F(ErrorLogTest, MessageBoxAddsItsModalityBits) {
    answerBoxes({mb::IdOK});
    EXPECT_EQ(Msg_Box("Label too long: Max 15 characters", 48, "TELLARC"), mb::IdOK);
    answerBoxes({mb::IdCancel});
    EXPECT_EQ(Msg_Box("Configurations for the Selected QEP(s) will be Deleted", 33, "TELLARC"), mb::IdCancel);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].flags, 48 | 0x3000);
    EXPECT_EQ(boxes[0].text, "Label too long: Max 15 characters");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[1].flags, 33 | 0x3000);
}

TEST(ErrorLogDeath, FatalReportEndsTheProcessWithItsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestApp();
            SetMessageBoxHandler([](const MessageBoxRequest &) { return mb::IdOK; });
            Trap("frmMain/Form_Load", [] { RaiseError(kErrFileNotFound, "File not found: /x/libcardlink.so"); });
        },
        testing::ExitedWithCode(kExitFatalError), "");
}

// Real message boxes captioned "TELLARC" left open are closed; the main window and other windows stay.
TEST_F(ErrorLogTest, UnloadMsgBoxClosesTheProgramsBoxes) {
    SetMessageBoxHandler(nullptr);
    auto *a = new QMessageBox(QMessageBox::Information, "TELLARC", "first");
    auto *b = new QMessageBox(QMessageBox::Information, "tellarc", "second");
    auto *other = new QMessageBox(QMessageBox::Information, "Configuration Changed", "other");
    for (auto *m : {a, b, other}) {
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        m->show();
    }
    win->show();
    int answered = -1;
    // A box waiting in its own loop returns from it too.
    QTimer::singleShot(0, [&] { Unload_Msg_Box(); });
    answered = ShowMessageBox("waiting", 1, "TELLARC");
    EXPECT_EQ(answered, mb::IdCancel);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(win->isVisible());
    delete a;
    delete b;
    delete other;
}

TEST_F(ErrorLogTest, PleaseWaitWindow) {
    frmWinMsg w;
    EXPECT_EQ(w.windowTitle(), "TELLARC");
    EXPECT_NE(w.findChild<QLabel *>("lblWinMsg"), nullptr);
    EXPECT_EQ(w.lblWinMsg->text(), "");
}

class IniTest : public ViewerTest {};

TEST_F(IniTest, ReadsOneValue) {
    const std::string path = home + "/Tellarc.ini";  // the path's case is kept
    WriteFileBytes(path,
                   "; settings\r\n[Other]\r\nAddress=FFFF\r\n[exclude addresses]\r\n  address =  C800,DF00  \r\n"
                   "Second=\"quoted value\"\r\n[Empty]\r\n");
    std::string file = path, section = "Exclude Addresses", key = "Address";
    EXPECT_EQ(GetINIData(file, section, key), "C800,DF00");
    EXPECT_EQ(section, "EXCLUDE ADDRESSES");
    EXPECT_EQ(key, "ADDRESS");
    EXPECT_EQ(file, path);

    std::string s2 = "Exclude Addresses", k2 = "second";
    EXPECT_EQ(GetINIData(file, s2, k2), "quoted value");
    std::string s3 = "Exclude Addresses", k3 = "";
    EXPECT_EQ(GetINIData(file, s3, k3), "address") << "an empty key reads the first key name";
    std::string s4 = "Missing", k4 = "Address";
    EXPECT_EQ(GetINIData(file, s4, k4), "");
    std::string s5 = "Empty", k5 = "Address";
    EXPECT_EQ(GetINIData(file, s5, k5), "");
    std::string none = home + "/none.ini", s6 = "Exclude Addresses", k6 = "Address";
    EXPECT_EQ(GetINIData(none, s6, k6), "");
}

// A file saved by an editor that puts a UTF-8 byte-order mark before the text reads as without it.
TEST_F(IniTest, ByteOrderMarkBeforeTheFirstSection) {
    const std::string path = home + "/TELLARC.INI";
    WriteFileBytes(path, "\xEF\xBB\xBF[Exclude Addresses]\r\nAddress=C800,DF00\r\n");
    std::string file = path, s = "Exclude Addresses", k = "Address";
    EXPECT_EQ(GetINIData(file, s, k), "C800,DF00");
}

TEST_F(IniTest, ValueIsCutAtZeroAnd254Characters) {
    const std::string path = home + "/TELLARC.INI";
    WriteFileBytes(path, std::string("[A]\nK=C800") + '\0' + "DF00\nL=" + std::string(300, 'x') + "\n");
    std::string file = path, s = "A", k = "K";
    EXPECT_EQ(GetINIData(file, s, k), "C800");
    std::string s2 = "A", k2 = "L";
    EXPECT_EQ(GetINIData(file, s2, k2), std::string(254, 'x'));
}

// Runs work in a child process that is stopped after a few seconds; answers the text it gave, or
// nothing when the child did not end by itself.
std::optional<std::string> inChild(const std::function<std::string()> &work) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(5);
        const std::string value = work();
        const ssize_t n = ::write(fds[1], value.data(), value.size());
        ::_exit(n == static_cast<ssize_t>(value.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string value;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) value.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return value;
}

// Runs GetINIData on the file in a child process (inChild).
std::optional<std::string> readIniInChild(const std::string &path) {
    return inChild([&] {
        std::string file = path, section = "A", key = "K";
        return GetINIData(file, section, key);
    });
}

// Only an ordinary file is read as settings, opened without waiting: a pipe or an endless device at the
// name reads as no settings at once.
TEST_F(IniTest, PipeOrDeviceReadsAsNoSettings) {
    const std::string pipe = home + "/pipe.ini", zero = home + "/zero.ini";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string &path : {pipe, zero}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(readIniInChild(path), std::optional<std::string>(""));
    }
}

// A line is kept up to a bound, the rest of it passed over: a file without line ends cannot fill the
// memory, and the lines after an over-long one are read as usual.
TEST_F(IniTest, OverLongLineIsCutAtTheBound) {
    const std::string path = home + "/TELLARC.INI";
    WriteFileBytes(path, "[A]\nK" + std::string(100000, ' ') + "=C800\nL=DF00\n");
    std::string file = path, s = "A", k = "K";
    EXPECT_EQ(GetINIData(file, s, k), "") << "the key's value lies beyond the bound";
    std::string s2 = "A", k2 = "L";
    EXPECT_EQ(GetINIData(file, s2, k2), "DF00");
}

// With none of TELLARC_HOME, XDG_DATA_HOME and HOME set, the program folder is one of this user's own in
// the temporary folder; one that is a link or that another user owns is refused.
class ProgramFolderFallback : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        for (const char *name : {"TELLARC_HOME", "XDG_DATA_HOME", "HOME", "TMPDIR"}) {
            const char *v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        setenv("TMPDIR", home.c_str(), 1);
        own = home + "/tellarc-" + std::to_string(::geteuid());
    }
    void TearDown() override {
        for (const auto &[name, v] : saved) {
            if (v)
                setenv(name.c_str(), v->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        setenv("TELLARC_HOME", home.c_str(), 1);
        ViewerTest::TearDown();
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    std::string own;
};

TEST_F(ProgramFolderFallback, FolderOfTheUsersOwn) {
    EXPECT_EQ(ProgramFolder(), own);
    std::string error;
    ASSERT_TRUE(EnsureProgramFolder(&error)) << error;
    struct stat st {};
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(EnsureProgramFolder(&error)) << "an existing folder of the user's own is used: " << error;
}

TEST_F(ProgramFolderFallback, LinkOrAnotherUsersFolderIsRefused) {
    ASSERT_EQ(::symlink(home.c_str(), own.c_str()), 0);
    std::string error;
    EXPECT_FALSE(EnsureProgramFolder(&error));
    EXPECT_EQ(error.rfind(own, 0), 0u) << error;
    ASSERT_EQ(::unlink(own.c_str()), 0);

    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(::chown(own.c_str(), 4321, 4321), 0);
    error.clear();
    EXPECT_FALSE(EnsureProgramFolder(&error));
    EXPECT_EQ(error.rfind(own, 0), 0u) << error;
}

// The program folder's lock on file systems the test plays through the lock file's calls: NFS and
// SMB, file systems with fewer locks, a lock file that may only be read. Each case takes the folder in
// a process of its own (a process takes it once), with the lock file there already.
class FolderLockTest : public ViewerTest {
protected:
    void TearDown() override {
        SetLockFileCallsForTests({});
        ViewerTest::TearDown();
    }
    // What LockProgramFolder gave the child: "Taken", "HeldElsewhere", or "NotLockable: " and the
    // reason; "hung" when it did not end by itself.
    static std::string lockInChild() {
        return inChild([] {
                   std::string error;
                   switch (LockProgramFolder(&error)) {
                   case FolderLock::Taken: return std::string("Taken");
                   case FolderLock::HeldElsewhere: return std::string("HeldElsewhere");
                   case FolderLock::NotLockable: break;
                   }
                   return "NotLockable: " + error;
               })
            .value_or("hung");
    }
};

// A call that fails with err.
auto failing(int err) {
    return [err](auto...) {
        errno = err;
        return -1;
    };
}
int realFcntl(int fd, int command, struct flock *lock) { return ::fcntl(fd, command, lock); }
bool setsALock(int command) { return command == F_OFD_SETLK || command == F_SETLK; }

// Where flock is carried as an fcntl lock (NFS, SMB), the viewer's own flock does not keep it from the
// folder. Either lock alone holds the folder; with neither, the reason is the fcntl lock's. An fcntl
// lock refused as some systems refuse one that another holds (EACCES) is another's. A lock file open
// only for reading is enough where writing it is refused for a reason that still lets it be read (an
// immutable file, a read-only file system); one removed between the opens is made again.
TEST_F(FolderLockTest, EitherLockHoldsTheFolderOnEveryFileSystem) {
    const std::string lockFile = home + "/TELLARC.LCK";
    const std::string noLocks = "NotLockable: " + lockFile + ": No locks available";
    // What the calls keep lives in the child: each case starts from these.
    bool ownFlock = false;  // NFS, SMB: this viewer's flock, carried as a byte-range lock
    bool removed = false;   // the lock file was removed once, before an open
    const auto carriedFlock = [&](int, int operation) {
        ownFlock = (operation & LOCK_EX) != 0;
        return 0;
    };
    const auto refusedForWriting = [](int err) {
        return [err](const std::string &path, int flags) {
            if ((flags & (O_ACCMODE | O_CREAT)) != O_RDWR) return OpenFileForWriting(path, flags);
            WriteOpenResult r;
            r.err = err;
            r.why = std::strerror(err);
            return r;
        };
    };
    const struct {
        const char *what;
        LockFileCalls calls;
        std::string got;
    } cases[] = {
        {"NFS or SMB: its own flock stands in the way of its fcntl lock",
         {{},
          carriedFlock,
          [&](int fd, int command, struct flock *lock) {
              return ownFlock && setsALock(command) ? failing(EAGAIN)() : realFcntl(fd, command, lock);
          }},
         "Taken"},
        {"NFS or SMB: its flock let go, the fcntl lock refused",
         {{},
          carriedFlock,
          [&](int, int command, struct flock *) {
              return failing(ownFlock && setsALock(command) ? EAGAIN : ENOLCK)();
          }},
         noLocks},
        {"no exclusive flock on a file open for reading (NFS)", {{}, failing(EBADF), {}}, "Taken"},
        {"no fcntl locks", {{}, {}, failing(ENOLCK)}, "Taken"},
        {"no open-file-description locks",
         {{},
          failing(ENOLCK),
          [](int fd, int command, struct flock *lock) {
              return command == F_OFD_SETLK || command == F_OFD_GETLK ? failing(EINVAL)()
                                                                      : realFcntl(fd, command, lock);
          }},
         "Taken"},
        {"no locks at all", {{}, failing(ENOLCK), failing(ENOLCK)}, noLocks},
        {"another's fcntl lock, answered EACCES",
         {{},
          {},
          [](int fd, int command, struct flock *lock) {
              return setsALock(command) ? failing(EACCES)() : realFcntl(fd, command, lock);
          }},
         "HeldElsewhere"},
        {"an immutable lock file (EPERM)", {refusedForWriting(EPERM), {}, {}}, "Taken"},
        {"a read-only file system (EROFS)", {refusedForWriting(EROFS), {}, {}}, "Taken"},
        {"removed between the opens",
         {[&](const std::string &path, int flags) {
              if ((flags & (O_ACCMODE | O_CREAT)) == O_RDWR && !removed) removed = ::unlink(path.c_str()) == 0;
              return OpenFileForWriting(path, flags);
          },
          {},
          {}},
         "Taken"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(lockFile, "");
        SetLockFileCallsForTests(c.calls);
        EXPECT_EQ(lockInChild(), c.got);
    }
}

TEST_F(IniTest, FileDialogCancelAndExtension) {
    CommonDialog d;
    d.CancelError = true;
    d.DefaultExt = "CFG";
    d.Filter = "Config Files (*.CFG)|*.CFG";
    try {
        d.ShowOpen();
        FAIL() << "cancel raises its error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), kErrCancel);
    }
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_FALSE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].initialDir.toStdString(), home) << "the program folder is the start folder";

    fileAnswers.push_back(QString::fromStdString(home + "/plant.txt"));
    d.ShowSave();
    EXPECT_EQ(d.FileName, home + "/plant.txt");
    EXPECT_EQ(d.Flags & CommonDialog::kExtensionDifferent, CommonDialog::kExtensionDifferent);
    EXPECT_TRUE(fileDialogs[1].save);

    d.Flags = 0;
    fileAnswers.push_back(QString::fromStdString(home + "/plant.cfg"));
    d.ShowOpen();
    EXPECT_EQ(d.Flags, 0);

    d.CancelError = false;
    d.ShowOpen();  // cancelled quietly, the name stays
    EXPECT_EQ(d.FileName, home + "/plant.cfg");
}

}  // namespace
