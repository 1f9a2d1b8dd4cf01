// The command transmission as the Config menu calls it: sends g_TxCommand to the devices selected in
// g_QepSelected, command by command, paced (no arguments, no result).
#ifndef TELLARC_CONFIG_FILES_TX_CALL_H
#define TELLARC_CONFIG_FILES_TX_CALL_H

void TXString();

#endif
