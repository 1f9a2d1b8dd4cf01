// The configuration file reader: loads that succeed and save back unchanged, every error line of the
// record handlers, the error log and its names, the restore of the previous configuration, and the
// dialogs of open_file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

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

using Lines = std::vector<std::string>;
using cfgtest::SameConfig;

// The lines of a complete configuration file from the shared test code. Element 0 is the header,
// which carries a creation time, so comparisons of file content start at element 1. A test that
// wants bad records takes a copy and changes that.
const Lines &kPlantFile = PlantFile();

// Connects device 3 as a U1 and device 4 as a K2. Device numbers count from 1 and the
// configuration array from 0, so these two are g_QepConfig[2] and g_QepConfig[3] in the tests
// below.
class CfgReaderTest : public CfgTest {
protected:
    void SetUp() override {
        CfgTest::SetUp();
        connect(3, "U1");
        connect(4, "K2");
    }
    // A configuration in force before a load: both devices at their start-up defaults, one changed.
    void previousConfiguration() {
        // Two fields are moved away from the start-up defaults afterwards, so a restore that
        // merely applied the defaults again would fail the comparison.
        default_QEP_config(g_QepConfig[2], qep_type::U1, 1);
        default_QEP_config(g_QepConfig[3], qep_type::K2, 0);
        g_QepConfig[2].Chan[0].Label = "before";
        g_QepConfig[2].Chan[3].HighAlarmLimit = 12.5f;
        // The whole array is kept, not just the two devices in use, so that
        // expectPreviousConfiguration also notices a load that leaves something behind in a device
        // without a configuration.
        for (int i = 0; i < kMaxQeps; ++i) before[i] = g_QepConfig[i];
    }
    void expectPreviousConfiguration() {
        for (int i = 0; i < kMaxQeps; ++i) EXPECT_TRUE(SameConfig(g_QepConfig[i], before[i])) << "device index " << i;
    }
    QepConfigRec before[kMaxQeps];
};

// One load checked from three sides: the globals and the status line, the stored fields of both
// devices, and the text that save_file writes afterwards. The main form has to exist because the
// load reports its success in lblMsg.
TEST_F(CfgReaderTest, HandWrittenFileLoadsAndSavesBackUnchanged) {
    auto main = std::make_unique<frmMain>();
    previousConfiguration();
    g_ConfigUnsaved = 0;
    const std::string path = writeCfg("PLANT.CFG", kPlantFile);
    LoadConfigFile(path);
    EXPECT_TRUE(boxes.empty());
    // A load without errors leaves no log behind, not even an empty one.
    EXPECT_FALSE(FileExists(home + "/PLANT.L00"));
    EXPECT_EQ(g_ConfigFileName, path);
    EXPECT_EQ(g_PollRate, 500);
    EXPECT_EQ(g_PowerOffOnExit, 1);
    EXPECT_EQ(main->lblMsg->text().toStdString(), " Configuration file Loaded - must be Transmitted to take Effect");

    const QepConfigRec &u = g_QepConfig[2];
    EXPECT_EQ(u.QepType, qep_type::U1);
    EXPECT_EQ(u.NumChannels, 20);
    EXPECT_EQ(u.ScanPeriod, 1000);
    EXPECT_EQ(u.Analog.Integration, 2);
    EXPECT_EQ(u.Thermo.AmbientRef, 0);
    EXPECT_FLOAT_EQ(u.Thermo.ExtTemp, 100.5f);
    // UserThermo and PostLin are indexed by the equation number itself, so UT1 is element 1 and
    // PL2 is element 2, whereas Chan counts from 0 and channel 1 is element 0. Enabled holds -1
    // for on, unlike HighAlarmOn, which holds 1.
    EXPECT_EQ(u.UserThermo[1].Enabled, -1);
    // Poly[5] is the first and InvPoly[0] the last of the twelve coefficients as they stand in the
    // UT1 command text: each group of six runs from the highest index down. PostLin follows the
    // same order, so the closing -3 of PL2 is Coef[0].
    EXPECT_FLOAT_EQ(u.UserThermo[1].Poly[5], 1.5f);
    EXPECT_FLOAT_EQ(u.UserThermo[1].InvPoly[0], 12345680.0f);
    EXPECT_EQ(u.UserThermo[2].Enabled, 0);
    EXPECT_EQ(u.PostLin[2].Enabled, -1);
    EXPECT_FLOAT_EQ(u.PostLin[2].Coef[0], -3.0f);
    EXPECT_EQ(u.Chan[0].Label, "Boiler TC");
    EXPECT_EQ(u.Chan[0].Unit, "degF");
    EXPECT_EQ(u.Chan[0].PostLinEq, 2);
    EXPECT_EQ(u.Chan[0].HighAlarmOn, 1);
    EXPECT_FLOAT_EQ(u.Chan[0].HighAlarmLimit, 95.5f);
    EXPECT_FLOAT_EQ(u.Chan[1].M, 2.5f);
    EXPECT_FLOAT_EQ(u.Chan[1].C, -1.0f);
    EXPECT_EQ(u.Chan[3].Mode, 0) << "a channel the file does not mention is skipped";
    EXPECT_EQ(u.Digital.Timeout[19], 3);
    // Channels 19 and 20 own the two alarm groups, as elements 0 and 1. The group of channel 19
    // lists channel 1 for its high alarm and channel 5 for its low alarm, which become High[0] and
    // Low[4]; High[4] must stay 0 because the two lists are separate.
    EXPECT_EQ(u.AlarmGroup[0].OutputState, 1);
    EXPECT_EQ(u.AlarmGroup[0].High[0], 1);
    EXPECT_EQ(u.AlarmGroup[0].Low[4], 1);
    EXPECT_EQ(u.AlarmGroup[0].High[4], 0);
    EXPECT_EQ(u.AlarmGroup[1].OutputState, 0);
    const QepConfigRec &k = g_QepConfig[3];
    EXPECT_EQ(k.QepType, qep_type::K2);
    EXPECT_EQ(k.ScanPeriod, 250);
    EXPECT_FLOAT_EQ(k.Strain[0].GaugeFactor, 2.1f);
    EXPECT_FLOAT_EQ(k.Strain[0].InitialVolt, 1.2f);
    EXPECT_EQ(g_QepConfig[0].QepType, 0);
    EXPECT_TRUE(SameConfig(g_QepConfigEdit[2], before[2])) << "the working copy holds the previous configuration";

    // Save writes back to the loaded file: the same text from the second line on.
    EXPECT_EQ(save_file(0), 0);
    EXPECT_TRUE(fileDialogs.empty());
    const Lines saved = CrLfLines(ReadFileBytes(path));
    // The header holds the time of the save, so it is compared with DateTimeStamp() and left out
    // of the comparison with the loaded lines.
    EXPECT_EQ(saved[0], "TELLARC QEP CONFIGURATION FILE CREATED: " + DateTimeStamp());
    EXPECT_EQ(Lines(saved.begin() + 1, saved.end()), Lines(kPlantFile.begin() + 1, kPlantFile.end()));
}

