// registry_fuzz.cpp - feeds any bytes to the registry file reader and looks up the values that
// libcardlink.so reads at attach, by the slot table's own keys, names and lengths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "registry_file.h"
#include "slot_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace cardlink;
    std::string_view text(reinterpret_cast<const char *>(data), size);
    platform::RegistryFile reg = platform::RegistryFile::Parse(text);
    for (uint16_t key : kSlotKeys) {
        char name[32];
        std::snprintf(name, sizeof name, "%04x_Type", static_cast<unsigned>(key));
        if (auto type = reg.ReadString(kConfigKey, name, kTypeMaxChars); type && type->size() > kTypeMaxChars)
            __builtin_trap();
        std::snprintf(name, sizeof name, "%04x_7W_Port", static_cast<unsigned>(key));
        if (auto port = reg.ReadString(kConfigKey, name, kPortMaxChars); port && port->size() > kPortMaxChars)
            __builtin_trap();
    }
    (void)reg.ReadString(kSerialMapKey, kVirtualPortValue, kPortMaxChars);
    (void)reg.KeyCount();
    return 0;
}
