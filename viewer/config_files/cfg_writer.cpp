// The configuration file writer: save_file and the record text of every device.
#include <algorithm>

#include "config_files/confact.h"
#include "core/TELLARC.h"
#include "kit/colours.h"
#include "kit/common_dialog.h"
#include "kit/dates.h"
#include "kit/form_kit.h"
#include "kit/program_folder.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/files.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
constexpr const char *kCrLf = "\r\n";

std::string trimmed(const std::string &s) { return std::string(TrimBlanks(s)); }

void line(std::string &out, const std::string &text) {
    out += text;
    out += kCrLf;
}

// The values of a user thermocouple or an equation: elements 5 down to 0 joined by ",".
std::string realsDown(const float (&v)[6]) {
    std::string s;
    // Zero elements are written too, so there are six values and a value's place tells its
    // element.
    for (int i = 5; i >= 0; --i) {
        if (i != 5) s += ',';
        s += RealText(v[i]);
    }
    return s;
}

// Writes the lines of each channel in use, the MO line first and then the settings that the device
// type and the channel's mode call for. Alarm, strain and conversion values that do not apply are
// left out, so the file does not keep them.
void writeChannels(std::string &out, const QepConfigRec &r) {
    const DeviceType &type = DeviceTypeOf(r.QepType);
    // The cap keeps a larger NumChannels from reading past the channel array.
    const int count = std::min<int>(r.NumChannels, kMaxChannels);
    for (int c = 0; c < count; ++c) {
        const ChanConfigRec &ch = r.Chan[c];
        if (ch.Mode <= 0) continue;
        // The number comes from the array position, so skipped channels leave gaps: with Chan[0]
        // unused and Chan[1] in use, the first line is for channel 2.
        const int n = c + 1;
        const std::string nn = "CH" + TwoDigitText(n);
        line(out, nn + "MO" + TwoDigitText(ch.Mode) + PlainText(ch.Range) + ";'" + trimmed(ch.Label) + "';'" +
                      trimmed(ch.Unit) + "';{" + RealText(ch.M) + ";" + RealText(ch.C) + "}");
        if (type.HasDigitalSettings(c)) {
            line(out, nn + "RA" + PlainText(r.Digital.SampleRate[c]) + ";");
            line(out, nn + "TI" + PlainText(r.Digital.Timeout[c]) + ";");
        }
        if (type.strain && IsStrainMode(ch.Mode)) {
            line(out, nn + "GA" + RealText(r.Strain[c].GaugeFactor) + ";");
            line(out, nn + "OF" + RealText(r.Strain[c].Offset) + ";" + RealText(r.Strain[c].InitialVolt) + ";");
        }
        if (type.IsUniversalInput(c)) {
            // A scale of 1 with offset 0 changes nothing and needs no UC line; M = 1 with C = 0.5
            // does get one. The MO line carries both values either way.
            if (ch.M != 1.0f || ch.C != 0.0f) line(out, nn + "UC," + RealText(ch.M) + "," + RealText(ch.C) + ",1;");
            // Selects one of the two equations that writeDevice writes as device-level PL lines;
            // other values mean no line.
            if (ch.PostLinEq == 1 || ch.PostLinEq == 2) line(out, nn + "PL" + PlainText(ch.PostLinEq) + ";");
        }
        if (type.universal && ch.Mode != 70) {
            if (ch.HighAlarmOn == 1)
                line(out, nn + "HL," + RealText(ch.HighAlarmLimit) + "," + RealText(ch.HighAlarmHyst) + ";");
            if (ch.LowAlarmOn == 1)
                line(out, nn + "LL," + RealText(ch.LowAlarmLimit) + "," + RealText(ch.LowAlarmHyst) + ";");
        }
    }
}