// Builds on a good load and checks what load_config makes of it for each device. Its argument is
// the array index, so 2 stands for device 3.
TEST_F(CfgReaderTest, CommandTextsOfTheLoadedDevices) {
    LoadConfigFile(writeCfg("PLANT.CFG", kPlantFile));
    ASSERT_TRUE(boxes.empty());
    std::string unused;
    // The file says nothing of channels 6 to 18, yet each still gets a mode command, with mode and
    // range zero. The channel number has no leading zero in the MO command, while commands such as
    // CH05LL pad it to two digits.
    for (int n = 6; n <= 18; ++n) unused += "CH" + std::to_string(n) + "MO000;";
    // Device-wide settings come first, then the enabled equations, the channels in order, the
    // alarm groups and the watchdogs. The stored external temperature of 100.5 goes out as the
    // whole number 101, and the disabled second user thermocouple yields no UT2 command.
    EXPECT_EQ(load_config(2),
              "SE;AR;SP'1000';KA0;FR2;UN1;TE'101';TC1;"
              "UT1'1.5''-2.25''0.001''1E-05''3''4''0.5''0.25''0.125''-1''2.5E-07''1.234568E+07';"
              "PL2'0''0''0''0''1.5''-3';"
              "CH1MO331;CH01PL2;CH01HL'95.5''2';CH01LL'10''0.5';CH2MO101;CH3MO000;CH4MO000;CH5MO391;CH05LL'-5''0.25';" +
                  unused +
                  "CH19MO700;CH19RA2;CH19TI1;CH20MO901;CH20RA4;CH20TI3;CH20HL'1000''10';"
                  "CH19GO101L01H05L;CH20GO0;HW1;SW30;CO;");
    // The K2 text stops after its tenth channel. Unlike the U1 text it has no SE and AR at the
    // start and no alarm group, watchdog or CO commands at the end.
    EXPECT_EQ(load_config(3),
              "SP'250';KA0;FR0;UN0;CH1MO602;CH1GA'2.1';CH1OF'0.5''1.2';CH2MO103;CH3MO000;CH4MO000;CH5MO000;CH6MO000;"
              "CH7MO000;CH8MO000;CH9MO000;CH10MO000;");
    EXPECT_TRUE(boxes.empty());
}

// A load is all or nothing: records are taken as they are read, every bad line is logged without
// stopping the load, and one error is enough to put back the configuration and the globals from
// before it.
TEST_F(CfgReaderTest, SeveralBadLinesGiveTheExactLogAndKeepTheOldConfiguration) {
    previousConfiguration();
    // These four globals get values that differ from what the file and its path would set, so that
    // one that is not restored shows up: the file asks for a poll rate of 100 and power-off 1,
    // against 2000 and 0 here.
    g_PollRate = 2000;
    g_PowerOffOnExit = 0;
    g_ConfigFileName = home + "/OTHER.CFG";
    g_ConfigUnsaved = 1;
    Lines file = kPlantFile;
    file[2] = "UR100;";                           // valid: taken, then put back at the end
    file[3] = "PO1;";                             // valid as well
    file[9] = "SP1234;";                          // bad scan period
    file[22] = "CH02MO105;'Inlet';'V';{2.5;-1}";  // mode 10 takes ranges 0 to 4
    file.push_back("CH11MO101;'x';'y';{1;0}");    // the K2 has 10 channels
    // Appended lines follow the last device of the file, so the channel record above is judged
    // against the K2. This one has a command that no handler knows.
    file.push_back("XX;");
    const std::string path = writeCfg("LINE1.CFG", file);
    // Answers are queued before the load because its message box takes them while LoadConfigFile
    // is still running. No declines to view the log.
    answerBoxes({mb::IdNo});
    LoadConfigFile(path);

    const std::string log = home + "/LINE1.L00";
    // The whole file is compared, bytes and all: a heading with the path and time, then one
    // message per bad line in file order, each followed by an empty line. The two valid records
    // leave no trace in it.
    EXPECT_EQ(ReadFileBytes(log), "TELLARC QEP CONFIGURATION FILE ERROR LOG FOR " + path + " " + DateTimeStamp() +
                                      "\r\n\r\n"
                                      "Unknown scan period 1234\r\n\r\n"
                                      "Unknown range of 5 for CH02MO105;'Inlet';'V';{2.5;-1}\r\n\r\n"
                                      "Channel number exceeds maximum 11\r\n\r\n"
                                      "Unknown command of XX\r\n\r\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Errors Occurred during the Load of the Configuration File. Original Configuration Restored.\n\n"
              "Would you like to View the Error Log now?");
    EXPECT_EQ(boxes[0].flags, mb::YesNo | mb::Question);
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    // One beep for the whole load, however many lines were bad.
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(viewerStarts.empty());
    expectPreviousConfiguration();
    EXPECT_EQ(g_PollRate, 2000) << "the poll rate comes back with the configuration";
    EXPECT_EQ(g_PowerOffOnExit, 0);
    EXPECT_EQ(g_ConfigFileName, home + "/OTHER.CFG");
    EXPECT_EQ(g_ConfigUnsaved, 1);

    // A second failing load writes the next log; Yes shows it.
    answerBoxes({mb::IdYes});
    LoadConfigFile(path);
    EXPECT_TRUE(FileExists(home + "/LINE1.L01"));
    ASSERT_EQ(viewerStarts.size(), 1u);
    EXPECT_EQ(viewerStarts[0].toStdString(), home + "/LINE1.L01");
    // After deleting L00 the next failing load takes L00 again.
    std::filesystem::remove(log);
    // From here the text viewer fails to start, so answering Yes brings a second box. The log
    // itself is still written and the old configuration still comes back.
    textViewerWorks = false;
    // The boxes of the two earlier loads are still in the list and would spoil the count below.
    boxes.clear();
    answerBoxes({mb::IdYes});
    // L01 still exists at this point, so taking L00 shows that the search starts at the lowest
    // number each time instead of going on from the last one used.
    LoadConfigFile(path);
    EXPECT_TRUE(FileExists(log));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Configuration Log File could not be Displayed");
    EXPECT_EQ(boxes[1].flags, mb::OK | mb::Exclamation);
    expectPreviousConfiguration();
}

// One small load: the records to read and the messages they must give, in order. An empty message
// list means that the load has to succeed.
struct LineCase {
    Lines lines;
    Lines messages;
};

