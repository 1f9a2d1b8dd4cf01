// The device records, their start values, the type codes and the configuration defaults.
#include <gtest/gtest.h>

#include <cstring>

#include "shared/config_defaults.h"
#include "shared/globals.h"

// Length counts as well as letters: "K" and "U2X" both give 0. X1, X2 and NC give 0 too, so the
// index alone cannot tell an absent device from an unknown text.
TEST(TypeCode, MapsExactCodesOnly) {
    const struct {
        const char *code;
        int16_t index;
    } cases[] = {
        {"K1", 1}, {"K2", 2}, {"K3", 3}, {"K4", 4}, {"D1", 5}, {"D2", 6},  {"U1", 7}, {"U2", 8},
        {"X1", 0}, {"X2", 0}, {"NC", 0}, {"", 0},   {"k1", 0}, {"K1 ", 0}, {"K", 0},  {"U2X", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(GetQEPTypeCode(c.code), c.index) << '"' << c.code << '"';
}

TEST(FixedText, PadsWithBlanksAndCuts) {
    FixedText<12> t;
    // A new text is all blanks, not zero bytes, and str() returns the full width.
    EXPECT_EQ(t.str(), std::string(12, ' '));
    t = "NC";
    EXPECT_EQ(t.str(), "NC          ");
    EXPECT_EQ(t.left(2), "NC");
    EXPECT_EQ(t.trimmed(), "NC");
    // 15 characters go into 12 places, so "XYZ" is cut off without an error.
    t = "K1A F   0123XYZ";
    EXPECT_EQ(t.str(), "K1A F   0123");
    const char raw[] = {'\x01', '\0', '\xff'};
    // The length is passed separately, so the zero byte is copied like the others and does not end
    // the text. The memcmp below covers the byte behind it as well.
    t.assignBytes(raw, 3);
    EXPECT_EQ(std::memcmp(t.data, raw, 3), 0);
    EXPECT_EQ(t.data[3], ' ');
}

TEST(StartValues, TablesAndRunStateStartZero) {
    // The program's tables as they are before anything runs.
    ResetProgramState();
    for (int i = 0; i < kMaxQeps; ++i) {
        EXPECT_EQ(g_PollTab[i], 0);
        EXPECT_EQ(g_QepSelected[i], 0);
        EXPECT_EQ(g_QepTable[i].Ident.str(), std::string(12, ' '));
        EXPECT_EQ(g_QepTable[i].IconState, 0);
        // A high index, so that clearing only the first entries of the inner array would not pass.
        EXPECT_EQ(g_QepTable[i].PeakMin[31], 0.0f);
        EXPECT_EQ(g_QepConfig[i].QepType, 0);
        // M is 0 here, while default_QEP_config sets 1: a program reset leaves blank records, not
        // default configurations.
        EXPECT_EQ(g_QepConfig[i].Chan[32].M, 0.0f);
        EXPECT_EQ(g_QepConfig[i].Chan[0].Label, "");
        EXPECT_EQ(g_EventCount[i], 0);
        EXPECT_EQ(g_GraphQep[i], 0);
    }
    EXPECT_EQ(g_SelectedCount, 0);
    EXPECT_EQ(g_QepCount, 0);
    EXPECT_EQ(g_CardAddress, 0);
    EXPECT_EQ(g_CardHandle, -1);  // no interface connected (0 is a real handle)
    EXPECT_EQ(g_PollRate, 0);
    EXPECT_EQ(g_PollTick, 0);
    EXPECT_EQ(g_CurQep, 0);
    EXPECT_EQ(g_TxConfigReminder, 0);
    EXPECT_EQ(g_Strm3AutoClear, 0);
    EXPECT_EQ(g_RxTxErrorCount, 0);
    EXPECT_EQ(g_SessionErrorCount, 0);
    EXPECT_TRUE(g_ExcludeAddresses.empty());
    EXPECT_EQ(g_DriverVersion.str(), std::string(34, ' '));
    EXPECT_EQ(g_GraphTitle, "");
    EXPECT_EQ(g_GraphYMax, 0.0);
    EXPECT_EQ(g_ScanLog.FileName, "");
    EXPECT_EQ(g_ScanLog.Interval, 0);
}

namespace {
// A record in which every field holds something that is not a default.
QepConfigRec dirtyRecord() {
    QepConfigRec r;
    r.QepType = 3;
    r.NumChannels = 7;
    r.ScanPeriod = 500;
    r.SetupOn = r.ArmOn = r.CalOn = r.ContScan = 1;
    // Runs to kConfigChannels and so fills entry 32 too, which lies beyond kMaxChannels. The tests
    // use it to see that default_QEP_config stays within its bounds.
    for (int ch = 0; ch < kConfigChannels; ++ch) {
        auto &c = r.Chan[ch];
        c.Mode = 33;
        c.Range = 4;
        c.Label = "LABEL";
        c.Unit = "degC";
        c.M = 2.5f;
        c.C = -1.0f;
        c.PostLinEq = 2;
        c.LowAlarmOn = c.HighAlarmOn = 1;
        c.LowAlarmLimit = -7.25f;
        c.LowAlarmHyst = 0.5f;
        c.HighAlarmLimit = 12.5f;
        c.HighAlarmHyst = 0.75f;
        r.SixPole[ch] = 1;
        r.Digital.SampleRate[ch] = 3;
        r.Digital.Timeout[ch] = 2;
        r.Strain[ch] = {2.1f, 0.3f, 0.4f};
    }
    r.Analog = {4, 1};
    // The ambient reference is 0 here because its default is 1. A 1 would hide a reset that did
    // not happen.
    r.Thermo = {0, 25.0f, 1};
    r.Digital.HwWatchdog = r.Digital.SwWatchdog = 1;
    r.Digital.SwWatchdogTime = 200;
    // Fills all three entries, including those that default_QEP_config has to leave alone: entry 0
    // of the two 1-based tables and entry 2 of the alarm groups.
    for (int k = 0; k < 3; ++k) {
        r.UserThermo[k].Enabled = -1;
        r.PostLin[k].Enabled = -1;
        for (int i = 0; i < 6; ++i) {
            r.UserThermo[k].Poly[i] = r.UserThermo[k].InvPoly[i] = r.PostLin[k].Coef[i] = 1.5f;
        }
        r.AlarmGroup[k].OutputState = 1;
        for (int i = 0; i < 18; ++i) r.AlarmGroup[k].High[i] = r.AlarmGroup[k].Low[i] = 1;
    }
    return r;
}
}  // namespace

TEST(DefaultConfig, ChannelCountsCalibrationAndModesByType) {
    const struct {
        int16_t type;
        int16_t channels;
        int16_t calOn;
        // The two columns differ only for types 7 and 8, whose channels from index 18 up are
        // outputs.
        int16_t modeLow;   // channel indexes 0 to 17
        int16_t modeHigh;  // channel indexes 18 to 31
    } cases[] = {
        {0, 0, 0, 0, 0},    {1, 20, 1, 10, 10}, {2, 10, 1, 10, 10}, {3, 20, 1, 10, 10}, {4, 20, 1, 10, 10},
        {5, 20, 0, 70, 70}, {6, 32, 0, 70, 70}, {7, 20, 1, 10, 70}, {8, 20, 1, 10, 70},
    };
    for (const auto &c : cases) {
        // The last argument decides whether channels get a start mode. For type 7, a 1 gives mode
        // 10 at index 17 and 70 at index 18, while a 0 gives mode 0 at both.
        for (int16_t modes : {0, 1}) {
            // A fresh dirty record for each pass, so that values set by the pass before cannot
            // satisfy the checks.
            QepConfigRec r = dirtyRecord();
            default_QEP_config(r, c.type, modes);
            SCOPED_TRACE(testing::Message() << "type " << c.type << " modes " << modes);
            EXPECT_EQ(r.QepType, c.type);
            EXPECT_EQ(r.NumChannels, c.channels);
            EXPECT_EQ(r.CalOn, c.calOn);
            EXPECT_EQ(r.ScanPeriod, 0);
            EXPECT_EQ(r.SetupOn, 0);
            EXPECT_EQ(r.ArmOn, 0);
            EXPECT_EQ(r.ContScan, 0);
            // Goes past the type's own channel count on purpose. Type 2 has 10 channels, yet
            // indexes 10 to 31 get mode 10 as well, so a mode other than 0 does not mean that the
            // channel exists.
            for (int ch = 0; ch < kMaxChannels; ++ch) {
                const int16_t want = modes == 0 ? 0 : (ch <= 17 ? c.modeLow : c.modeHigh);
                EXPECT_EQ(r.Chan[ch].Mode, want) << "channel index " << ch;
            }
        }
    }
}

TEST(DefaultConfig, ResetsExactlyTheListedFields) {
    QepConfigRec r = dirtyRecord();
    default_QEP_config(r, 7, 1);

    for (int ch = 0; ch < kMaxChannels; ++ch) {
        const auto &c = r.Chan[ch];
        EXPECT_EQ(c.Range, 0);
        EXPECT_EQ(c.Label, "");
        EXPECT_EQ(c.Unit, "");
        EXPECT_EQ(c.M, 1.0f);
        EXPECT_EQ(c.C, 0.0f);
        EXPECT_EQ(c.PostLinEq, 0);
        EXPECT_EQ(c.LowAlarmOn, 0);
        EXPECT_EQ(c.HighAlarmOn, 0);
        // Limits and hystereses are kept.
        EXPECT_EQ(c.LowAlarmLimit, -7.25f);
        EXPECT_EQ(c.LowAlarmHyst, 0.5f);
        EXPECT_EQ(c.HighAlarmLimit, 12.5f);
        EXPECT_EQ(c.HighAlarmHyst, 0.75f);
        EXPECT_EQ(r.SixPole[ch], 1) << "modes 1 keeps SixPole";
    }
    // Channel entry 32 is not touched.
    EXPECT_EQ(r.Chan[32].Mode, 33);
    EXPECT_EQ(r.Chan[32].Label, "LABEL");
    EXPECT_EQ(r.Chan[32].M, 2.5f);

    EXPECT_EQ(r.Analog.Integration, 0);
    EXPECT_EQ(r.Analog.DegF, 0);
    EXPECT_EQ(r.Thermo.AmbientRef, 1);
    EXPECT_EQ(r.Thermo.ExtTemp, 0.0f);
    EXPECT_EQ(r.Thermo.OpenTcCheck, 0);
    for (int ch = 0; ch < kConfigChannels; ++ch) {
        // The digital and strain arrays are reset over different lengths: the first up to index
        // 19, the second up to index 9. Beyond that the dirty values must still stand, such as 3
        // and 2 at index 20.
        if (ch < 20) {
            EXPECT_EQ(r.Digital.SampleRate[ch], 0);
            EXPECT_EQ(r.Digital.Timeout[ch], 6);
        } else {
            EXPECT_EQ(r.Digital.SampleRate[ch], 3) << ch;
            EXPECT_EQ(r.Digital.Timeout[ch], 2) << ch;
        }
        EXPECT_EQ(r.Strain[ch].GaugeFactor, ch < 10 ? 0.0f : 2.1f) << ch;
        EXPECT_EQ(r.Strain[ch].Offset, ch < 10 ? 0.0f : 0.3f) << ch;
        EXPECT_EQ(r.Strain[ch].InitialVolt, ch < 10 ? 0.0f : 0.4f) << ch;
    }
    EXPECT_EQ(r.Digital.HwWatchdog, 0);
    EXPECT_EQ(r.Digital.SwWatchdog, 0);
    EXPECT_EQ(r.Digital.SwWatchdogTime, 1);
    // These tables count from 1, so the entries in use are 1 and 2.
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(r.UserThermo[k].Enabled, 0);
        EXPECT_EQ(r.PostLin[k].Enabled, 0);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(r.UserThermo[k].Poly[i], 0.0f);
            EXPECT_EQ(r.UserThermo[k].InvPoly[i], 0.0f);
            EXPECT_EQ(r.PostLin[k].Coef[i], 0.0f);
        }
    }
    // Entry 0 of the 1-based tables is never used and never touched.
    EXPECT_EQ(r.UserThermo[0].Enabled, -1);
    EXPECT_EQ(r.PostLin[0].Coef[5], 1.5f);
    // The alarm groups count from 0, unlike the tables above. Groups 0 and 1 are reset and entry 2
    // keeps its dirty values. The default output state is 2, so zeroing a group is not the same as
    // resetting it.
    for (int g = 0; g <= 1; ++g) {
        EXPECT_EQ(r.AlarmGroup[g].OutputState, 2);
        for (int i = 0; i < 18; ++i) {
            EXPECT_EQ(r.AlarmGroup[g].High[i], 0);
            EXPECT_EQ(r.AlarmGroup[g].Low[i], 0);
        }
    }
    EXPECT_EQ(r.AlarmGroup[2].OutputState, 1);
    EXPECT_EQ(r.AlarmGroup[2].High[17], 1);
}

