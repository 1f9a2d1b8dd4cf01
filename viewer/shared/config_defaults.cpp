#include "shared/config_defaults.h"

#include "core/runtime_error.h"

namespace {
// Type codes by type index; index 0 (no type) has none.
constexpr const char *kTypeCodes[9] = {"", "K1", "K2", "K3", "K4", "D1", "D2", "U1", "U2"};
}  // namespace

int16_t GetQEPTypeCode(const std::string &Code) {
    return TrapResult<int16_t>("confqep/GetQEPTypeCode", [&]() -> int16_t {
        for (int16_t i = 1; i <= 8; ++i) {
            if (Code == kTypeCodes[i]) return i;
        }
        return 0;
    });
}

const char *QEPTypeText(int16_t TypeIdx) { return TypeIdx >= 1 && TypeIdx <= 8 ? kTypeCodes[TypeIdx] : ""; }

int16_t ConfigChannelCount(int16_t TypeIdx) {
    switch (TypeIdx) {
    case QEP_TYPE_NONE: return 0;
    case QEP_TYPE_K2: return 10;
    case QEP_TYPE_D2: return 32;
    case QEP_TYPE_K1:
    case QEP_TYPE_K3:
    case QEP_TYPE_K4:
    case QEP_TYPE_D1:
    case QEP_TYPE_U1:
    case QEP_TYPE_U2: return 20;
    default: return 0;
    }
}

namespace {
// Default channel mode of channel index ch for a type: 10 volts DC on the analog types, 70 digital
// status on the digital types, the universal types 10 on indexes 0 to 17 and 70 above.
int16_t defaultMode(int16_t type, int ch) {
    switch (type) {
    case QEP_TYPE_K1:
    case QEP_TYPE_K2:
    case QEP_TYPE_K3:
    case QEP_TYPE_K4: return 10;
    case QEP_TYPE_D1:
    case QEP_TYPE_D2: return 70;
    case QEP_TYPE_U1:
    case QEP_TYPE_U2: return ch <= 17 ? 10 : 70;
    default: return 0;
    }
}
}  // namespace

void default_QEP_config(QepConfigRec &Rec, int16_t TypeIdx, int16_t Modes) {
    Trap("confqep/default_QEP_config", [&] {
        Rec.QepType = TypeIdx;
        Rec.NumChannels = ConfigChannelCount(TypeIdx);
        Rec.ScanPeriod = 0;
        Rec.ArmOn = 0;
        Rec.SetupOn = 0;
        switch (TypeIdx) {
        case QEP_TYPE_K1:
        case QEP_TYPE_K2:
        case QEP_TYPE_K3:
        case QEP_TYPE_K4:
        case QEP_TYPE_U1:
        case QEP_TYPE_U2: Rec.CalOn = 1; break;
        default: Rec.CalOn = 0; break;
        }
        Rec.ContScan = 0;

        for (int ch = 0; ch < kMaxChannels; ++ch) {
            ChanConfigRec &c = Rec.Chan[ch];
            if (Modes == 0) {
                c.Mode = 0;
                Rec.SixPole[ch] = 0;
            } else {
                c.Mode = defaultMode(TypeIdx, ch);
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
            Rec.AlarmGroup[g].OutputState = 2;
            for (int i = 0; i < 18; ++i) {
                Rec.AlarmGroup[g].High[i] = 0;
                Rec.AlarmGroup[g].Low[i] = 0;
            }
        }
    });
}
