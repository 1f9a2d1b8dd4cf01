// Program-wide tables and run state of the viewer. One instance of each exists for the life of the
// program; all belong to the GUI thread. They are created zero (numbers 0, texts empty) except where
// globals.cpp says otherwise; start-up, the acquisition reset and the procedures named beside each
// value assign the rest.
#ifndef TELLARC_SHARED_GLOBALS_H
#define TELLARC_SHARED_GLOBALS_H

#include <cstdint>
#include <string>
#include <vector>

#include "shared/fixed_text.h"
#include "shared/records.h"
#include "shared/stream1_requests.h"

// Devices: live state, configuration and the working copy of the dialogs and the file reader.
extern QepRecord g_QepTable[kMaxQeps];
extern QepConfigRec g_QepConfig[kMaxQeps];
extern QepConfigRec g_QepConfigEdit[kMaxQeps];

// Poll table (passed to the driver as Poll_Tab), selection and counts.
extern int16_t g_PollTab[kMaxQeps];
extern int16_t g_QepSelected[kMaxQeps];
extern int16_t g_SelectedCount;
extern int16_t g_QepCount;
extern int16_t g_InterfaceSelected;
extern int16_t g_AllSelected;     // 1 = the last select-all selected every present device
extern int16_t g_ScreenExpanded;  // 0 default screen, 1 expanded screen

// Triggering and continuous scan.
extern int16_t g_Triggered[kMaxQeps];
extern int16_t g_ScanState[kMaxQeps];  // 0 idle, 1 "CO" sent, 2 scanning
extern int16_t g_ContScanActive;

// Stream-1 requests and results.
extern Stream1RequestList g_Stream1Requests[kMaxQeps];  // pending requests, oldest first
extern std::string g_MeasureCommand;
extern int16_t g_Stream1ReqCount;
extern int16_t g_Stream1Row[kMaxQeps][kMaxChannels];
extern int16_t g_Stream1LastRow;
extern int16_t g_Stream1Kind[kMaxQeps][kMaxChannels];  // form of the stored result: 0 measure, 1 initialise
extern int16_t g_Stream1Arrived;  // 1 = a stream-1 result was stored since the last stream-1 view refresh

// Events.
extern EventRec g_EventTable[kMaxQeps];
extern int16_t g_EventCount[kMaxQeps];              // index of the last event, -1 = none
extern EventDateTimeRec g_EventDateTime[kMaxQeps];  // last date/time record of each device
extern int16_t g_EventViewQep;
extern int16_t g_EventViewRow;

// Views.
extern int16_t g_StreamViewOpen[kStreams];
extern int16_t g_ViewQep;
extern int16_t g_MultiView;
extern int16_t g_Strm0Listed[kMaxQeps];
extern int16_t g_MultiViewQep[kMaxQeps];
extern std::vector<float> g_Strm0ShownValue;
extern std::vector<int16_t> g_Strm0ShownStatus;
extern int16_t g_SelChanMode;
extern int16_t g_Strm3AutoClear;

// Interface and polling.
extern int16_t g_CardAddress;  // C800 to DF00 held as its 16-bit pattern
extern int16_t g_CardHandle;   // driver handle; negative = no interface connected
extern std::vector<int16_t> g_ExcludeAddresses;
extern int16_t g_PollRate;
extern int16_t g_PollTick;
extern int16_t g_PollRestart;
extern int16_t g_PowerOffOnExit;
extern FixedText<34> g_DriverVersion;

// Errors (the error log's own state lives with the error log).
extern int32_t g_RxTxErrorCount;     // since the last connection
extern int32_t g_SessionErrorCount;  // since start-up, never reset
extern int16_t g_MsgBoxResult;

// Commands and configuration.
extern std::string g_TxCommand;
extern bool g_TxWaitDone;  // false while a pacing wait of the command transmission runs
extern int16_t g_ConfigUnsaved;
extern std::string g_ConfigFileName;
extern int16_t g_CurQep;  // 99 = none chosen
extern int16_t g_CurQepType;
extern int16_t g_TxConfigReminder;

// Logs.
extern LogFileInfo g_ScanLog;
extern LogFileInfo g_EventLog;
extern int16_t g_ScanLogActive;
extern int16_t g_EventLogActive;
extern int16_t g_LogSetupIndex;

// Graph.
extern GraphChanRec g_GraphChan[kMaxQeps];
extern int16_t g_GraphQep[kMaxQeps];
extern int16_t g_GraphActive;
extern int16_t g_GraphKind;  // 0 trend, 1 bar
extern int16_t g_GraphReady;
extern int16_t g_GraphGrid;  // 1 = grid lines on a trend graph
extern std::string g_GraphTitle;
extern std::string g_GraphXTitle;
extern std::string g_GraphYTitle;
extern double g_GraphYMax;
extern double g_GraphYMin;
extern int32_t g_GraphHours;
extern int32_t g_GraphMinutes;
extern double g_GraphSampleSecs;
extern double g_GraphCounter;
extern int32_t g_GraphDataSet;
extern int32_t g_GraphHandle;
extern int32_t g_GraphKitData;
extern int16_t g_GraphCounterSet;
extern int16_t g_GraphLastError;  // the charting kit's last error number after a push

// Puts every value above back to its start value (as at program start). The first step of the one
// reset of the viewer's state (ResetAllState, core/state_reset.h); tests that run many cases in one
// process also call it alone.
void ResetProgramState();

#endif
