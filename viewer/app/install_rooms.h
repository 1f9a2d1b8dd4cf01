// The composition root: installs every room above core into core's seam (core/room_services.h).
#ifndef TELLARC_APP_INSTALL_ROOMS_H
#define TELLARC_APP_INSTALL_ROOMS_H

// Installs the configuration files, configuration dialogs, views, logging, conversion and graph rooms.
// main() calls it before the main window loads; so does the tests' viewer fixture. Calling it again
// installs the same rooms again.
void InstallRooms();

#endif
