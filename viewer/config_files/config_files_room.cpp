// The configuration files room's hand-offs from core: the Config menu's file items and the exit's save.
#include "config_files/config_files_room.h"

#include "config_files/confact.h"
#include "core/room_services.h"

namespace {
class ConfigFilesRoomImpl final : public ConfigFilesRoom {
    int16_t save_file(int16_t Mode) override { return ::save_file(Mode); }
    void ConfigMenu_OpenFile() override { ::ConfigMenu_OpenFile(); }
    void ConfigMenu_Save() override { ::ConfigMenu_Save(); }
    void ConfigMenu_SaveAs() override { ::ConfigMenu_SaveAs(); }
    void ConfigMenu_TransmitConfig() override { ::ConfigMenu_TransmitConfig(); }
    void ConfigMenu_Delete() override { ::ConfigMenu_Delete(); }
    void ConfigMenu_DefaultContScan() override { ::ConfigMenu_DefaultContScan(); }
};
}  // namespace

void InstallConfigFilesRoom() {
    static ConfigFilesRoomImpl room;
    SetConfigFilesRoom(&room);
}