// Runs a table of small loads, most of them opened by an IM record that picks the device and so
// the type against which the following records are judged. A record without an IM before it has no
// device: KA then names an empty type, and channel 1 already exceeds the maximum.
TEST_F(CfgTest, EachRecordsErrorLines) {
    connect(1, "K1");
    connect(2, "K2");
    connect(4, "D1");
    connect(5, "K4");
    connect(6, "U1");
    connect(7, "D2");
    // With both of these arguments false, device 8 has its scan period and integration time
    // records passed over unchecked: in the IM08 case even SPx gives no message, while the same
    // record for device 1 is an error.
    connect(8, "K1", false, false);
    connect(9, "K3");
    // Twelve good coefficients under equation number 3, so that nothing but the number can be at
    // fault; the valid numbers are 1 and 2. The UT1 and UT2 cases do the opposite, with a good
    // number and too few or unreadable coefficients.
    const std::string all12 = "UT3,1,2,3,4,5,6,7,8,9,10,11,12;";
    // Some limits depend on earlier records. After UN1, external temperatures 100 and -22 pass and
    // 178 fails; without it -30 and 80 pass and 100 fails, and a repeated IM record drops the UN1
    // again. Card addresses are signed 16-bit decimals in the file but hexadecimal in the message:
    // -14336 is 65536 - 14336 = 51200, which is C800. In MO105 the first two digits are mode 10
    // and the last is range 5.
    const LineCase cases[] = {
        {{"AD0;-14336;"}, {}},
        {{"AD1;-13824;"},
         {"The card handle does not match the handle currently in use (0).",
          "The card address does not match the address currently in use(C800)."}},
        {{"AD0;"}, {"Interface card address missing"}},
        {{"ADX;-14336;"}, {"Non-numeric Interface card handle X"}},
        {{"AD0;C800;"}, {"Non-numeric Interface card address C800"}},
        {{"UR1200;", "URfast;"}, {"Invalid Poll Rate of: 1200", "Non-Numeric Poll Rate: fast"}},
        {{"PO2;", "POx;"}, {"Invalid Power On of: 2", "Non-Numeric Power On Setting: x"}},
        {{"IM00;K1;20;"}, {"Invalid QEP number of 00"}},
        {{"IM51;K1;20;"}, {"Invalid QEP number of 51"}},
        {{"IMab;K1;20;"}, {"Non-numeric QEP number ab"}},
        {{"IM03;K1;20;"}, {"Configuration for QEP number 3 has been found although an QEP is not Connected."}},
        {{"IM09;K1;20;"}, {"QEP Types differ for QEP number 9 Connected QEP is K3"}},
        {{"IM05;ZZ;20;", "KA;", "FR0;", "TC1;", "HW1;"},
         {"QEP Types differ for QEP number 5 Connected QEP is K4", "Unknown QEP type ZZ",
          "Calibration not valid for ZZ QEP", "Integration time not valid for ZZ QEP", "TC open not valid for ZZ QEP",
          "Hardware watchdog not valid for ZZ QEP"}},
        {{"IM01;K1;2x;"}, {"Non-numeric number of channels 2x"}},
        {{"IM06;U1;40;", "IM02;K2;20;"},
         {"Invalid number of channels 40 for U1 QEP", "Invalid number of channels 20 for K2 QEP"}},
        {{"KA;"}, {"Calibration not valid for  QEP"}},
        {{"IM05;K4;20;", "KA;", "UN1;", "AM;", "TE20;"},
         {"Calibration not valid for K4 QEP", "Temperature units not valid for K4 QEP",
          "Ambient temperature not valid for K4 QEP", "External temperature not valid for K4 QEP"}},
        {{"IM08;K1;20;", "SP250;", "FR3;", "SPx;"}, {}},
        {{"IM01;K1;20;", "SP250;", "SP0;", "SP100;", "SPx;"}, {"Unknown scan period 100", "Non-numeric scan period x"}},
        {{"IM04;D1;20;", "FR3;"}, {"Integration time not valid for D1 QEP"}},
        {{"IM01;K1;20;", "FR7;", "FRx;"}, {"Unknown integration time 7", "Non-numeric integration time x"}},
        {{"IM01;K1;20;", "UN1;", "TE100;", "TE-22;", "TE178;"}, {"External temperature out of range 178"}},
        {{"IM01;K1;20;", "TE100;", "TE-30;", "TE80;", "TEwarm;"},
         {"External temperature out of range 100", "Non-numeric external temperature warm"}},
        {{"IM01;K1;20;", "UN1;", "IM01;K1;20;", "TE100;"}, {"External temperature out of range 100"}},
        {{"IM06;U1;20;", all12}, {"Non-numeric user thermocouple number 3"}},
        {{"IM06;U1;20;", "UTx,1;"}, {"Non-numeric user thermocouple number x"}},
        {{"IM06;U1;20;", "UT1,1,2,3,4,5;"}, {"Error in coefficients for user thermocouple number 1"}},
        {{"IM06;U1;20;", "UT2,1,2,3,4,5,6,7,8,9,10,x,12;"}, {"Error in coefficients for user thermocouple number 2"}},
        {{"IM06;U1;20;", "PL3,1,2,3,4,5,6;", "PLx,1;", "PL1,1,2;"},
         {"Non-numeric post linearisation equation number 3", "Non-numeric post linearisation equation number x",
          "Error in coefficients for post linearisation equation number 1"}},
        {{"IM06;U1;20;", "SW0;", "SW255;", "SW256;", "SW-1;", "SWx;"},
         {"SW watch time out of range 256", "SW watch time out of range -1", "Non-numeric SW watch x"}},
        {{"IM06;U1;20;", "HW2;", "HWx;"}, {"Unknown HW watch 2", "Non-numeric HW watch x"}},
        {{"IM01;K1;20;", "HW1;", "SW1;"},
         {"Hardware watchdog not valid for K1 QEP", "Software watchdog not valid for K1 QEP"}},
        {{"", "ad0;-14336;", "I", "CH"},
         {"Unknown command of ", "Unknown command of ad", "Unknown command of I", "Non-numeric channel number "}},
        // Channel records.
        {{"IM04;D1;20;", "CH05MO101;'Inlet';'V';{1;0}"},
         {"Mode/QEP type mismatch, mode 10 QEP number 4 CH05MO101;'Inlet';'V';{1;0}"}},
        {{"IM02;K2;10;", "CH01MO105;'A';'B';{1;0}"}, {"Unknown range of 5 for CH01MO105;'A';'B';{1;0}"}},
        {{"IM06;U1;20;", "CH01MO213;'A';'B';{1;0}", "CH01MO211;'A';'B';{1;0}"},
         {"Unknown range of 1 for CH01MO211;'A';'B';{1;0}"}},
        {{"IM01;K1;20;", "CH01MO001;'A';'B';{1;0}", "CH01MO930;'A';'B';{1;0}"},
         {"Unknown range for CH01MO001;'A';'B';{1;0}", "Unknown mode of 93, QEP number 1 for CH01MO930;'A';'B';{1;0}"}},
        {{"IM01;K1;20;", "CH01MOx01;'A';'B';{1;0}", "CH01MO1E0;'A';'B';{1;0}"},
         {"Non-numeric channel mode/range x01", "Non-numeric channel mode/range 1E0"}},
        {{"IM01;K1;20;", "CH21MO101;'A';'B';{1;0}", "CH00MO101;'A';'B';{1;0}", "CHxxMO101;"},
         {"Channel number exceeds maximum 21", "Channel number below minimum 00", "Non-numeric channel number xx"}},
        {{"CH01MO000;'A';'B';{1;0}"}, {"Channel number exceeds maximum 01"}},
        {{"IM01;K1;20;", "CH01MO101;'Inlet;'V'", "CH01MO101;Inlet;'V';{1;0}", "CH01MO101;'Inlet';'V';(1;0)",
          "CH01MO101;'Inlet';V';{1;0}", "CH01MO101;'Inlet';'V;{1;0}", "CH01MO101;'Inlet';''"},
         {"Closing quote for label missing for CH01MO101;'Inlet;'V'",
          "Quote for label not in position 11 for CH01MO101;Inlet;'V';{1;0}",
          "Brace({) for Mx+c not in correct position for CH01MO101;'Inlet';'V';(1;0)",
          "Quote for unit not in correct position for CH01MO101;'Inlet';V';{1;0}",
          "Closing quote for unit missing for CH01MO101;'Inlet';'V;{1;0}",
          "Format for channel command incorrect CH01MO101;'Inlet';''"}},
        {{"IM01;K1;20;", "CH01MO101;'A';'B';{1E40;0}"}, {"Value out of range in Mx+c for CH01MO101;'A';'B';{1E40;0}"}},
        {{"IM01;K1;20;", "CH03TI2;", "CH03ZZ1;"}, {"Unknown channel command. CH03ZZ1;"}},
        {{"IM04;D1;20;", "CH03TI5;", "CH03TI6;", "CH03TIx;", "CH03RA4;", "CH03RA5;", "CH03RAx;"},
         {"Unknown timeout 5", "Non-numeric timeout x", "Unknown sample rate 5", "Non-numeric sample rate x"}},
        {{"IM06;U1;20;", "CH19TI5;", "CH19TI7;"}, {"Unknown timeout 7"}},
        {{"IM02;K2;10;", "CH02OF0.5;", "CH02OFx;1;", "CH02OF1;y;", "CH02OF1;2"},
         {"Initial volt missing for CH02OF0.5;", "Non-numeric offset CH02OFx;1;",
          "Non-numeric initial volt CH02OF1;y;"}},
        {{"IM02;K2;10;", "CH01GA2;", "CH01GAx;", "CH01GA1E40;"},
         {"Non-numeric Gauge factor x", "Non-numeric Gauge factor 1E40"}},
        {{"IM06;U1;20;", "CH19UC,2,1,1;", "CH05UC,x,y,2;"},
         {"Unit Conversion not allowed in QEP Type U1 channel 19 : CH19UC,2,1,1;",
          "M value must be a number: CH05UC,x,y,2;", "C value must be a number: CH05UC,x,y,2;",
          "Unit conversion enable flag must be 1 or 0. CH05UC,x,y,2;"}},
        {{"IM01;K1;20;", "CH05UC,2,1,1;"}, {"Unit Conversion not allowed in QEP Type K1 channel 5 : CH05UC,2,1,1;"}},
        {{"IM06;U1;20;", "CH05PL1;", "CH05PL3;", "CH05PLx;", "CH20PL1;"},
         {"Post Linearisation number must be 0,1 or 2: CH05PL3;", "Equation specifier must be a number: CH05PLx;",
          "Post Linearisation not allowed in QEP Type U1 channel 20 : CH20PL1;"}},
        {{"IM01;K1;20;", "CH05LL,10,1;", "CH05HL,10,1;"},
         {"Trying to set low alarm level for an invalid channel - Chan: 5 QEP Type = K1",
          "Trying to set high alarm level for an invalid channel - Chan: 5 QEP Type = K1"}},
        {{"IM06;U1;20;", "CH19MO700;'';'';{1;0}", "CH19HL,1,1;", "CH05HL,x,1;", "CH05LL,1,y;"},
         {"Trying to set high alarm level for an invalid channel - Chan: 19 QEP Type = U1",
          "Invalid alarm limit for High Alarm on Chan: 5", "Invalid Hysteresis Limit for Low Alarm on Chan: 5"}},
        {{"IM06;U1;20;", "CH19GO0;", "CH19GO2;", "CH19GO3;", "CH20GOx;"},
         {"Invalid alarm output state  ", "Non-numeric alarm output state  "}},
        {{"IM06;U1;20;", "CH19GO1,25,L;"},
         {"Channel number 25 is out of range for alarm group: CH19GO1,25,L;",
          "Non-numeric channel number (L) in alarm group: CH19GO1,25,L;"}},
        {{"IM06;U1;20;", "CH19GO1,03,X;"}, {"Expecting 'H' or 'L' in alarm group channel 19 QEP type U1"}},
        {{"IM06;U1;20;", "CH20GO1,03,L"},
         {"Expecting 'H' or 'L' in alarm group channel 20 QEP type U1",
          "Non-numeric channel number (Error) in alarm group: CH20GO1,03,L"}},
        {{"IM06;U1;20;", "CH05GO1,03,L;"}, {"Alarm group not allowed in QEP Type U1 channel 5"}},
        {{"IM01;K1;20;", "CH19GO1,03,L;"}, {"Alarm group not allowed in QEP Type K1 channel 19"}},
        {{"IM07;D2;32;", "CH32MO802;'';'';{1;0}", "CH32MO801;'';'';{1;0}"},
         {"Unknown range of 2 for CH32MO802;'';'';{1;0}"}},
    };
    // Each case is a load of its own, so neither the selected device nor its units carry over from
    // one case to the next. The connected devices are shared by all cases.
    for (const LineCase &c : cases) {
        // The records joined into one text, so that a failure names its case.
        std::string where;
        for (const auto &l : c.lines) where += l + " | ";
        // The complete list is compared, so a missing, additional or reordered message fails. One
        // record may give several messages: CH05UC,x,y,2; reports the M value, the C value and the
        // flag separately.
        EXPECT_EQ(loadLines(c.lines), c.messages) << where;
    }

    // The top of the device range: device 50 takes its records when it is connected, and is named as
    // not connected when it is not.
    connect(50, "K1");
    // Device 50 is array element 49. Number 51 is refused as invalid in the table above, so this
    // is the last number that can be used.
    EXPECT_EQ(loadLines({"IM50;K1;20;", "SP250;"}), Lines {});
    EXPECT_EQ(g_QepConfig[49].QepType, qep_type::K1);
    EXPECT_EQ(g_QepConfig[49].ScanPeriod, 250);
    // An Ident of NC marks the device as not connected. The same IM record that was accepted a
    // moment ago must now be refused.
    g_QepTable[49].Ident = "NC";
    EXPECT_EQ(loadLines({"IM50;K1;20;"}),
              Lines {"Configuration for QEP number 50 has been found although an QEP is not Connected."});
}

