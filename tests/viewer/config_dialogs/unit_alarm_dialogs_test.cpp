// The unit conversion dialog (frmMx_c) and the alarm limits dialog (frmAlarm), offscreen: what they
// show when they open, the checks of their boxes with the exact messages, what OK stores in the working
// copy and what Cancel leaves, and their opening from the device dialog's buttons.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "config_dialogs/frmAlarm.h"
#include "config_dialogs/frmMx_c.h"
#include "config_equal.h"
#include "device_dialog_fixture.h"

namespace {

constexpr int16_t kNone = -1;

// A detail dialog opened on device index 0 of the working copy: a U1 with every channel in its
// default mode, or whatever a test makes of it before opening.
class DetailTest : public DeviceDialogTest {
protected:
    void SetUp() override {
        DeviceDialogTest::SetUp();
        default_QEP_config(g_QepConfigEdit[0], qep_type::U1, 1);
        g_DialogChanged = 0;
    }
    void TearDown() override {
        mx.reset();
        alarm.reset();
        DeviceDialogTest::TearDown();
    }
    static ChanConfigRec &Chan(int channelNumber) { return g_QepConfigEdit[0].Chan[channelNumber - 1]; }

    frmMx_c &OpenMx(int channelNumber) { return OpenOn(mx, channelNumber); }
    frmAlarm &OpenAlarm(int channelNumber) { return OpenOn(alarm, channelNumber); }
    // A fresh dialog in `slot`, loaded for channel channelNumber of device index 0 and shown active.
    template <typename D>
    static D &OpenOn(std::unique_ptr<D> &slot, int channelNumber) {
        g_CurQep = 0;
        g_CurChan = static_cast<int16_t>(channelNumber - 1);
        slot = std::make_unique<D>();
        slot->Form_Load();
        Activate(slot.get());
        return *slot;
    }
    void Refused(const char *message, QWidget *focus) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, message);
        EXPECT_EQ(boxes[0].caption, "TELLARC");
        EXPECT_EQ(boxes[0].flags, mb::OK | mb::Exclamation);
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(focus->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
    }
    void ClearRecorders() {
        boxes.clear();
        beeps = 0;
    }

    std::unique_ptr<frmMx_c> mx;
    std::unique_ptr<frmAlarm> alarm;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Unit conversion

TEST_F(DetailTest, UnitConversionOpensWithScalingAndEquationChoice) {
    struct Case {
        int16_t type;
        int channel;
        int16_t stored;  // PostLinEq
        bool eq1, eq2;   // equations defined
        int checked;     // option selected, kNone for none
        bool enabled;
    };
    const Case cases[] = {
        {qep_type::U1, 1, 0, false, false, 0, true},    {qep_type::U2, 18, 2, false, true, 2, true},
        {qep_type::U1, 2, 1, false, true, 0, true},  // equation 1 undefined: "Disable"
        {qep_type::U1, 3, 7, true, true, kNone, true},  {qep_type::U1, 19, 1, true, false, 1, false},  // output channel
        {qep_type::K1, 1, 1, true, true, kNone, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " channel " << c.channel << " eq " << c.stored);
        default_QEP_config(g_QepConfigEdit[0], c.type, 1);
        g_QepConfigEdit[0].PostLin[1].Enabled = c.eq1 ? -1 : 0;
        g_QepConfigEdit[0].PostLin[2].Enabled = c.eq2 ? -1 : 0;
        Chan(c.channel).PostLinEq = c.stored;
        Chan(c.channel).M = 2.5e-7f;
        Chan(c.channel).C = -40.0f;
        frmMx_c &f = OpenMx(c.channel);
        EXPECT_EQ(f.windowTitle(), "Unit Conversion");
        EXPECT_EQ(f.txtMValue->text(), "2.5E-07");
        EXPECT_EQ(f.txtCValue->text(), "-40");
        EXPECT_EQ(f.lblMx_cValue->text(), "2.5E-07x+-40");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f.PostLinOp[i]->isChecked(), i == c.checked) << i;
            EXPECT_EQ(f.PostLinOp[i]->isEnabled(), c.enabled) << i;
        }
        EXPECT_EQ(Chan(c.channel).PostLinEq, c.stored);  // opening stores nothing
        EXPECT_EQ(g_DialogChanged, 0);
    }
}

