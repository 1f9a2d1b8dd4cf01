// frmCSVConv: the log file conversion dialog, caption "Binary to ASCII (.CSV) Conversion". The user picks
// a binary log file; the dialog lists the devices of its first recording; the user moves devices into
// the conversion list and ticks, device by device, the channels to convert (at most 253 in all);
// Convert writes the CSV file beside the log file while the progress window shows how far it got.
// The dialog is modeless and single: the Utilities menu shows the one that is open, and closing it
// releases it, so the next opening starts with an empty selection.
#ifndef TELLARC_CONVERSION_FRMCSVCONV_H
#define TELLARC_CONVERSION_FRMCSVCONV_H

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <array>
#include <cstdint>

#include "conversion/CSVPROG.h"

class frmCSVConv : public QDialog {
    Q_OBJECT
public:
    explicit frmCSVConv(QWidget *parent = nullptr);
    ~frmCSVConv() override;

    QPushButton *cmdFile;
    QLabel *lblFile;
    QLabel *lblQEPFile;
    QListWidget *lstQEPFile;
    QPushButton *cmdCopyFromFile;
    QPushButton *cmdCopyToFile;
    QLabel *lblQEPConv;
    QListWidget *lstQEPConv;
    QGroupBox *fmeChannels;
    std::array<QCheckBox *, 16> chkChanTop {}, chkChanBot {};
    std::array<QLabel *, 16> lblChanTop {}, lblChanBot {};
    QPushButton *cmdSelect;
    QPushButton *cmdUnselect;
    QLabel *lblNumSelLegend;
    QLabel *lblNumSelected;
    QPushButton *cmdConvert;
    QPushButton *cmdCancel;

    // The selection (LogPath, the device list, DevInConvList, ChanSelected) and its counts.
    ConversionSelection Sel;
    int16_t ConvListCount = 0;
    int16_t SelectedChanTotal = 0;
    int16_t ShownDevAddress = -1;
    bool SuppressChanClick = false;
    // How the conversion runs (how often it lets window messages run).
    ConversionOptions Options;

    void Form_Load();
    void cmdFile_Click();
    void cmdCopyFromFile_Click();
    void cmdCopyToFile_Click();
    void lstQEPConv_Click();
    void chkChanTop_Click(int16_t Index);
    void chkChanBot_Click(int16_t Index);
    void cmdSelect_Click();
    void cmdUnselect_Click();
    void cmdConvert_Click();
    void cmdCancel_Click();

    // True while Convert runs (the dialog then takes no input).
    bool Converting() const { return converting_; }

protected:
    void reject() override;  // Escape
    void closeEvent(QCloseEvent *event) override;

private:
    void buildChannelArea();
    void preScan();
    void clearChannelArea();
    void channelTicked(int c, bool ticked);
    // Box k of the visiting order of Select All and De-Select All: top 0, bottom 0, top 1, ...
    QCheckBox *boxOfChannel(int c) const { return c < 16 ? chkChanTop[c] : chkChanBot[c - 16]; }
    int pickedDevice() const;
    void showTotal();
    bool converting_ = false;
};

// The open conversion dialog, nullptr when none is.
frmCSVConv *CSVConvForm();

// The Utilities menu's "&Convert Log File to ASCII(.CSV) File...": loads the dialog, which shows itself,
// or brings the open one to the front.
void LoadCSVConverter();

#endif
