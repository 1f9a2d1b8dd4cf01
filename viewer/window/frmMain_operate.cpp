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
        QAction *clearCounter = mnuOperateItem[OperateItem::ClearEventCounter];
        QAction *captureOn = mnuOperateItem[OperateItem::EventCaptureOn];
        QAction *captureOff = mnuOperateItem[OperateItem::EventCaptureOff];
        for (QAction *a : {clearCounter, captureOn, captureOff}) a->setEnabled(true);
        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_QepSelected[i] != 1) continue;
            const DeviceType &type = DeviceTypeOfCode(g_QepTable[i].Ident.left(2));
            if (!type.IsDevice()) continue;
            if (!type.eventCounters && !type.eventCapture) {
                for (QAction *a : {clearCounter, captureOn, captureOff}) a->setEnabled(false);
                break;
            }
            if (!type.eventCapture) {
                captureOn->setEnabled(false);
                captureOff->setEnabled(false);
            }
            if (!type.eventCounters) clearCounter->setEnabled(false);
        }
    });
}

void frmMain::mnuOperateItem_Click(int16_t Index) {
    Trap("frmMain/mnuOperateItem_Click", [&] {
        switch (Index) {
        case OperateItem::Trigger: cmdTrig_Click(); break;
        case OperateItem::Halt: cmdHalt_Click(); break;
        case OperateItem::ClearEventCounter:
            g_SelChanMode = 1;
            Views().ShowNewSelChan();
            break;
        case OperateItem::EventCaptureOn: TXString(QepCmd::EventCaptureOn); break;
        case OperateItem::EventCaptureOff: TXString(QepCmd::EventCaptureOff); break;
        case OperateItem::TxCommand: ShowTxCmd(); break;
        default: break;
        }
    });
}
