// Placeholder until the data views, logging and graphs arrive: the View, Logging, Graph and Utilities
// menus do nothing yet.
#include "core/frmMain.h"

void frmMain::mnuView_Click() {}
void frmMain::mnuViewDataItem_Click(int16_t) {}
void frmMain::mnuViewItem_Click(int16_t) {}
void frmMain::mnuLoggingItem_Click(int16_t) {}
void frmMain::mnuLoggingItemSetup_Click(int16_t) {}
void frmMain::mnuLoggingItemStart_Click(int16_t) {}
void frmMain::mnuLoggingItemStop_Click(int16_t) {}
void frmMain::mnuTrend_Click() {}
void frmMain::mnuTrendItem_Click(int16_t) {}
void frmMain::mnuUtilitiesItem_Click(int16_t) {}
