// The data views room as core sees it (core/room_services.h: ViewsRoom).
#ifndef TELLARC_VIEWS_VIEWS_ROOM_H
#define TELLARC_VIEWS_VIEWS_ROOM_H

// Installs the room into core; the composition root calls it once at start.
void InstallViewsRoom();

#endif
