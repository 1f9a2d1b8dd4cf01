// The configuration dialogs room as core sees it (core/room_services.h: ConfigDialogsRoom).
#ifndef TELLARC_CONFIG_DIALOGS_CONFIG_DIALOGS_ROOM_H
#define TELLARC_CONFIG_DIALOGS_CONFIG_DIALOGS_ROOM_H

// Installs the room into core; the composition root calls it once at start.
void InstallConfigDialogsRoom();

#endif