// Looks at the values kept from records that are accepted, above all where the stored value
// differs from the text: rounding, cutting to length and scaling.
TEST_F(CfgTest, StoredValuesOfAcceptedRecords) {
    connect(1, "K1");
    connect(6, "U1");
    // All records go through a single load for two devices, and the second IM record switches the
    // channel records from device 1 to device 6. CH05 therefore appears twice without conflict.
    const Lines errors = loadLines({
        "UR1500.4;",
        "PO1;",
        "IM01;K1;20;",
        "TE-30;",
        "CH05MO101;'Inlet';'V';{1;0}",
        "CH06MO102;'A label of twenty chr';'Volts';{2.5;-1}",
        "CH07MO103;'Inlet';'V'",
        "CH08MO104;'Inlet';'Unit too long';{x;y}",
        "CH09MO100;'  spaced  ';'u';{1;2;3}",
        "IM06;U1;20;",
        "SW7;",
        "SW0;",
        "CH05MO100;'';'';{1;0}",
        "CH05UC,2,1,0;",
        "CH06UC,2,1,1;",
        "CH19GO0;",
        "CH20GO1,18,H,18,L;",
    });
    // This has to hold first: after an error the earlier configuration would be back in place and
    // the checks below would read that instead.
    EXPECT_EQ(errors, Lines {});
    EXPECT_EQ(g_PollRate, 1500) << "a value is rounded before it is checked and stored";
    EXPECT_EQ(g_PowerOffOnExit, 1);
    const QepConfigRec &k = g_QepConfig[0];
    EXPECT_EQ(k.Thermo.AmbientRef, 0);
    EXPECT_FLOAT_EQ(k.Thermo.ExtTemp, -30.0f);
    // The three digits of MO101 split into mode 10 and range 1.
    EXPECT_EQ(k.Chan[4].Mode, 10);
    EXPECT_EQ(k.Chan[4].Range, 1);
    EXPECT_EQ(k.Chan[4].Label, "Inlet");
    EXPECT_EQ(k.Chan[4].Unit, "V");
    // Labels are cut after 15 characters and units after 5, without an error. "A label of twenty
    // chr" ends at "twen", "Volts" just fits, and "Unit too long" becomes "Unit " with its
    // trailing blank.
    EXPECT_EQ(k.Chan[5].Label, "A label of twen");
    EXPECT_EQ(k.Chan[5].Unit, "Volts");
    EXPECT_FLOAT_EQ(k.Chan[5].M, 2.5f);
    EXPECT_FLOAT_EQ(k.Chan[5].C, -1.0f);
    EXPECT_FLOAT_EQ(k.Chan[6].M, 1.0f) << "no scaling part keeps M and C";
    EXPECT_FLOAT_EQ(k.Chan[6].C, 0.0f);
    EXPECT_EQ(k.Chan[7].Unit, "Unit ");
    // Text that is not a number in the scaling part counts as 0 and is not reported, unlike 1E40,
    // which the table of error lines shows as out of range.
    EXPECT_FLOAT_EQ(k.Chan[7].M, 0.0f);
    EXPECT_FLOAT_EQ(k.Chan[7].C, 0.0f);
    // Blanks inside the quotes belong to the label and are kept.
    EXPECT_EQ(k.Chan[8].Label, "  spaced  ");
    // With three values in the braces, {1;2;3}, the last two become M and C.
    EXPECT_FLOAT_EQ(k.Chan[8].M, 2.0f);
    EXPECT_FLOAT_EQ(k.Chan[8].C, 3.0f);
    const QepConfigRec &u = g_QepConfig[5];
    EXPECT_EQ(u.Digital.SwWatchdog, 0);
    EXPECT_EQ(u.Digital.SwWatchdogTime, 7) << "SW0 keeps the time";
    // CH05UC,2,1,0; carries M 2 and C 1, but its last field switches the conversion off, which
    // leaves the neutral 1 and 0. The same record for channel 6 ends in 1 and its M of 2 is kept.
    EXPECT_FLOAT_EQ(u.Chan[4].M, 1.0f) << "enable flag 0 undoes the conversion";
    EXPECT_FLOAT_EQ(u.Chan[4].C, 0.0f);
    EXPECT_FLOAT_EQ(u.Chan[5].M, 2.0f);
    EXPECT_EQ(u.AlarmGroup[0].OutputState, 0);
    EXPECT_EQ(u.AlarmGroup[1].OutputState, 1);
    // Channel 18 is listed once with H and once with L. A channel may stand in both lists of a
    // group, and neither entry replaces the other.
    EXPECT_EQ(u.AlarmGroup[1].High[17], 1);
    EXPECT_EQ(u.AlarmGroup[1].Low[17], 1);
}

