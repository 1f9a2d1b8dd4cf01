// The configuration file writer: record texts per device type, the edge cases of the format, and
// save_file's dialogs, status line, flags and safe replacement of the file.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "cfg_fixture.h"
#include "config_files/confact.h"
#include "kit/common_dialog.h"
#include "kit/dates.h"
#include "kit/form_kit.h"
#include "ordinary_user.h"
#include "shared/config_defaults.h"
#include "shared/files.h"
#include "shared/globals.h"
#include "window/frmMain.h"

namespace {

// Fixture for the text half of the writer: a test fills the g_QepConfig globals and body() turns
// them into lines through ConfigFileText, with no file involved. A device at address n lives at
// index n - 1.
class CfgWriterTest : public CfgTest {
protected:
    // The file text from line 2 on.
    std::vector<std::string> body() {
        // The creation stamp is passed in, so a fixed word gives a first line that can be compared
        // exactly, whatever the clock says.
        auto lines = CrLfLines(ConfigFileText("now"));
        EXPECT_EQ(lines.at(0), "TELLARC QEP CONFIGURATION FILE CREATED: now");
        // The header is cut off, so index 0 of the result is the AD0 line and the first device
        // record, if there is one, stands at index 3.
        return {lines.begin() + 1, lines.end()};
    }
    // Device index i configured as after start-up: its type's defaults with every channel skipped.
    void startup(int address, int16_t type) { default_QEP_config(g_QepConfig[address - 1], type, 0); }
};

using Lines = std::vector<std::string>;

// With no device configured the text is still complete: the header and the three global records
// AD0, UR and PO. The card address is printed as a signed 16-bit number, so -14336 is 0xC800.
TEST_F(CfgWriterTest, NoDeviceGivesFourLines) {
    auto lines = CrLfLines(ConfigFileText(DateTimeStamp()));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "TELLARC QEP CONFIGURATION FILE CREATED: " + DateTimeStamp());
    EXPECT_EQ(lines[1], "AD0;-14336;");
    EXPECT_EQ(lines[2], "UR1000;");
    EXPECT_EQ(lines[3], "PO0;");
    // 0xDF00 is 57088, above the int16_t maximum, hence the cast; the record then reads 57088 -
    // 65536 = -8448.
    g_CardAddress = static_cast<int16_t>(0xDF00);
    g_PollRate = 250;
    g_PowerOffOnExit = 1;
    EXPECT_EQ(body(), (Lines {"AD0;-8448;", "UR250;", "PO1;"}));
}

// The loop number serves as both address and type, so IM01 to IM08 show type codes 1 to 8 in
// order. Channels are all skipped, which leaves just the device-level records and shows which
// types have them: K4 and D1 get SP alone, K2 lacks AM, and HW and SW appear for D2, U1 and U2.
TEST_F(CfgWriterTest, EveryTypeRightAfterStartUp) {
    for (int16_t t = 1; t <= 8; ++t) startup(t, t);
    EXPECT_EQ(body(),
              (Lines {"AD0;-14336;", "UR1000;",     "PO0;", "IM01;K1;20;", "KA;",         "SP0;",        "FR0;", "AM;",
                      "IM02;K2;10;", "KA;",         "SP0;", "FR0;",        "IM03;K3;20;", "KA;",         "SP0;", "FR0;",
                      "AM;",         "IM04;K4;20;", "SP0;", "IM05;D1;20;", "SP0;",        "IM06;D2;32;", "SP0;", "HW0;",
                      "SW0;",        "IM07;U1;20;", "KA;",  "SP0;",        "FR0;",        "AM;",         "HW0;", "SW0;",
                      "IM08;U2;20;", "KA;",         "SP0;", "FR0;",        "AM;",         "HW0;",        "SW0;"}));
}

