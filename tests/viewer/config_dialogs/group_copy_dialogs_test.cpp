// The alarm group dialog and the copy channels dialog, opened offscreen from their buttons in the device
// dialog as the user opens them, on the working copy of a universal, K1, K2 or D2 device.
#include <algorithm>
#include <functional>

#include "config_dialogs/frmCopyChan.h"
#include "config_dialogs/frmGroup.h"
#include "device_dialog_fixture.h"

namespace {

class GroupCopyTest : public DeviceDialogTest {
protected:
    // Device index 0 of a type, connected, every channel in its default mode; the device dialog open on it.
    frmConfigQEP &OpenDevice(int16_t type, const std::string &code, int16_t modes = 1) {
        Connect(0, Ident(code));
        Configure(0, type, modes);
        return Open(0);
    }

    bool Group(const std::function<void(frmGroup &)> &act) { return InModalDialog<frmGroup>(D().cmdGroup, act); }
    bool Copy(const std::function<void(frmCopyChan &)> &act) {
        return InModalDialog<frmCopyChan>(D().cmdCopyChan, act);
    }

    // The enabled alarms of channels 1 to 18 in the working copy, as the alarm limits dialog leaves them.
    static void EnableAlarms(int channel, bool high, bool low) {
        Edit().Chan[channel - 1].HighAlarmOn = high ? 1 : 0;
        Edit().Chan[channel - 1].LowAlarmOn = low ? 1 : 0;
    }
    // A working-copy group: its state and member alarms ("5H", "7L").
    static void SetGroup(int group, int16_t state, std::initializer_list<const char *> members) {
        AlarmGroupRec &g = Edit().AlarmGroup[group];
        g = AlarmGroupRec {};
        g.OutputState = state;
        for (const char *m : members) {
            const std::string s(m);
            (s.back() == 'H' ? g.High : g.Low)[std::stoi(s) - 1] = 1;
        }
    }
    static std::vector<std::string> Members(const AlarmGroupRec &g) {
        std::vector<std::string> out;
        for (int i = 0; i < 18; ++i) {
            if (g.High[i]) out.push_back(std::to_string(i + 1) + "H");
            if (g.Low[i]) out.push_back(std::to_string(i + 1) + "L");
        }
        return out;
    }
};

std::vector<std::string> Checked(const frmGroup &g) {
    std::vector<std::string> out;
    for (int i = 0; i < 18; ++i) {
        if (g.chkHi[i]->isChecked()) out.push_back(std::to_string(i + 1) + "H");
        if (g.chkLow[i]->isChecked()) out.push_back(std::to_string(i + 1) + "L");
    }
    return out;
}
std::vector<std::string> Enabled(const frmGroup &g) {
    std::vector<std::string> out;
    for (int i = 0; i < 18; ++i) {
        if (g.frmChannel[i]->isEnabled()) out.push_back("F" + std::to_string(i + 1));
        if (g.chkHi[i]->isEnabled()) out.push_back(std::to_string(i + 1) + "H");
        if (g.chkLow[i]->isEnabled()) out.push_back(std::to_string(i + 1) + "L");
    }
    return out;
}

// --- Group alarm output ---

// The dialog opens from "Alarm Group.." with its caption and controls; only enabled alarms can join
// (channel 5 high only: its frame and high box); Select All checks enabled boxes alone; Cancel after
// edits stores nothing.
TEST_F(GroupCopyTest, GroupOpensWithEnabledAlarmsAndCancelStoresNothing) {
    frmConfigQEP &f = OpenDevice(qep_type::U1, "U1");
    EnableAlarms(5, true, false);
    SetGroup(0, 1, {"5H"});
    ASSERT_TRUE(f.cmdGroup->isEnabled());
    ASSERT_TRUE(Group([&](frmGroup &g) {
        EXPECT_EQ(g.windowTitle(), "Group Alarm Output");
        EXPECT_EQ(g.fmeOutputChannel->title(), "Select alarm output channel");
        EXPECT_EQ(g.fmeOutputState->title(), "Select alarm output state");
        EXPECT_EQ(g.findChild<QGroupBox *>("frmChannel_17")->title(), "Channel 18");
        EXPECT_EQ(g.findChild<QCheckBox *>("chkLow_0")->text(), "Low ");
        EXPECT_EQ(g.findChild<QCheckBox *>("chkHi_17")->text(), "High");
        EXPECT_EQ(g.cmdOK->text(), "&Ok");
        EXPECT_FALSE(g.cmdOK->isDefault());
        EXPECT_TRUE(g.optchan19->isChecked());
        EXPECT_TRUE(g.optAss->isChecked());
        EXPECT_EQ(Enabled(g), (std::vector<std::string> {"F5", "5H"}));
        EXPECT_EQ(Checked(g), (std::vector<std::string> {"5H"}));
        g.cmdClearAll->click();
        EXPECT_EQ(Checked(g), std::vector<std::string> {});
        g.cmdSelectAll->click();
        EXPECT_EQ(Checked(g), (std::vector<std::string> {"5H"}));
        g.optDis->click();
        g.cmdCancel->click();
    }));
    EXPECT_EQ(Edit().AlarmGroup[0].OutputState, 1);
    EXPECT_EQ(Members(Edit().AlarmGroup[0]), (std::vector<std::string> {"5H"}));
    EXPECT_EQ(g_DialogChanged, 0);

    for (int c = 1; c <= 18; ++c) EnableAlarms(c, false, false);
    ASSERT_TRUE(Group([&](frmGroup &g) {
        g.cmdSelectAll->click();
        EXPECT_EQ(Enabled(g), std::vector<std::string> {});
        EXPECT_EQ(Checked(g), (std::vector<std::string> {"5H"}));  // kept though disabled
    }));
}

// OK on a group left as it is stored: only a disabled group that still holds members changes (it
// opens cleared and is stored without them); nothing else is stored and no message shows.
TEST_F(GroupCopyTest, GroupOkWithoutEdits) {
    struct Case {
        int16_t state;
        std::initializer_list<const char *> members;
        bool changed;
    };
    const Case cases[] = {
        {1, {}, false},      // "Assert Output" without members, as the alarm limits dialog may leave it
        {2, {}, false},      // "Disable alarm", empty
        {0, {"3L"}, false},  // "Disassert Output" with a member
        {2, {"3L"}, true},   // "Disable alarm" still holding a member
    };
    OpenDevice(qep_type::U1, "U1");
    EnableAlarms(3, true, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " members " << c.members.size());
        SetGroup(0, c.state, c.members);
        g_DialogChanged = 0;
        boxes.clear();
        ASSERT_TRUE(Group([&](frmGroup &g) {
            if (c.state == 2) {
                EXPECT_EQ(Checked(g), std::vector<std::string> {});
                EXPECT_EQ(Enabled(g), std::vector<std::string> {});
            }
            g.cmdOK->click();
            EXPECT_FALSE(g.isVisible());
        }));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(g_DialogChanged, c.changed ? 1 : 0);
        EXPECT_EQ(Edit().AlarmGroup[0].OutputState, c.state);
        EXPECT_EQ(Members(Edit().AlarmGroup[0]).size(), c.changed ? 0U : c.members.size());
    }
}

