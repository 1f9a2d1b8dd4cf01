// Start-up's procedures of the TELLARC module: the exclude list, the interface search and connection,
// the status query, the network diagram with the status panels, and the acquisition reset.
#ifndef TELLARC_CORE_STARTUP_H
#define TELLARC_CORE_STARTUP_H

#include <cstdint>
#include <string>
#include <vector>

#include "shared/records.h"

// The status query's own state: the command last sent ("RE;ST" or "ST"), the devices whose status
// text is awaited and their number. Nothing is awaited before and after a query.
extern std::string g_StatusCommand;
extern int16_t g_StatusPending[kMaxQeps];
extern int16_t g_StatusPendingCount;

// Parses TELLARC.INI's exclude list: card addresses of exactly four hexadecimal digits separated by
// commas. Fills Addresses (two zeros when nothing is accepted; otherwise exactly the accepted
// addresses, in order, as 16-bit patterns). A four-character token that is not hexadecimal, and a
// one-character final token, are passed over. Answers false for a malformed list: a token of another
// length (a trailing comma, two commas in a row, a blank beside an address).
bool ParseExcludeAddresses(const std::string &Text, std::vector<int16_t> &Addresses);

// Searches for the interface from Address upward to DF00 in steps of 100 hexadecimal, skipping
// excluded addresses (SingleAddress 0), or tries one address only (any other value; 1 also makes
// PollRate the poll rate). Answers 1 when an interface was connected and initialised; Address then
// holds its address (else the address that failed, or E000 after a search past DF00). The
// please-wait window is drawn before the first attempt, and the windows again between attempts.
int16_t ConnectToCard(int16_t &Address, int16_t &PollRate, int16_t &SingleAddress);

// One connection attempt at Address: Qep_Connect, then Qep_Init with every device asked for. On
// success the new handle is the one in use (the interface held until now is disconnected) and
// g_PollTab names the devices that answered; on failure the poll table is as it was and the handle
// in use stays connected. Answers 1 or 0.
int16_t LocateCard(int16_t &Address);

// Queries the selected devices' status texts: Mode 0 sends "RE;ST", 1 sends "ST", each as one
// transmission; then reads each awaited device's 12-character text from stream 3 into Ident, with 500
// ms per awaited device as the limit, without running any other work of the viewer meanwhile (only
// its windows are drawn again, LetWindowsPaint in kit/form_kit.h). Failed
// transmissions are reported as transmit errors, texts not read in time as receive errors.
void GetStatus(int16_t Mode);

// Draws the network diagram for the devices of g_PollTab, labels their types, resets their
// configurations to their types' defaults with every channel skipped, takes X1/X2 devices and devices
// whose status query failed out of polling, and enables the commands that need devices (or says that
// none was found).
void DispQEPS();

// Repaints the status panels at once.
void StatusRefresh();

// Puts the acquisition state back to "no device": running logs flushed and stopped first, polling
// stopped, devices, live data, selection, trigger and scan states, configurations and graph settings
// reset, status line empty, the menus and buttons that need devices disabled. The connection, poll table and handle
// stay as they are.
void Initialise();

#endif
