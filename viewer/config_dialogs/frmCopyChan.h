// frmCopyChan: the copy channels dialog (caption "Copy Channels"). It copies the configuration of the
// channel being edited in the device dialog, the source g_CurChan, onto the channels of the same device
// that the user ticks, in the working copy, after a Yes to the overwrite question. One check box per
// channel of the device, channels 1 to 16 in the top row and 17 to 32 in the bottom row, each under a
// label with its number. The source's box is disabled; on a universal device only the source's group
// of channels (inputs 1-18 or outputs 19-20) is shown; a source in a 6-pole mode disables the
// even-numbered channels, and the partner of a 6-pole channel is disabled whatever the source.
#ifndef TELLARC_CONFIG_DIALOGS_FRMCOPYCHAN_H
#define TELLARC_CONFIG_DIALOGS_FRMCOPYCHAN_H

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <cstdint>

#include "config_dialogs/detail_dialog.h"

class frmCopyChan : public DetailDialog {
    Q_OBJECT
public:
    static constexpr int kRow = 16;  // boxes in a row

    explicit frmCopyChan(QWidget *parent = nullptr);

    QLabel *lblCopyFrom;
    // Element k of the top row is channel k+1, of the bottom row channel k+17; nullptr where the
    // device has no such channel (element 0 of each row always exists, the bottom one hidden).
    QCheckBox *chkChanTop[kRow] = {};
    QLabel *lblChanTop[kRow] = {};
    QCheckBox *chkChanBot[kRow] = {};
    QLabel *lblChanBot[kRow] = {};
    QPushButton *cmdSelectAll;
    QPushButton *cmdDeSelect;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Form_Load();
    void cmdSelectAll_Click();
    void cmdDeSelect_Click();
    void cmdOK_Click();

    // The box and label of channel c (1-based), nullptr when not made.
    QCheckBox *Box(int c) const;
    QLabel *Label(int c) const;

private:
    void MakeChannel(int c);
    void ShowChannel(int c, bool shown, bool enabled);

    int16_t count_ = 0;  // channels of the device
};

// Copies channel s of a record onto channel i (both 0-based), as a device of type TypeIdx allows:
// the channel record always; on K2 the strain record; where the source has sample rate and time-out
// (D1, universal outputs) those; on universal outputs the alarm group of the output. A universal
// device copies only within the inputs 1-18 or within the outputs 19-20. The 6-pole mark of an input
// follows the source's: set, it takes the next channel; cleared, it frees it. Refused (false, nothing
// copied): a target in the other universal group, the partner of a 6-pole channel, and an
// even-numbered target of a 6-pole source.
bool CopyChannel(QepConfigRec &rec, int16_t TypeIdx, int16_t s, int16_t i);

#endif
