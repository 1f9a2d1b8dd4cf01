// Module TX: TXString, its character scanner, the pacing wait, the continuous-scan states and the
// stream-1 request bookkeeping; and the transmit timer's tick.
#include "core/TX.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/frmMain.h"
#include "kit/MSGBOX.h"
#include "kit/colours.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "shared/qep_commands.h"

namespace {

bool g_transmitting = false;
std::function<int(int)> g_pacingHook;

// Marks a transmission as running for as long as it lives (also when a run-time error leaves it).
class TransmissionScope {
public:
    TransmissionScope() { g_transmitting = true; }
    ~TransmissionScope() { g_transmitting = false; }
    TransmissionScope(const TransmissionScope &) = delete;
    TransmissionScope &operator=(const TransmissionScope &) = delete;
};

// The longest unit whose length Qep_Tx can be told (a 16-bit count).
constexpr std::size_t kMaxUnitBytes = 32767;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void driverValueToBytes(float value, unsigned char bytes[4]) {
    int16_t b[4] = {};
    Cardlink::Qep_ValToByte(&value, b);
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(b[k] & 0xFF);
}

frmMain &mainForm() {
    frmMain *f = MainForm();
    if (!f) RaiseError(kErrInternal, "The main window is not loaded");
    return *f;
}

// Waits paceMs milliseconds on the transmit timer, letting window messages run. The timer's tick ends
// the wait; the wait lasts at least paceMs even when the tick comes a little early.
void paceWait(frmMain &f, int paceMs) {
    int wait = g_pacingHook ? g_pacingHook(paceMs) : paceMs;
    if (wait < 1) wait = 1;
    const auto start = std::chrono::steady_clock::now();
    int interval = wait;
    for (;;) {
        f.tmrTransmit->setInterval(interval);
        g_TxWaitDone = false;
        f.tmrTransmit->setEnabled(true);
        while (!g_TxWaitDone) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= wait) break;
        interval = static_cast<int>(wait - elapsed);
    }
}

// Hands one unit to Qep_Tx for device index i and answers the driver's error flag.
int16_t txUnit(int i, const std::string &unit) {
    int16_t address = static_cast<int16_t>(i + 1);
    int16_t errorFlag = 0;
    int16_t length = static_cast<int16_t>(unit.size());
    int16_t handle = g_CardHandle;
    Cardlink::Qep_Tx(&address, unit.c_str(), &errorFlag, &length, &handle);
    return errorFlag;
}

// Per call of TXString: the device that took the first measure or initialise command, -1 = none yet.
struct CallState {
    int firstMeasureDevice = -1;
    bool txError = false;
};

// Sends one unit to every selected device, keeps the scan states and the stream-1 requests, and paces.
void sendUnit(frmMain &f, const TxCommandUnit &unit, CallState &call) {
    const std::string &b = unit.bytes;
    const std::string_view bv(b);
    int pace = kTxPaceNormal;
    for (int i = 0; i < kMaxQeps; ++i) {
        if (g_QepSelected[i] != 1) continue;
        if (txUnit(i, b) == 1) {
            RxTxErr(static_cast<int16_t>(i), 0, 1);
            call.txError = true;
            continue;
        }
        if (bv == QepCmd::TriggerUnit) {
            if (g_ScanState[i] == 1) {
                g_ScanState[i] = 2;
                pace = kTxPaceScanStart;
            }
        } else if (bv == QepCmd::HaltUnit) {
            g_ScanState[i] = 0;
            pace = kTxPaceHalt;
        } else if (bv == QepCmd::ResetUnit) {
            g_ScanState[i] = 0;
            pace = kTxPaceReset;
        } else {
            Stream1Request request;
            // Read from the command as written, so that value bytes never run into its channel number.
            if (Stream1RequestOf(unit.text, &request)) {
                if (call.firstMeasureDevice < 0) {
                    g_MeasureCommand.clear();
                    call.firstMeasureDevice = i;
                    for (QepRecord &rec : g_QepTable) {
                        std::fill(std::begin(rec.Stream1New), std::end(rec.Stream1New), int16_t {0});
                        std::fill(std::begin(rec.Stream1Shown), std::end(rec.Stream1Shown), int16_t {0});
                    }
                    g_Stream1ReqCount = 1;
                } else if (g_Stream1ReqCount < INT16_MAX) {
                    ++g_Stream1ReqCount;
                }
                if (request.kind == Stream1Kind::Measure && i == call.firstMeasureDevice)
                    g_MeasureCommand += unit.text + QepCmd::Separator;
                g_Stream1Requests[i].push_back(request);
            }
        }
    }
    paceWait(f, pace);
}

}  // namespace