// An unknown type has no channel count of its own to compare with, but the count in the record is
// still limited: 99 is refused, while 20 is taken and then bounds the channel numbers. One IM
// record gives up to three messages here, since the checks go on after the first error.
TEST_F(CfgTest, UnknownTypeKeepsASafeChannelCount) {
    connect(5, "K4");
    EXPECT_EQ(loadLines({"IM05;ZZ;99;"}), (Lines {"QEP Types differ for QEP number 5 Connected QEP is K4",
                                                  "Unknown QEP type ZZ", "Invalid number of channels 99 for ZZ QEP"}));
    // Channel 20 passes and channel 21 does not, which shows that the 20 of the IM record is the
    // limit in force.
    EXPECT_EQ(loadLines({"IM05;ZZ;20;", "CH20MO000;'';'';{1;0}", "CH21MO000;"}),
              (Lines {"QEP Types differ for QEP number 5 Connected QEP is K4", "Unknown QEP type ZZ",
                      "Channel number exceeds maximum 21"}));
}

TEST_F(CfgTest, VeryLongLinesAreCutAndReported) {
    connect(1, "K1");
    // Far longer than the 65536 characters that are kept of a line, so the cut falls inside the
    // label and its closing quote is lost.
    const std::string label(200000, 'x');
    const Lines errors = loadLines({"IM01;K1;20;", "CH01MO101;'" + label + "';'V';{1;0}"});
    // A single message also shows that the rest of the cut line is not read as a record of its
    // own.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Closing quote for label missing for CH01MO101;'xxx", 0), 0u);
    // The message quotes the line as it was cut, so its length is the fixed text plus exactly
    // 65536 characters.
    EXPECT_EQ(errors[0].size(), std::string("Closing quote for label missing for ").size() + 65536);
}

// The first line decides whether a file is taken at all. Letter case, leading blanks, text after
// the fixed words and a missing line end do not matter; a missing last letter or an empty line in
// front does. A refused file leaves the configuration alone.
TEST_F(CfgTest, HeaderChecks) {
    connect(1, "K1");
    default_QEP_config(g_QepConfig[0], qep_type::K1, 1);
    const QepConfigRec previous = g_QepConfig[0];
    // The raw bytes of a file, so that the line ends can vary, and whether the load must take it.
    struct Case {
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"tellarc qep configuration file created: x\r\n", true},
        {"   TELLARC QEP CONFIGURATION FILE\r\n", true},
        {"TELLARC QEP CONFIGURATION FILE", true},
        {"TELLARC QEP CONFIGURATION FIL\r\nAD0;-14336;\r\n", false},
        {"", false},
        {"\r\nTELLARC QEP CONFIGURATION FILE\r\n", false},
        {"TELLARC QEP CONFIGURATION FILE\nIM01;K1;20;\nSP0;\n", true},
        {"TELLARC QEP CONFIGURATION FILE\rIM01;K1;20;\rSP0;\r", true},
        {std::string("\xEF\xBB\xBF") + "TELLARC QEP CONFIGURATION FILE\r\nIM01;K1;20;\r\n", true},  // a byte-order mark
    };
    for (const Case &c : cases) {
        // An accepted file has replaced or emptied the configuration, so each round puts the
        // starting one back before it loads.
        g_QepConfig[0] = previous;
        boxes.clear();
        beeps = 0;
        WriteFileBytes(cfgPath, c.bytes);
        LoadConfigFile(cfgPath);
        if (c.accepted) {
            EXPECT_TRUE(boxes.empty()) << c.bytes;
            EXPECT_EQ(g_ConfigFileName, cfgPath);
        } else {
            // ASSERT leaves the test here if there is no box, as boxes[0] below would otherwise
            // read from an empty list.
            ASSERT_EQ(boxes.size(), 1u) << c.bytes;
            EXPECT_EQ(boxes[0].text,
                      "Selected File is not an QEP Configuration File: Header Record missing\n\nPrevious Configuration "
                      "not Overwritten.");
            EXPECT_EQ(boxes[0].flags, mb::OK | mb::Exclamation);
            EXPECT_EQ(beeps, 1);
            EXPECT_TRUE(SameConfig(g_QepConfig[0], previous));
        }
        // All cases use the same path, so a name left from one accepted file would satisfy the
        // check for the next one even if that load never set it.
        g_ConfigFileName.clear();
    }
    // A file of the header alone leaves every device without a configuration.
    WriteFileBytes(cfgPath, "TELLARC QEP CONFIGURATION FILE CREATED: x\r\n");
    LoadConfigFile(cfgPath);
    // QepType 0 means that the device has no configuration. The header is valid, so the load
    // succeeds, and since no IM record follows, the earlier configurations are gone.
    for (const auto &r : g_QepConfig) EXPECT_EQ(r.QepType, 0);
}

