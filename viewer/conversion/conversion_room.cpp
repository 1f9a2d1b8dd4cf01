// The CSV conversion room's hand-offs from core (core/room_services.h: ConversionRoom).
#include "conversion/conversion_room.h"

#include "conversion/frmCSVConv.h"
#include "conversion/frmCSVProg.h"
#include "core/room_services.h"
#include "core/state_reset.h"

namespace {
class ConversionRoomImpl final : public ConversionRoom {
    void LoadCSVConverter() override { ::LoadCSVConverter(); }
};
}  // namespace

void InstallConversionRoom() {
    static ConversionRoomImpl room;
    SetConversionRoom(&room);
    RegisterStateReset([] { g_CancelConversion = 0; });
}
