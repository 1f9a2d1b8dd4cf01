// frmTxCmd: the Tx Command dialog. The user types one line of device commands; Transmit sends it, with
// a final ";", to the selected devices through TXString and marks the selected polled devices as
// triggered. Typed letters are upper-cased as they are typed; Enter moves to the Transmit button;
// Escape or Cancel closes the dialog. Every opening starts with an empty text.
#ifndef TELLARC_WINDOW_FRMTXCMD_H
#define TELLARC_WINDOW_FRMTXCMD_H

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>

class frmTxCmd : public QDialog {
    Q_OBJECT
public:
    explicit frmTxCmd(QWidget *parent = nullptr);

    QLabel *lblTxCmd;
    QLineEdit *txtTxCmd;
    QPushButton *cmdSend;
    QPushButton *cmdCancel;

    void Form_Load();
    // KeyAscii: the typed character's code (Latin-1); replaced by the code of its upper-case form.
    void txtTxCmd_KeyPress(int16_t &KeyAscii);
    // KeyCode 13 (Enter) moves the focus to cmdSend.
    void txtTxCmd_KeyDown(int16_t KeyCode);
    void cmdSend_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;  // Escape
    void closeEvent(QCloseEvent *event) override;

private:
    // Empties the text box and takes the dialog off the screen; the next opening builds a new one.
    void unloadForm();
};

// The loaded Tx Command dialog, nullptr when none is.
frmTxCmd *TxCmdForm();

// The Operate menu's "T&x Command...": shows the dialog modeless (loading it when it is not) and puts
// the focus into its text box.
void ShowTxCmd();

#endif
