// What the device dialog's end-to-end tests share: the viewer against the simulated network with one
// device selected as the user selects its icon, and the lines of a saved configuration file.
#ifndef TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_E2E_H
#define TELLARC_TESTS_CONFIG_DIALOGS_DEVICE_DIALOG_E2E_H

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "shared/globals.h"
#include "viewer_e2e.h"

// The lines of a text, without their CR LF.
inline std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

class DeviceDialogE2E : public viewer_e2e::ViewerE2E {
protected:
    // The device at `address` alone selected.
    void select(int address) {
        std::fill(std::begin(g_QepSelected), std::end(g_QepSelected), int16_t{0});
        g_QepSelected[address - 1] = 1;
        g_SelectedCount = 1;
    }
};

#endif
