// The Config menu's items that send to the devices: Transmit Config and Default Cont Scan. Both hand
// their command text to the command transmission TXString.
#include "config_files/confact.h"
#include "core/TX.h"
#include "kit/MSGBOX.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "shared/qep_commands.h"

namespace {
constexpr const char *kTrapName = "frmMain/mnuConfigItem_Click";
}

void ConfigMenu_TransmitConfig() {
    Trap(kTrapName, [] {
        // The selection and the command text belong to a transmission that is still pacing.
        if (RefuseWhileTransmitting()) return;
        int16_t saved[kMaxQeps];
        for (int i = 0; i < kMaxQeps; ++i) {
            saved[i] = g_QepSelected[i];
            g_QepSelected[i] = 0;
        }
        for (int16_t i = 0; i < kMaxQeps; ++i) {
            if (saved[i] != 1) continue;
            g_TxCommand = load_config(i);
            g_QepSelected[i] = 1;
            TXString();
            g_QepSelected[i] = 0;
        }
        // The selection comes back for the devices that are still polled: a device dropped by a
        // transmit error during the sending was deselected with its error and stays so.
        int16_t count = 0;
        for (int i = 0; i < kMaxQeps; ++i) {
            g_QepSelected[i] = (saved[i] == 1 && g_PollTab[i] != 0) ? saved[i] : 0;
            if (g_QepSelected[i] == 1) ++count;
        }
        g_SelectedCount = count;
    });
}

void ConfigMenu_DefaultContScan() {
    Trap(kTrapName, [] {
        if (RefuseWhileTransmitting()) return;
        if (Msg_Box("Selected QEP(s) will be Set to:  'Default, Continuous Scan'", mb::OKCancel | mb::Question,
                    "TELLARC") == mb::IdCancel)
            return;
        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_QepSelected[i] != 1) continue;
            g_CurQepType = GetQEPTypeCode(g_QepTable[i].Ident.left(2));
            default_QEP_config(g_QepConfig[i], g_CurQepType, 1);
            g_QepConfig[i].ContScan = 1;
            g_QepConfig[i].SetupOn = 1;
        }
        g_TxCommand = std::string(QepCmd::DefaultContScan);
        TXString();
        g_ConfigUnsaved = 1;
    });
}
