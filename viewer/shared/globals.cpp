#include "shared/globals.h"

QepRecord g_QepTable[kMaxQeps];
QepConfigRec g_QepConfig[kMaxQeps];
QepConfigRec g_QepConfigEdit[kMaxQeps];

int16_t g_PollTab[kMaxQeps];
int16_t g_QepSelected[kMaxQeps];
int16_t g_SelectedCount;
int16_t g_QepCount;
int16_t g_InterfaceSelected;
int16_t g_AllSelected;
int16_t g_ScreenExpanded;

int16_t g_Triggered[kMaxQeps];
int16_t g_ScanState[kMaxQeps];
int16_t g_ContScanActive;

Stream1RequestList g_Stream1Requests[kMaxQeps];
std::string g_MeasureCommand;
int16_t g_Stream1ReqCount;
int16_t g_Stream1Row[kMaxQeps][kMaxChannels];
int16_t g_Stream1LastRow;
int16_t g_Stream1Kind[kMaxQeps][kMaxChannels];
int16_t g_Stream1Arrived;

EventRec g_EventTable[kMaxQeps];
int16_t g_EventCount[kMaxQeps];
EventDateTimeRec g_EventDateTime[kMaxQeps];
int16_t g_EventViewQep;
int16_t g_EventViewRow;

int16_t g_StreamViewOpen[kStreams];
int16_t g_ViewQep;
int16_t g_MultiView;
int16_t g_Strm0Listed[kMaxQeps];
int16_t g_MultiViewQep[kMaxQeps];
std::vector<float> g_Strm0ShownValue;
std::vector<int16_t> g_Strm0ShownStatus;
int16_t g_SelChanMode;
int16_t g_Strm3AutoClear;

int16_t g_CardAddress;
// -1, not 0: handle 0 is a real interface slot, and no interface is connected at start.
int16_t g_CardHandle = -1;
std::vector<int16_t> g_ExcludeAddresses;
int16_t g_PollRate;
int16_t g_PollTick;
int16_t g_PollRestart;
int16_t g_PowerOffOnExit;
FixedText<34> g_DriverVersion;

int32_t g_RxTxErrorCount;
int32_t g_SessionErrorCount;
int16_t g_MsgBoxResult;

std::string g_TxCommand;
bool g_TxWaitDone = true;
int16_t g_ConfigUnsaved;
std::string g_ConfigFileName;
int16_t g_CurQep;
int16_t g_CurQepType;
int16_t g_TxConfigReminder;

LogFileInfo g_ScanLog;
LogFileInfo g_EventLog;
int16_t g_ScanLogActive;
int16_t g_EventLogActive;
int16_t g_LogSetupIndex;

GraphChanRec g_GraphChan[kMaxQeps];
int16_t g_GraphQep[kMaxQeps];
int16_t g_GraphActive;
int16_t g_GraphKind;
int16_t g_GraphReady;
int16_t g_GraphGrid;
std::string g_GraphTitle;
std::string g_GraphXTitle;
std::string g_GraphYTitle;
double g_GraphYMax;
double g_GraphYMin;
int32_t g_GraphHours;
int32_t g_GraphMinutes;
double g_GraphSampleSecs;
double g_GraphCounter;
int32_t g_GraphDataSet;
int32_t g_GraphHandle;
int32_t g_GraphKitData;
int16_t g_GraphCounterSet;
int16_t g_GraphLastError;

namespace {
template <typename T, std::size_t N>
void zero(T (&a)[N]) {
    for (auto &e : a) e = T {};
}
}  // namespace

void ResetProgramState() {
    zero(g_QepTable);
    zero(g_QepConfig);
    zero(g_QepConfigEdit);
    zero(g_PollTab);
    zero(g_QepSelected);
    g_SelectedCount = g_QepCount = g_InterfaceSelected = g_AllSelected = g_ScreenExpanded = 0;
    zero(g_Triggered);
    zero(g_ScanState);
    g_ContScanActive = 0;
    zero(g_Stream1Requests);
    g_MeasureCommand.clear();
    g_Stream1ReqCount = 0;
    for (auto &row : g_Stream1Row) zero(row);
    g_Stream1LastRow = 0;
    for (auto &row : g_Stream1Kind) zero(row);
    g_Stream1Arrived = 0;
    zero(g_EventTable);
    zero(g_EventCount);
    zero(g_EventDateTime);
    g_EventViewQep = g_EventViewRow = 0;
    zero(g_StreamViewOpen);
    g_ViewQep = g_MultiView = 0;
    zero(g_Strm0Listed);
    zero(g_MultiViewQep);
    g_Strm0ShownValue.clear();
    g_Strm0ShownStatus.clear();
    g_SelChanMode = g_Strm3AutoClear = 0;
    g_CardAddress = 0;
    g_CardHandle = -1;
    g_ExcludeAddresses.clear();
    g_PollRate = g_PollTick = g_PollRestart = g_PowerOffOnExit = 0;
    g_DriverVersion = FixedText<34>();
    g_RxTxErrorCount = g_SessionErrorCount = 0;
    g_MsgBoxResult = 0;
    g_TxCommand.clear();
    g_TxWaitDone = true;
    g_ConfigUnsaved = 0;
    g_ConfigFileName.clear();
    g_CurQep = g_CurQepType = g_TxConfigReminder = 0;
    g_ScanLog = LogFileInfo {};
    g_EventLog = LogFileInfo {};
    g_ScanLogActive = g_EventLogActive = g_LogSetupIndex = 0;
    zero(g_GraphChan);
    zero(g_GraphQep);
    g_GraphActive = g_GraphKind = g_GraphReady = g_GraphGrid = 0;
    g_GraphTitle.clear();
    g_GraphXTitle.clear();
    g_GraphYTitle.clear();
    g_GraphYMax = g_GraphYMin = 0.0;
    g_GraphHours = g_GraphMinutes = 0;
    g_GraphSampleSecs = g_GraphCounter = 0.0;
    g_GraphDataSet = g_GraphHandle = g_GraphKitData = 0;
    g_GraphCounterSet = 0;
    g_GraphLastError = 0;
}
