// The configuration files room as core sees it (core/room_services.h: ConfigFilesRoom).
#ifndef TELLARC_CONFIG_FILES_CONFIG_FILES_ROOM_H
#define TELLARC_CONFIG_FILES_CONFIG_FILES_ROOM_H

// Installs the room into core; the composition root calls it once at start.
void InstallConfigFilesRoom();

#endif
