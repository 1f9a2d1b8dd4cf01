// Placeholder of the configuration dialogs room: its hand-offs from core (core/room_services.h: ConfigDialogsRoom) do
// nothing yet. The code that builds the room replaces these bodies (and may split them over its forms'
// files: one file per form, frmConfigQEP, frmConfigAdap, frmCopyChan, frmCoeff, frmUserTherm, frmPost, frmGroup, frmAlarm).
#include "config_dialogs/config_dialogs_room.h"

#include "config_dialogs/frmConfigAdap.h"
#include "core/room_services.h"

namespace {
class ConfigDialogsRoomImpl final : public ConfigDialogsRoom {
    void ShowConfigAdap() override { ::ShowConfigAdap(); }
    void ShowConfigQEP(bool) override {}
};
}  // namespace

void InstallConfigDialogsRoom() {
    static ConfigDialogsRoomImpl room;
    SetConfigDialogsRoom(&room);
}
