// frmStrm0, the scan-data view ("View Scan Data"): the stream-0 values of the selected devices as a
// table, one row per channel with its label, unit and peaks, either every channel of one device chosen
// in cboView (single view) or the channels chosen for the multi view of several devices.
//
// The view fills its table when it opens, changes mode or device; from then on the poll tick rewrites
// the changed rows (RefreshStream0View, view_refresh.h). Each fill records which device channel every
// row shows (RowMap) and what it shows (g_Strm0ShownValue, g_Strm0ShownStatus); the refresh walks
// exactly those rows, so a multi-view choice or a channel count that changes while the view is open
// never makes it write a row the table lacks.
//
// One instance at most; it is built afresh each time it opens and released when it closes.
#ifndef TELLARC_VIEWS_FRMSTRM0_H
#define TELLARC_VIEWS_FRMSTRM0_H

#include <QPointer>

#include <cstdint>
#include <vector>

#include "views/grid.h"
#include "views/view_window.h"

class frmStrm0 : public ViewWindow {
    Q_OBJECT
public:
    // Built by Open only.
    frmStrm0();

    // The open view, or nullptr.
    static frmStrm0 *Instance();
    // Opens the view (Form_Load) when it is not open, and shows it and brings it to the front.
    static frmStrm0 *Open();

    QWidget *picStrm0, *pic1Strm0;
    QLabel *lblQEP, *lblNum, *lblType, *lblType1, *lblUpdate, *lblUpdateNum, *lblView;
    Grid *grdStrm0;
    QComboBox *cboView;
    QPushButton *cmdSelChan, *cmdToggle, *cmdMin, *cmdMax, *cmdExit;

    // Which device channel each table row shows (element 0, the heading row, unused).
    struct RowSource {
        int16_t qep = -1;
        int16_t chan = -1;
    };
    const std::vector<RowSource> &RowMap() const { return rows_; }

    void Form_Load();
    void cboView_Click();
    void cmdToggle_Click();
    void cmdSelChan_Click();
    void cmdMin_Click();
    void cmdMax_Click();
    void cmdExit_Click();

    void DispGrid1();
    void DispGrid2();
    void InitGrid();
    void ResizeForm();
    void ToggleGrid(int16_t Mode);

    // Enables cmdToggle when a device of the given set has multi-view channels.
    void EnableToggleFor(bool anyListedOnly);

protected:
    void Form_Unload() override;

private:
    void fillRow(int row, int q, int c);
    void resetShown();
    void setGridRowsAndHeight(int dataRows);
    void resetPeaks(bool low);
    std::vector<RowSource> rows_;
};

#endif
