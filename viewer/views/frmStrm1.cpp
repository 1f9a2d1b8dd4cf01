/*
 * Builds the measurement window and ties it to the shared stream-1 state. Open goes through
 * OpenSingleView with g_instance; Form_Load then sizes the grid from g_Stream1ReqCount, resets the
 * row bookkeeping and raises g_StreamViewOpen[1]. No measured value is written here, since the
 * grid is filled from outside while that flag is up. Form_Unload lowers the flag and forgets the
 * instance.
 */
#include "views/frmStrm1.h"

#include <algorithm>

#include "core/TX.h"
#include "kit/runtime_error.h"
#include "shared/globals.h"
#include "views/list_view.h"

namespace {
QPointer<frmStrm1> g_instance;

// These add up to 8530, the grid width set in the constructor, so a change to one column needs the
// other figures changed too.
constexpr int kWidths[5] = {615, 975, 1845, 1000, 4095};
// The height's 615 is a 120 gap, the 375 button and a 120 gap below; the width is grid, scroll bar
// and a 60 margin on either side.
constexpr ListViewLayout kLayout {12, 25, Grid::kRowHeight, 300 + Grid::kRowHeight + 615, 8530 + 255 + 120};
}  // namespace

frmStrm1 *frmStrm1::Instance() { return g_instance.data(); }

frmStrm1 *frmStrm1::Open() { return OpenSingleView(g_instance); }

frmStrm1::frmStrm1() : ViewWindow("frmStrm1", "View Measurement Data") {
    lblQEP = MakeLabel(this, "lblQEP", "QEP", 60, 60, 555, 240);
    lblChan = MakeLabel(this, "lblChan", "Channel", 615, 60, 975, 240);
    lblLabel = MakeLabel(this, "lblLabel", "Label", 1590, 60, 1845, 240);
    lblUnits = MakeLabel(this, "lblUnits", "Units", 3435, 60, 1000, 240);
    lblData = MakeLabel(this, "lblData", "Data", 4435, 60, 4095, 240);
    grdMeasure = new Grid(this, "grdMeasure", 5);
    grdMeasure->setGeometryTwips(60, 300, 8530, Grid::kRowHeight);
    grdMeasure->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vsbMeasure = MakeVScroll(this, "vsbMeasure", 60 + 8530, 300, 255, Grid::kRowHeight);
    vsbMeasure->setVisible(false);
    vsbMeasure->setFocusPolicy(Qt::NoFocus);
    cmdMeasure = MakeButton(this, "cmdMeasure", "&Measure", 2700, 300 + Grid::kRowHeight + 120, 1215, 375);
    cmdOK = MakeButton(this, "cmdOK", "&OK", 4500, 300 + Grid::kRowHeight + 120, 1215, 375);
    cmdOK->setDefault(true);
    setSizeTw(kLayout.designWidth, kLayout.designHeight);

    connect(cmdMeasure, &QPushButton::clicked, this, [this] { cmdMeasure_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(vsbMeasure, &QScrollBar::valueChanged, this, [this] { vsbMeasure_Change(); });
}

void frmStrm1::Form_Load() {
    Trap("frmStrm1/Form_Load", [&] {
        for (int c = 0; c < 5; ++c) grdMeasure->setColWidth(c, kWidths[c]);
        // With no requests the grid still gets one blank row.
        const int rows = std::max<int>(g_Stream1ReqCount, 1);
        grdMeasure->setRows(rows);
        SizeListView(*this, *grdMeasure, *vsbMeasure, kLayout, rows, {cmdMeasure, cmdOK});
        g_Stream1LastRow = -1;
        g_StreamViewOpen[1] = 1;
        // Entries left from an earlier opening must not point into this new, empty grid.
        for (auto &device : g_Stream1Row) std::fill(std::begin(device), std::end(device), int16_t {-1});
        MarkViewPanel(1, "Stream 1", true);
    });
}

void frmStrm1::cmdMeasure_Click() {
    Trap("frmStrm1/cmdMeasure_Click", [&] {
        // TXString lets events run while it paces the commands: this view may be closed meanwhile,
        // so nothing of it is touched after the call.
        TXString(g_MeasureCommand);
    });
}

void frmStrm1::cmdOK_Click() {
    Trap("frmStrm1/cmdOK_Click", [&] { close(); });
}

void frmStrm1::vsbMeasure_Change() {
    Trap("frmStrm1/vsbMeasure_Change", [&] { ScrollListView(*grdMeasure, *vsbMeasure, *cmdOK); });
}

void frmStrm1::Form_Unload() {
    Trap("frmStrm1/Form_Unload", [&] {
        g_StreamViewOpen[1] = 0;
        EnableStreamItem(1, false);
        MarkViewPanel(1, "", false);
        // From here Instance returns nullptr, even before the window object itself is deleted.
        g_instance = nullptr;
    });
}
