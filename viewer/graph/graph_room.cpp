// Placeholder of the graph room: its hand-offs from core (core/room_services.h: GraphRoom) do
// nothing yet. The code that builds the room replaces these bodies (and may split them over its forms'
// files: the QCGRAPH module, frmGraph, frmQCSetup).
#include "graph/graph_room.h"

#include "core/room_services.h"

namespace {
class GraphRoomImpl final : public GraphRoom {
    void ShowGraphWindow() override {}
    void PrinterSetup() override {}
    void mnuTrend_Click() override {}
    void mnuTrendItem_Click(int16_t) override {}
};
}  // namespace

void InstallGraphRoom() {
    static GraphRoomImpl room;
    SetGraphRoom(&room);
}
