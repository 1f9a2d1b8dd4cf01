// The device selection: g_QepSelected (1 = the device's icon is selected; also the devices that
// TXString and GetStatus address) and g_SelectedCount, the number of selected devices. Every change of
// the selection goes through these functions, so the count always equals the number of selected
// devices.
#ifndef TELLARC_SHARED_DEVICE_SELECTION_H
#define TELLARC_SHARED_DEVICE_SELECTION_H

#include <vector>

// Selects device i (0 to 49); nothing changes when it is selected already.
void SelectDevice(int i);
// Deselects device i (0 to 49); nothing changes when it is not selected.
void DeselectDevice(int i);
// Deselects every device.
void ClearSelection();
// Selects exactly the polled devices (g_PollTab 1).
void SelectPolledDevices();

// Answers the selected devices in address order and deselects them all.
std::vector<int> TakeSelection();
// Makes the selection the given devices that are still polled, and no other (a device dropped from
// polling since TakeSelection stays deselected).
void RestoreSelection(const std::vector<int> &devices);

#endif
