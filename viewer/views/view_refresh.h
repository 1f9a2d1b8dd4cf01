// The poll tick's writes into the open data views, run through the views room (core/room_services.h,
// ViewsRoom, which gives the contract): the stream-0 refresh, the stream-1 refresh and the event view's
// DisplayStream2. Each does nothing while its view is not open.
#ifndef TELLARC_VIEWS_VIEW_REFRESH_H
#define TELLARC_VIEWS_VIEW_REFRESH_H

void RefreshStream0View();
void RefreshStream1View();
void DisplayStream2();

#endif