bool TxInProgress() { return g_transmitting; }

bool RefuseWhileTransmitting() {
    if (!g_transmitting) return false;
    Beep();
    g_MsgBoxResult = Msg_Box("A Command String is being Transmitted - please wait until it has been sent and try again",
                             mb::Information, "TELLARC");
    return true;
}

void SetTxPacingHookForTests(std::function<int(int)> hook) { g_pacingHook = std::move(hook); }

std::optional<float> ReadCommandValue(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    const std::string_view s = text.substr(b, e - b);
    if (s.empty() || DecimalLength(s) != s.size()) return std::nullopt;
    float value;
    if (!ToSingle(DecimalValue(s), value)) return std::nullopt;
    return value;
}

TxScanResult ScanCommandText(std::string_view text, const TxValueToBytes &toBytes) {
    TxScanResult result;
    TxCommandUnit current;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == QepCmd::Separator) {
            ++pos;
            if (!current.bytes.empty()) result.units.push_back(std::move(current));
            current = TxCommandUnit {};
            continue;
        }
        if (c == QepCmd::ValueQuote) {
            const std::size_t close = text.find(QepCmd::ValueQuote, pos + 1);
            if (close == std::string_view::npos) {
                result.stop = TxScanStop::BadValue;
                return result;
            }
            const std::optional<float> value = ReadCommandValue(text.substr(pos + 1, close - pos - 1));
            if (!value) {
                result.stop = TxScanStop::BadValue;
                return result;
            }
            unsigned char bytes[4] = {};
            toBytes(*value, bytes);
            current.bytes.append(reinterpret_cast<const char *>(bytes), 4);
            current.text.append(text.substr(pos, close - pos + 1));
            pos = close + 1;
        } else if (c == ' ') {
            ++pos;
        } else {
            current.bytes += c;
            current.text += c;
            ++pos;
        }
        if (current.bytes.size() > kMaxUnitBytes) {
            result.stop = TxScanStop::TooLong;
            return result;
        }
    }
    return result;
}

void TXString(std::string_view command) {
    Trap("TX/TXString", [command] {
        if (RefuseWhileTransmitting()) return;
        frmMain &f = mainForm();
        TransmissionScope busy;
        g_TxCommand = std::string(command);

        DispMsg(" Transmitting Command String", kColourBlue);
        f.setCursor(Qt::WaitCursor);

        // Continuous-scan preamble: every selected device set for continuous scan gets "CO" first.
        const std::string contScan(QepCmd::ContScanUnit);
        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_QepSelected[i] != 1 || g_QepConfig[i].ContScan != 1) continue;
            g_ScanState[i] = 1;
            txUnit(i, contScan);
        }

        const TxScanResult scan = ScanCommandText(g_TxCommand, driverValueToBytes);
        CallState call;
        for (const TxCommandUnit &unit : scan.units) sendUnit(f, unit, call);
        if (scan.stop == TxScanStop::BadValue) {
            Beep();
            g_MsgBoxResult = Msg_Box("IEEE Error in command string", mb::Information, "TELLARC");
        } else if (scan.stop == TxScanStop::TooLong) {
            Beep();
            g_MsgBoxResult = Msg_Box("Command too long in command string", mb::Information, "TELLARC");
        }

        if (!call.txError) DispMsg("", kColourBlue);
        g_ContScanActive = AnyDeviceScanning() ? 1 : 0;
        if (g_ContScanActive == 1) ConfigItems(0);
        f.pnlContScan->setCaption(g_ContScanActive == 1 ? "CONT SCAN" : "");
        if (!f.tmrPoll->running()) {
            g_PollRestart = 0;
            f.tmrPoll->setInterval(g_PollTick);
            f.tmrPoll->setEnabled(true);
        }
        f.unsetCursor();
    });
}

// The transmit timer's tick ends a pacing wait. (At start-up it ticks once after 1 ms and so only
// switches itself off.)
void frmMain::tmrTransmit_Timer() {
    g_TxWaitDone = true;
    tmrTransmit->setEnabled(false);
}
