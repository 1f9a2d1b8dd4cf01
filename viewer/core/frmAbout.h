// frmAbout: the About box, centred on the screen as it is built. The Help menu sets its caption and
// texts, then shows it modeless; OK unloads it, so that the next Help command builds it anew.
#ifndef TELLARC_CORE_FRMABOUT_H
#define TELLARC_CORE_FRMABOUT_H

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *lblAbout;
    QFrame *linAbout;
    QLabel *lblDLLVers;
    QPushButton *cmdOK;

    void cmdOK_Click();
};

#endif
