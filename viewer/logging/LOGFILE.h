// LOGFILE: the scan log (log 0) and the event log (log 1) in binary log files (.DAT, dat_format.h).
//
// The log set-up dialog chooses each log's file, interval, comment and devices; the Logging menu
// starts and stops the logs; the poll tick hands the logger a scan record at every logging interval and
// an event record whenever events arrived. Records are built in a memory buffer of 16381 singles per
// log and reach the file when the next record might not fit, when the oldest record in the buffer has
// waited kLogFlushAgeMs (the poll tick asks), and when the log stops, as one write of the whole buffer
// each time. A file that cannot be created or written ends the program through the fatal-error report;
// the file then keeps every whole record that reached it.
//
// A log appends only after whole records and never writes over bytes in its file (dat_file.h). At the
// start the file's records are walked from its beginning: a torn piece at its end is cut away (the
// status line says "cut short"), and a file whose records cannot be followed to its end is left as it
// is, the start refused with a box naming the file and where its records stop. Each flush first looks
// at the file, and the status line says what it found: a file deleted or replaced while its log runs
// gets the records in the file opened at the name again; a file cut short in place is cut back to its
// last whole record and gets them after it (a log that stops with nothing more to write is cut back all
// the same); either way behind a recording header of their own. A log stops on its own when its file
// holds more than it wrote (someone else writes into it: the other log or another program under a name
// that meets it) or its records cannot be followed to the cut; the file is left as it stands, and the
// stop is told on the status line, in ERR_LOG.TXT and in a box, as a Stop sets the icons and the menu.
#ifndef TELLARC_LOGGING_LOGFILE_H
#define TELLARC_LOGGING_LOGFILE_H

#include <cstdint>

// Singles in a log's buffer, and its last index.
inline constexpr int kLogBufferSingles = 16381;
inline constexpr int kLogBufferLastIndex = kLogBufferSingles - 1;
// The longest a record waits in the buffer, in milliseconds of the tick count.
inline constexpr uint32_t kLogFlushAgeMs = 2000;

// 1 while Write_Log_File appends a record.
extern int16_t g_LogWriteBusy;

// Starts log LogNo: opens its file (created when missing, never truncated), appends the recording's
// comment and device records, and switches the icons of every logged device to their logging picture.
// A log that runs already, has no file or has no device writes nothing (the icons still switch).
// Starting the scan log sets the log clock from the wall clock again at its first record.
void Start_Log_File(int16_t LogNo);
// Whether any device of the device table belongs to log LogNo (a reconnection leaves none).
bool LogHasDevices(int16_t LogNo);
// Stops log LogNo: writes its buffered records, closes the file and releases the buffer; then switches
// the icons of every logged device back. A log that is not running only has its icons switched.
void Stop_Log_File(int16_t LogNo);
// Flush 0: appends one data record of log LogNo to its buffer (the scan record stamped with the log
// clock advanced to tick count Tick). Flush 1: writes the buffer to the file.
void Write_Log_File(int16_t LogNo, int16_t Flush, int32_t Tick);
// Writes the records in log LogNo's buffer at the end of its file and empties the buffer.
void FlushLogBuffer(int16_t LogNo);
// Flushes the buffer of every running log whose oldest record has waited kLogFlushAgeMs or longer by
// the tick count (GetTickCount). The poll tick calls it.
void FlushAgedLogBuffers();

// Flushes and stops every running log at once, without waiting and without raising an error (a log
// that cannot be written keeps what reached its file), and puts the Logging menu in its state for no
// running log. Run before anything resets the device table, and by the fatal-error report.
void FlushAndStopLogs();

// The Logging menu's items as the main window handed them to the room (nullptr: no window): the logs
// set them when they stop, the set-up dialog and the Logging menu as they change what can start.
struct LoggingMenuItems;
void SetLoggingMenu(const LoggingMenuItems *items);
const LoggingMenuItems *LoggingMenu();
// Sets the menu's entries as they stand after a log stopped: set-up and start offered again, stop and
// (with no continuous scan) the Config commands as no running log leaves them.
void LoggingMenuAfterStop();
// Shows every device's icon as the logs run: the logging picture for a device of a running log, the
// ordinary one for any other (after a start that did not start every log asked for).
void ShowIconsAsLogsRun();

// For tests: the index of the last single in log LogNo's buffer (-1 empty, or no buffer).
int16_t LogBufferIndex(int16_t LogNo);
// The logger as at program start: files closed unwritten, buffers released, the log clock unset, the
// boxes of logs that stopped on their own not yet shown dropped (the room's part of ResetAllState,
// core/state_reset.h).
void ResetLoggerState();

#endif
