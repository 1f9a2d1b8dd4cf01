/*
 * Keeps the selection flags and their count in step: the single-device functions touch the count
 * only when a flag really changes, and the bulk ones clear first, then rebuild through
 * SelectDevice.
 */
#include "shared/device_selection.h"

#include "shared/globals.h"

void SelectDevice(int i) {
    if (g_QepSelected[i] == 1) return;
    g_QepSelected[i] = 1;
    ++g_SelectedCount;
}

void DeselectDevice(int i) {
    if (g_QepSelected[i] != 1) return;
    g_QepSelected[i] = 0;
    --g_SelectedCount;
}

void ClearSelection() {
    for (int16_t &s : g_QepSelected) s = 0;
    g_SelectedCount = 0;
}

void SelectPolledDevices() {
    ClearSelection();
    for (int i = 0; i < kMaxQeps; ++i) {
        if (g_PollTab[i] == 1) SelectDevice(i);
    }
}

std::vector<int> TakeSelection() {
    std::vector<int> devices;
    for (int i = 0; i < kMaxQeps; ++i) {
        if (g_QepSelected[i] == 1) devices.push_back(i);
    }
    ClearSelection();
    return devices;
}

void RestoreSelection(const std::vector<int> &devices) {
    ClearSelection();
    for (int i : devices) {
        // Any non-zero poll value passes here, whereas SelectPolledDevices takes only 1.
        if (g_PollTab[i] != 0) SelectDevice(i);
    }
}