// Emptying a group in "Assert Output" stores it disabled, with the empty-group message (no icon, a
// line feed then a carriage return, its spelling kept).
TEST_F(GroupCopyTest, GroupEmptiedIsStoredDisabledWithItsMessage) {
    OpenDevice(qep_type::U1, "U1");
    EnableAlarms(2, true, true);
    SetGroup(0, 1, {"2H", "2L"});
    ASSERT_TRUE(Group([&](frmGroup &g) {
        g.chkHi[1]->click();
        g.chkLow[1]->click();
        g.cmdOK->click();
    }));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, "Alarm Group Channel 19 is empty.\n\rThe alarm group will be disabeld.");
    EXPECT_EQ(boxes[0].flags, 0);
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(Edit().AlarmGroup[0].OutputState, 2);
    EXPECT_EQ(Members(Edit().AlarmGroup[0]), std::vector<std::string> {});
    EXPECT_EQ(g_DialogChanged, 1);
}

// "Disable alarm" clears and disables the boxes; "Assert Output" again brings the enabled alarms'
// boxes back, unchecked.
TEST_F(GroupCopyTest, GroupDisableThenAssertAgain) {
    OpenDevice(qep_type::U1, "U1");
    EnableAlarms(4, true, false);
    EnableAlarms(9, false, true);
    SetGroup(0, 1, {"4H", "9L"});
    ASSERT_TRUE(Group([&](frmGroup &g) {
        g.optOff->click();
        EXPECT_EQ(Enabled(g), std::vector<std::string> {});
        EXPECT_EQ(Checked(g), std::vector<std::string> {});
        g.optAss->click();
        EXPECT_EQ(Enabled(g), (std::vector<std::string> {"F4", "4H", "F9", "9L"}));
        EXPECT_EQ(Checked(g), std::vector<std::string> {});
        g.chkLow[8]->click();
        g.cmdOK->click();
    }));
    EXPECT_EQ(Edit().AlarmGroup[0].OutputState, 1);
    EXPECT_EQ(Members(Edit().AlarmGroup[0]), (std::vector<std::string> {"9L"}));
}

