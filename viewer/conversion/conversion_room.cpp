// Placeholder of the CSV conversion room: its hand-offs from core (core/room_services.h: ConversionRoom) do
// nothing yet. The code that builds the room replaces these bodies (and may split them over its forms'
// files: frmCSVConv, the CSVPROG module, frmCSVProg).
#include "conversion/conversion_room.h"

#include "core/room_services.h"

namespace {
class ConversionRoomImpl final : public ConversionRoom {
    void LoadCSVConverter() override {}
};
}  // namespace

void InstallConversionRoom() {
    static ConversionRoomImpl room;
    SetConversionRoom(&room);
}
