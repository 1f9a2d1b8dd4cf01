/*
 * Calls each room's install function in turn; the dialogs' one also registers a state reset, so
 * ResetAllState belongs after this.
 */
#include "app/install_rooms.h"

#include "config_dialogs/config_dialogs_room.h"
#include "config_files/config_files_room.h"
#include "conversion/conversion_room.h"
#include "graph/graph_room.h"
#include "logging/logging_room.h"
#include "views/views_room.h"

void InstallRooms() {
    InstallConfigFilesRoom();
    InstallConfigDialogsRoom();
    InstallViewsRoom();
    InstallLoggingRoom();
    InstallConversionRoom();
    InstallGraphRoom();
}
