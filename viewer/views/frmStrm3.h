// frmStrm3, the text view ("ASCII Data"): a snapshot of the stream-3 text of every selected device that
// has one not yet viewed, taken when the view opens. One instance at most, built afresh at each opening.
#ifndef TELLARC_VIEWS_FRMSTRM3_H
#define TELLARC_VIEWS_FRMSTRM3_H

#include <QPointer>

#include "views/grid.h"
#include "views/view_window.h"

class frmStrm3 : public ViewWindow {
    Q_OBJECT
public:
    // Built by Open only.
    frmStrm3();

    static frmStrm3 *Instance();
    static frmStrm3 *Open();

    QLabel *lblQEP, *lblData;
    Grid *grdStrm3;
    QScrollBar *vsbStrm3;
    QPushButton *cmdOK;

    void Form_Load();
    void cmdOK_Click();
    void vsbStrm3_Change();

protected:
    void Form_Unload() override;

private:
};

#endif
