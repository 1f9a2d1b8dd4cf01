// frmConfigQEP, "Configure QEP": the device configuration dialog. It edits the working copy
// g_QepConfigEdit (taken from g_QepConfig when it opens) device by device and channel by channel, and
// commits all 50 records on OK or on "Keep changes?" answered Yes.
//
// Controls are public members named as the dialog's controls (objectName the same); they are built
// from one table of controls. The procedures of confqep.h set the controls up for a type, channel and
// mode; the handlers below answer the user's changes only (Qt's user signals: activated, clicked,
// editing a text box), so the dialog's own changes never count as edits.
//
// While a text box's check has failed, every other user action of the dialog is refused (the click
// that moved the focus away does not run), except Cancel and, for the external temperature, the
// ambient option.
#ifndef TELLARC_CONFIG_DIALOGS_FRMCONFIGQEP_H
#define TELLARC_CONFIG_DIALOGS_FRMCONFIGQEP_H

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kit/form_kit.h"

class frmConfigQEP : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigQEP(QWidget *parent = nullptr);
    ~frmConfigQEP() override;

    // --- Controls ---
    QLabel *lblQEPNo, *lblQEPType, *lblScanPeriod;
    QComboBox *cboQEPNo, *cboQEPType, *cboScanPeriod;
    QCheckBox *chkSetup, *chkArm, *chkCalOn, *chkContScan;
    QPushButton *cmdDefault;

    QGroupBox *fmeAnalogQEPs;
    QLabel *lblIntegration;
    QComboBox *cboIntegration;
    QCheckBox *chkDegF;

    QGroupBox *fmeThermoQEPs;
    QCheckBox *chkOpenTC;
    QRadioButton *optAmbTemp, *optExtTemp;
    FormTextBox *txtExtTemp;

    QGroupBox *fmeDigitalQEPs;
    QLabel *lblSampleRate, *lblTimeout;
    QComboBox *cboSampleRate, *cboTimeout;
    QCheckBox *chkHWWatch, *chkSWWatch;
    FormTextBox *txtSWWatchTime;

    QGroupBox *fmeChannels;
    QLabel *lblChannel, *lblChanMode, *lblRange, *lblLabel, *lblUnit;
    QComboBox *cboChannel, *cboChanMode, *cboRange;
    FormTextBox *txtLabel, *txtUnit;
    QPushButton *cmdMx_c, *cmdPostLin, *cmdCoeff, *cmdAlarm, *cmdGroup, *cmdViewChans, *cmdCopyChan;

    QGroupBox *fmeStrain;
    QLabel *lblGaugeFactor, *lblOffset, *lblInitialVolt;
    FormTextBox *txtGaugeFactor, *txtOffset, *txtInitialVolt;
    QPushButton *cmdInitialise;

    QPushButton *cmdOK, *cmdCancel;

    // A check box that the set-up unticked while it was enabled: its field takes 0 as if the user had
    // unticked it.
    void UntickedByCode(QCheckBox *box);
    // Clears both reference option buttons (no reference shown).
    void ClearReferenceOptions();
    // Shows the stored strain values of channel g_CurChan in the three strain boxes ("00.000000").
    void ShowStrainValues();

    // --- Handlers (each runs its body under its trap name) ---
    void Form_Load();
    void cboQEPNo_Click();
    void cboQEPType_Click();
    void cboChannel_Click();
    void cboChanMode_Click();
    void cmdDefault_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Asks "Keep changes?" when the working copy changed; sets Cancel to keep the dialog open.
    void Form_QueryUnload(bool &Cancel);

    void cboScanPeriod_Click();
    void cboIntegration_Click();
    void cboSampleRate_Click();
    void cboTimeout_Click();
    void cboRange_Click();
    void chkSetup_Click();
    void chkArm_Click();
    void chkCalOn_Click();
    void chkContScan_Click();
    void chkDegF_Click();
    void chkOpenTC_Click();
    void chkHWWatch_Click();
    void chkSWWatch_Click();
    void optAmbTemp_Click();
    void optExtTemp_Click();

    // The checks run when a text box loses the focus: nothing when the text passes (its value is then
    // stored), else the message that the box shows.
    using CheckResult = std::optional<std::string>;
    CheckResult txtLabel_LostFocus();
    CheckResult txtUnit_LostFocus();
    CheckResult txtGaugeFactor_LostFocus();
    CheckResult txtOffset_LostFocus();
    CheckResult txtInitialVolt_LostFocus();
    CheckResult txtExtTemp_LostFocus();
    CheckResult txtSWWatchTime_LostFocus();

    void cmdInitialise_Click();
    void cmdMx_c_Click();
    void cmdPostLin_Click();
    void cmdCoeff_Click();
    void cmdAlarm_Click();
    void cmdGroup_Click();
    void cmdCopyChan_Click();
    void cmdViewChans_Click();

    // The device (index) and type this dialog edits; every user action first makes them the program's
    // g_CurQep and g_CurQepType again, so that nothing done elsewhere meanwhile moves the dialog.
    int16_t Device() const { return device_; }

    // True while a text box's failed check holds the dialog (see above).
    bool FieldCheckPending() const { return !failedBox_.isNull(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;  // Esc: the Cancel button

private:
    void BuildControls();
    void ConnectHandlers();
    void ConnectBox(FormTextBox *box, CheckResult (frmConfigQEP::*check)());
    // Runs a user action of control `from` unless a failed check holds the dialog; `reshow` puts the
    // control back to the working copy when the action is refused.
    void UserAction(QWidget *from, const std::function<void()> &action, const std::function<void()> &reshow = {});
    // Leaving a box: its check (the box shows a failure's message and takes the focus back).
    CheckResult BoxLeft(FormTextBox *box, CheckResult (frmConfigQEP::*check)());
    // A failed check: the dialog is held until the box's check passes; answers the message.
    CheckResult FailCheck(FormTextBox *box, const char *message);
    void EnterDevice();
    void ReshowAll();
    void SelectLoadedType();
    void SelectTypeEntry(int16_t TypeIdx);
    void ShowChannelInUse();
    void ApplySixPoleRule(int16_t ch);
    void CheckHandler(QCheckBox *box, int16_t &field, const char *trapName, const std::function<void()> &followUp);
    void ListHandler(QComboBox *list, int16_t &field, int16_t value, const char *trapName);
    CheckResult StrainBoxLeft(FormTextBox *box, float &field, const char *emptyMessage, const char *numberMessage,
                              const char *trapName);
    CheckResult TextFieldLeft(FormTextBox *box, std::string &field, size_t maxLength, const char *tooLong,
                              const char *badChar, const char *trapName);
    void ShowDetail(QPushButton *button);
    void CommitWorkingCopy();

    int16_t device_ = 0;
    int16_t type_ = 0;
    bool closing_ = false;
    QPointer<FormTextBox> failedBox_;
};

// The dialog while it is open (nullptr otherwise).
frmConfigQEP *OpenConfigQEP();

// Opens the dialog for g_CurQep (99 = no device chosen): modal, or modeless. While one is open, the
// open one comes to the front and keeps its device (g_CurQep is given back to it).
void ShowConfigQEP(bool modal);

#endif