// Both groups edited: OK stores the shown group (channel 20), then shows channel 19's and asks whether
// to keep it too; No leaves it as stored, Yes stores it. Looking at channel 20 without edits asks nothing.
TEST_F(GroupCopyTest, GroupBothEditedAsksForTheOther) {
    OpenDevice(qep_type::U1, "U1");
    EnableAlarms(1, true, true);
    EnableAlarms(6, true, true);
    for (const int answer : {mb::IdNo, mb::IdYes}) {
        SCOPED_TRACE(answer);
        SetGroup(0, 0, {"1H"});
        SetGroup(1, 2, {});
        boxes.clear();
        answerBoxes({answer});
        ASSERT_TRUE(Group([&](frmGroup &g) {
            g.optAss->click();
            g.chkLow[0]->click();  // group 0: 1H 1L
            g.optchan20->click();
            EXPECT_TRUE(g.optOff->isChecked());
            g.optDis->click();
            EXPECT_EQ(Checked(g), std::vector<std::string> {});
            g.chkHi[5]->click();   // group 1: 6H
            g.optchan19->click();  // back and forth keeps the edits of both
            EXPECT_EQ(Checked(g), (std::vector<std::string> {"1H", "1L"}));
            g.optchan20->click();
            EXPECT_EQ(Checked(g), (std::vector<std::string> {"6H"}));
            g.cmdOK->click();
        }));
        EXPECT_EQ(Edit().AlarmGroup[1].OutputState, 0);
        EXPECT_EQ(Members(Edit().AlarmGroup[1]), (std::vector<std::string> {"6H"}));
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].text, "Alarm Group Channel 19 has also changed.\n\nKeep changes?");
        EXPECT_EQ(boxes[0].flags, mb::YesNo | mb::Exclamation);
        EXPECT_EQ(boxes[0].caption, "TELLARC");
        EXPECT_EQ(g_DialogChanged, 1);
        const bool kept = answer == mb::IdYes;
        EXPECT_EQ(Edit().AlarmGroup[0].OutputState, kept ? 1 : 0);
        const std::vector<std::string> members =
            kept ? std::vector<std::string> {"1H", "1L"} : std::vector<std::string> {"1H"};
        EXPECT_EQ(Members(Edit().AlarmGroup[0]), members);
    }

    g_DialogChanged = 0;
    boxes.clear();
    ASSERT_TRUE(Group([&](frmGroup &g) {
        g.optchan20->click();
        g.cmdOK->click();
    }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_DialogChanged, 0);
}

// --- Copy channels ---

