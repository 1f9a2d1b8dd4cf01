// The fixed texts of the device command language, in one place.
//
// A command text (what g_TxCommand holds and TXString sends) is a sequence of commands, each a
// two-letter keyword with its operands and ended by ";". TXString sends each command as one unit
// without its ";", drops blanks, and turns a value written between single quotes into the four bytes
// of a single-precision number, most significant first. Three senders hand a unit to Qep_Tx
// themselves: the continuous-scan preamble, the status query and the strain-gauge initialise request.
// The configuration commands that describe one device are built by load_config.
#ifndef TELLARC_SHARED_QEP_COMMANDS_H
#define TELLARC_SHARED_QEP_COMMANDS_H

#include <string>
#include <string_view>

namespace QepCmd {

// Command texts for TXString.
inline constexpr std::string_view Trigger = "TR;";  // start a measurement (a scan after CO)
inline constexpr std::string_view Halt = "HA;";     // stop scanning
inline constexpr std::string_view EventCaptureOn = "EV1;";
inline constexpr std::string_view EventCaptureOff = "EV0;";
inline constexpr std::string_view DefaultContScan = "RE;SE;CO;";  // reset, set-up on, continuous scan on

// Units that their senders hand to Qep_Tx as they stand.
inline constexpr std::string_view ContScanUnit = "CO";        // preamble to a device set for continuous scan
inline constexpr std::string_view StatusUnit = "ST";          // status text on stream 3
inline constexpr std::string_view ResetStatusUnit = "RE;ST";  // one unit of five bytes, its ";" sent

// The units that TXString recognises: TR, HA and RE as a whole unit, ME and IN as its first two bytes.
inline constexpr std::string_view TriggerUnit = "TR";
inline constexpr std::string_view HaltUnit = "HA";
inline constexpr std::string_view ResetUnit = "RE";
inline constexpr std::string_view MeasureKeyword = "ME";
inline constexpr std::string_view InitialiseKeyword = "IN";

// Ends a command; delimits a value.
inline constexpr char Separator = ';';
inline constexpr char ValueQuote = '\'';

// "CL" and the channel number without leading zeros, then ";": clears a channel's event-totalise
// counter ("CL19;").
inline std::string ClearCounter(int channel) { return "CL" + std::to_string(channel) + ";"; }

// "IN" and the channel number in two digits, no ";": the strain-gauge initialise unit of four bytes
// ("IN07"), answered on stream 1 with the offset and the initial voltage.
inline std::string InitialiseUnit(int channel) {
    std::string n = std::to_string(channel);
    if (n.size() < 2) n.insert(0, 1, '0');
    return "IN" + n;
}

}  // namespace QepCmd

#endif
