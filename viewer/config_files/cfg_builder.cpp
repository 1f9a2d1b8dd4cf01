// The configuration command builder: the command text that configures one device.
#include <algorithm>

#include "config_files/confact.h"
#include "kit/MSGBOX.h"
#include "kit/runtime_error.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
// Values of a list as general values between quotes: "'a''b''c'".
std::string quotedDown(const float (&v)[6]) {
    std::string s;
    // The highest element goes first: {1, 0, 0, 0, 0, 2} gives "'2''0''0''0''0''1'". The file
    // reader's takeSix fills its lists in the same order.
    for (int i = 5; i >= 0; --i) s += "'" + RealText(v[i]) + "'";
    return s;
}
}  // namespace

// Builds what follows "CHnnGO": the output state, then the member channels in rising order. State
// 1 with Low[0] and High[2] set gives "101L03H;". State 2 takes no members and gives "2;".
std::string TxCHmGOStatement(int16_t QepIndex, int16_t Group) {
    return TrapResult<std::string>("frmCONFACT/TxCHmGOStatement", [&] {
        if (QepIndex < 0 || QepIndex >= kMaxQeps || Group < 0 || Group > 2) RaiseError(kErrSubscript);
        const AlarmGroupRec &g = g_QepConfig[QepIndex].AlarmGroup[Group];
        std::string s = PlainText(g.OutputState);
        if (g.OutputState == 2) return s + ";";
        for (int c = 0; c < 18; ++c) {
            // A channel can be a member for both alarms; channel 5 then adds "05L05H".
            if (g.Low[c] == 1) s += TwoDigitText(c + 1) + "L";
            if (g.High[c] == 1) s += TwoDigitText(c + 1) + "H";
        }
        return s + ";";
    });
}

std::string load_config(int16_t QepIndex) {
    return TrapResult<std::string>("confact/load_config", [&]() -> std::string {
        if (QepIndex < 0 || QepIndex >= kMaxQeps) RaiseError(kErrSubscript);
        const QepConfigRec &r = g_QepConfig[QepIndex];
        // The stored configuration has to fit the device connected now. On a mismatch the user is
        // told and the empty result means there is nothing to send.
        if (!CodeIsType(g_QepTable[QepIndex].Ident.left(2), r.QepType)) {
            Msg_Box("QEP type does not match the configuration QEP type for QEP number " + TwoDigitText(QepIndex + 1) +
                        ".\n\nConfiguration for this QEP will not be transmitted.",
                    0, "TELLARC");
            return std::string();
        }
        const DeviceType &type = DeviceTypeOf(r.QepType);
        const bool universal = type.universal;
        std::string s;
        s.reserve(2048);
        if (r.SetupOn == 1) s += "SE;";
        if (r.ArmOn == 1) s += "AR;";
        s += "SP'" + PlainText(r.ScanPeriod) + "';";
        if (type.analogSettings) {
            // The digit runs opposite to the field: CalOn 1 gives "KA0;".
            s += r.CalOn == 1 ? "KA0;" : "KA1;";
            s += "FR" + DigitText(r.Analog.Integration) + ";";
            s += "UN" + DigitText(r.Analog.DegF) + ";";
        }
        if (type.thermoSettings) {
            // The ambient reference and a fixed external temperature exclude each other, so just
            // one of the two commands is sent.
            s += r.Thermo.AmbientRef == 1 ? std::string("AM;") : "TE'" + WholeText(r.Thermo.ExtTemp) + "';";
            s += "TC" + DigitText(r.Thermo.OpenTcCheck) + ";";
        }
        if (universal) {
            // Elements 1 and 2 hold the user thermocouples, and only a defined one, marked by -1,
            // is sent.
            for (int k = 1; k <= 2; ++k) {
                const UserThermoRec &u = r.UserThermo[k];
                if (u.Enabled == -1) s += "UT" + PlainText(k) + quotedDown(u.Poly) + quotedDown(u.InvPoly) + ";";
            }
            for (int k = 1; k <= 2; ++k) {
                const PostLinRec &p = r.PostLin[k];
                if (p.Enabled == -1) s += "PL" + PlainText(k) + quotedDown(p.Coef) + ";";
            }
        }
        // The stored count is capped so that the loop cannot index past the channel tables.
        const int count = std::min<int>(r.NumChannels, kMaxChannels);
        for (int c = 0; c < count; ++c) {
            const ChanConfigRec &ch = r.Chan[c];
            const std::string n = PlainText(c + 1);
            const std::string nn = TwoDigitText(c + 1);
            // Mode 30 is sent as "3A", other modes as two digits: channel 1 with mode 5 and range
            // 2 gives "CH1MO052;". These commands take the plain channel number n; the equation
            // and alarm commands below take the two-digit nn.
            s += "CH" + n + (ch.Mode == 30 ? "MO3A" : "MO" + TwoDigitText(ch.Mode)) + PlainText(ch.Range) + ";";
            if (IsStrainMode(ch.Mode)) {
                const StrainConfigRec &g = r.Strain[c];
                s += "CH" + n + "GA'" + RealText(g.GaugeFactor) + "';";
                s += "CH" + n + "OF'" + RealText(g.Offset) + "''" + RealText(g.InitialVolt) + "';";
            }
            if (type.HasDigitalSettings(c)) {
                s += "CH" + n + "RA" + PlainText(r.Digital.SampleRate[c]) + ";";
                const int16_t timeout = r.Digital.Timeout[c];
                // A stored timeout of 6 is sent as "TI1", the same text as a timeout of 1.
                s += "CH" + n + (timeout == 6 ? std::string("TI1") : "TI" + PlainText(timeout)) + ";";
            }
            if (type.IsUniversalInput(c)) {
                if (ch.PostLinEq == 1) s += "CH" + nn + "PL1;";
                if (ch.PostLinEq == 2) s += "CH" + nn + "PL2;";
            }
            if (universal && ch.Mode != 70) {
                if (ch.HighAlarmOn == 1)
                    s += "CH" + nn + "HL'" + RealText(ch.HighAlarmLimit) + "''" + RealText(ch.HighAlarmHyst) + "';";
                if (ch.LowAlarmOn == 1)
                    s += "CH" + nn + "LL'" + RealText(ch.LowAlarmLimit) + "''" + RealText(ch.LowAlarmHyst) + "';";
            }
        }
        if (universal) {
            // Groups 0 and 1 belong to channels 19 and 20. A group in state 2 is left out, and the
            // statement brings its own ";".
            if (r.AlarmGroup[0].OutputState != 2) s += "CH19GO" + TxCHmGOStatement(QepIndex, 0);
            if (r.AlarmGroup[1].OutputState != 2) s += "CH20GO" + TxCHmGOStatement(QepIndex, 1);
        }
        if (type.watchdogs && r.Digital.HwWatchdog == 1) {
            s += "HW1;";
            // The software watchdog is sent only together with the hardware one.
            if (r.Digital.SwWatchdog > 0) s += "SW" + PlainText(r.Digital.SwWatchdogTime) + ";";
        }
        if (r.ContScan == 1) s += "CO;";
        return s;
    });
}
