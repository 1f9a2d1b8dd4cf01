/*
 * Moves alarm group settings between the device record, the local copy LocalGroups, and the
 * controls together with CurState. DisplayLocalAlarms writes the local group CurGroup to the check
 * boxes and SetLocalAlarms reads them back, while HasConfigChanged and SaveGroupAlarmData work
 * between the controls and the record. A group therefore has to be on display before it can be
 * compared or stored. The radio buttons act through their toggled signal, so a selection made by
 * code runs the same handler as a click, and the handlers re-enter the display code. CurGroup and
 * CurState must be right before such a selection is made.
 */
#include "config_dialogs/frmGroup.h"

#include "kit/seams.h"
#include "kit/text.h"
#include "shared/numbers.h"

namespace {

// Geometry in twips: the two option frames, then the channel frames in three rows of six.
constexpr int kOptionFrameY = 120, kOptionFrameH = 1200;
constexpr int kChannelX = 240, kChannelY = 1440, kChannelW = 1215, kChannelH = 900, kChannelStepX = 1275,
              kChannelStepY = 960, kChannelsPerRow = 6;
constexpr int kButtonY = 4440;

// Output channel 19 or 20 of a group.
std::string OutputChannelText(int16_t group) { return PlainText(19 + group); }

// Radio buttons with the same parent exclude one another, so the frame passed here decides which
// options form one choice.
QRadioButton *MakeOption(QGroupBox *frame, const char *name, const char *caption, int y) {
    auto *o = new QRadioButton(QString::fromLatin1(caption), frame);
    o->setObjectName(QString::fromLatin1(name));
    PlaceTwips(o, 240, y, 2700, 285);
    return o;
}

QCheckBox *MakeCheck(QWidget *parent, const QString &name, const char *caption, int y) {
    auto *b = new QCheckBox(QString::fromLatin1(caption), parent);
    b->setObjectName(name);
    PlaceTwips(b, 120, y, 975, 285);
    return b;
}

}  // namespace

frmGroup::frmGroup(QWidget *parent)
    : DetailDialog("frmGroup", QStringLiteral("Group Alarm Output"), 8040, 5100, parent) {
    fmeOutputChannel = new QGroupBox(QStringLiteral("Select alarm output channel"), this);
    fmeOutputChannel->setObjectName(QStringLiteral("fmeOutputChannel"));
    PlaceTwips(fmeOutputChannel, 240, kOptionFrameY, 3255, kOptionFrameH);
    optchan19 = MakeOption(fmeOutputChannel, "optchan19", "Channel 19", 300);
    optchan20 = MakeOption(fmeOutputChannel, "optchan20", "Channel 20", 660);

    fmeOutputState = new QGroupBox(QStringLiteral("Select alarm output state"), this);
    fmeOutputState->setObjectName(QStringLiteral("fmeOutputState"));
    PlaceTwips(fmeOutputState, 3720, kOptionFrameY, 3255, kOptionFrameH);
    optDis = MakeOption(fmeOutputState, "optDis", "Disassert Output", 300);
    optAss = MakeOption(fmeOutputState, "optAss", "Assert Output", 570);
    optOff = MakeOption(fmeOutputState, "optOff", "Disable alarm", 840);

    for (int i = 0; i < kInputs; ++i) {
        frmChannel[i] = new QGroupBox(ToQ("Channel " + PlainText(i + 1)), this);
        frmChannel[i]->setObjectName(IndexedName("frmChannel", i));
        // Channel 8 has i = 7, column 1 and row 1, so x = 240 + 1275 = 1515 and y = 1440 + 960 =
        // 2400 twips.
        PlaceTwips(frmChannel[i], kChannelX + (i % kChannelsPerRow) * kChannelStepX,
                   kChannelY + (i / kChannelsPerRow) * kChannelStepY, kChannelW, kChannelH);
        chkHi[i] = MakeCheck(frmChannel[i], IndexedName("chkHi", i), "High", 240);
        chkLow[i] = MakeCheck(frmChannel[i], IndexedName("chkLow", i), "Low ", 540);
    }

    cmdSelectAll =
        MakeButton(this, QStringLiteral("cmdSelectAll"), QStringLiteral("Select &All"), 240, kButtonY, 1500, 405);
    cmdClearAll =
        MakeButton(this, QStringLiteral("cmdClearAll"), QStringLiteral("C&lear All"), 1920, kButtonY, 1500, 405);
    cmdOK = OkButton(QStringLiteral("&Ok"), 4620, kButtonY, 1500, 405, [this] { cmdOK_Click(); });
    cmdCancel = CancelButton(QStringLiteral("&Cancel"), 6300, kButtonY, 1500, 405);
    for (QPushButton *b : {cmdSelectAll, cmdClearAll}) b->setAutoDefault(false);
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { cmdClearAll_Click(); });

    // An option's click is its selection, by the user or by the dialog itself.
    const std::pair<QRadioButton *, void (frmGroup::*)()> options[] = {{optchan19, &frmGroup::optchan19_Click},
                                                                       {optchan20, &frmGroup::optchan20_Click},
                                                                       {optDis, &frmGroup::optDis_Click},
                                                                       {optAss, &frmGroup::optAss_Click},
                                                                       {optOff, &frmGroup::optOff_Click}};
    for (const auto &[option, handler] : options) {
        // The signal also comes, with on false, from the option that loses the selection; that one
        // is ignored. Selecting an option that is already selected gives no signal.
        connect(option, &QRadioButton::toggled, this, [this, handler = handler](bool on) {
            if (on) (this->*handler)();
        });
    }
}

