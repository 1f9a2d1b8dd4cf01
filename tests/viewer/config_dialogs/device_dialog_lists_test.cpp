// The device dialog's lists against the device vocabulary, at every limit: the channel modes each type
// offers on each channel (both sides of every split: the universal inputs 1-18 and outputs 19-20, their
// odd and even channels, the switch I/O channels 1-28 and 29-32), the range list and the frames of every
// mode offered there, and the universal device's channels around its split.
#include "device_dialog_fixture.h"

namespace {

using CodeList = std::vector<int>;
using Entries = std::vector<std::pair<int, std::string>>;

// ---- The channel-mode lists, in list order ----
const CodeList kRelay = {0, 10, 31, 32, 33, 34, 35, 36, 37, 38, 50};
const CodeList kK2 = {0, 10, 20, 21, 40, 41, 60, 61, 62, 63, 64, 65, 66, 67};
const CodeList kD1 = {0, 70, 74, 75, 76, 80, 90, 91, 92};
const CodeList kD2Low = {0, 70, 76};
const CodeList kD2High = {0, 70, 76, 80};
const CodeList kUniversalOdd = {0, 10, 20, 21, 22, 31, 32, 33, 34, 35, 36, 37, 38, 39, 30, 40, 41, 42, 43, 50, 70};
const CodeList kUniversalEven = {0, 10, 22, 31, 32, 33, 34, 35, 36, 37, 38, 39, 30, 50, 70};
const CodeList kUniversalHigh = {0, 70, 74, 75, 80, 90, 91};

enum Parity { Any, Odd, Even };
struct ModeListRow {
    std::vector<int16_t> types;
    int first, last;  // channel numbers
    Parity parity;
    const CodeList *modes;

