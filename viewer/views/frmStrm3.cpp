/*
 * Takes the waiting stream-3 texts once, while the window loads, and does not refresh them
 * afterwards. Form_Load walks the device table, copies each text that is both new and from a
 * selected device into its own row, and clears that device's StreamNew[3] mark. The list is sized
 * after the walk, because the row count is known only then.
 */
#include "views/frmStrm3.h"

#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "views/list_view.h"

namespace {
QPointer<frmStrm3> g_instance;

// 4455 is the sum of the two column widths set in Form_Load, 855 and 3600.
constexpr ListViewLayout kLayout {15, 20, Grid::kRowHeight, 300 + Grid::kRowHeight + 615, 4455 + 255 + 120};
}  // namespace

frmStrm3 *frmStrm3::Instance() { return g_instance.data(); }

frmStrm3 *frmStrm3::Open() { return OpenSingleView(g_instance); }

frmStrm3::frmStrm3() : ViewWindow("frmStrm3", "ASCII Data") {
    lblQEP = MakeLabel(this, "lblQEP", "QEP", 60, 60, 855, 240);
    lblData = MakeLabel(this, "lblData", "Data", 915, 60, 3600, 240);
    grdStrm3 = new Grid(this, "grdStrm3", 2);
    grdStrm3->setGeometryTwips(60, 300, 4455, Grid::kRowHeight);
    grdStrm3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vsbStrm3 = MakeVScroll(this, "vsbStrm3", 60 + 4455, 300, 255, Grid::kRowHeight);
    vsbStrm3->setVisible(false);
    vsbStrm3->setFocusPolicy(Qt::NoFocus);
    cmdOK = MakeButton(this, "cmdOK", "&OK", 1800, 300 + Grid::kRowHeight + 120, 1215, 375);
    cmdOK->setDefault(true);
    setSizeTw(kLayout.designWidth, kLayout.designHeight);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(vsbStrm3, &QScrollBar::valueChanged, this, [this] { vsbStrm3_Change(); });
}

void frmStrm3::Form_Load() {
    Trap("frmStrm3/Form_Load", [&] {
        grdStrm3->setColWidth(0, 855);
        grdStrm3->setColWidth(1, 3600);
        int rows = 0;
        for (int i = 0; i < kMaxQeps; ++i) {
            QepRecord &q = g_QepTable[i];
            // A device that is not selected keeps its new mark, so its text still waits for a
            // later opening.
            if (q.StreamNew[3] != 1 || g_QepSelected[i] != 1) continue;
            ++rows;
            grdStrm3->setRows(rows);
            grdStrm3->setTextAt(rows - 1, 0, DecText(i + 1, 2));
            std::string text = q.Stream3Text.str();
            // Strips blanks at both ends but keeps inner ones: "  AB C " has first 2 and last 5,
            // giving the 4 characters "AB C". A text of blanks alone finds no first position and
            // must become empty before substr is reached.
            const auto first = text.find_first_not_of(' ');
            text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
            grdStrm3->setTextAt(rows - 1, 1, text);
            // Marks the text as viewed; the next opening leaves it out unless the mark has been
            // set again.
            q.StreamNew[3] = 0;
        }
        EnableStreamItem(3, false);
        SizeListView(*this, *grdStrm3, *vsbStrm3, kLayout, rows, {cmdOK});
        MarkViewPanel(3, "Stream 3", true);
    });
}

void frmStrm3::cmdOK_Click() {
    Trap("frmStrm3/cmdOK_Click", [&] { close(); });
}

void frmStrm3::vsbStrm3_Change() {
    Trap("frmStrm3/vsbStrm3_Change", [&] { ScrollListView(*grdStrm3, *vsbStrm3, *cmdOK); });
}

void frmStrm3::Form_Unload() {
    Trap("frmStrm3/Form_Unload", [&] {
        g_StreamViewOpen[3] = 0;
        EnableStreamItem(3, false);
        MarkViewPanel(3, "", false);
        g_instance = nullptr;
    });
}
