// frmMain: the Operate menu (trigger, halt, clearing event counters, event capture, typed commands).
#include "core/TX.h"
#include "core/room_services.h"
#include "kit/runtime_error.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "shared/qep_commands.h"
#include "window/frmMain.h"
#include "window/frmTxCmd.h"

// Offers "&Clear Event Counter..." only when every selected device is of type D1, U1 or U2, and event
// capture only when every selected device is of type D1 or D2 (other codes restrict neither).
void frmMain::mnuOperate_Click() {
    Trap("frmMain/mnuOperate_Click", [&] {
        for (int item : {3, 4, 5}) mnuOperateItem[static_cast<std::size_t>(item)]->setEnabled(true);
        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_QepSelected[i] != 1) continue;
            const DeviceType &type = DeviceTypeOfCode(g_QepTable[i].Ident.left(2));
            if (!type.IsDevice()) continue;
            if (!type.eventCounters && !type.eventCapture) {
                for (int item : {3, 4, 5}) mnuOperateItem[static_cast<std::size_t>(item)]->setEnabled(false);
                break;
            }
            if (!type.eventCapture) {
                mnuOperateItem[4]->setEnabled(false);
                mnuOperateItem[5]->setEnabled(false);
            }
            if (!type.eventCounters) mnuOperateItem[3]->setEnabled(false);
        }
    });
}

void frmMain::mnuOperateItem_Click(int16_t Index) {
    Trap("frmMain/mnuOperateItem_Click", [&] {
        switch (Index) {
        case 0: cmdTrig_Click(); break;
        case 1: cmdHalt_Click(); break;
        case 3:
            g_SelChanMode = 1;
            Views().ShowNewSelChan();
            break;
        case 4:
        case 5: TXString(Index == 4 ? QepCmd::EventCaptureOn : QepCmd::EventCaptureOff); break;
        case 7: ShowTxCmd(); break;
        default: break;
        }
    });
}
