// The network diagram (DispQEPS) and the repaint of the status panels (StatusRefresh), drawn through
// the main display (main_display.h).
#include "core/TELLARC.h"
#include "core/main_display.h"
#include "core/startup.h"
#include "kit/colours.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/device_selection.h"
#include "shared/device_types.h"
#include "shared/globals.h"

namespace {
constexpr uint32_t kLightGrey = 0xE0E0E0;

// The background of a type label by its type code.
uint32_t labelColour(const std::string &code) {
    // Digital is tested before universal, so a type with both flags set gets light grey.
    const DeviceType &type = DeviceTypeOfCode(code);
    if (type.digital) return kLightGrey;
    if (type.universal) return kColourWhite;
    return kColourGrey;
}
}  // namespace

// Run this after GetStatus, as Form_Load does: the labels and the choice of devices to drop read
// the Ident texts it fetched. The loop adds to g_QepCount without zeroing it, so the count must be
// zero when the loop starts.
void DispQEPS() {
    Trap("TELLARC/DispQEPS", [] {
        MainDisplay &display = TheDisplay();
        int last = -1;
        display.DrawNetworkLayout();

        for (int16_t i = 0; i < kMaxQeps; ++i) {
            if (g_PollTab[i] != 1) continue;
            ++g_QepCount;
            last = i;
            display.DrawConnectedDevice(i);

            QepRecord &q = g_QepTable[i];
            const std::string code = q.Ident.left(2);
            if (!IsNoDeviceCode(code)) {
                display.ShowDeviceType(i, code, labelColour(code));
                default_QEP_config(g_QepConfig[i], GetQEPTypeCode(code), 0);
            }

            // A dropped device stays on the diagram but leaves polling, the count and the
            // selection.
            if (IsUnpolledCode(code) || q.RxTxFailed == 1) {
                g_PollTab[i] = 0;
                --g_QepCount;
                DeselectDevice(i);
            }
            SetQepIcon(i, q.RxTxFailed == 1 ? ICON_ERROR : ICON_PLAIN);
        }

        // Also reached when devices were drawn but each was dropped above; the steps below are
        // then skipped.
        if (g_QepCount == 0) {
            Beep();
            ShowMessageBox("TELLARC could not find any QEP(s) Connected to Interface Card", mb::Information, "TELLARC");
            return;
        }
        // last is a zero-based index that includes dropped devices: 24 (address 25) gives false,
        // 25 (address 26) gives true.
        display.ShowTypeHeadings(last > 24);
        ConfigItems(0);
        display.EnableNetworkCommands();
    });
}

void StatusRefresh() {
    Trap("TELLARC/StatusRefresh", [] { TheDisplay().RefreshStatusPanels(); });
}
