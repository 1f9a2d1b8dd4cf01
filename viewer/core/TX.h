// Module TX: the command transmission, the viewer's one sender of device commands.
//
// A caller marks the devices to address in g_QepSelected (shared/device_selection.h) and hands
// TXString a command text (commands of the device command language, each ended by ";"; see
// qep_commands.h). It sends each command to every selected device with Qep_Tx, waits a pacing time
// after each command, keeps the devices' continuous-scan states and the "CONT SCAN" panel, records the
// measure and initialise requests whose answers arrive on stream 1, and starts the poll timer when it
// is off. TXStringToEach sends several devices each its own text, one device at a time.
//
// What it keeps:
//   g_TxCommand                    the text of the transmission that runs, or ran last
//   g_ScanState, g_ContScanActive  continuous-scan state of each device (0 idle, 1 "CO" sent,
//                                  2 scanning) and whether any device scans
//   g_Stream1Requests              per device, the pending measure and initialise requests as
//                                  (kind, channel) entries (shared/stream1_requests.h); the poll tick
//                                  takes them from the front as the answers arrive
//   g_MeasureCommand               the measure commands of the last transmission that held measure or
//                                  initialise commands, as written for its first device (blanks
//                                  dropped), each followed by ";"; sending it again through TXString
//                                  repeats them
//   g_Stream1ReqCount              the number of measure and initialise requests of that transmission,
//                                  each device counted
//   Stream1New, Stream1Shown       cleared for every channel of every device when a transmission sends
//                                  its first measure or initialise command
//
// One transmission at a time: the pacing waits let window messages run (poll ticks, clicks, other
// windows), so a second transmission could be asked for while one waits. It is refused: the user is
// told, and nothing of it is sent. Callers that change the selection or the buttons, or ask the user,
// before they call TXString ask TxInProgress() or RefuseWhileTransmitting() first.
#ifndef TELLARC_CORE_TX_H
#define TELLARC_CORE_TX_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Sends command to the devices selected in g_QepSelected (read afresh for every command, so a device
// deselected meanwhile gets no further commands) and keeps a copy of it in g_TxCommand. Returns when
// every command has been sent and paced. While another transmission is in progress it is refused: the
// user is told, nothing is sent and g_TxCommand keeps the running transmission's text.
void TXString(std::string_view command);

// Sends each device selected now its own command text, one device at a time in address order:
// commandFor(i) builds device i's text while no device is selected (it may show messages), then
// TXString sends it with device i alone selected; the device is passed over when commandFor answers
// nothing. Afterwards the selection is the devices selected before that are still polled (a device
// dropped by a transmit error stays deselected; a selection made meanwhile is undone). Refused as
// TXString is, before anything is built.
void TXStringToEach(const std::function<std::optional<std::string>(int i)> &commandFor);

// True while a transmission runs (including its pacing waits).
bool TxInProgress();

// When a transmission runs: tells the user that the requested one is not sent and answers true.
// Otherwise answers false and shows nothing.
bool RefuseWhileTransmitting();

// The pacing time in milliseconds after a command: 10 normally; 1000 after a "TR" that started
// continuous scanning on a device, 3000 after "HA" and 500 after "RE" that a device took without error.
inline constexpr int kTxPaceNormal = 10;
inline constexpr int kTxPaceScanStart = 1000;
inline constexpr int kTxPaceHalt = 3000;
inline constexpr int kTxPaceReset = 500;

// --- The character scanner ---

// One command of a command text as it is sent.
struct TxCommandUnit {
    std::string bytes;  // the unit handed to Qep_Tx: no ";", no blanks, each quoted value as 4 raw bytes
    std::string text;   // the command as written, without blanks outside its values (quotes kept)
};

enum class TxScanStop {
    None,      // the whole text was scanned
    BadValue,  // an unmatched quote, or a quoted text that is not a single-precision number
    TooLong,   // a command of more than 32767 bytes
};

struct TxScanResult {
    std::vector<TxCommandUnit> units;    // the commands to send, in order (only those ended by ";")
    TxScanStop stop = TxScanStop::None;  // why scanning stopped early: nothing after units is sent
};

// The four bytes of a single, most significant first (what Qep_ValToByte gives).
using TxValueToBytes = std::function<void(float value, unsigned char bytes[4])>;

// Splits a command text into its units: ";" ends a command (an empty command is dropped, text after the
// last ";" is never sent), blanks are dropped, a value between single quotes becomes four bytes through
// toBytes, and every other character is one byte.
TxScanResult ScanCommandText(std::string_view text, const TxValueToBytes &toBytes);

// Reads the text between two quotes as a number rounded to single precision: blanks around it, a sign,
// decimals and an exponent are accepted, "." is the decimal mark. Nothing when it is not a number or
// lies outside the single-precision range (a magnitude too small for a single reads as 0).
std::optional<float> ReadCommandValue(std::string_view text);

// Test hook: called at the start of every pacing wait with the pacing time; answers the milliseconds to
// wait instead (at least 1). nullptr restores real pacing.
void SetTxPacingHookForTests(std::function<int(int paceMs)> hook);

#endif
