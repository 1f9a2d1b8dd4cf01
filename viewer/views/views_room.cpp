// The data views room: what core hands to the views (core/room_services.h, ViewsRoom): the poll tick's
// refreshes, the Operate menu's channel selection dialog and the View menu of the main window (its
// opening, the stream items and "View Status...", also run by the status panels' double-click).
#include "views/views_room.h"

#include <QAction>

#include "core/room_services.h"
#include "kit/MSGBOX.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/globals.h"
#include "views/frmSelChan.h"
#include "views/frmStrm0.h"
#include "views/frmStrm1.h"
#include "views/frmStrm2.h"
#include "views/frmStrm3.h"
#include "views/frmViewChan.h"
#include "views/frmViewStat.h"
#include "views/view_refresh.h"
#include "views/view_window.h"

namespace {
void showStreamView(int16_t stream) {
    switch (stream) {
    case 0: frmStrm0::Open(); break;
    case 1: frmStrm1::Open(); break;
    case 2: frmStrm2::Open(); break;
    case 3: frmStrm3::Open(); break;
    default: break;
    }
}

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

class ViewsRoomImpl final : public ViewsRoom {
    void RefreshStream0View() override { ::RefreshStream0View(); }
    void RefreshStream1View() override { ::RefreshStream1View(); }
    void DisplayStream2() override { ::DisplayStream2(); }
    void ShowNewSelChan() override { frmSelChan::OpenNew(); }
    void ShowChannelView(const QepConfigRec &Config, int16_t Qep, bool Modal) override {
        ::ShowChannelView(Config, Qep, Modal);
    }

    // The View menu drops down: an open view is always offered; a closed one only when every selected
    // device has data on that stream not viewed yet, and the event view only for a single device.
    void mnuView_Click() override {
        const ViewMenuItems *menu = ViewMenu();
        if (!menu) return;
        for (int k = 0; k < kStreams; ++k) {
            QAction *item = menu->streams[static_cast<std::size_t>(k)];
            item->setEnabled(true);
            if (g_StreamViewOpen[k] != 0) continue;
            if (k == 2 && g_SelectedCount >= 2) item->setEnabled(false);
            for (int i = 0; i < kMaxQeps; ++i)
                if (g_QepSelected[i] == 1 && g_QepTable[i].StreamNew[k] == 0) item->setEnabled(false);
        }
    }

    void mnuViewItem_Click(int16_t Index) override {
        Trap("frmMain/mnuViewItem_Click", [&] {
            if (Index == 1) frmViewStat::Open();
        });
    }

    void mnuViewDataItem_Click(int16_t Index) override {
        Trap("frmMain/mnuViewDataItem_Click", [&] {
            if (Index < 0 || Index >= kStreams) return;
            if (g_StreamViewOpen[Index] != 1 && deviceWithoutData(Index) >= 0) {
                Beep();
                const std::string stream = "'Stream " + std::to_string(Index) + "' ";
                Msg_Box(stream + (Index == 2 ? "Data not available for Selected QEP"
                                             : "Data not available for all Selected QEP(s)"),
                        mb::Information, "TELLARC");
                return;
            }
            showStreamView(Index);
            if (Index != 2) g_StreamViewOpen[Index] = 1;  // the event view sets its own
        });
    }

    void SetMenu(const ViewMenuItems *items) override { SetViewMenu(items); }
};
}  // namespace

void InstallViewsRoom() {
    static ViewsRoomImpl room;
    SetViewsRoom(&room);
}
