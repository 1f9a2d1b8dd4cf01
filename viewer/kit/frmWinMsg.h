// frmWinMsg: the please-wait window, with one label, captioned "TELLARC" and centred on the screen as
// it is built; the caller sets the label's text, shows and repaints it, works, then deletes it.
#ifndef TELLARC_KIT_FRMWINMSG_H
#define TELLARC_KIT_FRMWINMSG_H

#include <QLabel>
#include <QWidget>

class frmWinMsg : public QWidget {
    Q_OBJECT
public:
    explicit frmWinMsg(QWidget *parent = nullptr);

    QLabel *lblWinMsg;
};

#endif
