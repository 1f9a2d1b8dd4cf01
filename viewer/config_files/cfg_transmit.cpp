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
        // A device whose type differs from its configuration's gets the empty text: load_config has
        // told the user, and a device set for continuous scan still gets TXString's preamble.
        TXStringToEach([](int i) -> std::optional<std::string> { return load_config(static_cast<int16_t>(i)); });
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
        TXString(QepCmd::DefaultContScan);
        g_ConfigUnsaved = 1;
    });
}
