// The CSV conversion room's hand-offs from core (core/room_services.h: ConversionRoom).
#include "conversion/conversion_room.h"

#include "conversion/frmCSVConv.h"
#include "core/room_services.h"

namespace {
class ConversionRoomImpl final : public ConversionRoom {
    void LoadCSVConverter() override { ::LoadCSVConverter(); }
};
}  // namespace

void InstallConversionRoom() {
    static ConversionRoomImpl room;
    SetConversionRoom(&room);
}
