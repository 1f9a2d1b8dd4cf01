// frmMain: the View, Logging, Graph and Utilities menus, whose items belong to the rooms above core.
// Each handler hands over to its room (room_services.h), which gives the menu its behaviour.
#include "core/room_services.h"
#include "kit/runtime_error.h"
#include "window/frmMain.h"

void frmMain::mnuView_Click() { Views().mnuView_Click(); }
void frmMain::mnuViewItem_Click(int16_t Index) { Views().mnuViewItem_Click(Index); }
void frmMain::mnuViewDataItem_Click(int16_t Index) { Views().mnuViewDataItem_Click(Index); }

void frmMain::mnuLoggingItem_Click(int16_t Index) { Logging().mnuLoggingItem_Click(Index); }
void frmMain::mnuLoggingItemSetup_Click(int16_t Index) { Logging().mnuLoggingItemSetup_Click(Index); }
void frmMain::mnuLoggingItemStart_Click(int16_t Index) { Logging().mnuLoggingItemStart_Click(Index); }
void frmMain::mnuLoggingItemStop_Click(int16_t Index) { Logging().mnuLoggingItemStop_Click(Index); }

void frmMain::mnuTrend_Click() { Graph().mnuTrend_Click(); }
void frmMain::mnuTrendItem_Click(int16_t Index) { Graph().mnuTrendItem_Click(Index); }

// Item 0 "&Convert Log File to ASCII(.CSV) File..." loads the converter, which shows itself; item 1
// "&Printer Setup..." opens the charting kit's printer set-up.
void frmMain::mnuUtilitiesItem_Click(int16_t Index) {
    Trap("frmMain/mnuUtilitiesItem_Click", [&] {
        if (Index == UtilitiesItem::ConvertLogFile) Conversion().LoadCSVConverter();
        if (Index == UtilitiesItem::PrinterSetup) Graph().PrinterSetup();
    });
}
