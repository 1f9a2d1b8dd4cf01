// registry_fuzz.cpp - feeds any bytes to the registry file reader and looks up the values that
// libcardlink.so reads at attach.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    cardlink::platform::RegistryFile reg = cardlink::platform::RegistryFile::Parse(text);
    static const char *const kKeys[] = {"c800", "ca00", "cb00", "cc00", "cd00", "ce00", "cf00", "d000", "df00"};
    for (const char *key : kKeys) {
        char name[32];
        std::snprintf(name, sizeof name, "%s_Type", key);
        if (auto type = reg.ReadString("SOFTWARE\\Halvorn\\CARDLINK", name, 2); type && type->size() > 2)
            __builtin_trap();
        std::snprintf(name, sizeof name, "%s_7W_Port", key);
        if (auto port = reg.ReadString("SOFTWARE\\Halvorn\\CARDLINK", name, 15); port && port->size() > 15)
            __builtin_trap();
    }
    (void)reg.ReadString("HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\VCP0", 15);
    (void)reg.KeyCount();
    return 0;
}