struct Grid {
    std::vector<int> shown, enabled;
};
Grid GridOf(const frmCopyChan &d) {
    Grid g;
    for (int c = 1; c <= 32; ++c) {
        const QCheckBox *b = d.Box(c);
        if (b && b->isVisibleTo(&d)) g.shown.push_back(c);
        if (b && b->isVisibleTo(&d) && b->isEnabled()) g.enabled.push_back(c);
    }
    return g;
}
std::vector<int> Range(int from, int to, std::initializer_list<int> except = {}, int step = 1) {
    std::vector<int> v;
    for (int c = from; c <= to; c += step) {
        if (std::find(except.begin(), except.end(), c) == except.end()) v.push_back(c);
    }
    return v;
}

// K2, source channel 3: channels 1-10 in the top row with 3 disabled, no bottom row; the copy onto 5 and
// 7 takes the whole channel record and the strain record, after the overwrite question.
TEST_F(GroupCopyTest, CopyK2ChannelAndStrain) {
    frmConfigQEP &f = OpenDevice(qep_type::K2, "K2");
    PickChannel(f, 3);
    ChanConfigRec &src = Edit().Chan[2];
    src = ChanConfigRec {60, 2, "Bridge", "ue", 2.5f, -1.0f, 0, 1, -5.0f, 0.5f, 1, 5.0f, 0.25f};
    Edit().Strain[2] = StrainConfigRec {2.1f, 0.125f, 2.5f};
    answerBoxes({mb::IdYes});
    ASSERT_TRUE(Copy([&](frmCopyChan &d) {
        EXPECT_EQ(d.windowTitle(), "Copy Channels");
        EXPECT_EQ(d.lblCopyFrom->text(), "Copy Channel 3 to:-");
        const Grid g = GridOf(d);
        EXPECT_EQ(g.shown, Range(1, 10));
        EXPECT_EQ(g.enabled, Range(1, 10, {3}));
        EXPECT_FALSE(d.chkChanBot[0]->isVisibleTo(&d));
        EXPECT_EQ(d.findChild<QLabel *>("lblChanTop_9")->text(), "10");
        EXPECT_EQ(d.findChild<QCheckBox *>("chkChanTop_4"), d.Box(5));
        d.Box(5)->click();
        d.Box(7)->click();
        d.cmdOK->click();
    }));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, "Overwrite Selected Channel(s) with Channel Configuration 03?");
    EXPECT_EQ(boxes[0].flags, mb::YesNo | mb::Question);
    for (int i : {4, 6}) {
        const ChanConfigRec &t = Edit().Chan[i];
        EXPECT_EQ(std::tie(t.Mode, t.Range, t.Label, t.Unit, t.M, t.C, t.LowAlarmOn, t.LowAlarmLimit, t.LowAlarmHyst,
                           t.HighAlarmOn, t.HighAlarmLimit, t.HighAlarmHyst),
                  std::tie(src.Mode, src.Range, src.Label, src.Unit, src.M, src.C, src.LowAlarmOn, src.LowAlarmLimit,
                           src.LowAlarmHyst, src.HighAlarmOn, src.HighAlarmLimit, src.HighAlarmHyst));
        EXPECT_EQ(Edit().Strain[i].GaugeFactor, 2.1f);
        EXPECT_EQ(Edit().Strain[i].InitialVolt, 2.5f);
    }
    EXPECT_EQ(Edit().Chan[5].Mode, g_QepConfig[0].Chan[5].Mode);
    EXPECT_EQ(g_DialogChanged, 1);
}

