// What the acquisition core and the main window call in the data views, logging, CSV conversion and
// graphs. Until those arrive, placeholder_services.cpp gives bodies that do nothing; the code that
// builds them replaces that file.
#ifndef TELLARC_DATA_DATA_SERVICES_H
#define TELLARC_DATA_DATA_SERVICES_H

#include <cstdint>
#include <string>

// Logging. LogNo 0 the scan log, 1 the event log. Write_Log_File with Flush 1 writes the log's
// buffered records to its file; with Flush 0 it records the current data taken at tick count Tick.
void Write_Log_File(int16_t LogNo, int16_t Flush, int32_t Tick);
void Start_Log_File(int16_t LogNo);
void Stop_Log_File(int16_t LogNo);

// Views and dialogs, each shown modeless unless named modal.
void ShowStreamView(int16_t Stream);  // frmStrm0 to frmStrm3 (0 to 3)
void ShowStatusView();                // frmViewStat
void ShowLogFileSetup();              // frmLogFile, modal; edits log g_LogSetupIndex
void ShowNewSelChan();                // a new instance of frmSelChan in mode g_SelChanMode
void LoadCSVConverter();              // frmCSVConv, which shows itself when it loads
void ShowGraphSetup();                // frmQCSetup
void ShowGraphWindow();               // frmGraph, when it is open
void PrinterSetup();                  // the printer set-up dialog

// Graphs: shows the graph window for the devices of g_GraphQep and starts feeding it.
void QuinnCurtis();

// Writes text into the current cell of the stream-0 view's grid grdStrm0 (the caller has chosen the
// row and the column).
void Strm0GridSetCurrentText(const std::string &text);

#endif
