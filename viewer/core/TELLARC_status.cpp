// The status query (GetStatus) and its time-out timer's tick (StatusQueryTimeOut).
#include <cstring>

#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/main_display.h"
#include "core/startup.h"
#include "kit/controls.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "shared/qep_commands.h"

std::string g_StatusCommand;
int16_t g_StatusPending[kMaxQeps] = {};
int16_t g_StatusPendingCount = 0;

namespace {
constexpr int kStatusTextLength = 12;
constexpr uint32_t kMsPerAwaitedDevice = 500;
}  // namespace

void GetStatus(int16_t Mode) {
    Trap("TELLARC/GetStatus", [&] {
        VbTimer *timeOut = TheDisplay().TimeOutTimer();
        g_StatusCommand = std::string(Mode == 0 ? QepCmd::ResetStatusUnit : QepCmd::StatusUnit);
        g_StatusPendingCount = 0;

        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_QepSelected[i] != 1) continue;
            int16_t address = static_cast<int16_t>(i + 1);
            int16_t flag = 0;
            int16_t length = static_cast<int16_t>(g_StatusCommand.size());
            Cardlink::Qep_Tx(&address, g_StatusCommand.c_str(), &flag, &length, &g_CardHandle);
            if (flag == 0) {
                g_StatusPending[i] = 1;
                ++g_StatusPendingCount;
            } else if (flag == 1) {
                RxTxErr(static_cast<int16_t>(i), 0, 0);
            }
        }

        // The time-out timer marks the limit; the wait itself runs no timer and no user input (no poll
        // tick, no transmit pacing, no user action may run inside it), so it compares the elapsed tick
        // count with the timer's interval instead of waiting for the timer's event. Only the windows
        // are drawn during the wait.
        const uint32_t limit = kMsPerAwaitedDevice * static_cast<uint32_t>(g_StatusPendingCount);
        if (timeOut) {
            timeOut->setInterval(static_cast<int>(limit));
            timeOut->setEnabled(true);
        }
        const uint32_t started = GetTickCount();
        while (g_StatusPendingCount > 0) {
            LetWindowsPaint();
            for (int i = 0; i < kMaxQeps && g_StatusPendingCount > 0; ++i) {
                if (g_StatusPending[i] != 1) continue;
                int16_t address = static_cast<int16_t>(i + 1);
                int16_t stream = 3;
                int16_t count = kStatusTextLength;
                int16_t flag = 0;
                // The driver writes at most the 12 characters asked for; the scratch buffer is larger
                // so that a driver that wrote more could not run over the program's memory.
                char buffer[256] = {};
                std::memcpy(buffer, g_QepTable[i].Ident.data, kStatusTextLength);
                Cardlink::Qep_String(&address, &stream, buffer, &count, &flag, &g_CardHandle);
                g_QepTable[i].Ident.assignBytes(buffer, kStatusTextLength);
                if (flag == 0) {
                    --g_StatusPendingCount;
                    g_StatusPending[i] = 0;
                    g_QepTable[i].NumChannels = DeviceTypeOfCode(g_QepTable[i].Ident.left(2)).liveChannels;
                }
                if (static_cast<uint32_t>(GetTickCount() - started) >= limit) g_StatusPendingCount = 0;
            }
        }
        if (timeOut) timeOut->setEnabled(false);

        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_StatusPending[i] != 1) continue;
            RxTxErr(static_cast<int16_t>(i), 1, 0);
            g_StatusPending[i] = 0;
        }
    });
}

void StatusQueryTimeOut() {
    Trap("frmMain/tmrTimeout_Timer", [] { g_StatusPendingCount = 0; });
}