    bool Holds(int16_t type) const { return std::find(types.begin(), types.end(), type) != types.end(); }
};
const ModeListRow kModeLists[] = {
    {{qep_type::K1, qep_type::K3, qep_type::K4}, 1, 20, Any, &kRelay},
    {{qep_type::K2}, 1, 10, Any, &kK2},
    {{qep_type::D1}, 1, 20, Any, &kD1},
    {{qep_type::D2}, 1, 28, Any, &kD2Low},
    {{qep_type::D2}, 29, 32, Any, &kD2High},
    {{qep_type::U1, qep_type::U2}, 1, 17, Odd, &kUniversalOdd},
    {{qep_type::U1, qep_type::U2}, 2, 18, Even, &kUniversalEven},
    {{qep_type::U1, qep_type::U2}, 19, 20, Any, &kUniversalHigh},
};
const int16_t kTypes[] = {qep_type::K1, qep_type::K2, qep_type::K3, qep_type::K4,
                          qep_type::D1, qep_type::D2, qep_type::U1, qep_type::U2};

const ModeListRow &RowOf(int16_t type, int channel) {
    for (const ModeListRow &r : kModeLists) {
        const bool parity = r.parity == Any || (channel % 2 == 1) == (r.parity == Odd);
        if (r.Holds(type) && channel >= r.first && channel <= r.last && parity) return r;
    }
    ADD_FAILURE() << "no mode list for type " << type << " channel " << channel;
    return kModeLists[0];
}

// ---- The range and option lists ----
const Entries kVolts = {{0, "Autorange"}, {1, "20mV"}, {2, "200mV"}, {3, "2V"}, {4, "10V"}};
const Entries kMillivolts = {{0, "Autorange"}, {1, "20mV"}, {2, "200mV"}, {3, "2V"}};
const Entries kOhms = {{0, "Autorange"}, {1, "25 Ohm"}, {2, "250 Ohm"}, {3, "2k5 Ohm"}};
const Entries kOhmsUniversal = {{0, "Autorange"}, {1, "25 Ohm"}, {2, "250 Ohm"}, {3, "2k5 Ohm"}, {4, "25k Ohm"}};
const Entries kOhms3Universal = {{0, "Autorange"}, {3, "2k5 Ohm"}, {4, "25k Ohm"}};
const Entries kCurrent = {{0, "Autorange"}, {1, "200uA"}, {2, "2mA"}, {3, "20mA"}, {4, "100mA"}};
const Entries kStatusOutputs = {{0, "(Hardware Sel.)"}};
const Entries kStatusInputs = {{0, "TTL Logic"}, {1, "3V/9V Logic"}, {2, "Volt Free Contact"}};
const Entries kStatus = {{0, "TTL Logic"}};
const Entries kEdges = {{0, "-ve going edge"}, {1, "+ve going edge"}, {2, "+/-ve going edge"}};
const Entries kSwitch = {{0, "Off (high)"}, {1, "On (low)"}};
const Entries kSwitchUniversal = {{0, "Off (high)"}, {1, "On (low)"}, {2, "Trip Output"}};
const Entries kFrequency = {{0, "10ms"}, {1, "100ms"}, {2, "1s"}, {3, "10s"}};
const Entries kPeriods = {{0, "1 period"}, {1, "10 periods"}, {2, "100 periods"}, {3, "1000 periods"}};
const Entries kOneShot = {{0, "-ve going start"}, {1, "+ve going start"}};
const Entries kNone = {};

bool IsUniversal(int16_t type) { return type == qep_type::U1 || type == qep_type::U2; }

// The range list of a mode on a type's channel, row by row of the vocabulary's range table.
const Entries &RangesOf(int16_t type, int channel, int mode) {
    const bool universal = IsUniversal(type);
    if (mode == 10 || (mode >= 30 && mode <= 39)) return type == qep_type::K2 ? kMillivolts : kVolts;
    if (mode == 20 || mode == 22) return universal ? kOhmsUniversal : kOhms;
    if (mode == 21) return universal ? kOhms3Universal : kOhms;
    if ((mode >= 40 && mode <= 43) || (mode >= 60 && mode <= 67)) return kMillivolts;
    if (mode == 50) return kCurrent;
    if (mode == 70) return !universal ? kStatus : channel >= 19 ? kStatusOutputs : kStatusInputs;
    if (mode >= 74 && mode <= 76) return kEdges;
    if (mode == 80) return universal ? kSwitchUniversal : kSwitch;
    if (mode == 90) return kFrequency;
    if (mode == 91) return kPeriods;
    if (mode == 92) return kOneShot;
    return kNone;
}

// The setting frames a channel mode switches on, and the user-thermocouple button.
struct Frames {
    bool analog, thermo, strain, digital, coeff;
    bool operator==(const Frames &) const = default;
};
std::ostream &operator<<(std::ostream &o, const Frames &f) {
    return o << "analog " << f.analog << " thermo " << f.thermo << " strain " << f.strain << " digital " << f.digital
             << " coeff " << f.coeff;
}
Frames FramesOf(int16_t type, int channel, int mode) {
    const bool universal = IsUniversal(type);
    const bool analogType = type >= qep_type::K1 && type <= qep_type::K4;
    Frames f {};
    f.analog = analogType || (universal && mode != 0 && channel <= 18);
    f.thermo = (analogType || universal) && type != qep_type::K2 && mode >= 30 && mode <= 39;
    f.strain = mode >= 60 && mode <= 67;
    if (type == qep_type::D1) f.digital = mode != 0;
    if (type == qep_type::D2) f.digital = true;
    if (universal) f.digital = mode == 70 || mode == 74 || mode == 75 || mode == 80 || mode == 90 || mode == 91;
    f.coeff = universal && (mode == 39 || mode == 30);
    return f;
}
Frames Shown(const frmConfigQEP &f) {
    return {f.fmeAnalogQEPs->isEnabled(), f.fmeThermoQEPs->isEnabled(), f.fmeStrain->isEnabled(),
            f.fmeDigitalQEPs->isEnabled(), f.cmdCoeff->isEnabled()};
}

class DeviceDialogListsTest : public DeviceDialogTest {
protected:
    // Device index k of type kTypes[k], every channel skipped (so that no 6-pole mode asks about its
    // neighbour); the dialog opened with no device chosen.
    frmConfigQEP &OpenAllTypes() {
        for (std::size_t k = 0; k < std::size(kTypes); ++k) Configure(static_cast<int>(k), kTypes[k], 0);
        return Open(99);
    }
    // Runs check(type, channel, mode) after the user picks each mode the channel offers, "Skip" last, on
    // the first and the last channel of every list of the table (so on both sides of every split).
    void ForEveryOfferedMode(const std::function<void(int16_t, int, int)> &check) {
        frmConfigQEP &f = OpenAllTypes();
        for (std::size_t k = 0; k < std::size(kTypes); ++k) {
            const int16_t type = kTypes[k];
            Pick(f.cboQEPNo, static_cast<int>(k));
            for (const ModeListRow &row : kModeLists) {
                if (!row.Holds(type)) continue;
                for (int channel : {row.first, row.last}) {
                    PickChannel(f, channel);
                    CodeList picks(row.modes->begin() + 1, row.modes->end());
                    picks.push_back(0);
                    for (int mode : picks) {
                        SCOPED_TRACE("type " + std::to_string(type) + " channel " + std::to_string(channel) + " mode " +
                                     std::to_string(mode));
                        PickCode(f.cboChanMode, mode);
                        ASSERT_EQ(f.cboChanMode->currentData().toInt(), mode);
                        check(type, channel, mode);
                    }
                }
            }
        }
        EXPECT_TRUE(boxes.empty());
    }
};

// Every channel of every type offers the modes of its place, in order, walking up through the channels
// and back down (the switch output of D2 channels 29-32 comes and goes with the channel).
TEST_F(DeviceDialogListsTest, EveryChannelOffersTheModesOfItsPlace) {
    frmConfigQEP &f = OpenAllTypes();
    for (std::size_t k = 0; k < std::size(kTypes); ++k) {
        const int16_t type = kTypes[k];
        Pick(f.cboQEPNo, static_cast<int>(k));
        const int channels = f.cboChannel->count();
        std::vector<int> walk;
        for (int c = 1; c <= channels; ++c) walk.push_back(c);
        for (int c = channels - 1; c >= 1; --c) walk.push_back(c);
        for (int c : walk) {
            PickChannel(f, c);
            EXPECT_EQ(Codes(f.cboChanMode), *RowOf(type, c).modes) << "type " << type << " channel " << c;
        }
    }
}

// Every mode a channel offers lists the ranges or options of its mode, type and channel, each entry's
// stored code with its text.
TEST_F(DeviceDialogListsTest, EveryOfferedModeListsItsRanges) {
    ForEveryOfferedMode([&](int16_t type, int channel, int mode) {
        Entries shown;
        for (int i = 0; i < D().cboRange->count(); ++i)
            shown.emplace_back(D().cboRange->itemData(i).toInt(), D().cboRange->itemText(i).toStdString());
        EXPECT_EQ(shown, RangesOf(type, channel, mode));
        EXPECT_EQ(D().cboRange->isEnabled(), !shown.empty());
    });
}

// Every mode a channel offers switches the frames of its family (thermocouples 30-39, strain 60-67, the
// digital modes of a universal device, the analog settings of the universal inputs 1-18) and offers the
// user thermocouple coefficients only for the universal user thermocouples.
TEST_F(DeviceDialogListsTest, EveryOfferedModeSwitchesTheFramesOfItsFamily) {
    ForEveryOfferedMode(
        [&](int16_t type, int channel, int mode) { EXPECT_EQ(Shown(D()), FramesOf(type, channel, mode)); });
}

// A universal device's channels on both sides of the split between inputs 1-18 and outputs 19-20, up
// and back down: the mode list of the channel's place, the analog settings on the inputs, the alarm
// limits on an input not in "Digital Status", the digital settings for a digital mode, and the ranges.
TEST_F(DeviceDialogListsTest, UniversalChannelsOnBothSidesOfTheSplit) {
    const struct {
        int channel, mode;
        const CodeList *modes;
        bool analog, alarm, digital;
        const Entries *ranges;
    } rows[] = {
        {1, 10, &kUniversalOdd, true, true, false, &kVolts},
        {2, 10, &kUniversalEven, true, true, false, &kVolts},
        {16, 10, &kUniversalEven, true, true, false, &kVolts},
        {17, 70, &kUniversalOdd, true, false, true, &kStatusInputs},
        {18, 10, &kUniversalEven, true, true, false, &kVolts},
        {19, 74, &kUniversalHigh, false, false, true, &kEdges},
        {20, 80, &kUniversalHigh, false, false, true, &kSwitchUniversal},
    };
    for (int16_t type : {qep_type::U1, qep_type::U2}) {
        QepConfigRec &r = Configure(0, type);
        for (const auto &row : rows) r.Chan[row.channel - 1].Mode = static_cast<int16_t>(row.mode);
        frmConfigQEP &f = Open(99);
        std::vector<std::size_t> walk;
        for (std::size_t k = 0; k < std::size(rows); ++k) walk.push_back(k);
        for (std::size_t k = std::size(rows) - 1; k-- > 0;) walk.push_back(k);
        for (std::size_t k : walk) {
            const auto &row = rows[k];
            SCOPED_TRACE("type " + std::to_string(type) + " channel " + std::to_string(row.channel));
            PickChannel(f, row.channel);
            EXPECT_EQ(Codes(f.cboChanMode), *row.modes);
            EXPECT_EQ(f.cboChanMode->currentData().toInt(), row.mode);
            EXPECT_EQ(f.fmeAnalogQEPs->isEnabled(), row.analog);
            EXPECT_EQ(f.cmdAlarm->isEnabled(), row.alarm);
            EXPECT_EQ(f.fmeDigitalQEPs->isEnabled(), row.digital);
            EXPECT_EQ(f.cboRange->count(), static_cast<int>(row.ranges->size()));
            EXPECT_EQ(f.cboRange->currentText().toStdString(), row.ranges->front().second);
        }
        EXPECT_TRUE(boxes.empty());
        delete dlg.data();
        ResetDialogState();
    }
}

}  // namespace