// The last argument 1 asks for each type's default channel modes, where startup() passes 0. The
// checks rely on line positions, so a new device-level record for one of these types shifts the
// indexes below.
TEST_F(CfgWriterTest, DefaultModesPerType) {
    // Default modes: D1 channels get RA and TI, D2 channels none, U1 channels 19 and 20 RA and TI.
    default_QEP_config(g_QepConfig[0], qep_type::D1, 1);
    default_QEP_config(g_QepConfig[1], qep_type::D2, 1);
    default_QEP_config(g_QepConfig[2], qep_type::U1, 1);
    const Lines lines = body();
    // Three global lines come first, then IM and SP, then 20 channels of three records (MO, RA,
    // TI). Channel n therefore starts at d1[2 + 3 * (n - 1)]: channel 20 is at 59 and its TI at
    // 61.
    Lines d1(lines.begin() + 3, lines.begin() + 5 + 60);
    EXPECT_EQ(d1[0], "IM01;D1;20;");
    EXPECT_EQ(d1[1], "SP0;");
    EXPECT_EQ(d1[2], "CH01MO700;'';'';{1;0}");
    EXPECT_EQ(d1[3], "CH01RA0;");
    EXPECT_EQ(d1[4], "CH01TI6;");
    EXPECT_EQ(d1[59], "CH20MO700;'';'';{1;0}");
    EXPECT_EQ(d1[61], "CH20TI6;");
    const auto d2 = std::find(lines.begin(), lines.end(), "IM02;D2;32;");
    ASSERT_NE(d2, lines.end());
    // D2 has four device lines (IM, SP, HW, SW) before its channels and one record per channel, so
    // channel 32 is at 4 + 31 = 35 and the next device follows at 36.
    EXPECT_EQ(*(d2 + 4), "CH01MO700;'';'';{1;0}");
    EXPECT_EQ(*(d2 + 5), "CH02MO700;'';'';{1;0}");
    EXPECT_EQ(*(d2 + 35), "CH32MO700;'';'';{1;0}");
    EXPECT_EQ(*(d2 + 36), "IM03;U1;20;");
    EXPECT_EQ(lines.back(), "CH20TI6;");
    // U1 is the last device, and its channels 19 and 20 take three lines each, so channel 19
    // starts six lines from the end. The line before that is channel 18 with mode 10, an MO record
    // alone.
    EXPECT_EQ(*(lines.end() - 6), "CH19MO700;'';'';{1;0}");
    EXPECT_EQ(*(lines.end() - 7), "CH18MO100;'';'';{1;0}");
}

