// What the device dialog's end-to-end tests share: the viewer against the simulated network, with the
// dialog fixture's helpers (SelectOnly, FileLines, InModalDialog).
#ifndef TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_E2E_H
#define TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_E2E_H

#include "device_dialog_fixture.h"
#include "viewer_e2e.h"

using DeviceDialogE2E = viewer_e2e::ViewerE2E;

#endif
