// frmMain.mnuConfigItem_Click: the Config menu, item by index (also run by the Config button with
// "I&nterface Card..." or "&QEP Setup..." and by the Transmit button with "&Transmit Config"). Separators and indexes
// outside the menu do nothing.
#include "core/exit.h"
#include "core/room_services.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/globals.h"
#include "window/frmMain.h"

void frmMain::mnuConfigItem_Click(int16_t Index) {
    Trap("frmMain/mnuConfigItem_Click", [&] {
        switch (Index) {
        case ConfigItem::InterfaceCard: ConfigDialogs().ShowConfigAdap(); break;
        case ConfigItem::QepSetup:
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
        case ConfigItem::OpenFile:
            // The load keeps its backup in the working copy, which the open device dialog is editing.
            if (ConfigDialogs().ConfigQEPOpen()) {
                Beep();
                ShowMessageBox("Please close the 'Configure QEP' window before opening a configuration file.",
                               mb::Information, "TELLARC");
                break;
            }
            ConfigFiles().ConfigMenu_OpenFile();
            break;
        case ConfigItem::Save: ConfigFiles().ConfigMenu_Save(); break;
        case ConfigItem::SaveAs: ConfigFiles().ConfigMenu_SaveAs(); break;
        case ConfigItem::TransmitConfig: ConfigFiles().ConfigMenu_TransmitConfig(); break;
        case ConfigItem::Delete: ConfigFiles().ConfigMenu_Delete(); break;
        case ConfigItem::DefaultContScan: ConfigFiles().ConfigMenu_DefaultContScan(); break;
        case ConfigItem::Exit: ExitTELLARC(); break;
        default: break;
        }
    });
}
