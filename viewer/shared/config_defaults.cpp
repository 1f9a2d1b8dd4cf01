/*
 * Writes default values in place into a caller's device configuration record and into the global
 * graph settings. The record's channel count, calibration flag and, unless Modes is 0, channel
 * modes come from the device type looked up by TypeIdx; the other values written are constants,
 * apart from TypeIdx itself. Fields not assigned here carry over from the record's earlier use.
 */
#include "shared/config_defaults.h"

#include "shared/globals.h"

void default_QEP_config(QepConfigRec &Rec, int16_t TypeIdx, int16_t Modes) {
    const DeviceType &type = DeviceTypeOf(TypeIdx);
    Rec.QepType = TypeIdx;
    Rec.NumChannels = type.channels;
    Rec.ScanPeriod = 0;
    Rec.ArmOn = 0;
    Rec.SetupOn = 0;
    Rec.CalOn = type.calibrationOn ? 1 : 0;
    Rec.ContScan = 0;

    for (int ch = 0; ch < kMaxChannels; ++ch) {
        ChanConfigRec &c = Rec.Chan[ch];
        if (Modes == 0) {
            c.Mode = 0;
            Rec.SixPole[ch] = 0;
        } else {
            c.Mode = type.DefaultMode(ch);
        }
        c.Range = 0;
        c.Label.clear();
        c.Unit.clear();
        c.M = 1.0f;
        c.C = 0.0f;
        c.PostLinEq = 0;
        c.HighAlarmOn = 0;
        c.LowAlarmOn = 0;
    }

    Rec.Analog.Integration = 0;
    Rec.Analog.DegF = 0;

    Rec.Thermo.AmbientRef = 1;
    Rec.Thermo.ExtTemp = 0.0f;
    Rec.Thermo.OpenTcCheck = 0;

    for (int ch = 0; ch < 20; ++ch) {
        Rec.Digital.SampleRate[ch] = 0;
        Rec.Digital.Timeout[ch] = 6;
    }
    Rec.Digital.HwWatchdog = 0;
    Rec.Digital.SwWatchdog = 0;
    Rec.Digital.SwWatchdogTime = 1;

    for (int ch = 0; ch < 10; ++ch) {
        Rec.Strain[ch].GaugeFactor = 0.0f;
        Rec.Strain[ch].Offset = 0.0f;
        Rec.Strain[ch].InitialVolt = 0.0f;
    }

    // Entries count from 1 here, so entry 0 of UserThermo and of PostLin is not written.
    for (int k = 1; k <= 2; ++k) {
        Rec.UserThermo[k].Enabled = 0;
        for (int i = 0; i < 6; ++i) {
            Rec.UserThermo[k].Poly[i] = 0.0f;
            Rec.UserThermo[k].InvPoly[i] = 0.0f;
        }
        Rec.PostLin[k].Enabled = 0;
        for (int i = 0; i < 6; ++i) Rec.PostLin[k].Coef[i] = 0.0f;
    }

    for (int g = 0; g <= 1; ++g) {
        // This starts at 2, as Timeout starts at 6 and AmbientRef at 1, so zero-filling a record
        // is no substitute for this call.
        Rec.AlarmGroup[g].OutputState = 2;
        for (int i = 0; i < 18; ++i) {
            Rec.AlarmGroup[g].High[i] = 0;
            Rec.AlarmGroup[g].Low[i] = 0;
        }
    }
}

void DefaultGraphSettings() {
    // Assigning a fresh GraphChanRec resets every field at once, including fields added to the
    // record later.
    for (auto &g : g_GraphChan) g = GraphChanRec {};
    for (auto &q : g_GraphQep) q = 0;
    g_GraphHours = 0;
    g_GraphMinutes = 10;
    g_GraphReady = 0;
    g_GraphActive = 0;
    g_GraphKind = 0;
    g_GraphTitle = kTrendGraphTitle;
    g_GraphXTitle = kGraphXTitle;
    g_GraphYTitle = kGraphYTitle;
    g_GraphYMax = 2.0;
    g_GraphYMin = -2.0;
}
