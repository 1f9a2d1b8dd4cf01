// frmQCSetup: the graph set-up ("Graph Setup"), modeless. Chooses the channels to graph of each
// selected device (at most 16 in all), trend or bar, the trend's span, the Y range, the titles and
// the grid; OK checks and stores them for the next graph, Cancel drops them. It also opens the
// printer set-up and the channel view of the chosen device.
#ifndef TELLARC_GRAPH_FRMQCSETUP_H
#define TELLARC_GRAPH_FRMQCSETUP_H

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <string>

#include "graph/spin_button.h"

// Picked channels over all devices, and the device chosen in the list.
extern int16_t g_GraphSelCount;
extern int16_t g_GraphSetupQep;

class frmQCSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmQCSetup(QWidget *parent = nullptr);
    ~frmQCSetup() override;

    QLabel *lblQEP;
    QComboBox *cboQEP;
    QGroupBox *frmChan;
    std::array<QCheckBox *, 32> chkChan {};
    std::array<QLabel *, 32> lblChan {};
    QLabel *lblSelected, *lblChanNum;
    QGroupBox *fraGraphType;
    QRadioButton *optTrend, *optBar;
    QCheckBox *chkGridLines;
    QLabel *lblScroll, *lblHr, *lblHrs, *lblMin, *lblMins;
    SpinButton *spnHr, *spnMin;
    QLabel *lblYRange, *lblYVal, *lblTitle, *lblXAxis, *lblYAxis;
    QLineEdit *txtPosVal, *txtNegVal, *txtTitle, *txtXAxis, *txtYAxis;
    QPushButton *cmdOK, *cmdCancel, *cmdPrintSetup, *cmdViewChan;

    void Form_Load();
    void Form_Unload();
    void cboQEP_Click();
    void chkChan_Click(int16_t Index);
    void optTrend_Click();
    void optBar_Click();
    void spnHr_SpinUp();
    void spnHr_SpinDown();
    void spnMin_SpinUp();
    void spnMin_SpinDown();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdPrintSetup_Click();
    void cmdViewChan_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void setSpanControls(bool on);
    bool checkEntries();
    bool filling_ = false;
    bool unloaded_ = false;
};

// Shows the graph set-up, making it when it is not open.
void ShowGraphSetupForm();
// The open graph set-up (nullptr when none).
frmQCSetup *GraphSetupForm();

// A number as the set-up shows it: a blank before a number that is not negative, "-" before a
// negative one, no "0" before the point below 1 (" 2", "-2", " .5"), up to 15 significant digits.
std::string SetupNumberText(double v);

#endif