TEST_F(CfgTest, UnreadableFileIsAMessage) {
    default_QEP_config(g_QepConfig[0], qep_type::K1, 1);
    const QepConfigRec previous = g_QepConfig[0];
    // A folder chosen as the file: it opens but cannot be read.
    std::filesystem::create_directory(home + "/DIR.CFG");
    LoadConfigFile(home + "/DIR.CFG");
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 asks whether the text starts with these words. What follows is the
    // reason for the failure, whose wording depends on the system, so it is not compared.
    EXPECT_EQ(boxes[0].text.rfind("Selected File could not be Read: " + home + "/DIR.CFG\n\n", 0), 0u) << boxes[0].text;
    EXPECT_TRUE(SameConfig(g_QepConfig[0], previous));
    boxes.clear();
    LoadConfigFile(home + "/MISSING.CFG");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("Selected File could not be Read: ", 0), 0u);
    EXPECT_TRUE(SameConfig(g_QepConfig[0], previous));
    // A pipe without a writer and an endless device are refused at once instead of waited on.
    // The box names the file as the file dialog shows its name (a pipe named in Greek letters).
    const char *pipe = "/\u03c3\u03c9\u03bb\u03ae\u03bd\u03b1\u03c2.CFG";
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a reader
    // that simply opened this one would hang the test.
    ASSERT_EQ(mkfifo((home + pipe).c_str(), 0600), 0);
    // /dev/zero never reaches its end, so reading it whole would not finish. The link gives it a
    // .CFG name inside the test folder, and the refusal shows that the target of the link is what
    // counts.
    std::filesystem::create_symlink("/dev/zero", home + "/ZERO.CFG");
    for (const char *name : {pipe, "/ZERO.CFG"}) {
        boxes.clear();
        LoadConfigFile(home + name);
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].text, "Selected File could not be Read: " + home + name +
                                     "\n\nnot a file\n\nPrevious Configuration not Overwritten.");
        // The text is UTF-8 and has to be decoded as such for display; otherwise the Greek letters
        // of the pipe's name would come out garbled.
        EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
        EXPECT_TRUE(SameConfig(g_QepConfig[0], previous));
    }
}

// Every mode and range against every device type, as the table of modes and ranges gives them.
TEST(ModeRangeCheck, TheWholeTable) {
    // Modes that behave alike share a row. Each cell lists the allowed ranges digit by digit, so
    // "034" for mode 21 on a U1 allows 0, 3 and 4 but not 1 or 2.
    struct Row {
        std::vector<int16_t> modes;
        const char *cells[8];  // K1 K2 K3 K4 D1 D2 U1 U2: "-" not offered, else the ranges allowed
    } rows[] = {
        {{10}, {"01234", "0123", "01234", "01234", "-", "-", "01234", "01234"}},
        {{20, 22, 40, 41, 42, 43}, {"-", "0123", "-", "-", "-", "-", "01234", "01234"}},
        {{21}, {"-", "0123", "-", "-", "-", "-", "034", "034"}},
        {{30, 39}, {"-", "-", "-", "-", "-", "-", "01234", "01234"}},
        {{31, 32, 33, 34, 35, 36, 37, 38, 50}, {"01234", "-", "01234", "01234", "-", "-", "01234", "01234"}},
        {{60, 61, 62, 63, 64, 65, 66, 67}, {"-", "0123", "-", "-", "-", "-", "-", "-"}},
        {{70}, {"-", "-", "-", "-", "0", "0", "012", "012"}},
        {{74, 75}, {"-", "-", "-", "-", "012", "-", "012", "012"}},
        {{76}, {"-", "-", "-", "-", "012", "012", "-", "-"}},
        {{80}, {"-", "-", "-", "-", "01", "01", "012", "012"}},
        {{90, 91}, {"-", "-", "-", "-", "0123", "-", "0123", "0123"}},
        {{92}, {"-", "-", "-", "-", "01", "-", "-", "-"}},
    };
    // Mode 0 is entered in advance because it is valid but has rules of its own, checked further
    // down; without it the last pass would expect it to be unknown.
    std::set<int16_t> listed {0};
    for (const Row &row : rows) {
        for (int16_t m : row.modes) {
            listed.insert(m);
            // Goes one below and well above the ranges in the table, so that out-of-range values
            // are tried as well as the gaps.
            for (int16_t r = -1; r <= 9; ++r) {
                // Type 0 is a device without a configuration. Any listed mode is a type mismatch
                // for it, whatever the range, so the type is judged before the range.
                EXPECT_EQ(ModeRangeCheck(0, m, r), ModeRangeFit::TypeMismatch) << "type 0 mode " << m;
                for (int16_t t = 1; t <= 8; ++t) {
                    const std::string cell = row.cells[t - 1];
                    // For mode 21 and type 7, the U1, range 3 is found in "034" and gives Ok,
                    // while range 1 is not and gives BadRange. For type 5 the cell is "-", so both
                    // give TypeMismatch.
                    const ModeRangeFit expected = cell == "-" ? ModeRangeFit::TypeMismatch
                                                  : r >= 0 && cell.find(static_cast<char>('0' + r)) != std::string::npos
                                                      ? ModeRangeFit::Ok
                                                      : ModeRangeFit::BadRange;
                    EXPECT_EQ(ModeRangeCheck(t, m, r), expected) << "type " << t << " mode " << m << " range " << r;
                }
            }
        }
    }
    // Starts at type 0 because mode 0 does not depend on the type: range 0 is Ok, and ranges 1 to
    // 9 give SkipRange, a result apart from BadRange.
    for (int16_t t = 0; t <= 8; ++t) {
        for (int16_t r = 0; r <= 9; ++r)
            EXPECT_EQ(ModeRangeCheck(t, 0, r), r == 0 ? ModeRangeFit::Ok : ModeRangeFit::SkipRange);
        // A mode outside the table is reported as unknown for every type, also for type 0, where a
        // listed mode would be a mismatch. Mode 93 is one of these.
        for (int16_t m = -1; m <= 99; ++m) {
            if (!listed.count(m)) {
                EXPECT_EQ(ModeRangeCheck(t, m, 0), ModeRangeFit::UnknownMode) << "type " << t << " mode " << m;
            }
        }
    }
}

