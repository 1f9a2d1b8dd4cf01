// frmMain: the Default/Expand and Select/De-Select All buttons. (The buttons that transmit, configure
// and clear device errors live with the command transmission.)
#include "core/TELLARC.h"
#include "core/frmMain.h"
#include "core/runtime_error.h"
#include "shared/globals.h"

void frmMain::cmdDefault_Click() {
    Trap("frmMain/cmdDefault_Click", [&] {
        // The flag is switched before the menu handler runs: 0 becomes 1 and calls item 1, and 1
        // becomes 0 and calls item 0.
        if (g_ScreenExpanded == 0) {
            g_ScreenExpanded = 1;
            mnuOptionsItem_Click(1);
        } else if (g_ScreenExpanded == 1) {
            g_ScreenExpanded = 0;
            mnuOptionsItem_Click(0);
        }
    });
}

void frmMain::cmdSelectAll_Click() {
    Trap("frmMain/cmdSelectAll_Click", [&] {
        // Reset for both branches: selecting counts up from here, deselecting leaves it at 0.
        g_SelectedCount = 0;
        // g_AllSelected decides, not the single selections, so with two of five polled devices
        // selected and the flag at 0, a press selects all five.
        if (g_AllSelected != 1) {
            for (int16_t i = 0; i < kMaxQeps; ++i) {
                if (g_PollTab[i] != 1) continue;
                g_QepSelected[i] = 1;
                ++g_SelectedCount;
                IconReverse(i, 1);
            }
            g_AllSelected = 1;
        } else {
            for (int16_t i = 0; i < kMaxQeps; ++i) {
                if (g_PollTab[i] != 1) continue;
                g_QepSelected[i] = 0;
                IconReverse(i, 0);
            }
            g_AllSelected = 0;
        }
        CheckItems();
    });
}
