// What the poll tick calls in the open data views. Until the views arrive, view_refresh_placeholders.cpp
// gives bodies that do nothing; the code that builds the views replaces that file.
//
// The tick calls these on the GUI thread, inside its own timer event, and only while the view is open:
//   RefreshStream0View  at a poll-rate boundary, when element 0 of g_StreamViewOpen is 1. Rewrites the
//                       stream-0 grid rows whose value, status or peak flags changed (DispChan), shows
//                       the number of peak cells redrawn in lblUpdateNum, and sets element 0 of
//                       StreamNew of every listed device back to 0.
//   RefreshStream1View  at a poll-rate boundary, when element 1 of g_StreamViewOpen is 1 and a stream-1
//                       result arrived (g_Stream1Arrived; the tick clears that flag afterwards). Shows
//                       every result with Stream1New 1 and Stream1Shown 0 and then sets Stream1Shown 1,
//                       and sets element 1 of StreamNew of every device back to 0. The form of a result
//                       is in g_Stream1Kind of its device and channel (0 a measure result: Stream1Value;
//                       1 an initialise result: Stream1Value is the offset, Stream1InitVolt the initial
//                       voltage); it is stored with the result, so results shown in any order, or after
//                       the view was closed, keep their own form.
//   DisplayStream2      when events of the viewed device (g_EventViewQep) arrived and the event view is
//                       open (element 2 of g_StreamViewOpen is 1). Writes that device's events of
//                       g_EventTable (0 to g_EventCount) into the event grid and sets element 2 of its
//                       StreamNew back to 0. The table holds every event exactly as the device dated it:
//                       a month of 0 (an event before the device's first date record) or above 12 (BCD
//                       digits out of range) must be shown without ending the program.
#ifndef TELLARC_DATA_VIEW_REFRESH_H
#define TELLARC_DATA_VIEW_REFRESH_H

void RefreshStream0View();
void RefreshStream1View();
void DisplayStream2();

#endif
