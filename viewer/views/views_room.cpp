// Placeholder of the data views room: its hand-offs from core (core/room_services.h: ViewsRoom) do
// nothing yet. The code that builds the room replaces these bodies (and may split them over its forms'
// files: frmStrm0 to frmStrm3, frmViewStat, frmViewChan, frmSelChan).
#include "views/views_room.h"

#include "core/room_services.h"
#include "views/frmViewChan.h"

namespace {
class ViewsRoomImpl final : public ViewsRoom {
    void RefreshStream0View() override {}
    void RefreshStream1View() override {}
    void DisplayStream2() override {}
    void ShowNewSelChan() override {}
    void ShowChannelView(const QepConfigRec &Config, int16_t Qep, bool Modal) override {
        ::ShowChannelView(Config, Qep, Modal);
    }
    void mnuView_Click() override {}
    void mnuViewItem_Click(int16_t) override {}
    void mnuViewDataItem_Click(int16_t) override {}
};
}  // namespace

void InstallViewsRoom() {
    static ViewsRoomImpl room;
    SetViewsRoom(&room);
}
