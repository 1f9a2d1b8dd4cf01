// Placeholder until command transmission arrives: the transmit timer's tick, and the buttons and the
// Operate menu that transmit.
#include "core/frmMain.h"

void frmMain::tmrTransmit_Timer() { tmrTransmit->setEnabled(false); }
void frmMain::cmdConfig_Click() {}
void frmMain::cmdTransmit_Click() {}
void frmMain::cmdTrig_Click() {}
void frmMain::cmdHalt_Click() {}
void frmMain::cmdClear_Click() {}
void frmMain::mnuOperate_Click() {}
void frmMain::mnuOperateItem_Click(int16_t) {}