// Nothing ticked: beep and the message, the dialog stays open; No to the question closes it with
// nothing copied. The label shows source channel 9 as "9", the question as "09".
TEST_F(GroupCopyTest, CopyNothingTickedOrAnsweredNo) {
    frmConfigQEP &f = OpenDevice(qep_type::K1, "K1");
    EXPECT_FALSE(f.cmdGroup->isEnabled());
    PickChannel(f, 9);
    g_DialogChanged = 0;
    const QepConfigRec before = Edit();
    answerBoxes({mb::IdOK, mb::IdNo});
    ASSERT_TRUE(Copy([&](frmCopyChan &d) {
        EXPECT_EQ(d.lblCopyFrom->text(), "Copy Channel 9 to:-");
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        d.cmdSelectAll->click();
        d.cmdDeSelect->click();
        d.Box(1)->click();
        d.cmdOK->click();
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0].text, "No Channel(s) Selected for Copying.\n\nSelect 1 or more Channels, or Cancel.");
    EXPECT_EQ(boxes[0].flags, mb::OK | mb::Exclamation);
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[1].text, "Overwrite Selected Channel(s) with Channel Configuration 09?");
    EXPECT_EQ(Edit().Chan[0].Mode, before.Chan[0].Mode);
    EXPECT_EQ(Edit().Chan[0].Range, before.Chan[0].Range);
    EXPECT_EQ(g_DialogChanged, 0);
}

// D2: 32 boxes in two rows of 16; Select All and the copy take only the channel records.
TEST_F(GroupCopyTest, CopyD2ChannelRecordsOnly) {
    frmConfigQEP &f = OpenDevice(qep_type::D2, "D2");
    PickChannel(f, 2);
    Edit().Chan[1].Label = "Door";
    Edit().Digital.SampleRate[1] = 3;
    answerBoxes({mb::IdYes});
    ASSERT_TRUE(Copy([&](frmCopyChan &d) {
        const Grid g = GridOf(d);
        EXPECT_EQ(g.shown, Range(1, 32));
        EXPECT_EQ(g.enabled, Range(1, 32, {2}));
        EXPECT_EQ(d.Box(17), d.chkChanBot[0]);
        EXPECT_EQ(d.Box(32)->y(), d.Box(17)->y());
        EXPECT_EQ(d.Box(32)->x(), d.Box(16)->x());
        EXPECT_EQ(d.Box(17)->accessibleName(), "Channel 17");
        // The keyboard takes the channels in order, then the buttons.
        std::vector<QWidget *> chain;
        for (QWidget *w = d.Box(1); chain.size() < 36; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
        }
        EXPECT_EQ(chain[16], d.Box(17));
        EXPECT_EQ(chain[31], d.Box(32));
        EXPECT_EQ(std::vector<QWidget *>(chain.begin() + 32, chain.end()),
                  (std::vector<QWidget *> {d.cmdSelectAll, d.cmdDeSelect, d.cmdOK, d.cmdCancel}));
        d.cmdSelectAll->click();
        EXPECT_FALSE(d.Box(2)->isChecked());
        d.cmdOK->click();
    }));
    for (int i : {0, 15, 31}) {
        EXPECT_EQ(Edit().Chan[i].Label, "Door");
        EXPECT_EQ(Edit().Digital.SampleRate[i], 0);
    }
}

// Universal: a source among channels 1-18 shows those (17 and 18 in the bottom row) and copies onto
// them alone, though Select All ticks the hidden 19 and 20; a source on 19 shows only 20 and copies
// sample rate, time-out and the whole alarm group of output 19 onto output 20.
TEST_F(GroupCopyTest, CopyUniversalKeepsToItsGroup) {
    frmConfigQEP &f = OpenDevice(qep_type::U1, "U1");
    PickChannel(f, 5);
    Edit().Chan[4].Label = "Flow";
    answerBoxes({mb::IdYes});
    ASSERT_TRUE(Copy([&](frmCopyChan &d) {
        const Grid g = GridOf(d);
        EXPECT_EQ(g.shown, Range(1, 18));
        EXPECT_EQ(g.enabled, Range(1, 18, {5}));
        d.cmdSelectAll->click();
        EXPECT_TRUE(d.Box(19)->isChecked());
        d.cmdOK->click();
    }));
    EXPECT_EQ(Edit().Chan[17].Label, "Flow");
    EXPECT_EQ(Edit().Chan[18].Label, "");
    EXPECT_EQ(Edit().Chan[18].Mode, 70);

    PickChannel(f, 19);
    Edit().Chan[18].Label = "Alarm";
    Edit().Digital.SampleRate[18] = 2;
    Edit().Digital.Timeout[18] = 3;
    SetGroup(0, 1, {"6H", "5L"});
    answerBoxes({mb::IdYes});
    ASSERT_TRUE(Copy([&](frmCopyChan &d) {
        const Grid g = GridOf(d);
        EXPECT_EQ(g.shown, (std::vector<int> {19, 20}));
        EXPECT_EQ(g.enabled, (std::vector<int> {20}));
        d.Box(20)->click();
        d.cmdOK->click();
    }));
    EXPECT_EQ(Edit().Chan[19].Label, "Alarm");
    EXPECT_EQ(Edit().Digital.SampleRate[19], 2);
    EXPECT_EQ(Edit().Digital.Timeout[19], 3);
    EXPECT_EQ(Edit().AlarmGroup[1].OutputState, 1);
    EXPECT_EQ(Members(Edit().AlarmGroup[1]), (std::vector<std::string> {"5L", "6H"}));
}