// The controls by their names, the labels leading to their boxes, and the keyboard: Tab reaches the
// boxes, the options and the buttons; Enter is OK and Escape Cancel.
TEST_F(DetailTest, UnitConversionControlsAndKeys) {
    frmMx_c &f = OpenMx(1);
    EXPECT_EQ(f.objectName(), "frmMx_c");
    for (const char *name : {"lblMValue", "txtMValue", "lblCValue", "txtCValue", "lblMx_c", "lblMx_cValue",
                             "PostLinOp_0", "PostLinOp_1", "PostLinOp_2", "cmdOK", "cmdCancel"}) {
        EXPECT_NE(f.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(f.lblMValue->buddy(), f.txtMValue);
    EXPECT_EQ(f.lblCValue->buddy(), f.txtCValue);
    EXPECT_EQ(f.PostLinOp[1]->text(), "Post Linearisation Eq. 1");
    EXPECT_EQ(f.cmdOK->text(), "&OK");
    EXPECT_TRUE(f.cmdOK->isDefault());
    std::vector<QWidget *> order;
    for (QWidget *w = f.txtMValue; order.size() < 6; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
    }
    EXPECT_EQ(order, (std::vector<QWidget *> {f.txtMValue, f.txtCValue, f.PostLinOp[0], f.PostLinOp[1], f.PostLinOp[2],
                                              f.cmdOK}));

    f.txtMValue->setFocus();
    f.txtMValue->setText("3");
    QTest::keyClick(f.txtMValue, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Chan(1).M, 1.0f);

    frmMx_c &g = OpenMx(1);
    g.txtMValue->setFocus();
    g.txtMValue->setText("3");
    QTest::keyClick(g.txtMValue, Qt::Key_Return);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(Chan(1).M, 3.0f);
    EXPECT_EQ(g_DialogChanged, 1);

    // Enter on the focused Cancel presses Cancel, not the default OK.
    frmMx_c &h = OpenMx(1);
    h.txtMValue->setText("4");
    h.cmdCancel->setFocus();
    QTest::keyClick(h.cmdCancel, Qt::Key_Return);
    EXPECT_FALSE(h.isVisible());
    EXPECT_EQ(Chan(1).M, 3.0f);
}

// Leaving a box checks it (except for Cancel) and shows the formula in its spaced form.
TEST_F(DetailTest, UnitConversionBoxChecksAndPreview) {
    struct Case {
        FormTextBox *frmMx_c::*box;
        const char *text;
        const char *message;  // nullptr: passes
        const char *preview;
    };
    const Case cases[] = {
        {&frmMx_c::txtMValue, " 2 ", nullptr, "2x + 0"},
        {&frmMx_c::txtCValue, "-1.5e2", nullptr, "1x + -1.5e2"},
        {&frmMx_c::txtMValue, "", nullptr, "x + 0"},
        {&frmMx_c::txtMValue, "abc", "Value Entered for 'M' must be a Number", "1x+0"},
        {&frmMx_c::txtCValue, "1e", "Value Entered for 'C' must be a Number", "1x + 0"},  // M's box was left
        {&frmMx_c::txtMValue, "1E+39", "Value Entered for 'M' must be a Number", "1x+0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        frmMx_c &f = OpenMx(1);
        ClearRecorders();
        FormTextBox *box = f.*c.box;
        Type(box, c.text, f.PostLinOp[0]);
        if (c.message) {
            Refused(c.message, box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(f.lblMx_cValue->text().toStdString(), c.preview);
    }
    // Both boxes empty: no formula. Towards Cancel nothing is checked.
    frmMx_c &f = OpenMx(1);
    Type(f.txtMValue, "", f.txtCValue);
    Type(f.txtCValue, "", f.txtMValue);
    EXPECT_EQ(f.lblMx_cValue->text(), "");
    ClearRecorders();
    Type(f.txtMValue, "junk", f.cmdCancel);
    EXPECT_TRUE(boxes.empty());
}

// OK: the pairing of M and C, the defaults of two empty boxes, single precision, the change mark; a
// refused OK leaves the dialog open and stores nothing.
TEST_F(DetailTest, UnitConversionOkStoresScaling) {
    struct Case {
        const char *m, *c;
        float storedM, storedC;
        float newM, newC;  // expected afterwards
        bool changed;
        const char *message;  // refused with it, focus on `focusC` ? C : M
        bool focusC;
    };
    const Case cases[] = {
        {"", "", 1.0f, 0.0f, 1.0f, 0.0f, false, nullptr, false},
        {"", "", 2.0f, 3.0f, 1.0f, 0.0f, true, nullptr, false},
        {"1e3", "0", 1.0f, 0.0f, 1000.0f, 0.0f, true, nullptr, false},
        {"1.00000001", "0", 1.0f, 0.0f, 1.0f, 0.0f, false, nullptr, false},
        {"0.1", " 7 ", 1.0f, 0.0f, 0.1f, 7.0f, true, nullptr, false},
        {"12abc", "x", 1.0f, 0.0f, 12.0f, 0.0f, true, nullptr, false},  // Enter in a box: no number check
        {"2", "", 1.0f, 0.0f, 1.0f, 0.0f, false, "'C' Value Required if 'M' has been Specified", true},
        {"", "5", 1.0f, 0.0f, 1.0f, 0.0f, false, "'M' Value Required if 'C' has been Specified", false},
        {"1e39", "0", 1.0f, 0.0f, 1.0f, 0.0f, false, "Value Entered for 'M' must be a Number", false},
        {"1", "-4e38", 1.0f, 0.0f, 1.0f, 0.0f, false, "Value Entered for 'C' must be a Number", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.m << "' '" << c.c << "'");
        Chan(4).M = c.storedM;
        Chan(4).C = c.storedC;
        g_DialogChanged = 0;
        frmMx_c &f = OpenMx(4);
        ClearRecorders();
        f.txtMValue->setText(c.m);
        f.txtCValue->setText(c.c);
        f.cmdOK->click();
        if (c.message) {
            Refused(c.message, c.focusC ? f.txtCValue : f.txtMValue);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(f.isVisible(), c.message != nullptr);
        EXPECT_EQ(Chan(4).M, c.newM);
        EXPECT_EQ(Chan(4).C, c.newC);
        EXPECT_EQ(g_DialogChanged, c.changed ? 1 : 0);
    }
}

// The equation choice: an undefined equation falls back to "Disable" when clicked; OK stores the
// choice (not when it refuses the scaling), and 0 where no option is selected; an unchanged choice is
// no change.
TEST_F(DetailTest, UnitConversionEquationChoice) {
    QepConfigRec &u = g_QepConfigEdit[0];
    u.PostLin[2].Enabled = -1;
    frmMx_c &f = OpenMx(1);
    f.PostLinOp[1]->click();
    EXPECT_TRUE(f.PostLinOp[0]->isChecked());
    EXPECT_FALSE(f.PostLinOp[1]->isChecked());
    f.PostLinOp[0]->setFocus();
    QTest::keyClick(f.PostLinOp[0], Qt::Key_Down);  // arrow keys move the choice as a click does
    EXPECT_TRUE(f.PostLinOp[0]->isChecked());
    f.PostLinOp[2]->click();
    EXPECT_TRUE(f.PostLinOp[2]->isChecked());
    f.txtCValue->setText("5");
    f.txtMValue->clear();
    f.cmdOK->click();
    EXPECT_EQ(LastBox(), "'M' Value Required if 'C' has been Specified");
    EXPECT_EQ(Chan(1).PostLinEq, 0);
    EXPECT_EQ(g_DialogChanged, 0);
    f.txtMValue->setText("1");
    f.txtCValue->setText("0");
    f.cmdOK->click();
    EXPECT_EQ(Chan(1).PostLinEq, 2);
    EXPECT_EQ(g_DialogChanged, 1);

    g_DialogChanged = 0;
    OpenMx(1).cmdOK->click();
    EXPECT_EQ(Chan(1).PostLinEq, 2);
    EXPECT_EQ(g_DialogChanged, 0);

    Chan(2).PostLinEq = 1;  // equation 1 not defined: opens on "Disable"
    OpenMx(2).cmdOK->click();
    EXPECT_EQ(Chan(2).PostLinEq, 0);
    EXPECT_EQ(g_DialogChanged, 1);

    default_QEP_config(u, qep_type::K1, 1);
    Chan(1).PostLinEq = 2;
    OpenMx(1).cmdOK->click();
    EXPECT_EQ(Chan(1).PostLinEq, 0);
}

TEST_F(DetailTest, UnitConversionCancelKeepsEverything) {
    g_QepConfigEdit[0].PostLin[1].Enabled = -1;
    const QepConfigRec before = g_QepConfigEdit[0];
    frmMx_c &f = OpenMx(1);
    Type(f.txtMValue, "5", f.txtCValue);
    Type(f.txtCValue, "6", f.cmdCancel);
    f.PostLinOp[1]->click();
    f.cmdCancel->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(cfgtest::SameConfig(g_QepConfigEdit[0], before));
    EXPECT_EQ(g_DialogChanged, 0);
}

// ---------------------------------------------------------------------------------------------------
// Alarm limits

TEST_F(DetailTest, AlarmLimitsOpensWithTheChannelsAlarms) {
    Chan(3).HighAlarmOn = 1;
    Chan(3).HighAlarmLimit = 12.5f;
    Chan(3).HighAlarmHyst = 0.25f;
    Chan(3).LowAlarmLimit = 4.0f;  // disabled: not shown
    frmAlarm &f = OpenAlarm(3);
    EXPECT_EQ(f.windowTitle(), "Set Alarm Limits");
    EXPECT_EQ(f.objectName(), "frmAlarm");
    EXPECT_EQ(f.lblChannel->text(), "Channel Number: 3");
    EXPECT_EQ(f.FrameAlarm[0]->title(), "High Alarm");
    EXPECT_EQ(f.FrameAlarm[1]->title(), "Low Alarm");
    EXPECT_TRUE(f.chkEnableAlarm[0]->isChecked());
    EXPECT_EQ(f.txtAlarmLimit[0]->text(), "12.5");
    EXPECT_EQ(f.txtHisteresisLimit[0]->text(), "0.25");
    EXPECT_TRUE(f.txtAlarmLimit[0]->isEnabled() && f.lblHisteresisLimit[0]->isEnabled());
    EXPECT_FALSE(f.chkEnableAlarm[1]->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *> {f.txtAlarmLimit[1], f.txtHisteresisLimit[1], f.lblAlarmLimit[1],
                                                        f.lblHisteresisLimit[1]}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_EQ(f.txtAlarmLimit[1]->text(), "");
    EXPECT_EQ(f.txtHisteresisLimit[1]->text(), "");
    EXPECT_FALSE(f.cmdOK->isDefault());
    for (const char *name : {"chkEnableAlarm_0", "txtAlarmLimit_0", "txtHisteresisLimit_0", "chkEnableAlarm_1",
                             "txtAlarmLimit_1", "txtHisteresisLimit_1", "cmdOK", "cmdCancel"}) {
        auto *w = f.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << name;
    }
    EXPECT_EQ(f.lblAlarmLimit[1]->buddy(), f.txtAlarmLimit[1]);
    EXPECT_EQ(f.txtHisteresisLimit[1]->accessibleName(), "Low Alarm Hysteresis Limit");

    // The enable rule acts on its own alarm only and keeps the texts; Escape does nothing here.
    f.chkEnableAlarm[1]->click();
    EXPECT_TRUE(f.txtAlarmLimit[1]->isEnabled() && f.lblAlarmLimit[1]->isEnabled());
    EXPECT_TRUE(f.txtHisteresisLimit[1]->isEnabled() && f.lblHisteresisLimit[1]->isEnabled());
    f.chkEnableAlarm[0]->click();
    EXPECT_FALSE(f.txtAlarmLimit[0]->isEnabled() || f.lblAlarmLimit[0]->isEnabled());
    EXPECT_TRUE(f.txtAlarmLimit[1]->isEnabled());
    EXPECT_EQ(f.txtAlarmLimit[0]->text(), "12.5");
    QTest::keyClick(f.chkEnableAlarm[1], Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    // No button is the default: Enter in a box presses nothing; Enter on a focused button presses it.
    f.txtAlarmLimit[1]->setFocus();
    QTest::keyClick(f.txtAlarmLimit[1], Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    f.cmdCancel->setFocus();
    QTest::keyClick(f.cmdCancel, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(DetailTest, AlarmLimitsBoxChecks) {
    struct Case {
        FormTextBox *(frmAlarm::*box)[2];
        int index;
        const char *text;
        const char *message;  // nullptr: passes
    };
    const char *kLimit = "Alarm Limit must be a number";
    const char *kHyst = "Hysteresis Limit must be a positive number";
    const Case cases[] = {
        {&frmAlarm::txtAlarmLimit, 0, "-3.5", nullptr},    {&frmAlarm::txtAlarmLimit, 1, "", nullptr},
        {&frmAlarm::txtAlarmLimit, 0, "x", kLimit},        {&frmAlarm::txtAlarmLimit, 1, "5 V", kLimit},
        {&frmAlarm::txtHisteresisLimit, 0, "0", nullptr},  {&frmAlarm::txtHisteresisLimit, 1, "", nullptr},
        {&frmAlarm::txtHisteresisLimit, 1, "-1", kHyst},   {&frmAlarm::txtHisteresisLimit, 0, "abc", kHyst},
        {&frmAlarm::txtHisteresisLimit, 0, "1e39", kHyst},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        frmAlarm &f = OpenAlarm(1);
        f.chkEnableAlarm[c.index]->click();
        ClearRecorders();
        FormTextBox *box = (f.*c.box)[c.index];
        Type(box, c.text, f.cmdOK);
        if (c.message) {
            Refused(c.message, box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
    frmAlarm &f = OpenAlarm(1);
    f.chkEnableAlarm[0]->click();
    ClearRecorders();
    Type(f.txtHisteresisLimit[0], "-1", f.cmdCancel);
    EXPECT_TRUE(boxes.empty());
}

// OK's refusals in their order, each with its message and focus; nothing is stored, not even the
// other alarm.
TEST_F(DetailTest, AlarmLimitsOkRefusals) {
    struct Case {
        bool highOn;
        const char *highLimit, *highHyst;
        bool lowOn;
        const char *lowLimit, *lowHyst;
        const char *message;
        FormTextBox *(frmAlarm::*box)[2];
        int index;
    };
    const Case cases[] = {
        {true, "", "1", true, "2", "1", "Hight Alarm limit Rrequired if alarm is enabled", &frmAlarm::txtAlarmLimit, 0},
        {true, "5", " ", true, "", "1", "High Alarm Histeresis Limit required if alarm is enabled",
         &frmAlarm::txtHisteresisLimit, 0},
        {false, "", "", true, "", "1", "Low Alarm limit Rrequired if alarm is enabled", &frmAlarm::txtAlarmLimit, 1},
        {true, "5", "1", true, "2", "", "Low Alarm Histeresis Limit required if alarm is enabled",
         &frmAlarm::txtHisteresisLimit, 1},
        {true, "5", "1", true, "10", "1", "High Alarm must be greater than Low Alarm", &frmAlarm::txtAlarmLimit, 1},
        {true, "5.0000001", "1", true, "5.0000002", "1", "High Alarm must be greater than Low Alarm",
         &frmAlarm::txtAlarmLimit, 1},  // compared before rounding to single
        // A text that reached OK without its check (OK pressed with its access key): only a number
        // beyond the single range is refused there.
        {true, "1e39", "1", false, "", "", "Alarm Limit must be a number", &frmAlarm::txtAlarmLimit, 0},
        {false, "", "", true, "1", "-5e40", "Hysteresis Limit must be a positive number", &frmAlarm::txtHisteresisLimit,
         1},
    };
    Chan(1).LowAlarmOn = 1;
    Chan(1).LowAlarmLimit = -1.0f;
    g_QepConfigEdit[0].AlarmGroup[0].Low[0] = 1;
    const QepConfigRec before = g_QepConfigEdit[0];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        frmAlarm &f = OpenAlarm(1);
        f.chkEnableAlarm[0]->setChecked(c.highOn);
        f.chkEnableAlarm[1]->setChecked(c.lowOn);
        f.txtAlarmLimit[0]->setText(c.highLimit);
        f.txtHisteresisLimit[0]->setText(c.highHyst);
        f.txtAlarmLimit[1]->setText(c.lowLimit);
        f.txtHisteresisLimit[1]->setText(c.lowHyst);
        ClearRecorders();
        f.cmdOK->click();
        Refused(c.message, (f.*c.box)[c.index]);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(cfgtest::SameConfig(g_QepConfigEdit[0], before));
        EXPECT_EQ(g_DialogChanged, 0);
    }
}

// OK stores each alarm: enabling stores its values, a changed value of an enabled alarm is stored even
// as it is disabled, disabling takes the alarm out of both groups and leaves their output states.
TEST_F(DetailTest, AlarmLimitsOkStores) {
    QepConfigRec &u = g_QepConfigEdit[0];

    // Enabling the low alarm; equal limits are accepted.
    frmAlarm &f = OpenAlarm(2);
    f.chkEnableAlarm[1]->click();
    Type(f.txtAlarmLimit[1], "2.5", f.txtHisteresisLimit[1]);
    Type(f.txtHisteresisLimit[1], "0.1", f.cmdOK);
    f.cmdOK->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Chan(2).LowAlarmOn, 1);
    EXPECT_EQ(Chan(2).LowAlarmLimit, 2.5f);
    EXPECT_EQ(Chan(2).LowAlarmHyst, 0.1f);
    EXPECT_EQ(Chan(2).HighAlarmOn, 0);
    EXPECT_EQ(g_DialogChanged, 1);

    g_DialogChanged = 0;
    frmAlarm &g = OpenAlarm(2);
    g.chkEnableAlarm[0]->click();
    g.txtAlarmLimit[0]->setText("2.5");
    g.txtHisteresisLimit[0]->setText("0");
    g.cmdOK->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Chan(2).HighAlarmOn, 1);
    EXPECT_EQ(Chan(2).HighAlarmHyst, 0.0f);

    // Reopened and OK'd unchanged: no change.
    g_DialogChanged = 0;
    OpenAlarm(2).cmdOK->click();
    EXPECT_EQ(g_DialogChanged, 0);

    // Disabling the high alarm of channel 3: out of groups 0 and 1; the low member and the states stay.
    Chan(3).HighAlarmOn = Chan(3).LowAlarmOn = 1;
    Chan(3).HighAlarmLimit = 50.0f;
    u.AlarmGroup[0].OutputState = 1;
    u.AlarmGroup[0].High[2] = 1;
    u.AlarmGroup[1].OutputState = 0;
    u.AlarmGroup[1].High[2] = 1;
    u.AlarmGroup[1].Low[2] = 1;
    u.AlarmGroup[0].High[3] = 1;  // another channel's member
    g_DialogChanged = 0;
    frmAlarm &h = OpenAlarm(3);
    h.txtAlarmLimit[0]->clear();  // emptied, then unchecked: stored as 0 with the box's hysteresis
    h.txtHisteresisLimit[0]->setText("0.5");
    h.chkEnableAlarm[0]->click();
    h.cmdOK->click();
    EXPECT_FALSE(h.isVisible());
    EXPECT_EQ(Chan(3).HighAlarmOn, 0);
    EXPECT_EQ(Chan(3).HighAlarmLimit, 0.0f);
    EXPECT_EQ(Chan(3).HighAlarmHyst, 0.5f);
    EXPECT_EQ(Chan(3).LowAlarmOn, 1);
    EXPECT_EQ(u.AlarmGroup[0].High[2], 0);
    EXPECT_EQ(u.AlarmGroup[1].High[2], 0);
    EXPECT_EQ(u.AlarmGroup[1].Low[2], 1);
    EXPECT_EQ(u.AlarmGroup[0].High[3], 1);
    EXPECT_EQ(u.AlarmGroup[0].OutputState, 1);
    EXPECT_EQ(u.AlarmGroup[1].OutputState, 0);
    EXPECT_EQ(g_DialogChanged, 1);

    // Enabling adds the alarm to no group.
    frmAlarm &k = OpenAlarm(3);
    k.chkEnableAlarm[0]->click();
    k.txtAlarmLimit[0]->setText("60");
    k.txtHisteresisLimit[0]->setText("1");
    k.cmdOK->click();
    EXPECT_EQ(Chan(3).HighAlarmOn, 1);
    EXPECT_EQ(u.AlarmGroup[0].High[2] + u.AlarmGroup[1].High[2], 0);
}

TEST_F(DetailTest, AlarmLimitsCancelKeepsEverything) {
    Chan(5).HighAlarmOn = 1;
    g_QepConfigEdit[0].AlarmGroup[0].High[4] = 1;
    const QepConfigRec before = g_QepConfigEdit[0];
    frmAlarm &f = OpenAlarm(5);
    f.chkEnableAlarm[0]->click();
    f.chkEnableAlarm[1]->click();
    Type(f.txtAlarmLimit[1], "7", f.txtHisteresisLimit[1]);
    f.cmdCancel->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(cfgtest::SameConfig(g_QepConfigEdit[0], before));
    EXPECT_EQ(g_DialogChanged, 0);
}

// ---------------------------------------------------------------------------------------------------
// From the device dialog

// The buttons follow the device type, the channel and its mode; each opens its dialog modal on the
// device dialog's current channel, and OK there reaches the device dialog's working copy.
TEST_F(DetailTest, OpenedFromTheDeviceDialog) {
    QepConfigRec &u = Configure(0, qep_type::U1, 0);
    u.Chan[0].Mode = 10;
    u.Chan[1].Mode = 70;
    u.Chan[18].Mode = 74;
    Configure(1, qep_type::K1, 0).Chan[0].Mode = 10;
    frmConfigQEP &f = Open(99);
    struct Case {
        int device, channel;
        bool mx, alarm;
    };
    const Case cases[] = {{0, 1, true, true},    {0, 2, false, false}, {0, 19, true, false},
                          {0, 20, false, false}, {1, 1, true, false},  {1, 2, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.device << " channel " << c.channel);
        Pick(f.cboQEPNo, c.device);
        PickChannel(f, c.channel);
        EXPECT_EQ(f.cmdMx_c->isEnabled(), c.mx);
        EXPECT_EQ(f.cmdAlarm->isEnabled(), c.alarm);
    }
    Pick(f.cboQEPNo, 0);
    PickChannel(f, 1);
    bool modal = false;
    EXPECT_TRUE(InModalDialog<frmMx_c>(f.cmdMx_c, [&](frmMx_c &d) {
        modal = d.isModal();
        Type(d.txtMValue, "4", d.txtCValue);
        QTest::keyClick(d.txtCValue, Qt::Key_Return);
    }));
    EXPECT_TRUE(modal);
    EXPECT_EQ(Edit().Chan[0].M, 4.0f);
    EXPECT_TRUE(InModalDialog<frmAlarm>(f.cmdAlarm, [&](frmAlarm &d) {
        EXPECT_EQ(d.lblChannel->text(), "Channel Number: 1");
        d.chkEnableAlarm[0]->click();
        Type(d.txtAlarmLimit[0], "9", d.txtHisteresisLimit[0]);
        Type(d.txtHisteresisLimit[0], "1", d.cmdOK);
        d.cmdOK->click();
    }));
    EXPECT_EQ(Edit().Chan[0].HighAlarmOn, 1);
    EXPECT_EQ(Edit().Chan[0].HighAlarmLimit, 9.0f);
    EXPECT_EQ(g_QepConfig[0].Chan[0].HighAlarmOn, 0);  // the device dialog commits
    EXPECT_EQ(g_DialogChanged, 1);
}
