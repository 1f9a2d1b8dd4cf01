// frmLogFile: the log set-up dialog of the scan log or the event log (g_LogSetupIndex 0 or 1). It sets
// the log's file, for the scan log its logging interval, the recording comment, and makes the devices
// selected on the main window the log's devices. It never starts a log. Modal; every opening loads
// afresh from the log's set-up and only OK stores. OK is refused while the log runs (its file and
// devices must not change during a recording) and when no device is selected for a log with a file.
#ifndef TELLARC_LOGGING_FRMLOGFILE_H
#define TELLARC_LOGGING_FRMLOGFILE_H

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <string>

#include "shared/interface_settings.h"

class FormTextBox;

// Whether an interval is offered at a poll rate: "Poll Rate" always, any other only when it is a whole
// multiple of the poll rate (the poll rate itself included).
bool LogIntervalOffered(int32_t interval, int32_t pollRate);

class frmLogFile : public QDialog {
    Q_OBJECT
public:
    explicit frmLogFile(QWidget *parent = nullptr);

    QLabel *lblFileName;
    QPushButton *cmdFile;
    QLabel *lblInterval;
    QComboBox *cboInterval;
    QLabel *lblFileComment;
    FormTextBox *txtFileComment;  // selects its whole text when it gets the focus
    QPushButton *cmdClear;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // The working copies.
    std::string EditFileName;
    int32_t EditInterval = 0;
    std::string EditComment;

    void Form_Load();
    void cboInterval_Click();
    void cmdFile_Click();
    void cmdClear_Click();
    void txtFileComment_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    bool scans() const;
    void showFile();
    void setDetailsEnabled(bool on);
    // Asks for a file once; answers true when the operation ends (a file accepted, or given up).
    bool chooseFileOnce();
    bool refuse(const std::string &text);
    bool sharesTheOtherLogsFile();
};

// The Logging menu's set-up entries: shows the dialog for log g_LogSetupIndex, modal.
void ShowLogFileSetup();

#endif
