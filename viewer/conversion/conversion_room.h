// The CSV conversion room as core sees it (core/room_services.h: ConversionRoom).
#ifndef TELLARC_CONVERSION_CONVERSION_ROOM_H
#define TELLARC_CONVERSION_CONVERSION_ROOM_H

// Installs the room into core; the composition root calls it once at start.
void InstallConversionRoom();

#endif
