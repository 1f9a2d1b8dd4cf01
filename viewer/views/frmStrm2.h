// frmStrm2, the event view ("View Event Data"): the digital events of the first selected device as a
// scrolling list of 22 rows (DisplayStream2), with today's date and a clock redrawn every second. One
// instance at most, built afresh at each opening.
#ifndef TELLARC_VIEWS_FRMSTRM2_H
#define TELLARC_VIEWS_FRMSTRM2_H

#include <QPointer>

#include <cstdint>

#include "kit/controls.h"
#include "views/grid.h"
#include "views/view_window.h"

class frmStrm2 : public ViewWindow {
    Q_OBJECT
public:
    // Built by Open only.
    frmStrm2();

    static constexpr int kRows = 22;

    static frmStrm2 *Instance();
    static frmStrm2 *Open();

    QLabel *lblQEPNo, *lblQEPType, *lblDate;
    PictureBox *picTime;
    QLabel *lblLstDate1, *lblLstTime1, *lblLstChan1, *lblLstEvent1;
    Grid *grdStrm2;
    VbTimer *tmrTimeNow;
    QPushButton *cmdOK;

    void Form_Load();
    void cmdOK_Click();
    void tmrTimeNow_Timer();

protected:
    void Form_Unload() override;

private:
    int32_t lastTimeShown_ = 0;  // hhmmss of the clock last drawn
};

#endif
