// frmMain: the seven buttons. Trigger and Halt send a fixed command to the selected devices; Config and
// Transmit run the Config menu's items; Default/Expand and Select/De-Select All run Options menu
// actions; Clear has the acquisition core take the devices that a transmit or receive error dropped
// back into polling (ClearDeviceErrors), and recomputes what the changed selection enables.
#include <QCoreApplication>

#include "core/TELLARC.h"
#include "core/TX.h"
#include "kit/MSGBOX.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/device_selection.h"
#include "shared/globals.h"
#include "shared/qep_commands.h"
#include "window/frmMain.h"

void frmMain::cmdConfig_Click() {
    Trap("frmMain/cmdConfig_Click", [&] {
        if (g_InterfaceSelected == 1 && g_SelectedCount == 0) {
            mnuConfigItem_Click(ConfigItem::InterfaceCard);
        } else if (g_InterfaceSelected == 0 && g_SelectedCount == 1) {
            mnuConfigItem_Click(ConfigItem::QepSetup);
        } else if (g_InterfaceSelected == 1 && g_SelectedCount >= 1) {
            Beep();
            g_MsgBoxResult =
                Msg_Box("Select either Interface or QEP Icon for Configuration", mb::Information, "TELLARC");
        } else if (g_SelectedCount > 1) {
            Beep();
            g_MsgBoxResult = Msg_Box("More than 1 QEP Icon Selected for Configuration", mb::Information, "TELLARC");
        }
    });
}

// No trap of its own: the Config menu's handler traps its errors.
void frmMain::cmdTransmit_Click() {
    if (RefuseWhileTransmitting()) return;
    cmdTransmit->setEnabled(false);
    cmdTrig->setEnabled(false);
    cmdHalt->setEnabled(false);
    mnuConfigItem_Click(ConfigItem::TransmitConfig);
    cmdTransmit->setEnabled(true);
    cmdTrig->setEnabled(true);
    cmdHalt->setEnabled(true);
}

void frmMain::cmdTrig_Click() {
    Trap("frmMain/cmdTrig_Click", [&] {
        // Also run by the Operate menu, which stays usable while a transmission waits.
        if (RefuseWhileTransmitting()) return;
        cmdTrig->setEnabled(false);
        cmdHalt->setEnabled(false);
        cmdTransmit->setEnabled(false);
        TXString(QepCmd::Trigger);
        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_PollTab[i] != 1 || g_QepSelected[i] != 1) continue;
            g_Triggered[i] = 1;
            if (g_QepConfig[i].ContScan != 1) cmdTransmit->setEnabled(true);
        }
        cmdTrig->setEnabled(true);
        cmdHalt->setEnabled(true);
    });
}

void frmMain::cmdHalt_Click() {
    Trap("frmMain/cmdHalt_Click", [&] {
        if (RefuseWhileTransmitting()) return;
        cmdHalt->setEnabled(false);
        cmdTrig->setEnabled(false);
        cmdTransmit->setEnabled(false);
        QCoreApplication::processEvents();
        TXString(QepCmd::Halt);
        if (NothingRunning()) ConfigItems(1);
        QCoreApplication::processEvents();
        cmdHalt->setEnabled(true);
        cmdTrig->setEnabled(true);
    });
}

void frmMain::cmdClear_Click() {
    Trap("frmMain/cmdClick", [&] {
        ClearDeviceErrors();
        CheckItems();
    });
}

void frmMain::cmdDefault_Click() {
    Trap("frmMain/cmdDefault_Click", [&] {
        if (g_ScreenExpanded == 0) {
            g_ScreenExpanded = 1;
            mnuOptionsItem_Click(OptionsItem::ExpandScreen);
        } else if (g_ScreenExpanded == 1) {
            g_ScreenExpanded = 0;
            mnuOptionsItem_Click(OptionsItem::DefaultScreen);
        }
    });
}

void frmMain::cmdSelectAll_Click() {
    Trap("frmMain/cmdSelectAll_Click", [&] {
        const bool select = g_AllSelected != 1;
        for (int16_t i = 0; i < kMaxQeps; ++i) {
            if (g_PollTab[i] != 1) continue;
            if (select)
                SelectDevice(i);
            else
                DeselectDevice(i);
            IconReverse(i, select ? 1 : 0);
        }
        g_AllSelected = select ? 1 : 0;
        CheckItems();
    });
}