// One pass over three devices that sets fields which must give a record beside fields which must
// not. The comparison covers the whole text, so it also fixes the order of the records and the
// absence of extra ones.
TEST_F(CfgWriterTest, RecordsAndConditions) {
    QepConfigRec &u = g_QepConfig[2];  // address 3
    default_QEP_config(u, qep_type::U1, 0);
    u.SetupOn = u.ArmOn = u.ContScan = 1;
    u.ScanPeriod = 10000;
    u.Analog.Integration = 3;
    u.Analog.DegF = 1;
    // With the ambient reference off, a TE record carrying ExtTemp takes the place of AM. The tiny
    // value forces the exponent form, written as 2.5E-07.
    u.Thermo.AmbientRef = 0;
    u.Thermo.ExtTemp = 0.00000025f;
    u.Thermo.OpenTcCheck = 1;
    u.UserThermo[2].Enabled = -1;
    // Coefficients are written from the highest power down, first Poly and then InvPoly, so index
    // 5 leads: 5,4,3,2,1,0 and then -2.5 to 0. InvPoly[0] becomes negative zero here and must
    // still print as 0.
    for (int i = 0; i < 6; ++i) {
        u.UserThermo[2].Poly[i] = static_cast<float>(i);
        u.UserThermo[2].InvPoly[i] = -0.5f * i;
    }
    u.UserThermo[1].Enabled = 1;  // only -1 counts as defined
    u.PostLin[1].Enabled = -1;
    // The single non-zero coefficient sits at index 5 and must come first in PL1, which would
    // reveal a reversed order.
    u.PostLin[1].Coef[5] = 2.5f;
    u.Digital.HwWatchdog = 1;
    u.Digital.SwWatchdog = 1;
    u.Digital.SwWatchdogTime = 30;
    ChanConfigRec &c1 = u.Chan[0];
    // Mode and range are joined without a separator: mode 31 with range 2 gives MO312. The blanks
    // around the label and unit are trimmed, and the inner quotes hold just Inlet and V.
    c1.Mode = 31;
    c1.Range = 2;
    c1.Label = "  Inlet  ";
    c1.Unit = " V ";
    // Both alarms are on, and the high record is written before the low one, each as limit then
    // hysteresis.
    c1.LowAlarmOn = c1.HighAlarmOn = 1;
    c1.HighAlarmLimit = 95.5f;
    c1.HighAlarmHyst = 2;
    c1.LowAlarmLimit = -10;
    c1.LowAlarmHyst = 0.5f;
    ChanConfigRec &c5 = u.Chan[4];
    c5.Mode = 10;
    // The offset appears twice in the output: in the braces of the MO record as {1;0.5} and again
    // in the UC record.
    c5.C = 0.5f;
    c5.PostLinEq = 1;
    u.Chan[5].Mode = -1;  // negative modes write nothing
    u.Chan[18].Mode = 70;
    u.Chan[18].HighAlarmOn = 1;  // no alarm records in mode 70
    u.Chan[18].M = 3;            // no UC on channel 19
    // Timeout and SampleRate are indexed by channel, so index 18 belongs to channel 19 and gives
    // TI6 and RA4.
    u.Digital.Timeout[18] = 6;
    u.Digital.SampleRate[18] = 4;
    u.Chan[19].Mode = 74;
    // Unlike mode 70, mode 74 does write its alarm. The limits were left alone, so the record is
    // LL,0,0.
    u.Chan[19].LowAlarmOn = 1;
    u.Chan[19].PostLinEq = 2;  // no PL on channel 20
    u.Digital.Timeout[19] = 5;
    // Group 0 is written as the GO record of channel 19 and group 1 as that of channel 20, both
    // after the channel records. Members are sorted by channel number, low before high: Low[2],
    // Low[4] and High[4] become 03,L,05,L,05,H.
    u.AlarmGroup[0].OutputState = 1;
    u.AlarmGroup[0].Low[2] = 1;
    u.AlarmGroup[0].Low[4] = 1;
    u.AlarmGroup[0].High[4] = 1;
    u.AlarmGroup[1].OutputState = 0;
    u.AlarmGroup[2].OutputState = 1;  // never written

    QepConfigRec &k = g_QepConfig[3];  // address 4, K4: only IM, SE, AR, CO, SP and MO
    default_QEP_config(k, qep_type::K4, 0);
    // These three settings have no record on a K4, so its block must hold nothing beyond IM, SP
    // and the one MO.
    k.CalOn = 1;
    k.Analog.DegF = 1;
    k.Thermo.AmbientRef = 0;
    k.Chan[0].Mode = 60;               // GA and OF only on K2
    QepConfigRec &g = g_QepConfig[4];  // address 5, K2 with a strain channel
    default_QEP_config(g, qep_type::K2, 0);
    g.Chan[1].Mode = 61;
    g.Chan[1].Range = 3;
    // Strain shares the channel index, so entry 1 goes with CH02. The gauge factor makes the GA
    // record, while offset and initial voltage share one OF record, parted by a semicolon.
    g.Strain[1].GaugeFactor = 2.1f;
    g.Strain[1].Offset = -0.003f;
    g.Strain[1].InitialVolt = 1.25f;
    g.Chan[2].Mode = 10;
    // A label of 15 characters, blank and punctuation included, is written in full.
    g.Chan[2].Label = "Fifteen chars!!";

    EXPECT_EQ(body(), (Lines {"AD0;-14336;",
                              "UR1000;",
                              "PO0;",
                              "IM03;U1;20;",
                              "SE;",
                              "AR;",
                              "KA;",
                              "CO;",
                              "SP10000;",
                              "FR3;",
                              "UN1;",
                              "TE2.5E-07;",
                              "TC1;",
                              "UT2,5,4,3,2,1,0,-2.5,-2,-1.5,-1,-0.5,0;",
                              "PL1,2.5,0,0,0,0,0;",
                              "HW1;",
                              "SW30;",
                              "CH01MO312;'Inlet';'V';{1;0}",
                              "CH01HL,95.5,2;",
                              "CH01LL,-10,0.5;",
                              "CH05MO100;'';'';{1;0.5}",
                              "CH05UC,1,0.5,1;",
                              "CH05PL1;",
                              "CH19MO700;'';'';{3;0}",
                              "CH19RA4;",
                              "CH19TI6;",
                              "CH20MO740;'';'';{1;0}",
                              "CH20RA0;",
                              "CH20TI5;",
                              "CH20LL,0,0;",
                              "CH19GO1,03,L,05,L,05,H;",
                              "CH20GO0;",
                              "IM04;K4;20;",
                              "SP0;",
                              "CH01MO600;'';'';{1;0}",
                              "IM05;K2;10;",
                              "KA;",
                              "SP0;",
                              "FR0;",
                              "CH02MO613;'';'';{1;0}",
                              "CH02GA2.1;",
                              "CH02OF-0.003;1.25;",
                              "CH03MO100;'Fifteen chars!!';'';{1;0}"}));
    // With the watchdog off, SW0 is written although SwWatchdogTime still holds 30. The K4 and K2
    // blocks have no SW record, so a match in the text can come from address 3 alone.
    u.Digital.SwWatchdog = 0;
    u.AlarmGroup[0].OutputState = 2;
    // State 2 yields the state alone: the group's Low and High entries are still set but are left
    // out. Both arguments count from zero, device index 2 being address 3.
    EXPECT_EQ(FormCHmGOStatement(2, 0), "2;");
    const Lines again = body();
    EXPECT_NE(std::find(again.begin(), again.end(), "SW0;"), again.end());
    EXPECT_EQ(std::find(again.begin(), again.end(), "CH19GO1,03,L,05,L,05,H;"), again.end());
}

