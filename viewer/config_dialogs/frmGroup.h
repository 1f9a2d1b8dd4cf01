// frmGroup: the group alarm output dialog (caption "Group Alarm Output") of a universal device. Its
// output channels 19 and 20 each follow an alarm group: an output state ("Disassert Output", "Assert
// Output" or "Disable alarm") and the member alarms, the high and low alarms of channels 1 to 18. An
// alarm can join only while it is enabled (the alarm limits dialog enables it).
//
// The dialog edits a local copy of both groups and shows one at a time. OK stores the shown group when
// it differs from the working copy (an empty group that is not disabled becomes disabled, with a
// message); when the user has looked at channel 20, the other group is then shown and, when it too
// differs, stored after a Yes to "Keep changes?". Cancel stores nothing.
#ifndef TELLARC_CONFIG_DIALOGS_FRMGROUP_H
#define TELLARC_CONFIG_DIALOGS_FRMGROUP_H

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>

#include "config_dialogs/detail_dialog.h"
#include "shared/records.h"

class frmGroup : public DetailDialog {
    Q_OBJECT
public:
    static constexpr int kInputs = 18;  // channels 1 to 18 can be members

    explicit frmGroup(QWidget *parent = nullptr);

    QGroupBox *fmeOutputChannel;  // "Select alarm output channel"
    QRadioButton *optchan19, *optchan20;
    QGroupBox *fmeOutputState;  // "Select alarm output state"
    QRadioButton *optDis, *optAss, *optOff;
    QGroupBox *frmChannel[kInputs];  // "Channel 1" ... "Channel 18"
    QCheckBox *chkHi[kInputs];
    QCheckBox *chkLow[kInputs];
    QPushButton *cmdSelectAll, *cmdClearAll, *cmdOK, *cmdCancel;

    void Form_Load();
    void optchan19_Click();
    void optchan20_Click();
    void optDis_Click();
    void optAss_Click();
    void optOff_Click();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();
    void cmdOK_Click();

private:
    void cmdSet_Check_Boxes();
    void DisplayLocalAlarms();
    void SetLocalAlarms();
    bool HasConfigChanged();
    void SaveGroupAlarmData();

    void ChooseChannel(int16_t group);
    void RunStateAction();
    void SelectStateOption();
    QRadioButton *StateOption(int16_t state) const;

    AlarmGroupRec LocalGroups[3];
    int16_t CurGroup = 0;
    int16_t CurState = 0;
    int16_t Channel20Shown = 0;
};

#endif