// Starts with all hundred log names, L00 to L99, already taken and a configuration file with two
// bad records, so that each load needs a log and finds no free name unless the test removes one.
class ErrorLogNamesTest : public CfgTest {
protected:
    void SetUp() override {
        CfgTest::SetUp();
        // A file named in Greek letters: the boxes that name its logs show them as the file dialog does.
        cfgPath = home + "/" + kName + ".CFG";
        default_QEP_config(g_QepConfig[0], qep_type::K1, 1);
        previous = g_QepConfig[0];
        // Numbers below 10 get a leading zero, so 7 becomes L07. The content "old" shows later
        // whether a log was overwritten or left alone.
        for (int n = 0; n < 100; ++n) WriteFileBytes(log((n < 10 ? "0" : "") + std::to_string(n)), "old");
        writeCfg(kName + ".CFG", {header(), "XX;", "YY;"});
    }
    // The error log whose name ends in number.
    std::string log(const std::string &number) const { return home + "/" + kName + ".L" + number; }
    static inline const std::string kName = "\u03ad\u03c1\u03b3\u03bf";
    QepConfigRec previous;
};

TEST_F(ErrorLogNamesTest, AllNamesTakenAndOverwriteRefused) {
    answerBoxes({mb::IdNo});
    LoadConfigFile(cfgPath);
    ASSERT_EQ(boxes.size(), 2u);
    // The name offered for overwriting is L01, not L00.
    EXPECT_EQ(boxes[0].text,
              "Errors in the Configuration & No Free Log Files available.\n\nCan " + log("01") + " be Overwritten?");
    EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
    EXPECT_EQ(boxes[0].flags, mb::YesNo | mb::Question);
    // Without a log there is nothing to view, so the usual question gives way to a plain notice.
    // The configuration is restored all the same.
    EXPECT_EQ(boxes[1].text, "Previous Configuration Restored. No Log File Available");
    EXPECT_EQ(boxes[1].flags, mb::OK | mb::Information);
    EXPECT_EQ(ReadFileBytes(log("01")), "old");
    EXPECT_TRUE(cfgtest::SameConfig(g_QepConfig[0], previous));
}

TEST_F(ErrorLogNamesTest, AllNamesTakenAndOverwriteAccepted) {
    // The first answer allows the overwriting, the second declines to view the new log.
    answerBoxes({mb::IdYes, mb::IdNo});
    LoadConfigFile(cfgPath);
    EXPECT_EQ(logMessages(log("01")), (Lines {"Unknown command of XX", "Unknown command of YY"}));
    EXPECT_EQ(ReadFileBytes(log("00")), "old");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text.rfind("Errors Occurred during the Load", 0), 0u);
    EXPECT_TRUE(cfgtest::SameConfig(g_QepConfig[0], previous));
}

TEST_F(ErrorLogNamesTest, OnlyTheLastNameFreeIsTaken) {
    // Frees the very last name, which the search reaches only if it goes through all hundred.
    std::filesystem::remove(log("99"));
    // Meant for the question about viewing the log, the one box expected here.
    answerBoxes({mb::IdNo});
    LoadConfigFile(cfgPath);
    EXPECT_EQ(logMessages(log("99")), (Lines {"Unknown command of XX", "Unknown command of YY"}));
    EXPECT_EQ(ReadFileBytes(log("01")), "old");
    ASSERT_EQ(boxes.size(), 1u) << "nothing is asked";
    EXPECT_EQ(boxes[0].text.rfind("Errors Occurred during the Load", 0), 0u);
    EXPECT_TRUE(cfgtest::SameConfig(g_QepConfig[0], previous));
}

TEST_F(ErrorLogNamesTest, LogThatCannotBeWrittenEndsTheLoad) {
    // L01 is a folder that cannot be deleted: the log cannot be written, whoever runs the test.
    std::filesystem::remove(log("01"));
    std::filesystem::create_directory(log("01"));
    // A folder that is not empty cannot be removed by a plain delete, not even by root, so the
    // name stays blocked.
    WriteFileBytes(log("01") + "/inside", "x");
    g_PollRate = 3000;
    // UR100 is valid and is read before the errors, so the poll rate has already changed when the
    // log fails. The check for 3000 at the end shows that this way out restores it too.
    writeCfg(kName + ".CFG", {header(), "UR100;", "XX;", "YY;"});
    // Yes allows L01 to be overwritten, which leads to the folder. No answer is queued for viewing
    // a log, as there is none to view.
    answerBoxes({mb::IdYes});
    LoadConfigFile(cfgPath);
    ASSERT_EQ(boxes.size(), 2u);
    // The text after the path is the system's reason and varies, so the message is checked by its
    // beginning here and by its closing sentence below.
    EXPECT_EQ(
        boxes[1].text.rfind(
            "Errors Occurred during the Load of the Configuration File, but the Error Log could not be Written: " +
                log("01") + ": ",
            0),
        0u)
        << boxes[1].text;
    EXPECT_EQ(boxes[1].shown, QString::fromUtf8(boxes[1].text));
    EXPECT_NE(boxes[1].text.find("\n\nOriginal Configuration Restored."), std::string::npos);
    EXPECT_EQ(boxes[1].flags, mb::OK | mb::Exclamation);
    EXPECT_TRUE(cfgtest::SameConfig(g_QepConfig[0], previous));
    EXPECT_EQ(g_PollRate, 3000);
}

TEST_F(CfgTest, ReadOnlyFolderForTheLog) {
    std::filesystem::create_directory(home + "/ro");
    writeCfg("ro/A.CFG", {header(), "XX;"});
    // Read and search permission without write permission: the configuration can be loaded from
    // this folder, but no log can be created beside it.
    chmod((home + "/ro").c_str(), 0555);
    {
        // Root writes into read-only folders: the load runs as an ordinary user.
        AsOrdinaryUser user(home);
        if (!user.Reaches()) GTEST_SKIP() << "the temporary folder is closed to an ordinary user";
        LoadConfigFile(home + "/ro/A.CFG");
    }
    // Write permission comes back once the ordinary user's block has ended, because files in a
    // folder without it cannot be deleted by an ordinary user.
    chmod((home + "/ro").c_str(), 0755);
    ASSERT_EQ(boxes.size(), 1u);
    // The log name is L00 and there is just one box: the name was free, so nothing is asked about
    // overwriting, and viewing is not offered.
    EXPECT_NE(boxes[0].text.find("could not be Written: " + home + "/ro/A.L00: "), std::string::npos) << boxes[0].text;
}