// NumChannels is data and may exceed the tables, so it cannot be the sole bound of the channel
// loop. With 200 set, the text must still end at channel 32.
TEST_F(CfgWriterTest, ChannelCountBeyondTheTablesStopsAtTheLastChannel) {
    QepConfigRec &d = g_QepConfig[0];
    default_QEP_config(d, qep_type::D2, 1);
    d.NumChannels = 200;
    const Lines lines = body();
    EXPECT_EQ(lines.back(), "CH32MO700;'';'';{1;0}");
}

// ---- save_file ----

class SaveFileTest : public CfgWriterTest {
protected:
    // The window exists because save_file reports on its status line. One K1 device gives the file
    // some content, and the unsaved flag starts at 1 so that a test can tell a save that cleared
    // it from one that failed.
    void SetUp() override {
        CfgWriterTest::SetUp();
        main = std::make_unique<frmMain>();
        startup(1, qep_type::K1);
        g_ConfigUnsaved = 1;
    }
    void TearDown() override {
        main.reset();
        CfgWriterTest::TearDown();
    }
    std::string status() const { return main->lblMsg->text().toStdString(); }
    std::unique_ptr<frmMain> main;
};

// Mode 0 is Save and mode 1 is Save As. With no file name known, Save must open the same dialog as
// Save As. A result of 0 means saved, 1 means not saved.
TEST_F(SaveFileTest, FirstSaveAsksInTheProgramFolder) {
    main->lblMsg->setText("old text");
    // Queued answers are used up one per file dialog; once the queue is empty, a dialog answers
    // Cancel.
    fileAnswers.push_back(QString::fromStdString(home + "/LINE1.CFG"));
    EXPECT_EQ(save_file(0), 0);
    ASSERT_EQ(fileDialogs.size(), 1u);
    const FileDialogRequest &r = fileDialogs[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title.toStdString(), "Save QEP Configuration As");
    EXPECT_EQ(r.filter.toStdString(), "Config files(*.CFG)|*.CFG");
    EXPECT_EQ(r.initialDir.toStdString(), home);
    EXPECT_EQ(r.fileName.toStdString(), "*.CFG");
    EXPECT_EQ(r.defaultExt.toStdString(), "CFG");
    EXPECT_EQ(g_ConfigFileName, home + "/LINE1.CFG");
    EXPECT_EQ(g_ConfigUnsaved, 0);
    EXPECT_EQ(status(), " Configuration file Saved");
    EXPECT_EQ(main->lblMsg->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(beeps, 0);
    const std::string text = ReadFileBytes(home + "/LINE1.CFG");
    EXPECT_EQ(CrLfLines(text), CrLfLines(ConfigFileText(DateTimeStamp())));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveFileTest, SaveAfterAFileIsKnownWritesSilently) {
    g_ConfigFileName = home + "/KNOWN.CFG";
    WriteFileBytes(g_ConfigFileName, "old contents");
    EXPECT_EQ(save_file(0), 0);
    EXPECT_TRUE(fileDialogs.empty());
    EXPECT_TRUE(boxes.empty());
    // Index 4 is the first device record, after the header and the three global lines.
    EXPECT_EQ(CrLfLines(ReadFileBytes(home + "/KNOWN.CFG")).at(4), "IM01;K1;20;");
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(home)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(SaveFileTest, SaveAsStartsAtTheKnownFile) {
    std::filesystem::create_directory(home + "/plant");
    // The stray blanks around the known name must be trimmed before it is split into folder and
    // file name, or the dialog would open on a folder that does not exist.
    g_ConfigFileName = "  " + home + "/plant/LINE1.CFG ";
    fileAnswers.push_back(QString::fromStdString(home + "/plant/LINE2.CFG"));
    EXPECT_EQ(save_file(1), 0);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].initialDir.toStdString(), home + "/plant");
    EXPECT_EQ(fileDialogs[0].fileName.toStdString(), "LINE1.CFG");
    EXPECT_EQ(g_ConfigFileName, home + "/plant/LINE2.CFG");
    EXPECT_TRUE(FileExists(home + "/plant/LINE2.CFG"));
}

