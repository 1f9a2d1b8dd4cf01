// frmAlarm: the alarm limits dialog (caption "Set Alarm Limits") of the channel being configured, one of
// channels 1 to 18 of a universal device. Each channel has a high alarm (index 0 of the control arrays)
// and a low alarm (index 1), each with its enable, limit and hysteresis. Disabling an alarm also takes
// it out of the device's two alarm groups (output channels 19 and 20); their output states stay.
// Neither button is the default or the cancel button.
#ifndef TELLARC_CONFIG_DIALOGS_FRMALARM_H
#define TELLARC_CONFIG_DIALOGS_FRMALARM_H

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <optional>

#include "config_dialogs/detail_dialog.h"

class frmAlarm : public DetailDialog {
    Q_OBJECT
public:
    explicit frmAlarm(QWidget *parent = nullptr);

    QLabel *lblChannel;
    QGroupBox *FrameAlarm[2];
    QCheckBox *chkEnableAlarm[2];
    QLabel *lblAlarmLimit[2];
    FormTextBox *txtAlarmLimit[2];
    QLabel *lblHisteresisLimit[2];
    FormTextBox *txtHisteresisLimit[2];
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Form_Load();
    // Enables the alarm's labels and boxes while it is checked; the boxes keep their texts.
    void chkEnableAlarm_Click(int Index);
    void cmdOK_Click();

private:
    // The alarm's limit and hysteresis as the boxes give them, when OK stores them.
    struct Values {
        float limit, hyst;
    };
    // Refuses OK (and answers nothing) when a box whose value is to be stored holds a number beyond the
    // single range.
    std::optional<Values> TakeValues(int index);
    void StoreAlarm(int index, const Values &v);
};

#endif