void frmGroup::Form_Load() {
    Run("Load", [&] {
        // Set to -1 once channel 20 is chosen; cmdOK_Click then looks at the other group as well.
        Channel20Shown = 0;
        BusyPointer busy;
        LocalGroups[0] = Device().AlarmGroup[0];
        LocalGroups[1] = Device().AlarmGroup[1];
        cmdSet_Check_Boxes();
        CurGroup = 0;
        CurState = Device().AlarmGroup[0].OutputState;
        DisplayLocalAlarms();
        // If channel 19 was not yet selected, this runs ChooseChannel(0), which first writes the
        // boxes and CurState back to local group 0. Both must be filled by then, or blank boxes
        // would replace the group's members.
        optchan19->setChecked(true);
        update();
    });
}

// --- The shown group ---

void frmGroup::cmdSet_Check_Boxes() {
    Run("cmdSet_Check_Boxes", [&] {
        for (int i = 0; i < kInputs; ++i) {
            const ChanConfigRec &ch = Device().Chan[i];
            chkHi[i]->setEnabled(ch.HighAlarmOn == 1);
            chkLow[i]->setEnabled(ch.LowAlarmOn == 1);
            // A box enabled while its frame is still disabled takes effect here, as Qt enables a
            // frame's children except those disabled in their own right.
            frmChannel[i]->setEnabled(ch.HighAlarmOn == 1 || ch.LowAlarmOn == 1);
        }
    });
}

QRadioButton *frmGroup::StateOption(int16_t state) const {
    switch (state) {
    case 0: return optDis;
    case 1: return optAss;
    case 2: return optOff;
    default: return nullptr;
    }
}