// The error log is created anew at the first free name and written through that one open file: a
// link or a pipe standing at a name is passed over and left as it was, and a link renamed over the log
// while the load runs gets none of the lines that follow (they quote the file's fields as they stand).
TEST_F(CfgTest, ErrorLogIsANewFileWrittenThroughOneOpening) {
    const std::string target = home + "/profile", l00 = home + "/PLANT.L00", l01 = home + "/PLANT.L01";
    WriteFileBytes(target, "someone's own file");
    writeCfg("PLANT.CFG", {header(), "XX;", "YY;", "ZZ;"});
    answerBoxes({mb::IdNo});

    // A link at L00 and a pipe at L01: the log is L02.
    std::filesystem::create_symlink(target, l00);
    ASSERT_EQ(mkfifo(l01.c_str(), 0600), 0);
    LoadConfigFile(cfgPath);
    // Both occupied names count as taken although neither is an ordinary file, and the search
    // moves on to the next number.
    EXPECT_EQ(logMessages(home + "/PLANT.L02"),
              (Lines {"Unknown command of XX", "Unknown command of YY", "Unknown command of ZZ"}));
    EXPECT_TRUE(std::filesystem::is_symlink(l00));
    EXPECT_TRUE(std::filesystem::is_fifo(l01));
    EXPECT_EQ(ReadFileBytes(target), "someone's own file");

    // A link renamed over the log just after it was made (when its header's time is read).
    std::filesystem::remove(l00);
    std::filesystem::remove(l01);
    const std::string kept = home + "/kept", swap = home + "/swap";
    // The handler runs inside the load whenever the time is read, which gives the test a moment
    // between the creation of the log and the writing of its lines.
    SetClockHandler([&] {
        // symlink_status looks at the name itself without following a link, so this is true only
        // while L00 is the real log. The test for kept makes the exchange happen once, although
        // the clock may be read more often.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(l00)) && !FileExists(kept)) {
            // A second name for the same file: after the rename below takes L00 away, the lines of
            // the log can still be read through kept.
            std::filesystem::create_hard_link(l00, kept);
            std::filesystem::create_symlink(target, swap);
            // rename replaces the existing name in one step, so L00 leads to the other file from
            // here on, while an already open log stays the old file.
            std::filesystem::rename(swap, l00);
        }
        return clock;
    });
    answerBoxes({mb::IdNo});
    LoadConfigFile(cfgPath);
    EXPECT_EQ(ReadFileBytes(target), "someone's own file");
    // All three messages are in the original file, so none was written by opening L00 again.
    EXPECT_EQ(logMessages(kept), (Lines {"Unknown command of XX", "Unknown command of YY", "Unknown command of ZZ"}));
}

// ---- open_file's dialogs ----

class OpenFileTest : public CfgTest {
protected:
    void SetUp() override {
        CfgTest::SetUp();
        main = std::make_unique<frmMain>();
        connect(1, "K1");
        // A small file without errors. Its scan period of 500 is the mark by which the tests tell
        // that it was loaded.
        writeCfg("PLANT.CFG", {header(), "AD0;-14336;", "UR1000;", "PO0;", "IM01;K1;20;", "SP500;"});
    }
    void TearDown() override {
        // The form goes before the base class clears up, the reverse of the order in SetUp.
        main.reset();
        CfgTest::TearDown();
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(OpenFileTest, DialogSettingsAndLoad) {
    main->lblMsg->setText("old");
    // Queued answers stand in for the user: each file dialog takes the next entry, and the request
    // it was opened with is recorded in fileDialogs.
    fileAnswers.push_back(QString::fromStdString(cfgPath));
    open_file();
    ASSERT_EQ(fileDialogs.size(), 1u);
    const FileDialogRequest &r = fileDialogs[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title.toStdString(), "Open QEP Configuration");
    EXPECT_EQ(r.filter.toStdString(), "Config files(*.CFG)|*.CFG");
    EXPECT_EQ(r.fileName.toStdString(), "*.CFG");
    EXPECT_EQ(r.defaultExt.toStdString(), "CFG");
    EXPECT_EQ(r.initialDir.toStdString(), home);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_QepConfig[0].ScanPeriod, 500);
    EXPECT_EQ(g_ConfigFileName, cfgPath);
    EXPECT_EQ(main->lblMsg->text().toStdString(), " Configuration file Loaded - must be Transmitted to take Effect");
}

TEST_F(OpenFileTest, CancelledDialogIsQuiet) {
    main->lblMsg->setText("old");
    default_QEP_config(g_QepConfig[0], qep_type::K1, 1);
    // No file answer is queued, so the dialog ends as cancelled.
    open_file();
    EXPECT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(boxes.empty());
    // Mode 10 comes from the defaults set above. Loading the file would have left 0, since it has
    // no record for channel 1.
    EXPECT_EQ(g_QepConfig[0].Chan[0].Mode, 10);
    EXPECT_EQ(main->lblMsg->text().toStdString(), "") << "the status line is emptied first";
}

TEST_F(OpenFileTest, WrongExtensionAsksAgain) {
    // The content is a valid configuration, so the extension alone can be the cause of the
    // refusal.
    WriteFileBytes(home + "/PLANT.TXT", ReadFileBytes(cfgPath));
    fileAnswers.push_back(QString::fromStdString(home + "/PLANT.TXT"));
    fileAnswers.push_back(QString::fromStdString(home + "/PLANT.TXT"));
    // OK brings the file dialog up again and Cancel gives up, hence two dialogs and two boxes for
    // the same wrong choice.
    answerBoxes({mb::IdOK, mb::IdCancel});
    open_file();
    EXPECT_EQ(fileDialogs.size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "File is not an QEP Configuration File. Please Select a File with an Extension of .CFG");
    EXPECT_EQ(boxes[0].flags, mb::OKCancel | mb::Exclamation);
    EXPECT_EQ(g_ConfigFileName, "");
}

// Goes through the three answers to the question about unsaved changes. The flag is still set
// after Cancel and after a cancelled save; a successful load clears it.
TEST_F(OpenFileTest, UnsavedChangesAreOfferedFirst) {
    g_ConfigUnsaved = 1;
    // Cancel ends everything.
    answerBoxes({mb::IdCancel});
    open_file();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Configuration changes made but not saved.\n\nSave before Opening another Configuration File?");
    EXPECT_EQ(boxes[0].flags, mb::YesNoCancel | mb::Question);
    EXPECT_TRUE(fileDialogs.empty());

    // Yes, then Cancel in the save dialog: the open dialog follows and its file replaces the changes.
    boxes.clear();
    answerBoxes({mb::IdYes});
    // An empty entry is a cancelled dialog. It goes to the save dialog, and the path after it to
    // the open dialog, so the order of these two lines matters.
    fileAnswers.push_back(std::nullopt);
    fileAnswers.push_back(QString::fromStdString(cfgPath));
    open_file();
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_FALSE(fileDialogs[1].save);
    EXPECT_EQ(g_ConfigUnsaved, 0);
    EXPECT_EQ(g_QepConfig[0].ScanPeriod, 500);

    // No: straight to the open dialog.
    g_ConfigUnsaved = 1;
    fileDialogs.clear();
    answerBoxes({mb::IdNo});
    // With no file answer left the open dialog is cancelled, which is enough here: the point is
    // that it is the one dialog shown and not a save dialog.
    open_file();
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_FALSE(fileDialogs[0].save);
}

}  // namespace