// Writes one device's block. Lines such as SE or SP carry no device number, so they belong to the
// device only by following its IM line, which must stay first. SE, AR, KA, CO, UN1 and TC1 appear
// only when their switch is exactly 1; otherwise the line is missing rather than written as off.
void writeDevice(std::string &out, int16_t index) {
    const QepConfigRec &r = g_QepConfig[index];
    const DeviceType &type = DeviceTypeOf(r.QepType);
    line(out, "IM" + TwoDigitText(index + 1) + ";" + QEPTypeText(r.QepType) + ";" + TwoDigitText(r.NumChannels) + ";");
    if (r.SetupOn == 1) line(out, "SE;");
    if (r.ArmOn == 1) line(out, "AR;");
    if (type.analogSettings && r.CalOn == 1) line(out, "KA;");
    if (r.ContScan == 1) line(out, "CO;");
    line(out, "SP" + PlainText(r.ScanPeriod) + ";");
    if (type.analogSettings) {
        line(out, "FR" + PlainText(r.Analog.Integration) + ";");
        if (r.Analog.DegF == 1) line(out, "UN1;");
    }
    if (type.thermoSettings) {
        // Exactly one of the two is written, so an external temperature is not kept while
        // AmbientRef is 1.
        line(out, r.Thermo.AmbientRef == 1 ? std::string("AM;") : "TE" + RealText(r.Thermo.ExtTemp) + ";");
        if (r.Thermo.OpenTcCheck == 1) line(out, "TC1;");
    }
    if (type.universal) {
        // These tables are used from element 1, matching the number in the line. Enabled counts as
        // on at -1 here, unlike the switches above, which use 1.
        for (int k = 1; k <= 2; ++k) {
            const UserThermoRec &u = r.UserThermo[k];
            if (u.Enabled == -1)
                line(out, "UT" + PlainText(k) + "," + realsDown(u.Poly) + "," + realsDown(u.InvPoly) + ";");
        }
        for (int k = 1; k <= 2; ++k) {
            const PostLinRec &p = r.PostLin[k];
            if (p.Enabled == -1) line(out, "PL" + PlainText(k) + "," + realsDown(p.Coef) + ";");
        }
    }
    if (type.watchdogs) {
        line(out, "HW" + PlainText(r.Digital.HwWatchdog) + ";");
        // Off is written out as SW0, and the stored time is then not saved.
        line(out, r.Digital.SwWatchdog != 0 ? "SW" + PlainText(r.Digital.SwWatchdogTime) + ";" : std::string("SW0;"));
    }
    writeChannels(out, r);
    if (type.universal) {
        // The alarm groups are written under channel numbers 19 and 20, after the 18 input
        // channels that can feed them. Output state 2 means the group gets no line.
        if (r.AlarmGroup[0].OutputState != 2) line(out, "CH19GO" + FormCHmGOStatement(index, 0));
        if (r.AlarmGroup[1].OutputState != 2) line(out, "CH20GO" + FormCHmGOStatement(index, 1));
    }
}

constexpr const char *kCfgFilter = "Config files(*.CFG)|*.CFG";
}  // namespace

// Builds the part of an alarm group's statement after "GO": the output state, then a number and L
// or H for each channel whose low or high alarm belongs to the group. State 1 with Low[0] and
// High[2] set gives 1, then channel 1 with L, then channel 3 with H. A channel with both flags
// appears twice, L first. State 2 ends the statement at once, without channels. The indexes are
// checked before the tables are touched.
std::string FormCHmGOStatement(int16_t QepIndex, int16_t Group) {
    return TrapResult<std::string>("frmCONFACT/FormCHmGOStatement", [&] {
        if (QepIndex < 0 || QepIndex >= kMaxQeps || Group < 0 || Group > 2) RaiseError(kErrSubscript);
        const AlarmGroupRec &g = g_QepConfig[QepIndex].AlarmGroup[Group];
        std::string s = PlainText(g.OutputState);
        if (g.OutputState == 2) return s + ";";
        for (int n = 1; n <= 18; ++n) {
            if (g.Low[n - 1] == 1) s += "," + TwoDigitText(n) + ",L";
            if (g.High[n - 1] == 1) s += "," + TwoDigitText(n) + ",H";
        }
        return s + ";";
    });
}