// 6-pole channels on a universal device. A 6-pole source offers only odd-numbered channels and marks
// each target, taking its next channel. The partner of a 6-pole channel is never a target, whatever
// the source. A source without the mark copied onto a 6-pole channel clears the mark, as choosing such
// a mode for it in the device dialog does, and so frees its partner.
TEST_F(GroupCopyTest, CopySixPole) {
    Connect(0, Ident("U1"));
    QepConfigRec &m = Configure(0, qep_type::U1);
    m.Chan[0].Mode = 40;  // channel 1: RTD, 6 pole
    m.SixPole[0] = 1;
    m.Chan[1].Mode = 0;
    m.Chan[6].Mode = 20;  // channel 7: resistance 4 term, 6 pole
    m.SixPole[6] = 1;
    m.Chan[7].Mode = 0;
    frmConfigQEP &f = Open(0);
    answerBoxes({mb::IdYes});
    ASSERT_TRUE(Copy([&](frmCopyChan &d) {
        EXPECT_EQ(GridOf(d).enabled, Range(3, 17, {}, 2));
        d.cmdSelectAll->click();
        d.cmdOK->click();
    }));
    for (int c = 3; c <= 17; c += 2) {
        EXPECT_EQ(Edit().SixPole[c - 1], 1) << c;
        EXPECT_EQ(Edit().Chan[c - 1].Mode, 40) << c;
        EXPECT_EQ(Edit().Chan[c].Mode, 0) << c + 1;
    }

    PickChannel(f, 11);
    PickCode(f.cboChanMode, 10);  // channel 11: volts, which frees channel 12
    ASSERT_EQ(Edit().SixPole[10], 0);
    answerBoxes({mb::IdYes});
    ASSERT_TRUE(Copy([&](frmCopyChan &d) {
        const Grid g = GridOf(d);
        for (int partner : {2, 4, 6, 8, 10, 14, 16, 18}) {
            EXPECT_FALSE(d.Box(partner)->isEnabled()) << partner;
            EXPECT_FALSE(d.Label(partner)->isEnabled()) << partner;
        }
        EXPECT_TRUE(d.Box(12)->isEnabled());
        d.Box(7)->click();
        d.Box(12)->click();
        d.cmdOK->click();
    }));
    EXPECT_EQ(Edit().Chan[6].Mode, 10);
    EXPECT_EQ(Edit().SixPole[6], 0);
    EXPECT_EQ(Edit().Chan[7].Mode, 0);
    EXPECT_EQ(Edit().Chan[11].Mode, 10);

    // The copy itself refuses a partner, and an even-numbered target of a 6-pole source.
    QepConfigRec &r = Edit();
    EXPECT_FALSE(CopyChannel(r, qep_type::U1, 10, 1));  // volts channel 11 onto channel 2, partner of 1
    EXPECT_FALSE(CopyChannel(r, qep_type::U1, 2, 11));  // 6-pole channel 3 onto channel 12
    EXPECT_EQ(r.Chan[1].Mode, 0);
    EXPECT_EQ(r.Chan[11].Mode, 10);
}

}  // namespace
