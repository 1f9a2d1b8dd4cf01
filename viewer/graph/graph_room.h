// The graph room as core sees it (core/room_services.h: GraphRoom).
#ifndef TELLARC_GRAPH_GRAPH_ROOM_H
#define TELLARC_GRAPH_GRAPH_ROOM_H

// Installs the room into core; the composition root calls it once at start.
void InstallGraphRoom();

#endif
