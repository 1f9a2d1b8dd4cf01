// frmMain.mnuConfigItem_Click: the Config menu, item by index (also run by the Config button with 0 or
// 1 and by the Transmit button with 7). Separators and indexes outside the menu do nothing.
#include "core/exit.h"
#include "core/room_services.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/globals.h"
#include "window/frmMain.h"

void frmMain::mnuConfigItem_Click(int16_t Index) {
    Trap("frmMain/mnuConfigItem_Click", [&] {
        switch (Index) {
        case 0: ConfigDialogs().ShowConfigAdap(); break;
        case 1:
            if (g_SelectedCount == 0) {
                g_CurQep = 99;
                ConfigDialogs().ShowConfigQEP(true);
            } else if (g_SelectedCount == 1) {
                for (int16_t i = 0; i < kMaxQeps; ++i) {
                    if (g_QepSelected[i] == 1) {
                        g_CurQep = i;
                        break;
                    }
                }
                ConfigDialogs().ShowConfigQEP(false);
            } else {
                Beep();
                ShowMessageBox("More than 1 QEP Icon Selected for Configuration", mb::Information, "TELLARC");
            }
            break;
        case 3:
            // The load keeps its backup in the working copy, which the open device dialog is editing.
            if (ConfigDialogs().ConfigQEPOpen()) {
                Beep();
                ShowMessageBox("Please close the 'Configure QEP' window before opening a configuration file.",
                               mb::Information, "TELLARC");
                break;
            }
            ConfigFiles().ConfigMenu_OpenFile();
            break;
        case 4: ConfigFiles().ConfigMenu_Save(); break;
        case 5: ConfigFiles().ConfigMenu_SaveAs(); break;
        case 7: ConfigFiles().ConfigMenu_TransmitConfig(); break;
        case 9: ConfigFiles().ConfigMenu_Delete(); break;
        case 11: ConfigFiles().ConfigMenu_DefaultContScan(); break;
        case 13: ExitTELLARC(); break;
        default: break;
        }
    });
}
