// Placeholder bodies of the view refreshes that the poll tick calls (view_refresh.h): they do nothing
// until the data views replace this file. No view can be open before then, so the tick never reaches
// them in a running program; tests observe the tick's calls through SetPollHandOffForTests.
#include "data/view_refresh.h"

void RefreshStream0View() {}
void RefreshStream1View() {}
void DisplayStream2() {}
