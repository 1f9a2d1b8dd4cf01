// The Config menu's items that work on configuration files and on the configurations held for the
// devices without sending anything: Open File, Save, Save As and Delete.
#include "config_files/confact.h"
#include "core/TELLARC.h"
#include "kit/MSGBOX.h"
#include "kit/colours.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"

namespace {
constexpr const char *kTrapName = "frmMain/mnuConfigItem_Click";
}

void ConfigMenu_OpenFile() {
    Trap(kTrapName, [] { open_file(); });
}

void ConfigMenu_Save() {
    Trap(kTrapName, [] { save_file(0); });
}

void ConfigMenu_SaveAs() {
    Trap(kTrapName, [] { save_file(1); });
}

void ConfigMenu_Delete() {
    Trap(kTrapName, [] {
        if (Msg_Box("Configurations for the Selected QEP(s) will be Deleted", mb::OKCancel | mb::Question, "TELLARC") ==
            mb::IdCancel)
            return;
        DispMsg(" Configuration(s) Deleted", kColourBlue);
        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_QepSelected[i] != 1) continue;
            g_CurQepType = GetQEPTypeCode(g_QepTable[i].Ident.left(2));
            default_QEP_config(g_QepConfig[i], g_CurQepType, 0);
        }
        g_ConfigUnsaved = 1;
    });
}
