// frmConfigAdap: the interface dialog (caption "Configure Interface"). It sets the three interface
// settings: the card address in use, the poll rate and the power-off on exit. Modeless and single: a
// second opening brings the open one forward; every opening reads the current settings afresh.
//
// OK applies, in order: the power-off choice; a new poll rate rescales the scan log's interval so that
// the log keeps its number of polls between records (RescaleLogInterval); the new rate itself, when
// the address stays; and another address reconnects through ConnectToCard, after the question whether
// to save unsaved changes, and on success rebuilds the device records from the new network's status
// texts. A failed reconnection leaves the old interface, the poll rate, the configuration and its
// unsaved flag as they were.
#ifndef TELLARC_CONFIG_DIALOGS_FRMCONFIGADAP_H
#define TELLARC_CONFIG_DIALOGS_FRMCONFIGADAP_H

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <optional>
#include <string>

class frmConfigAdap : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigAdap(QWidget *parent = nullptr);

    QLabel *lblBaseAddr;
    QComboBox *cboBaseAddr;
    QLabel *lblScanRate;
    QComboBox *cboUserPollRate;
    QCheckBox *chkPower;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void reject() override;  // Escape
    void closeEvent(QCloseEvent *event) override;

private:
    // Step 6 of OK: the move to the address of addressText ("" when none is chosen).
    void reconnect(const std::string &addressText, int16_t rate);
};

// The open interface dialog, nullptr when none is.
frmConfigAdap *ConfigAdapForm();

// The Config menu's "I&nterface Card...": loads and shows the dialog modeless, or brings the open one
// forward.
void ShowConfigAdap();

// The scan log's interval after the poll rate changes from oldRate to newRate. The number of polls
// between records, interval / oldRate rounded half to even, is a 16-bit count that saturates; the new
// interval is newRate times that count. It is kept when it is one of the scan log's intervals, and
// then message says so ("Interval for logging scans has been changed to 10 seconds."); any other
// result becomes 0 (log at every poll) with the message that no interval could be derived.
struct LogIntervalRescale {
    int32_t interval;
    std::string message;
};
LogIntervalRescale RescaleLogInterval(int32_t interval, int16_t oldRate, int16_t newRate);

// The wording of a scan-log interval in ms: "1 second", "15 seconds", "5 minutes", "1 hour".
std::string LogIntervalWording(int32_t interval);

#endif
