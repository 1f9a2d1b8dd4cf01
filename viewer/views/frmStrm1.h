// frmStrm1, the measurement view ("View Measurement Data"): the results of the last measure and
// strain-gauge initialise requests, one row per device channel ordered by device and channel, written
// by the poll tick as they arrive (RefreshStream1View), and a button that sends the measure requests
// again. One instance at most, built afresh at each opening.
#ifndef TELLARC_VIEWS_FRMSTRM1_H
#define TELLARC_VIEWS_FRMSTRM1_H

#include <QPointer>

#include "views/grid.h"
#include "views/view_window.h"

class frmStrm1 : public ViewWindow {
    Q_OBJECT
public:
    // Built by Open only.
    frmStrm1();

    static frmStrm1 *Instance();
    static frmStrm1 *Open();

    QLabel *lblQEP, *lblChan, *lblLabel, *lblUnits, *lblData;
    Grid *grdMeasure;
    QScrollBar *vsbMeasure;
    QPushButton *cmdMeasure, *cmdOK;

    void Form_Load();
    void cmdMeasure_Click();
    void cmdOK_Click();
    void vsbMeasure_Change();

protected:
    void Form_Unload() override;

private:
};

#endif
