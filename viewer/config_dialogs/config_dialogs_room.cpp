// The configuration dialogs room: its hand-offs from core (core/room_services.h: ConfigDialogsRoom), to
// the device dialog (frmConfigQEP) and the interface dialog (frmConfigAdap). One file per form:
// frmConfigQEP, frmConfigAdap, frmCopyChan, frmCoeff, frmPost, frmGroup, frmAlarm.
#include "config_dialogs/config_dialogs_room.h"

#include "config_dialogs/confqep.h"
#include "config_dialogs/frmConfigAdap.h"
#include "config_dialogs/frmConfigQEP.h"
#include "core/room_services.h"
#include "core/state_reset.h"

namespace {
class ConfigDialogsRoomImpl final : public ConfigDialogsRoom {
    void ShowConfigAdap() override { ::ShowConfigAdap(); }
    void ShowConfigQEP(bool modal) override { ::ShowConfigQEP(modal); }
    bool ConfigQEPOpen() override { return OpenConfigQEP() != nullptr; }
};
}  // namespace

void InstallConfigDialogsRoom() {
    static ConfigDialogsRoomImpl room;
    SetConfigDialogsRoom(&room);
    RegisterStateReset(ResetDialogState);
}