// Selects the option of CurState; its selection runs its state action. A state outside 0 to 2 selects
// none.
void frmGroup::SelectStateOption() {
    if (QRadioButton *option = StateOption(CurState)) {
        // A change here runs the state's handler. For states 0 and 1 that handler calls
        // DisplayLocalAlarms, which comes back to this line, finds the option checked and so ends
        // the recursion.
        if (!option->isChecked()) option->setChecked(true);
        return;
    }
    // Qt keeps one button of an exclusive set checked, so exclusion is lifted while each is
    // cleared.
    for (QRadioButton *o : {optDis, optAss, optOff}) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

void frmGroup::DisplayLocalAlarms() {
    Run("DisplayLocalAlarms", [&] {
        // Comes before the ticks are read, because selecting "Disable alarm" clears the members in
        // the local group.
        SelectStateOption();
        const AlarmGroupRec &g = LocalGroups[CurGroup];
        for (int i = 0; i < kInputs; ++i) {
            chkHi[i]->setChecked(g.High[i] == 1);
            chkLow[i]->setChecked(g.Low[i] == 1);
        }
    });
}

void frmGroup::SetLocalAlarms() {
    Run("SetLocalAlarms", [&] {
        AlarmGroupRec &g = LocalGroups[CurGroup];
        g.OutputState = CurState;
        for (int i = 0; i < kInputs; ++i) {
            g.High[i] = chkHi[i]->isChecked() ? 1 : 0;
            g.Low[i] = chkLow[i]->isChecked() ? 1 : 0;
        }
    });
}

// Compares what the controls show, not the local copy, with the record's group CurGroup. A member
// value other than 1 in the record counts as unticked.
bool frmGroup::HasConfigChanged() {
    bool changed = false;
    Run("HasConfigChanged", [&] {
        const AlarmGroupRec &g = Device().AlarmGroup[CurGroup];
        changed = CurState != g.OutputState;
        for (int i = 0; i < kInputs; ++i) {
            changed = changed || chkHi[i]->isChecked() != (g.High[i] == 1) || chkLow[i]->isChecked() != (g.Low[i] == 1);
        }
    });
    return changed;
}

void frmGroup::SaveGroupAlarmData() {
    Run("SaveGroupAlarmData", [&] {
        AlarmGroupRec &g = Device().AlarmGroup[CurGroup];
        int members = 0;
        for (int i = 0; i < kInputs; ++i) {
            g.High[i] = chkHi[i]->isChecked() ? 1 : 0;
            g.Low[i] = chkLow[i]->isChecked() ? 1 : 0;
            members += g.High[i] + g.Low[i];
        }
        // High and low alarms count separately, so a channel with both ticked adds 2. With none
        // ticked and state 1, the total is 0 and state 2 is stored after the message.
        if (members == 0 && CurState != 2) {
            ShowMessageBox("Alarm Group Channel " + OutputChannelText(CurGroup) +
                               " is empty.\n\rThe alarm group will be disabeld.",
                           mb::OK, "TELLARC");
            CurState = 2;
        }
        g.OutputState = CurState;
    });
}

// --- Output state ---

void frmGroup::optDis_Click() {
    Run("optDis", [&] {
        CurState = 0;
        // After "Disable alarm" the boxes are all disabled, so they are enabled again from the
        // channel records before the local group is shown.
        cmdSet_Check_Boxes();
        DisplayLocalAlarms();
    });
}

void frmGroup::optAss_Click() {
    Run("optAss", [&] {
        CurState = 1;
        cmdSet_Check_Boxes();
        DisplayLocalAlarms();
    });
}

void frmGroup::optOff_Click() {
    Run("optOff", [&] {
        for (int i = 0; i < kInputs; ++i) {
            for (QCheckBox *b : {chkHi[i], chkLow[i]}) {
                b->setChecked(false);
                b->setEnabled(false);
            }
            frmChannel[i]->setEnabled(false);
        }
        // Puts the cleared boxes into the local group, so a DisplayLocalAlarms that follows does
        // not tick the old members again. Choosing another state afterwards starts with no
        // members.
        SetLocalAlarms();
        CurState = 2;
    });
}

// Calls the handler directly because the option may already be selected and would then give no
// signal: when both groups have state 1, changing the channel leaves optAss checked.
void frmGroup::RunStateAction() {
    switch (CurState) {
    case 0: optDis_Click(); break;
    case 1: optAss_Click(); break;
    case 2: optOff_Click(); break;
    default: break;
    }
}

// --- Output channel ---

void frmGroup::ChooseChannel(int16_t group) {
    // Must run while CurGroup still names the group being left; after the change its ticks would
    // land in the other group.
    SetLocalAlarms();
    CurGroup = group;
    CurState = LocalGroups[group].OutputState;
    RunStateAction();
    DisplayLocalAlarms();
}

void frmGroup::optchan19_Click() {
    Run("optchan19_Click", [&] { ChooseChannel(0); });
}

void frmGroup::optchan20_Click() {
    Run("optchan20_Click", [&] {
        Channel20Shown = -1;
        ChooseChannel(1);
    });
}

// --- Buttons ---

void frmGroup::cmdSelectAll_Click() {
    Run("cmdSelectAll_Click", [&] {
        for (int i = 0; i < kInputs; ++i) {
            for (QCheckBox *b : {chkHi[i], chkLow[i]}) {
                // Alarms that are off in the channel record stay out of the group, and while the
                // group is disabled the button ticks nothing.
                if (b->isEnabled()) b->setChecked(true);
            }
        }
    });
}

void frmGroup::cmdClearAll_Click() {
    Run("cmdClearAll_Click", [&] {
        for (int i = 0; i < kInputs; ++i) {
            chkHi[i]->setChecked(false);
            chkLow[i]->setChecked(false);
        }
    });
}

void frmGroup::cmdOK_Click() {
    if (HasConfigChanged()) {
        SaveGroupAlarmData();
        MarkChanged();
    }
    if (Channel20Shown == -1) {
        // Swaps 0 and 1. The other group's edits were put in LocalGroups when the channel was
        // changed, and they are displayed first because the comparison and the save read the
        // controls.
        CurGroup = static_cast<int16_t>(1 - CurGroup);
        CurState = LocalGroups[CurGroup].OutputState;
        DisplayLocalAlarms();
        if (HasConfigChanged() &&
            ShowMessageBox("Alarm Group Channel " + OutputChannelText(CurGroup) + " has also changed.\n\nKeep changes?",
                           mb::YesNo | mb::Exclamation, "TELLARC") == mb::IdYes) {
            SaveGroupAlarmData();
            MarkChanged();
        }
    }
    accept();
}
