// slot_table.cpp - the interface slots and LoadBackEnds (see slot_table.h).
#include "slot_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include <dlfcn.h>
#include <strings.h>

#include "registry_file.h"
#include "serial_backend.h"
#include "trace_line.h"

namespace cardlink {

namespace {

// Reads the slot's value "%04x_<suffix>" of the configuration key.
std::optional<std::string> SlotValue(const platform::RegistryFile &registry, uint16_t key, const char *suffix,
                                     size_t maxChars) {
    char name[32];
    std::snprintf(name, sizeof name, "%04x_%s", static_cast<unsigned>(key), suffix);
    return registry.ReadString(kConfigKey, name, maxChars);
}

void SetPortName(InterfaceSlot &slot, const std::string &text) {
    std::memset(slot.portName, 0, sizeof slot.portName);
    std::memcpy(slot.portName, text.data(), std::min(text.size(), sizeof slot.portName - 1));
}

template <typename F>
void Find(void *library, const char *name, F &entry) {
    entry = reinterpret_cast<F>(::dlsym(library, name));
}

EntryPoints SerialEntryPoints() {
    EntryPoints e;
    e.Init = SerialInit;
    e.Tx = SerialTx;
    e.Test = SerialTest;
    e.String = SerialString;
    e.Numeric = SerialNumeric;
    e.ValToByte = SerialValToByte;
    e.Disconnect = SerialDisconnect;
    e.DLLVersion = SerialDLLVersion;
    e.DLLDelay = SerialDelay;
    e.PowerOff = SerialPowerOff;
    e.CardInUse = SerialCardInUse;
    e.ConnectByName = SerialConnect;
    return e;
}

// The twelve exports of the card library, found by name; false when any is missing.
bool CardEntryPoints(void *library, EntryPoints &e) {
    e = EntryPoints {};
    Find(library, "Qep_Init", e.Init);
    Find(library, "Qep_Tx", e.Tx);
    Find(library, "Qep_Test", e.Test);
    Find(library, "Qep_String", e.String);
    Find(library, "Qep_Numeric", e.Numeric);
    Find(library, "Qep_ValToByte", e.ValToByte);
    Find(library, "Qep_Connect", e.Connect);
    Find(library, "Qep_Disconnect", e.Disconnect);
    Find(library, "Qep_CardInUse", e.CardInUse);
    Find(library, "Qep_DLLVersion", e.DLLVersion);
    Find(library, "Qep_DLLDelay", e.DLLDelay);
    Find(library, "Qep_PowerOff", e.PowerOff);
    return e.Init && e.Tx && e.Test && e.String && e.Numeric && e.ValToByte && e.Connect && e.Disconnect &&
           e.CardInUse && e.DLLVersion && e.DLLDelay && e.PowerOff;
}

// Slot 0 without a configuration: asks the card library whether a card answers at C800, and when none
// does, takes the first port of a virtual COM port driver from the serial-port map.
Binding DetectSlot0(InterfaceSlot &slot, void *library, const platform::RegistryFile &registry) {
    Find(library, "Qep_Connect", slot.entry.Connect);
    Find(library, "Qep_Disconnect", slot.entry.Disconnect);
    if (!slot.entry.Connect || !slot.entry.Disconnect) return Binding::Card;
    int16_t address = static_cast<int16_t>(slot.key);
    int16_t handle = -1;
    slot.entry.Connect(&address, &handle);
    if (handle >= 0) {
        slot.entry.Disconnect(&handle);
        return Binding::Card;
    }
    if (std::optional<std::string> port = registry.ReadString(kSerialMapKey, kVirtualPortValue, kPortMaxChars)) {
        SetPortName(slot, *port);
        return Binding::Serial;
    }
    return Binding::Card;
}

}  // namespace

SlotTable::SlotTable() {
    for (int i = 0; i < kSlotCount; ++i) slots[i].key = kSlotKeys[i];
}

SlotTable &Slots() {
    static SlotTable table;
    return table;
}

bool LoadBackEnds(SlotTable &table, const std::string &cardLibraryPath, const platform::RegistryFile &registry) {
    void *library =
        cardLibraryPath.empty() ? nullptr : ::dlopen(cardLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // The card library is never closed (and RTLD_NODELETE keeps it even when libcardlink.so is
    // unloaded), so the entry points taken from it stay valid for the life of the process.
    bool ok = library != nullptr;
    if (ok) {
        for (int i = 0; i < kSlotCount; ++i) {
            InterfaceSlot &slot = table.slots[i];
            Binding binding = Binding::None;
            std::optional<std::string> type = SlotValue(registry, slot.key, "Type", kTypeMaxChars);
            if (type && strcasecmp(type->c_str(), "7W") == 0) {
                if (std::optional<std::string> port = SlotValue(registry, slot.key, "7W_Port", kPortMaxChars)) {
                    SetPortName(slot, *port);
                    binding = Binding::Serial;
                }
            } else if (type && strcasecmp(type->c_str(), "5Z") == 0) {
                if (std::optional<std::string> address = SlotValue(registry, slot.key, "5Z_Address", kPortMaxChars)) {
                    SetPortName(slot, *address);
                    binding = Binding::FiveZ;
                }
            }
            if (i == 0 && binding == Binding::None) binding = DetectSlot0(slot, library, registry);
            if (binding == Binding::None) binding = Binding::Card;

            slot.binding = binding;
            switch (binding) {
            case Binding::Serial: slot.entry = SerialEntryPoints(); break;
            case Binding::Card:
                // A missing entry point fails the load, but the other slots are still bound.
                if (!CardEntryPoints(library, slot.entry)) ok = false;
                break;
            default: slot.entry = EntryPoints {}; break;
            }
        }
    }

    if (ok) {
        ++table.loadCount;
        Trace("%d Process Loaded OK\r\n", static_cast<int>(table.loadCount));
    } else {
        // A refused attach leaves no way into a back-end: every slot answers as one without an interface.
        for (InterfaceSlot &slot : table.slots) {
            slot.entry = EntryPoints {};
            slot.binding = Binding::None;
        }
        Trace("Failed to Load\r\n");
    }
    return ok;
}

std::string CardLibraryPathBesideUs() {
    Dl_info info {};
    const void *ours = reinterpret_cast<const void *>(&CardLibraryPathBesideUs);
    if (::dladdr(ours, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
    std::string path(info.dli_fname);
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    return folder + kCardLibraryName;
}

}  // namespace cardlink
