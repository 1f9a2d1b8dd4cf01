// The logging room as core sees it (core/room_services.h: LoggingRoom).
#ifndef TELLARC_LOGGING_LOGGING_ROOM_H
#define TELLARC_LOGGING_LOGGING_ROOM_H

struct LoggingMenuItems;

// Installs the room into core; the composition root calls it once at start.
void InstallLoggingRoom();

// The Logging menu's items as the main window handed them to the room (nullptr: no window).
const LoggingMenuItems *LoggingMenu();

#endif
