// The data views as the main window reaches them: the services of data/data_services.h that open them,
// and the View menu of frmMain (its opening, the stream items and "View Status...").
#include "core/MSGBOX.h"
#include "core/frmMain.h"
#include "core/runtime_error.h"
#include "core/seams.h"
#include "data/data_services.h"
#include "shared/globals.h"
#include "views/frmSelChan.h"
#include "views/frmStrm0.h"
#include "views/frmStrm1.h"
#include "views/frmStrm2.h"
#include "views/frmStrm3.h"
#include "views/frmViewStat.h"

void ShowStreamView(int16_t Stream) {
    switch (Stream) {
    case 0: frmStrm0::Open(); break;
    case 1: frmStrm1::Open(); break;
    case 2: frmStrm2::Open(); break;
    case 3: frmStrm3::Open(); break;
    default: break;
    }
}

void ShowStatusView() { frmViewStat::Open(); }

void ShowNewSelChan() { frmSelChan::OpenNew(); }

void frmMain::mnuView_Click() {
    for (int k = 0; k < kStreams; ++k) {
        QAction *item = mnuViewDataItem[static_cast<std::size_t>(k)];
        item->setEnabled(true);
        if (g_StreamViewOpen[k] != 0) continue;
        if (k == 2 && g_SelectedCount >= 2) item->setEnabled(false);
        for (int i = 0; i < kMaxQeps; ++i)
            if (g_QepSelected[i] == 1 && g_QepTable[i].StreamNew[k] == 0) item->setEnabled(false);
    }
}

namespace {
// The first selected device that has no unviewed data on the stream (only the first selected device
// counts for stream 2), or -1.
int deviceWithoutData(int16_t stream) {
    for (int i = 0; i < kMaxQeps; ++i) {
        if (g_QepSelected[i] != 1) continue;
        if (g_QepTable[i].StreamNew[stream] != 1) return i;
        if (stream == 2) return -1;
    }
    return -1;
}
}  // namespace

void frmMain::mnuViewDataItem_Click(int16_t Index) {
    Trap("frmMain/mnuViewDataItem_Click", [&] {
        if (Index < 0 || Index >= kStreams) return;
        if (g_StreamViewOpen[Index] != 1 && deviceWithoutData(Index) >= 0) {
            Beep();
            const std::string stream = "'Stream " + std::to_string(Index) + "' ";
            Msg_Box(stream + (Index == 2 ? "Data not available for Selected QEP" : "Data not available for all Selected QEP(s)"),
                    mb::Information, "TELLARC");
            return;
        }
        ShowStreamView(Index);
        if (Index != 2) g_StreamViewOpen[Index] = 1;
    });
}

void frmMain::mnuViewItem_Click(int16_t Index) {
    Trap("frmMain/mnuViewItem_Click", [&] {
        if (Index == 1) ShowStatusView();
    });
}
