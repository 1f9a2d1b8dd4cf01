// The graph room as core reaches it (core/room_services.h: GraphRoom): the Graph menu, the graph
// window brought back by its status panel, and the printer set-up.
#include "graph/graph_room.h"

#include "core/room_services.h"
#include "core/state_reset.h"
#include "graph/chart_kit.h"
#include "graph/frmGraph.h"
#include "graph/frmQCSetup.h"
#include "graph/graph_menu.h"
#include "graph/open_graph_window.h"
#include "kit/runtime_error.h"

namespace {
class GraphRoomImpl final : public GraphRoom {
    void ShowGraphWindow() override {
        if (frmGraph *w = GraphWindow()) w->bringForward();
    }
    void PrinterSetup() override {
        Trap("frmMain/mnuUtilitiesItem_Click", [] { WGPrinterSetup(0); });
    }
    void mnuTrend_Click() override { GraphMenu_Opening(); }
    void mnuTrendItem_Click(int16_t Index) override { GraphMenu_Item(Index); }
};
}  // namespace

void InstallGraphRoom() {
    static GraphRoomImpl room;
    SetGraphRoom(&room);
    RegisterStateReset([] {
        ResetGraphRunState();
        g_GraphSelCount = 0;
        g_GraphSetupQep = 0;
    });
}
