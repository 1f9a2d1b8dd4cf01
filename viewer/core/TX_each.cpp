// TXStringToEach (TX.h): one command text per device, each sent to its device alone.
#include "core/TX.h"
#include "shared/device_selection.h"

void TXStringToEach(const std::function<std::optional<std::string>(int i)> &commandFor) {
    if (RefuseWhileTransmitting()) return;
    const std::vector<int> devices = TakeSelection();
    for (int i : devices) {
        const std::optional<std::string> command = commandFor(i);
        if (!command) continue;
        SelectDevice(i);
        TXString(*command);
        DeselectDevice(i);
    }
    RestoreSelection(devices);
}
