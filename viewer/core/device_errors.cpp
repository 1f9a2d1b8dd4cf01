// Device error codes: their texts, the error log's device error lines (LogQEPErr), transmit and
// receive errors (RxTxErr), and the clearing of the devices they dropped (ClearDeviceErrors).
#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/main_display.h"
#include "kit/colours.h"
#include "kit/errlog.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/device_selection.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
// Texts for one device error code. logText ends with an open "(QEP:" that LogQEPErr completes with
// the address, channel and interface and then closes.
struct ErrorCode {
    int16_t code;
    const char *longText;
    const char *mnemonic;
    const char *logText;  // nullptr: neither logged nor counted
};
// The codes have gaps: 8, for instance, has no row, so find returns nullptr for it and the callers
// fall back to their handling of unknown codes.
const ErrorCode kErrorCodes[] = {
    {1, "Overload", "ErrOvrld", " Analog Overload (QEP:"},
    {2, "Thermocouple Undef.", "ErrTCUnd", " Thermocouple Undefined (QEP:"},
    {3, "Out of Linearisation", "ErrLinRng", " Out of Linearisation Range (QEP:"},
    {4, "Ambient Measurement", "ErrAmbTmp", " Ambient Measurement Range (QEP:"},
    {5, "Transducer Error", "ErrTrans", " Transducer Error (QEP:"},
    {6, "Pen Thermocouple", "ErrTCOpen", " Open Circuit Thermocouple Error (QEP:"},
    {7, "Unknown Mode", "ErrMode", " Unknown Mode, Type or Range (QEP:"},
    {9, "Channel Out of Range", "ErrChan", " Channel Number out of Range (QEP:"},
    {10, "System Zero Error", "ErrSysZero", " System Zero Error (QEP:"},
    {11, "Calibration Corrupt", "ErrSysCal", " System CalibratiOn Error (QEP:"},
    {12, "Strain gauge not initialised", "ErrStrInit", " Strain Gage not Initialised (QEP:"},
    {13, "Pending Result", "Pending", nullptr},
    {14, "Time Out", "ErrTmOut", " Period Time-Out (QEP:"},
    {127, "Not Measured", "NotMeasured", nullptr},
};

const ErrorCode *find(int16_t code) {
    for (const auto &e : kErrorCodes) {
        if (e.code == code) return &e;
    }
    return nullptr;
}
}  // namespace

std::string QEPError(int16_t Code) {
    return TrapResult<std::string>("TELLARC/QEPError", [&] {
        if (const ErrorCode *e = find(Code)) return std::string(e->longText);
        return "Unknown error number: " + DecText(Code);
    });
}

// Unlike QEPError, this makes up no text for an unknown code: the caller gets nullopt.
std::optional<std::string> QEPErrorMnemonic(int16_t Code) {
    if (const ErrorCode *e = find(Code)) return std::string(e->mnemonic);
    return std::nullopt;
}

// nullopt means "do not log", not "unknown". Code 13 gives nullopt because its logText is nullptr,
// whereas 8, which has no row, still gets a line built from its number.
std::optional<std::string> QEPErrorLogText(int16_t Code) {
    if (const ErrorCode *e = find(Code)) {
        if (!e->logText) return std::nullopt;
        return std::string(e->logText);
    }
    return " QEP Error Code " + DecText(Code) + " (QEP:";
}

std::optional<std::string> DispQEPErr(int16_t Code) {
    return TrapResult<std::optional<std::string>>("TELLARC/DispQEPErr", [&] { return QEPErrorMnemonic(Code); });
}

void LogQEPErr(int16_t Address, int16_t Channel, int16_t Code) {
    Trap("frmMain/LogQEPErr", [&] {
        const auto text = QEPErrorLogText(Code);
        if (!text) return;  // 13 and 127
        WriteErrLog(*text + DecText(Address, 2) + " Chan:" + DecText(Channel, 2) +
                    " Interface:" + HexText16(g_CardAddress) + ")");
        // Reached only for logged codes, so the counters and the error panel stay in step with the
        // log.
        ++g_RxTxErrorCount;
        ++g_SessionErrorCount;
        TheDisplay().ShowErrorPanel("QEP ERROR");
    });
}

// Kind 0 reports a transmit error and 1 a receive error; another Kind shows and logs nothing, but
// the device is still counted, marked as failed and deselected. Drop 1 also takes it out of
// polling.
void RxTxErr(int16_t Index, int16_t Kind, int16_t Drop) {
    Trap("TELLARC/RxTxErr", [&] {
        if (Index < 0 || Index >= kMaxQeps) RaiseError(kErrSubscript);
        MainDisplay &display = TheDisplay();
        // Index counts from 0 and the address from 1, so index 4 is reported as device 5.
        const std::string address = DecText(Index + 1, 2);
        if (Kind == 0 || Kind == 1) {
            const char *what = Kind == 0 ? " ERROR! - Transmit Error (QEP:" : " ERROR! - Receive Error (QEP:";
            DispMsg(what + address + ")", kColourRed);
            WriteErrLog(what + address + "  Interface:" + HexText16(g_CardAddress) + ")");
            display.ShowErrorPanel(Kind == 0 ? "Tx ERROR" : "Rx ERROR");
        }
        if (Drop == 1) {
            // This icon is the mark by which ClearDeviceErrors later finds the dropped device.
            SetQepIcon(Index, ICON_ERROR);
            g_PollTab[Index] = 0;
            --g_QepCount;
            g_ScanState[Index] = 0;
        }
        ++g_RxTxErrorCount;
        ++g_SessionErrorCount;
        g_QepTable[Index].RxTxFailed = 1;
        DeselectDevice(Index);
        if (g_Triggered[Index] == 1) g_Triggered[Index] = 0;
        // Asked only after g_ScanState has been cleared above, so that a device dropped just now
        // no longer stands as scanning. When none is left, the scan panel is emptied.
        g_ContScanActive = AnyDeviceScanning() ? 1 : 0;
        if (g_ContScanActive == 0) display.ShowContScanPanel("");
    });
}

namespace {
// Reads one character of each stream of device index i and drops it with the read's error flag.
void dropWaitingCharacters(int16_t i) {
    // The driver takes its arguments by reference, so they are set anew for each stream and
    // nothing it writes into them carries over. g_CardHandle is passed as a copy for the same
    // reason.
    for (int16_t k = 0; k < kStreams; ++k) {
        int16_t address = static_cast<int16_t>(i + 1);
        int16_t stream = k;
        char buffer[256] = {};
        int16_t numChars = 1;
        int16_t errorFlag = 0;
        int16_t handle = g_CardHandle;
        Cardlink::Qep_String(&address, &stream, buffer, &numChars, &errorFlag, &handle);
    }
}
}  // namespace

// Takes devices with the error icon back into polling. A device that failed without being dropped
// does not get that icon from RxTxErr.
void ClearDeviceErrors() {
    MainDisplay &display = TheDisplay();
    display.ClearStatusLine();
    for (int16_t i = 0; i < kMaxQeps; ++i) {
        if (g_QepTable[i].IconState != ICON_ERROR) continue;
        // Done before the poll flag is set again, so that characters left from before the error
        // are read off first.
        dropWaitingCharacters(i);
        g_PollTab[i] = 1;
        g_QepTable[i].RxTxFailed = 0;
        SetQepIcon(i, ICON_PLAIN);
        DeselectDevice(i);
        display.ShowErrorPanel("");
        ShowMessageBox("You will need to re-transmit the configuration to the QEP(s) which had errors.",
                       mb::Information, "Clear QEP Errors");
    }
}
