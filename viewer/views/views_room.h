// The data views room as core sees it (core/room_services.h: ViewsRoom).
#ifndef TELLARC_VIEWS_VIEWS_ROOM_H
#define TELLARC_VIEWS_VIEWS_ROOM_H

struct ViewMenuItems;

// Installs the room into core; the composition root calls it once at start.
void InstallViewsRoom();

// The View menu's stream items as the main window handed them to the room (nullptr: no window).
const ViewMenuItems *ViewMenu();

#endif
