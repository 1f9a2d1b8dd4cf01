// frmAlarm: the alarm limits dialog (see frmAlarm.h).
#include "config_dialogs/frmAlarm.h"

#include <QString>

#include <string>

#include "config_dialogs/confqep.h"
#include "kit/controls.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/numbers.h"

namespace {

// Used in two places: by the limit box's own check and by TakeValues, when the text cannot be
// turned into a single.
constexpr const char *kLimitNotNumber = "Alarm Limit must be a number";
constexpr const char *kHystNotPositive = "Hysteresis Limit must be a positive number";

// One alarm of a channel record and of the alarm groups, with its captions and its messages in OK.
struct AlarmFields {
    const char *frameCaption;
    // These are pointers to members, so one loop can serve both alarms: ch.*a.on reads HighAlarmOn
    // for row 0 and LowAlarmOn for row 1.
    int16_t ChanConfigRec::*on;
    float ChanConfigRec::*limit;
    float ChanConfigRec::*hyst;
    // Points to a whole array of 18 flags, one for each channel, indexed with the zero-based
    // g_CurChan.
    int16_t (AlarmGroupRec::*members)[18];
    const char *limitRequired;
    const char *hystRequired;
};

// The row number is also the index of the control arrays, and cmdOK_Click compares box 0 with box
// 1 as high against low, so the two rows cannot change places.
const AlarmFields kAlarms[2] = {
    {"High Alarm", &ChanConfigRec::HighAlarmOn, &ChanConfigRec::HighAlarmLimit, &ChanConfigRec::HighAlarmHyst,
     &AlarmGroupRec::High, "Hight Alarm limit Rrequired if alarm is enabled",
     "High Alarm Histeresis Limit required if alarm is enabled"},
    {"Low Alarm", &ChanConfigRec::LowAlarmOn, &ChanConfigRec::LowAlarmLimit, &ChanConfigRec::LowAlarmHyst,
     &AlarmGroupRec::Low, "Low Alarm limit Rrequired if alarm is enabled",
     "Low Alarm Histeresis Limit required if alarm is enabled"},
};

// The alarm groups that drive output channels 19 and 20.
constexpr int kOutputGroups = 2;

}  // namespace

frmAlarm::frmAlarm(QWidget *parent) : DetailDialog("frmAlarm", QStringLiteral("Set Alarm Limits"), 6120, 3330, parent) {
    lblChannel = MakeLabel(this, QStringLiteral("lblChannel"), QStringLiteral("Channel Number: "), 120, 150, 3000, 255);
    // The sign is tested only on a text that passed the number check, so "-5" gets the same
    // message as a text that is no number.
    const FormTextBox::Check hystCheck = [number = NumberCheck(kHystNotPositive, true)](const QString &text) {
        std::optional<std::string> refusal = number(text);
        if (!refusal && LeadingValue(FromQ(text)) < 0) refusal = kHystNotPositive;
        return refusal;
    };
    for (int i = 0; i < 2; ++i) {
        QGroupBox *frame = FrameAlarm[i] = new QGroupBox(QString::fromLatin1(kAlarms[i].frameCaption), this);
        frame->setObjectName(IndexedName("FrameAlarm", i));
        // Places the two frames side by side: the left edge is 120 twips for the high alarm and
        // 120 + 3000 = 3120 for the low one.
        PlaceTwips(frame, 120 + 3000 * i, 480, 2880, 2100);
        chkEnableAlarm[i] = new QCheckBox(QStringLiteral("Enable Alarm"), frame);
        chkEnableAlarm[i]->setObjectName(IndexedName("chkEnableAlarm", i));
        PlaceTwips(chkEnableAlarm[i], 120, 300, 2580, 300);
        chkEnableAlarm[i]->setAccessibleName(frame->title() + QStringLiteral(": Enable Alarm"));
        // toggled also fires when code changes the tick, so Form_Load's setChecked reaches this
        // handler too.
        connect(chkEnableAlarm[i], &QCheckBox::toggled, this, [this, i] { chkEnableAlarm_Click(i); });

        lblAlarmLimit[i] =
            MakeLabel(frame, IndexedName("lblAlarmLimit", i), QStringLiteral("Alarm Limit"), 120, 720, 2580, 255);
        txtAlarmLimit[i] =
            NumberBox(frame, IndexedName("txtAlarmLimit", i), 120, 990, 2580, 330, kLimitNotNumber, true);
        lblHisteresisLimit[i] = MakeLabel(frame, IndexedName("lblHisteresisLimit", i),
                                          QStringLiteral("Hysteresis Limit"), 120, 1410, 2580, 255);
        txtHisteresisLimit[i] = new FormTextBox(frame, IndexedName("txtHisteresisLimit", i), 120, 1680, 2580, 330);
        txtHisteresisLimit[i]->setCheck(hystCheck);
        lblAlarmLimit[i]->setBuddy(txtAlarmLimit[i]);
        lblHisteresisLimit[i]->setBuddy(txtHisteresisLimit[i]);
        txtAlarmLimit[i]->setAccessibleName(frame->title() + QStringLiteral(" Limit"));
        txtHisteresisLimit[i]->setAccessibleName(frame->title() + QStringLiteral(" Hysteresis Limit"));
    }
    cmdOK = OkButton(QStringLiteral("&OK"), 3120, 2760, 1320, 390, [this] { cmdOK_Click(); });
    cmdCancel = CancelButton(QStringLiteral("&Cancel"), 4680, 2760, 1320, 390);
}