TEST(DefaultConfig, ModesZeroClearsSixPole) {
    QepConfigRec r = dirtyRecord();
    // With 0 as the last argument the SixPole flags are cleared, whereas 1 keeps them. Entry 32
    // stays as it was in both cases.
    default_QEP_config(r, 7, 0);
    for (int ch = 0; ch < kMaxChannels; ++ch) EXPECT_EQ(r.SixPole[ch], 0) << ch;
    EXPECT_EQ(r.SixPole[32], 1);
}

TEST(DefaultConfig, EmptyRecordOfNoDevice) {
    // Starts from a new record instead of a dirty one, so the values other than 0 below come from
    // default_QEP_config, which sets them even for type 0.
    QepConfigRec r;
    default_QEP_config(r, 0, 0);
    EXPECT_EQ(r.NumChannels, 0);
    EXPECT_EQ(r.CalOn, 0);
    EXPECT_EQ(r.Thermo.AmbientRef, 1);
    EXPECT_EQ(r.Digital.SwWatchdogTime, 1);
    EXPECT_EQ(r.AlarmGroup[0].OutputState, 2);
    EXPECT_EQ(r.AlarmGroup[1].OutputState, 2);
    // Group 2 is not reset, so it still has the 0 it was constructed with, and so does M of
    // channel entry 32 below.
    EXPECT_EQ(r.AlarmGroup[2].OutputState, 0);
    for (int ch = 0; ch < kMaxChannels; ++ch) {
        EXPECT_EQ(r.Chan[ch].Mode, 0);
        EXPECT_EQ(r.Chan[ch].M, 1.0f);
    }
    EXPECT_EQ(r.Chan[32].M, 0.0f);
}

TEST(DefaultConfig, HighAlarmLimitSurvivesAReset) {
    QepConfigRec r;
    default_QEP_config(r, 1, 1);
    r.Chan[4].HighAlarmOn = 1;
    r.Chan[4].HighAlarmLimit = 12.5f;
    // The second reset switches the alarm off but keeps its limit, so code that switches the alarm
    // on again finds 12.5 and not 0.
    default_QEP_config(r, 1, 1);
    EXPECT_EQ(r.Chan[4].HighAlarmOn, 0);
    EXPECT_EQ(r.Chan[4].HighAlarmLimit, 12.5f);
}

TEST(DefaultConfig, CopyingARecordCopiesTexts) {
    QepConfigRec a;
    default_QEP_config(a, 7, 1);
    a.Chan[3].Label = "Oven top";
    QepConfigRec b = a;
    // Changed after the copy, which shows that b holds its own text and does not share a's.
    a.Chan[3].Label = "changed";
    EXPECT_EQ(b.Chan[3].Label, "Oven top");
    // Index 19 is an output of type 7, so its start mode is 70, and the copy carries it along with
    // the texts.
    EXPECT_EQ(b.Chan[19].Mode, 70);
}