// Puts the card and program settings before the device blocks. Table entries whose type is not a
// device are skipped, but the others keep their own numbers, so entry 2 is written as device 3
// even when entry 1 is empty.
std::string ConfigFileText(const std::string &Stamp) {
    std::string out;
    out.reserve(4096);
    line(out, "TELLARC QEP CONFIGURATION FILE CREATED: " + Stamp);
    line(out, "AD" + PlainText(g_CardHandle) + ";" + PlainText(g_CardAddress) + ";");
    line(out, "UR" + PlainText(g_PollRate) + ";");
    line(out, "PO" + PlainText(g_PowerOffOnExit) + ";");
    for (int16_t i = 0; i < kMaxQeps; ++i) {
        if (DeviceTypeOf(g_QepConfig[i].QepType).IsDevice()) writeDevice(out, i);
    }
    return out;
}

// Saves the configuration and answers 0 when the file was written, 1 when the user cancelled or
// the write failed. The dialog opens for Mode 1 or when no file name is known yet; otherwise the
// current file is replaced without asking.
int16_t save_file(int16_t Mode) {
    return TrapResult<int16_t>("confact/save_file", [&]() -> int16_t {
        ClearStatusLine();
        // Taken before the dialog can change the name, so that a failed write can restore it.
        const std::string previousName = g_ConfigFileName;
        if (Mode == 1 || g_ConfigFileName.empty()) {
            for (;;) {
                CommonDialog &dlg = SharedFileDialog();
                dlg.Filter = kCfgFilter;
                if (g_ConfigFileName.empty()) {
                    dlg.FileName = "*.CFG";
                    dlg.InitDir = ProgramFolder();
                } else {
                    g_ConfigFileName = trimmed(g_ConfigFileName);
                    const std::size_t slash = g_ConfigFileName.rfind('/');
                    if (slash != std::string::npos) {
                        // A file directly under the root needs "/" spelled out, as the text before
                        // its slash is empty. "/cfg/a.CFG" gives folder "/cfg" and name "a.CFG".
                        dlg.InitDir = slash == 0 ? "/" : g_ConfigFileName.substr(0, slash);
                        dlg.FileName = g_ConfigFileName.substr(slash + 1);
                    }
                }
                dlg.CancelError = true;
                dlg.DefaultExt = "CFG";
                dlg.DialogTitle = "Save QEP Configuration As";
                // Set again on each pass, because the test after ShowSave reads what the dialog
                // left in Flags.
                dlg.Flags = 2054;
                try {
                    dlg.ShowSave();
                } catch (const RuntimeError &e) {
                    // With CancelError set, Cancel arrives as an error and ends the save quietly;
                    // other errors go on to the enclosing trap.
                    if (e.number() == kErrCancel) return 1;
                    throw;
                }
                if (dlg.Flags == 3078) {
                    const int answer = ShowMessageBox(
                        "Selected File is not an QEP Configuration File. Please Select a File with an Extension of "
                        ".CFG",
                        mb::OKCancel | mb::Exclamation, "TELLARC");
                    // The rejected name has not been stored, so the dialog reopens from the
                    // earlier one.
                    if (answer == mb::IdOK) continue;
                    return 1;
                }
                g_ConfigFileName = dlg.FileName;
                break;
            }
        }

        BusyPointer busy;
        const int16_t previousUnsaved = g_ConfigUnsaved;
        g_ConfigUnsaved = 0;
        std::string why;
        // Only an ordinary file at the name, or none, is written: a link there is refused, never followed.
        if (!WriteWholeFile(g_ConfigFileName, ConfigFileText(DateTimeStamp()), &why)) {
            // Nothing was replaced: the configuration is still unsaved, and Save keeps its old file.
            const std::string failedName = g_ConfigFileName;
            g_ConfigUnsaved = previousUnsaved;
            g_ConfigFileName = previousName;
            // Shows the normal pointer while the message box waits for an answer; the destructor
            // then has nothing left to undo.
            busy.Release();
            Beep();
            ShowMessageBox(
                MessageText::Showing("Configuration File could not be Saved: " + failedName + "\n\n" + why, failedName),
                mb::OK | mb::Exclamation, "TELLARC");
            return 1;
        }
        DispMsg(" Configuration file Saved", kColourBlue);
        return 0;
    });
}
