// What the device dialog's end-to-end tests share: the viewer against the simulated network, with the
// dialog fixture's helpers (SelectOnly, FileLines, InModalDialog).
#ifndef TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_E2E_H
#define TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_E2E_H

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config_dialogs/frmConfigQEP.h"
#include "device_dialog_fixture.h"
#include "viewer_e2e.h"

class DeviceDialogE2E : public viewer_e2e::ViewerE2E {
protected:
    // Starts the simulated serial network described by `network` and the viewer, selects the device at
    // `address` alone and opens "Configure QEP" for it from the Config menu; nullptr when any step fails.
    frmConfigQEP *OpenDeviceDialog(const std::string &network, int address) {
        StartSerial(network);
        if (StartViewer() != std::nullopt) return nullptr;
        boxes.clear();
        SelectOnly(address);
        if (Run([this] { main().mnuConfigItem_Click(1); }) != std::nullopt) return nullptr;
        frmConfigQEP *f = OpenConfigQEP();
        if (f) Activate(f);
        return f;
    }
};

#endif
