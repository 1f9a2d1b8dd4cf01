// frmMain: the seven buttons. Trigger and Halt send a fixed command to the selected devices; Config and
// Transmit run the Config menu's items; Default/Expand and Select/De-Select All run Options menu
// actions; Clear takes devices dropped after a transmit or receive error back into polling.
#include <QCoreApplication>

#include "core/TELLARC.h"
#include "core/TX.h"
#include "core/cardlink_binder.h"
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
            mnuConfigItem_Click(0);
        } else if (g_InterfaceSelected == 0 && g_SelectedCount == 1) {
            mnuConfigItem_Click(1);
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
    mnuConfigItem_Click(7);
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
        lblMsg->setText(QString());
        for (int i = 0; i < kMaxQeps; ++i) {
            ImageBox *icon = img_QEP[static_cast<std::size_t>(i)];
            if (icon->pictureKey() != img1QEP_E->pictureKey()) continue;
            // Whatever waits in the device's streams is read and dropped.
            for (int16_t k = 0; k < kStreams; ++k) {
                int16_t address = static_cast<int16_t>(i + 1);
                int16_t stream = k;
                char buffer[256] = {};
                int16_t numChars = 1;
                int16_t errorFlag = 0;
                int16_t handle = g_CardHandle;
                Cardlink::Qep_String(&address, &stream, buffer, &numChars, &errorFlag, &handle);
            }
            icon->setEnabled(true);
            g_PollTab[i] = 1;
            g_QepTable[i].RxTxFailed = 0;
            SetQepIcon(static_cast<int16_t>(i), ICON_PLAIN);
            DeselectDevice(i);
            pnlErr->setCaption("");
            ShowMessageBox("You will need to re-transmit the configuration to the QEP(s) which had errors.",
                           mb::Information, "Clear QEP Errors");
        }
        CheckItems();
    });
}

void frmMain::cmdDefault_Click() {
    Trap("frmMain/cmdDefault_Click", [&] {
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