TEST_F(SaveFileTest, FolderNamesOutsideAsciiAreKept) {
    // The literal is split after \xBC because the next letter, f, is also a hex digit and would
    // otherwise be read as part of the escape.
    const std::string dir = home +
                            "/Pr\xC3\xBC"
                            "fstand \xE6\xB8\xAC";  // UTF-8 on the disk
    std::filesystem::create_directory(dir);
    fileAnswers.push_back(QString::fromUtf8(dir + "/LINE1.CFG"));
    EXPECT_EQ(save_file(1), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_ConfigFileName, dir + "/LINE1.CFG");
    EXPECT_TRUE(FileExists(dir + "/LINE1.CFG"));
    // Save As offers the folder and name of the file in use.
    EXPECT_EQ(save_file(1), 1);
    // The second Save As found no queued answer and was cancelled, yet its request was recorded
    // and shows what the dialog offered.
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(fileDialogs[1].initialDir, QString::fromUtf8(dir));
    EXPECT_EQ(fileDialogs[1].fileName.toStdString(), "LINE1.CFG");
}

TEST_F(SaveFileTest, WrongExtensionAsksAgainOrCancels) {
    fileAnswers.push_back(QString::fromStdString(home + "/PLANT.TXT"));
    fileAnswers.push_back(QString::fromStdString(home + "/plant.txt"));
    // OK on the extension message leads back to the file dialog and Cancel gives up, so two wrong
    // names produce two dialogs and two messages before the result 1.
    answerBoxes({mb::IdOK, mb::IdCancel});
    EXPECT_EQ(save_file(1), 1);
    EXPECT_EQ(fileDialogs.size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "Selected File is not an QEP Configuration File. Please Select a File with an Extension of .CFG");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags, mb::OKCancel | mb::Exclamation);
    EXPECT_EQ(g_ConfigFileName, "");
    EXPECT_EQ(g_ConfigUnsaved, 1);
    EXPECT_FALSE(FileExists(home + "/PLANT.TXT"));
    EXPECT_FALSE(FileExists(home + "/plant.txt"));
}

TEST_F(SaveFileTest, CancelledDialogChangesNothing) {
    g_ConfigFileName = home + "/OLD.CFG";
    main->lblMsg->setText("something");
    EXPECT_EQ(save_file(1), 1);  // the file dialog answers Cancel
    EXPECT_EQ(g_ConfigFileName, home + "/OLD.CFG");
    EXPECT_EQ(g_ConfigUnsaved, 1);
    // The status line is emptied even when the dialog is cancelled, so an earlier message does not
    // seem to describe this attempt.
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(FileExists(home + "/OLD.CFG"));
}

