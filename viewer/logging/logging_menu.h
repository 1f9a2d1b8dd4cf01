// The main window's Logging menu: "&Setup Log File" (scans, events), "S&tart Logging" and "St&op Logging"
// (scans, events, both). Each submenu offers its items by the selection and the logs' state when it
// drops down; starting and stopping set the menu's entries as the logs then stand.
#ifndef TELLARC_LOGGING_LOGGING_MENU_H
#define TELLARC_LOGGING_LOGGING_MENU_H

#include <cstdint>

void mnuLoggingItem_Click(int16_t Index);       // 0 set-up, 1 start, 2 stop submenu drops down
void mnuLoggingItemSetup_Click(int16_t Index);  // 0 scans, 1 events: frmLogFile, modal
void mnuLoggingItemStart_Click(int16_t Index);  // 0 scans, 1 events, 2 both
void mnuLoggingItemStop_Click(int16_t Index);   // 0 scans, 1 events, 2 both

#endif
