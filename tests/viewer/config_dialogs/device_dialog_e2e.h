// What the device dialog's end-to-end tests share: the viewer against the simulated network, with the
// dialog fixture's helpers (SelectOnly, FileLines, InModalDialog).
#ifndef TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_E2E_H
#define TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_E2E_H

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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
    // Saves the configuration through Config > "Save File..." as `name` in the test's folder; answers
    // the file's lines from the device block that begins with `head` ("IM03;U1;20;") to the end, none
    // when the file has no such block.
    std::vector<std::string> SavedBlock(const std::string &name, const std::string &head) {
        const std::string path = dir + "/" + name;
        fileAnswers.push_back(QString::fromStdString(path));
        if (Run([this] { main().mnuConfigItem_Click(5); }) != std::nullopt) return {};
        const std::vector<std::string> lines = FileLines(ReadFileBytes(path));
        return {std::find(lines.begin(), lines.end(), head), lines.end()};
    }
};

#endif
