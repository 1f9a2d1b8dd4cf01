// The main window's Graph menu, as the graph room gives it its behaviour: "&Setup..." opens the graph
// set-up; "&View Graph..." marks the selected devices, resets their sample state and builds the graph,
// or brings the open graph forward.
#ifndef TELLARC_GRAPH_GRAPH_MENU_H
#define TELLARC_GRAPH_GRAPH_MENU_H

#include <cstdint>

// The menu drops down: "&View Graph..." is offered exactly when a graph is set up.
void GraphMenu_Opening();
// Item 0 "&Setup...", 1 "&View Graph...".
void GraphMenu_Item(int16_t Index);

#endif
