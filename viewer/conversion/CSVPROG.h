// The conversion of a binary log file (.DAT) into a CSV file, apart from any window: the selection it
// works on, what it asks of the window that runs it, and the conversion itself.
//
// The CSV file sits beside the log file with the extension CSV. Its first line is its own path; then
// each recording of the log gives a comment line, a column line (one column per chosen channel), a
// label line and a unit line, followed by one row per scan data record (date, time, milliseconds and
// the chosen readings) or one row per chosen event of an event data record. Lines end with CR LF;
// texts are the log's eight-bit bytes as they stand. The file is written as "<CSV name>.unfinished"
// beside its name (UnfinishedCsvPath) and takes the name only when the conversion ends in a way that
// keeps it and its data has reached the disk, so that the name never holds a file ended part way
// through or with lost blocks: an existing CSV file stays as it was until then, and a conversion ended
// otherwise (a failed write or flush among them) leaves it so. Each conversion starts its unfinished file afresh, which
// removes one that a conversion ended from outside (its process killed) left behind.
#ifndef TELLARC_CONVERSION_CSVPROG_H
#define TELLARC_CONVERSION_CSVPROG_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/log_reader.h"
#include "shared/dat_layout.h"

// The most channels one CSV file takes.
inline constexpr int kMaxCsvChannels = 253;

// Channels a device offers for conversion, by its type code: 20 for K1, K3, K4, U1, U2 and D1, 10 for
// K2, 32 for D2 and none for any other code.
int16_t ChannelCountByType(const std::string &TypeCode);

// What to convert: the devices of the log's first device record, in its order (index 0 to
// LastDevIndex), which of them stand in the conversion list and which of their channels are chosen.
struct ConversionSelection {
    std::string LogPath;
    std::vector<int16_t> DevAddress;
    std::vector<std::string> DevTypeCode;
    std::vector<int16_t> DevChanCount;
    std::vector<int16_t> DevInConvList;
    std::vector<std::array<int16_t, dat::kMaxLogChannels>> ChanSelected;

    int16_t LastDevIndex() const { return static_cast<int16_t>(DevAddress.size()) - 1; }
    // Takes the devices of a log header, none of them in the conversion list and no channel chosen.
    void SetDevices(const std::vector<LogDeviceEntry> &devices);
    // True when channel c (0-based) of device i is to be converted.
    bool Chosen(std::size_t i, int c) const {
        return DevInConvList[i] == 1 && c < DevChanCount[i] && ChanSelected[i][c] == 1;
    }
};

// The CSV file's path: the log path with its last three characters replaced by "CSV".
std::string CsvPathFor(const std::string &LogPath);
// The name the CSV file has while it is written: "<CSV path>.unfinished" beside it; where that name
// would be too long for the folder, the CSV's name cut to fit, "~", 16 hex digits of a hash of the
// whole name, and ".unfinished". The same CSV path always gives the same name.
std::string UnfinishedCsvPath(const std::string &CsvPath);

// What the conversion asks of the window that runs it.
class ConversionHost {
public:
    virtual ~ConversionHost() = default;
    // The CSV file exists: asks whether to overwrite it (true = overwrite).
    virtual bool ConfirmOverwrite(const std::string &CsvPath) = 0;
    // Shows the share of the log file read so far: 0 when the conversion starts, then each time the
    // whole percentage grows.
    virtual void ShowProgress(int16_t Percent) = 0;
    // Lets pending window messages run; true once the user asked to cancel.
    virtual bool CancelRequested() = 0;
    // A day step met a date that is not a calendar date: true to go on with the date unchanged.
    virtual bool ContinueWithWrongDates() = 0;
};

// How a conversion ended. The first three give the CSV file its name, replacing an existing one; the
// others leave no new CSV file, and an existing one as it was.
enum class ConversionEnd {
    Completed,          // the whole log file was read
    Cancelled,          // the user cancelled; the CSV file keeps the rows written
    DatesRefused,       // the user refused to go on with wrong dates; the CSV file keeps its rows
    Corrupt,            // a scan data record's device blocks use more values than its count (any other
                        // value the reader cannot use is passed over)
    OverwriteDeclined,  // the CSV file exists and the user kept it; nothing written
    CannotRead,         // the log file cannot be opened or read
    CannotWrite,        // the CSV file cannot be created, written or given its name, or is one the user
                        // may not write (read-only)
};

struct ConversionResult {
    ConversionEnd End = ConversionEnd::Completed;
    std::string CsvPath;
    std::string Error;  // the system's reason for CannotRead and CannotWrite
};

struct ConversionOptions {
    // How often, at most, the conversion lets window messages run (0 = after every record).
    int PumpIntervalMs = 5;
    // Threads that write the readings' numbers beside the one that converts (-1 = one less than the
    // processors, at most 3; 0 = none, all on the converting thread).
    int Workers = -1;
    // Bytes of CSV text gathered, about, before they are handed on to have the readings written in.
    std::size_t ChunkBytes = 256 * 1024;
};

// Converts the selection's log file into its CSV file.
ConversionResult ConvertLogFile(const ConversionSelection &Selection, ConversionHost &Host,
                                const ConversionOptions &Options = {});

// For an end of the program in the middle of a conversion (a signal from outside or the fatal-error
// report, either taken while the conversion lets window messages run or asks a question): ends the
// conversion running now with its unfinished file removed, once it made it, so that the CSV's name
// keeps what it held. Answers true, with the paths of the log file and of the removed unfinished file,
// when it removed one. Conversions run one at a time, on the GUI thread.
bool AbandonRunningConversion(std::string *LogPath, std::string *UnfinishedPath);

#endif
