// frmViewChan: the channel view ("View Channels"): one device's channel configuration as a read-only
// table, per channel its number, mode, range or option, label, unit and scaling, and for some types
// the strain-gauge values or the digital sample rate and time-out. It shows its own copy of the
// record it was opened with, taken when it opens, and writes nothing. A column is as wide as its
// design width or as its widest text, so the view shows every text whole without scrolling sideways.
#ifndef TELLARC_VIEWS_FRMVIEWCHAN_H
#define TELLARC_VIEWS_FRMVIEWCHAN_H

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <array>
#include <cstdint>
#include <string>

#include "shared/records.h"

class frmViewChan : public QDialog {
    Q_OBJECT
public:
    // record: the device's configuration to show (copied); its type index decides the extra columns.
    explicit frmViewChan(const QepConfigRec &record, QWidget *parent = nullptr);
    ~frmViewChan() override;

    QLabel *lblChan, *lblMode, *lblRange, *lblLabel, *lblUnits, *lblMx_c;
    std::array<QLabel *, 3> lblExtraA {}, lblExtraB {};  // lblExtra1A to lblExtra3A, lblExtra1B to lblExtra3B
    QTableWidget *grdChannel;
    QPushButton *cmdOK;

    void Form_Load();
    void cmdOK_Click();
    void Form_Unload();

    // The text of a cell (row r, column c) as the view shows it.
    std::string cell(int r, int c) const;

private:
    void setCell(int r, int c, const std::string &text);
    int columnWidth(int c, const QLabel *upper, const QLabel *lower) const;
    void layOut();
    QepConfigRec record_;
    bool unloaded_ = false;
};

// Shows the channel view of a device's configuration record (a copy is shown; nothing is written):
// modal (waits until it is closed) or modeless. A modeless view already open is replaced.
void ShowChannelView(const QepConfigRec &Config, int16_t Qep, bool Modal);
// The open channel view (nullptr when none).
frmViewChan *ChannelViewForm();

// The view's texts of a channel's mode (the six-pole partner named by the previous channel) and of a
// range or option code of a mode; "" where the view shows nothing.
std::string ChannelViewModeText(const QepConfigRec &record, int r);
std::string ChannelViewRangeText(int16_t mode, int16_t range);
// A value with at least two integer digits and exactly two decimals ("02.10").
std::string TwoTwoText(double v);

#endif
