// The channel detail dialogs that the device dialog opens, each modal, on the working record
// g_QepConfigEdit[g_CurQep] and, where they work per channel, on channel g_CurChan.
#ifndef TELLARC_CONFIG_DIALOGS_DETAIL_DIALOGS_H
#define TELLARC_CONFIG_DIALOGS_DETAIL_DIALOGS_H

enum class ChannelDetail {
    UnitConversion,    // frmMx_c
    PostLinearise,     // frmPost
    UserThermocouple,  // frmCoeff
    AlarmLimits,       // frmAlarm
    AlarmGroup,        // frmGroup
    CopyChannels,      // frmCopyChan
};

void ShowChannelDetail(ChannelDetail which);

#endif
