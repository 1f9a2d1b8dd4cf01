// slot_table.h - the interface slots of libcardlink.so and the loading of their back-ends.
//
// The library keeps one slot for each of nine card addresses; the client's handle is the slot's index.
// When a process attaches the library, LoadBackEnds decides once which back-end serves each slot - the
// serial back-end inside this library, the card library libcardlink_real.so, or none for a 5Z slot -
// from the registry configuration, and binds the slot's entry points. Every export then hands its call
// to the entry points of the slot its handle names.
#ifndef CARDLINK_SLOT_TABLE_H
#define CARDLINK_SLOT_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace cardlink {

namespace platform {
class RegistryFile;
}

inline constexpr int kSlotCount = 9;
// The card address of each slot, fixed: slot 0 is C800.
inline constexpr uint16_t kSlotKeys[kSlotCount] = {0xC800, 0xCA00, 0xCB00, 0xCC00, 0xCD00,
                                                   0xCE00, 0xCF00, 0xD000, 0xDF00};
// A slot's port name: at most 15 characters and the ending 0.
inline constexpr size_t kPortNameBytes = 16;

// The card library, loaded from the folder of libcardlink.so.
inline constexpr const char *kCardLibraryName = "libcardlink_real.so";

// Where the configuration lies (keys of HKEY_LOCAL_MACHINE) and how much of each value is read.
inline constexpr const char *kConfigKey = "SOFTWARE\\Halvorn\\CARDLINK";
inline constexpr const char *kSerialMapKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
inline constexpr const char *kVirtualPortValue = "\\Device\\VCP0";
inline constexpr size_t kTypeMaxChars = 2;
inline constexpr size_t kPortMaxChars = kPortNameBytes - 1;

// The back-end entry points of a slot. Each has the argument list of the Qep_ function of the same
// name, the handle arguments being the slot's back-end handle. Empty entries are never called: a slot
// whose entry is empty behaves as an address without an interface.
struct EntryPoints {
    void (*Init)(int16_t *, int16_t *, int16_t *) = nullptr;
    void (*Tx)(int16_t *, const char *, int16_t *, int16_t *, int16_t *) = nullptr;
    void (*Test)(int16_t *, int16_t *, int16_t *, int16_t *) = nullptr;
    void (*String)(int16_t *, int16_t *, char *, int16_t *, int16_t *, int16_t *) = nullptr;
    void (*Numeric)(int16_t *, int16_t *, int16_t *, int16_t *, float *, int16_t *, int16_t *) = nullptr;
    void (*ValToByte)(float *, int16_t *) = nullptr;
    void (*Connect)(int16_t *, int16_t *) = nullptr;
    void (*Disconnect)(int16_t *) = nullptr;
    void (*DLLVersion)(char *) = nullptr;
    void (*DLLDelay)(int16_t) = nullptr;
    void (*PowerOff)(int16_t *) = nullptr;
    int16_t (*CardInUse)() = nullptr;
    // The serial back-end connects by the slot's port name instead of the card address.
    void (*ConnectByName)(const char *, int16_t *) = nullptr;
};

enum class Binding : uint8_t {
    None,    // not bound: before a successful attach
    Card,    // libcardlink_real.so
    Serial,  // the serial back-end
    FiveZ,   // configured as 5Z: no back-end
};

struct InterfaceSlot {
    uint16_t key = 0;
    // The back-end's own handle for this slot; negative = no connection.
    int16_t backEndHandle = -1;
    EntryPoints entry;
    // Serial slot: the port name; 5Z slot: its 5Z address (not used further).
    char portName[kPortNameBytes] = {};
    Binding binding = Binding::None;
};

struct SlotTable {
    InterfaceSlot slots[kSlotCount];
    // Successful loads in this process; shown as "Proc" by the Qep_DLLVersion trace.
    uint32_t loadCount = 0;

    SlotTable();
};

// The process's slot table.
SlotTable &Slots();

// Loads the card library from `cardLibraryPath` and binds every slot of `table` from `registry`.
// Writes the load trace line. Answers false when the card library cannot be loaded or a slot that needs
// it lacks one of its entry points; the table's slots are then left unbound.
bool LoadBackEnds(SlotTable &table, const std::string &cardLibraryPath, const platform::RegistryFile &registry);

// The path of the card library: kCardLibraryName in the folder of the file that holds this code (the
// library itself). Empty when that file cannot be told.
std::string CardLibraryPathBesideUs();

}  // namespace cardlink

#endif
