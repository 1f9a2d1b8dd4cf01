// cardlink_api.h - the entry points of a loaded driver library, looked up by name as a client does.
#ifndef TESTS_SUPPORT_CARDLINK_API_H
#define TESTS_SUPPORT_CARDLINK_API_H

#include <dlfcn.h>

#include <string>

#include "cardlink.h"

struct CardlinkApi {
    int (*Attach)() = nullptr;  // libcardlink.so only
    decltype(&Qep_Connect) Connect = nullptr;
    decltype(&Qep_Init) Init = nullptr;
    decltype(&Qep_Disconnect) Disconnect = nullptr;
    decltype(&Qep_Tx) Tx = nullptr;
    decltype(&Qep_Test) Test = nullptr;
    decltype(&Qep_String) String = nullptr;
    decltype(&Qep_Numeric) Numeric = nullptr;
    decltype(&Qep_ValToByte) ValToByte = nullptr;
    decltype(&Qep_DLLVersion) DLLVersion = nullptr;
    decltype(&Qep_DLLDelay) DLLDelay = nullptr;
    decltype(&Qep_PowerOff) PowerOff = nullptr;
    decltype(&Qep_CardInUse) CardInUse = nullptr;
    decltype(&Qep_DumpPage) DumpPage = nullptr;
};

// Looks up every entry point in `library`; answers the names it lacks, one blank before each ("" when
// it has them all).
inline std::string BindCardlinkApi(void *library, CardlinkApi &api) {
    std::string missing;
    auto bind = [&](auto &entry, const char *name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(library, name));
        if (entry == nullptr) missing += std::string(" ") + name;
    };
    bind(api.Attach, "Cardlink_Attach");
    bind(api.Connect, "Qep_Connect");
    bind(api.Init, "Qep_Init");
    bind(api.Disconnect, "Qep_Disconnect");
    bind(api.Tx, "Qep_Tx");
    bind(api.Test, "Qep_Test");
    bind(api.String, "Qep_String");
    bind(api.Numeric, "Qep_Numeric");
    bind(api.ValToByte, "Qep_ValToByte");
    bind(api.DLLVersion, "Qep_DLLVersion");
    bind(api.DLLDelay, "Qep_DLLDelay");
    bind(api.PowerOff, "Qep_PowerOff");
    bind(api.CardInUse, "Qep_CardInUse");
    bind(api.DumpPage, "Qep_DumpPage");
    return missing;
}

#endif
