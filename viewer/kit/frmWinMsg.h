// frmWinMsg: the please-wait window, with one label. Its load sets the caption "TELLARC" and centres
// it on the screen; the caller sets the label's text, shows and repaints it, works, then deletes it.
#ifndef TELLARC_KIT_FRMWINMSG_H
#define TELLARC_KIT_FRMWINMSG_H

#include <QLabel>
#include <QWidget>

class frmWinMsg : public QWidget {
    Q_OBJECT
public:
    explicit frmWinMsg(QWidget *parent = nullptr);

    QLabel *lblWinMsg;

    void Form_Load();
};

#endif
