// Placeholder bodies of the channel detail dialogs (detail_dialogs.h): none is built yet, so the device
// dialog keeps their buttons disabled. The code that builds the dialogs replaces this file.
#include "config_dialogs/detail_dialogs.h"

bool ChannelDetailAvailable(ChannelDetail) { return false; }
void ShowChannelDetail(ChannelDetail) {}
