// What the main window calls in the device and interface configuration dialogs. Until those arrive,
// placeholder_services.cpp gives bodies that do nothing; the code that builds them replaces that file.
#ifndef TELLARC_CONFIG_DIALOGS_DIALOG_SERVICES_H
#define TELLARC_CONFIG_DIALOGS_DIALOG_SERVICES_H

// frmConfigAdap, the interface dialog, shown modeless.
void ShowConfigAdap();
// frmConfigQEP, the device configuration dialog for g_CurQep (99 = no device chosen): modal or
// modeless.
void ShowConfigQEP(bool modal);

#endif