void frmAlarm::Form_Load() {
    Run("Load", [this] {
        BusyPointer busy;
        lblChannel->setText(QStringLiteral("Channel Number: %1").arg(g_CurChan + 1));
        const ChanConfigRec &ch = Channel();
        for (int i = 0; i < 2; ++i) {
            const AlarmFields &a = kAlarms[i];
            // Only the value 1 counts as enabled. A disabled alarm shows empty boxes, whatever
            // numbers its record still holds.
            const bool on = ch.*a.on == 1;
            txtAlarmLimit[i]->setText(on ? ToQ(RealText(ch.*a.limit)) : QString());
            txtHisteresisLimit[i]->setText(on ? ToQ(RealText(ch.*a.hyst)) : QString());
            chkEnableAlarm[i]->setChecked(on);
        }
        // A new check box starts unticked and setChecked(false) then emits no signal, so without
        // these two calls the boxes of a disabled alarm would stay enabled.
        chkEnableAlarm_Click(0);
        chkEnableAlarm_Click(1);
    });
}

void frmAlarm::chkEnableAlarm_Click(int Index) {
    const bool on = chkEnableAlarm[Index]->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *> {lblAlarmLimit[Index], txtAlarmLimit[Index],
                                                        lblHisteresisLimit[Index], txtHisteresisLimit[Index]}) {
        w->setEnabled(on);
    }
}

// Checks and converts both alarms before it stores either one, so a refusal on the low alarm
// leaves the high alarm's record untouched as well.
void frmAlarm::cmdOK_Click() {
    for (int i = 0; i < 2; ++i) {
        if (!chkEnableAlarm[i]->isChecked()) continue;
        if (txtAlarmLimit[i]->text().trimmed().isEmpty()) return Refuse(txtAlarmLimit[i], kAlarms[i].limitRequired);
        if (txtHisteresisLimit[i]->text().trimmed().isEmpty())
            return Refuse(txtHisteresisLimit[i], kAlarms[i].hystRequired);
    }
    // The limits are compared only when both alarms are on. High 40 with low 50 is refused, and
    // the refusal goes to the low limit box.
    if (chkEnableAlarm[0]->isChecked() && chkEnableAlarm[1]->isChecked() &&
        LeadingValue(FromQ(txtAlarmLimit[0]->text())) < LeadingValue(FromQ(txtAlarmLimit[1]->text()))) {
        return Refuse(txtAlarmLimit[1], "High Alarm must be greater than Low Alarm");
    }
    const std::optional<Values> high = TakeValues(0);
    if (!high) return;
    const std::optional<Values> low = TakeValues(1);
    if (!low) return;
    StoreAlarm(0, *high);
    StoreAlarm(1, *low);
    accept();
}

// An alarm that is on in the record is read even when its box has just been unticked, because
// StoreAlarm still writes changed numbers before it switches the alarm off.
std::optional<frmAlarm::Values> frmAlarm::TakeValues(int index) {
    const bool stored = Channel().*kAlarms[index].on == 1;
    if (!stored && !chkEnableAlarm[index]->isChecked()) return Values {0.0f, 0.0f};  // the texts are not used
    const std::optional<float> limit = SingleValue(txtAlarmLimit[index]->text());
    if (!limit) {
        Refuse(txtAlarmLimit[index], kLimitNotNumber);
        return std::nullopt;
    }
    const std::optional<float> hyst = SingleValue(txtHisteresisLimit[index]->text());
    if (!hyst) {
        Refuse(txtHisteresisLimit[index], kHystNotPositive);
        return std::nullopt;
    }
    return Values {*limit, *hyst};
}

// Works in two steps: changed numbers of an alarm that was already on, then a change of the enable
// itself. An alarm on at 80, edited to 90 and unticked, ends with limit 90 and disabled.
void frmAlarm::StoreAlarm(int index, const Values &v) {
    const AlarmFields &a = kAlarms[index];
    ChanConfigRec &ch = Channel();
    const int16_t on = chkEnableAlarm[index]->isChecked() ? 1 : 0;
    if (ch.*a.on == 1 && (v.limit != ch.*a.limit || v.hyst != ch.*a.hyst)) {
        ch.*a.limit = v.limit;
        ch.*a.hyst = v.hyst;
        MarkChanged();
    }
    // With the enable unchanged there is nothing more to store, and the alarm group flags stay as
    // they are.
    if (on == ch.*a.on) return;
    ch.*a.on = on;
    if (on == 1) {
        // The first step skipped this alarm because it was off in the record, so its numbers are
        // written here.
        ch.*a.limit = v.limit;
        ch.*a.hyst = v.hyst;
    } else {
        // The group arrays have 18 entries, so the index must be 0 to 17 before the raw write
        // below.
        if (g_CurChan < 0 || g_CurChan >= 18) RaiseError(kErrSubscript);
        // Clears the flag of this channel in both groups, so a disabled alarm no longer belongs to
        // either; a.members selects the High or the Low array.
        for (int g = 0; g < kOutputGroups; ++g) (Device().AlarmGroup[g].*a.members)[g_CurChan] = 0;
    }
    MarkChanged();
}
