// Procedures of the acquisition core's TELLARC module that every part of the viewer uses: the status
// line, the enabling of the configuration commands, the reset of the network display, the device error
// texts, transmit and receive errors and the clearing of devices they dropped, and the reader of one
// settings-file value. The module's other
// procedures (start-up, interface search, status query, network diagram, exit) have their own headers.
#ifndef TELLARC_CORE_TELLARC_H
#define TELLARC_CORE_TELLARC_H

#include <cstdint>
#include <optional>
#include <string>

#include "kit/text.h"

// Writes the main window's status line: empties it, sets the text colour (a BGR colour reference),
// beeps when the colour is exactly &HFF (red), sets the text (a file it names as the file dialog shows
// it) and repaints the line at once.
void DispMsg(const MessageText &Text, uint32_t Colour);
// Empties the main window's status line directly (not through DispMsg).
void ClearStatusLine();
// The text of a status-line message of the viewer's own wording that names a file: Before, the file's
// name without its folders (as the file dialog shows it), After. So the message fits the status line
// however deep the folder is; a name too long for the line even so loses its middle to "..."
// (FitPathText, kit/form_kit.h). Its bytes hold the whole name.
MessageText FileMessage(const std::string &Before, const std::string &Path, const std::string &After);

// 0 switches the configuration commands off, 1 on: cmdConfig, Config items 0, 1, 3, 4, 5 and 7,
// cmdTransmit, Config items 9 and 11, and Utilities item 0. Other values do nothing.
void ConfigItems(int16_t State);

// Resets the network display: stream indicators "-" and hidden, type labels and icons hidden, number
// pictures cleared, the network lines painted over in white, the interface icon and headings hidden.
void ClearScreen();

// Gives device index Index (0 to 49) the icon state State and shows that state's picture on its icon.
void SetQepIcon(int16_t Index, int16_t State);

// True when no continuous scan and no log runs.
bool NothingRunning();
// True when some device is scanning continuously (its g_ScanState is 2): what g_ContScanActive is set
// from after a transmission or a transmit or receive error.
bool AnyDeviceScanning();

// Device error codes: the long text of a code ("Unknown error number: n" for a code without one).
std::string QEPError(int16_t Code);
// The short view mnemonic of a code of the table; nothing for other codes.
std::optional<std::string> QEPErrorMnemonic(int16_t Code);
// The error-log text of a code; nothing for 13 and 127, which are neither logged nor counted.
std::optional<std::string> QEPErrorLogText(int16_t Code);
// The text the stream-0 view writes into the current cell of its grid for a device error code: the
// mnemonic of a code of the table; nothing (the cell is left as it is) for any other code.
std::optional<std::string> DispQEPErr(int16_t Code);

// A device error code Code of channel Channel (1 to 32) of the device at Address (1 to 50): its line in
// the error log, the error counters, and "QEP ERROR" on the error panel. Codes 13 and 127 are neither
// logged nor counted.
void LogQEPErr(int16_t Address, int16_t Channel, int16_t Code);

// A transmit (Kind 0) or receive (Kind 1) error of device index Index (0 to 49): status line, error
// log, error panel, counters; Drop 1 also takes the device out of polling with the error icon.
void RxTxErr(int16_t Index, int16_t Kind, int16_t Drop);

// Takes every device that an error dropped (icon state ICON_ERROR) back into polling, in address order:
// empties the status line, then for each such device reads and drops one character of each of its four
// streams, polls it again from the next poll tick, clears its failed mark, gives it the plain icon,
// deselects it, empties the error panel and reminds the user, in a box of its own for each device, to
// transmit its configuration again. Counters, error log and g_QepCount stay; nothing is sent. The
// caller recomputes what the changed selection enables. Run-time errors are left to the caller's trap.
void ClearDeviceErrors();

// Shows a text file (the error log, a configuration error log) in the desktop's text viewer without
// waiting for it. When no viewer can be started the user is told so in a message box; that is never
// an error that ends the program.
void ShowTextFile(const std::string &Path);

// Reads one value of an initialisation file: Section and Key are upper-cased (in the caller's
// variables too; the file's path is used as it is, file names being case-sensitive here). With an
// empty Key the first key name of the section is read. The value is cut at a zero character, at 254
// characters, and trimmed of blanks; a missing file, section or key reads as "".
std::string GetINIData(std::string &File, std::string &Section, std::string &Key);

#endif
