// The logging room as core sees it (core/room_services.h: LoggingRoom).
#ifndef TELLARC_LOGGING_LOGGING_ROOM_H
#define TELLARC_LOGGING_LOGGING_ROOM_H

// Installs the room into core; the composition root calls it once at start.
void InstallLoggingRoom();

#endif