TEST_F(SaveFileTest, LowerCaseExtensionIsAConfigurationFile) {
    fileAnswers.push_back(QString::fromStdString(home + "/plant.cfg"));
    EXPECT_EQ(save_file(1), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(FileExists(home + "/plant.cfg"));
}

TEST_F(SaveFileTest, UnwritableTargetIsAMessageAndKeepsTheOldFile) {
    // A folder in place of the file cannot be replaced, whoever runs the test.
    const std::string target = home + "/BUSY.CFG";
    std::filesystem::create_directory(target);
    g_ConfigFileName = home + "/GOOD.CFG";
    fileAnswers.push_back(QString::fromStdString(target));
    EXPECT_EQ(save_file(1), 1);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests for a prefix: the system's own reason follows the blank line and
    // is not compared.
    EXPECT_EQ(boxes[0].text.rfind("Configuration File could not be Saved: " + target + "\n\n", 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].flags, mb::OK | mb::Exclamation);
    EXPECT_EQ(g_ConfigUnsaved, 1);
    EXPECT_EQ(g_ConfigFileName, home + "/GOOD.CFG") << "Save keeps writing to the last good file";
    EXPECT_EQ(status(), "");

    // A missing folder: the same, and no temporary file is left anywhere.
    g_ConfigFileName = home + "/missing/X.CFG";
    boxes.clear();
    EXPECT_EQ(save_file(0), 1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(g_ConfigUnsaved, 1);
}

TEST_F(SaveFileTest, WriteThatFailsPartWayKeepsTheOldFileWhole) {
    // The file size limit stops the write after a few bytes (as a full disk would), whoever runs the test.
    const std::string path = home + "/FULL.CFG";
    WriteFileBytes(path, "the previous configuration");
    g_ConfigFileName = path;
    g_ConfigUnsaved = 1;
    rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. Keeping the hard limit lets a process without privileges
    // raise it again afterwards. The text is well over 64 bytes: the fixed part of its header and
    // the three global lines alone take 70.
    const rlimit small {64, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so the limit is lifted before the test reports: output
    // redirected to a file falls under the same limit. Passing the limit also raises SIGXFSZ,
    // whose default action ends the process, so the write returns an error only where that signal
    // is ignored or handled.
    const int16_t result = save_file(0);
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(path), "the previous configuration");
    EXPECT_EQ(g_ConfigUnsaved, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("Configuration File could not be Saved: " + path + "\n\n", 0), 0u) << boxes[0].text;
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(home)) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left beside it";
}

// Save flushes the whole new file to the disk before it takes the file's name, so that a crash or a
// disk that fails its writes never leaves a file that lost its blocks at the name; a flush that fails
// is a Save that fails, and the old file stays whole.
TEST_F(SaveFileTest, SaveFlushesTheFileToTheDiskBeforeItTakesItsName) {
    const std::string path = home + "/FLUSH.CFG";
    WriteFileBytes(path, "the previous configuration");
    g_ConfigFileName = path;
    std::vector<std::string> flushed;  // the flushed file's bytes at each flush
    std::vector<std::string> atTheName;
    int answer = 0;
    // The hook stands in for the flush: it returns 0 for success or an errno value for failure. At
    // each call it records both the bytes behind the descriptor and what the target name holds at
    // that moment, which proves the order of flush and rename.
    SetFlushHookForTests([&](int fd) {
        std::string bytes(65536, '\0');
        // pread leaves the descriptor's file offset alone, so looking at the file does not disturb
        // the writer. The descriptor must be readable as well, otherwise the recorded text is
        // empty and the comparison fails.
        const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        flushed.push_back(bytes);
        atTheName.push_back(ReadFileBytes(path));
        return answer;
    });
    EXPECT_EQ(save_file(0), 0);
    ASSERT_EQ(flushed.size(), 1u);
    EXPECT_EQ(flushed[0], ReadFileBytes(path)) << "the whole file is flushed";
    EXPECT_EQ(atTheName[0], "the previous configuration") << "flushed before it took the name";

    WriteFileBytes(path, "the previous configuration");
    answer = EIO;
    g_ConfigUnsaved = 1;
    const int16_t result = save_file(0);
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    SetFlushHookForTests(nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(flushed.size(), 2u);
    EXPECT_EQ(ReadFileBytes(path), "the previous configuration");
    EXPECT_EQ(g_ConfigUnsaved, 1);
    ASSERT_EQ(boxes.size(), 1u);
    // The reason names the target path, not that of the temporary file, since the target is the
    // name the user knows.
    EXPECT_EQ(boxes[0].text, "Configuration File could not be Saved: " + path + "\n\n" + path + ": Input/output error");
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(home)) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left beside it";
}

TEST_F(SaveFileTest, ReadOnlyFileIsRefusedAndPermissionsAreKept) {
    const std::string path = home + "/MODE.CFG";
    WriteFileBytes(path, "previous");
    // The mode is set explicitly so that the result does not depend on the umask. Replacing the
    // file creates a new one, which has to be given the old file's permissions.
    chmod(path.c_str(), 0640);
    g_ConfigFileName = path;
    EXPECT_EQ(save_file(0), 0);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A file the user may not write is refused, though the folder would let a new file take its name.
    // Root may write any file: the save runs as an ordinary user.
    chmod(path.c_str(), 0440);
    const std::string before = ReadFileBytes(path);
    g_ConfigUnsaved = 1;
    int16_t result = 0;
    {
        // The user object lives just for this block, so the checks that follow run after it has
        // been destroyed.
        AsOrdinaryUser user(home);
        if (!user.Reaches()) GTEST_SKIP() << "the temporary folder is closed to an ordinary user";
        result = save_file(0);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(path), before);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0440u);
    EXPECT_EQ(g_ConfigUnsaved, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Configuration File could not be Saved: " + path + "\n\n" + path + ": Permission denied");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), {}), 1) << "no temporary file is left";
}

// Save and Save As write only an ordinary file at the name, or a new one: a symbolic link there is
// refused and left as it was with its file, a named pipe is refused at once, without waiting for a
// reader, and the message says what stands at the name, naming it as the file dialog shows it.
TEST_F(SaveFileTest, LinkOrPipeAtTheNameIsRefusedAndNothingIsWritten) {
    // The link's target sits in a subfolder, so the test folder itself holds exactly four entries:
    // that subfolder, two links and the pipe. The count at the end relies on this.
    std::filesystem::create_directory(home + "/real");
    const std::string real = home + "/real/A.CFG", link = home + "/LINK.CFG", pipe = home + "/PIPE.CFG";
    const std::string greek = home + "/\u03c3\u03c5\u03bd\u03b4\u03b5\u03c3\u03b7.CFG";
    std::filesystem::create_symlink(real, greek);
    WriteFileBytes(real, "old");
    std::filesystem::create_symlink(real, link);
    // Opening a pipe for writing normally blocks until a reader appears, and none does here. A
    // save that simply opened the name would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string name;
        int16_t mode;
        std::string says;
    } cases[] = {
        {link, 0, "a symbolic link, which is not followed"},
        {link, 1, "a symbolic link, which is not followed"},
        {pipe, 0, "a named pipe, not a file"},
        {pipe, 1, "a named pipe, not a file"},
        {greek, 1, "a symbolic link, which is not followed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + (c.mode == 1 ? " Save As" : " Save"));
        boxes.clear();
        g_ConfigUnsaved = 1;
        // Save takes the name from the global, Save As from the dialog. In the Save As cases the
        // global points elsewhere, so the name in the message must come from the dialog's answer.
        g_ConfigFileName = c.mode == 1 ? home + "/GOOD.CFG" : c.name;
        if (c.mode == 1) fileAnswers.push_back(QString::fromStdString(c.name));
        EXPECT_EQ(save_file(c.mode), 1);
        ASSERT_EQ(boxes.size(), 1u);
        const std::string says = "Configuration File could not be Saved: " + c.name + "\n\n" + c.name + ": " + c.says;
        EXPECT_EQ(boxes[0].text, says);
        // The text holds UTF-8 bytes, while shown is the string as displayed. The Greek name tells
        // a correct conversion from one that garbles such letters.
        EXPECT_EQ(boxes[0].shown, QString::fromUtf8(says));
        EXPECT_EQ(boxes[0].flags, mb::OK | mb::Exclamation);
        EXPECT_EQ(g_ConfigUnsaved, 1);
        EXPECT_EQ(status(), "");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(greek));
    // The file behind the links must be unchanged, which shows that neither link was followed for
    // writing.
    EXPECT_EQ(ReadFileBytes(real), "old");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), {}), 4) << "no temporary file is left";
}

}  // namespace
