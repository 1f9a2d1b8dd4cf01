/*
 * Sends each driver call through a function pointer that is found on demand. A wrapper calls bind,
 * which takes the pointer from g_entries; if the slot is empty, bind has loadLibrary open and
 * attach the library, then looks the name up and keeps the result. Once a slot is filled, its
 * calls go straight to the driver.
 */
#include "core/cardlink_binder.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "cardlink.h"
#include "kit/runtime_error.h"

namespace Cardlink {
namespace {

// Set only after a successful attach, so a non-null handle means loaded and attached, which is
// what IsLoaded reports.
void *g_library = nullptr;
std::string g_testPath;

// One slot per function: its pointer once looked up.
struct Entry {
    const char *name;
    void *fn;
};
// The order must match enum Index, because bind uses it as the subscript: kTx is 3 and picks
// "Qep_Tx". A new function goes in at the same position in both.
Entry g_entries[] = {
    {"Qep_Connect", nullptr},    {"Qep_Init", nullptr},     {"Qep_Disconnect", nullptr}, {"Qep_Tx", nullptr},
    {"Qep_Test", nullptr},       {"Qep_String", nullptr},   {"Qep_Numeric", nullptr},    {"Qep_ValToByte", nullptr},
    {"Qep_DLLVersion", nullptr}, {"Qep_DLLDelay", nullptr}, {"Qep_PowerOff", nullptr},
};
enum Index { kConnect, kInit, kDisconnect, kTx, kTest, kString, kNumeric, kValToByte, kVersion, kDelay, kPowerOff };

std::string executableFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    // readlink writes no terminating zero, so the length comes from n. "/opt/x/tellarc" gives
    // "/opt/x", while "/tellarc" keeps its slash and gives "/".
    std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

void loadLibrary() {
    if (g_library) return;
    const std::string path = LibraryPath();
    struct stat st {};
    // Checked ahead of dlopen so that a missing file gets its own error number instead of the
    // general load error.
    if (stat(path.c_str(), &st) != 0) RaiseError(kErrFileNotFound, "File not found: " + path);
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // Read at once, since dlerror reports only the latest failure and a further dl call could
        // replace it.
        const char *why = dlerror();
        RaiseError(kErrDllLoad, "Error in loading DLL: " + path + " (" + (why ? why : "unknown reason") + ")");
    }
    auto attach = reinterpret_cast<int (*)()>(dlsym(lib, "Cardlink_Attach"));
    if (!attach) {
        dlclose(lib);
        RaiseError(kErrDllLoad, "Error in loading DLL: " + path + " (no Cardlink_Attach)");
    }
    if (attach() == 0) {
        // g_library does not hold the handle yet, so it is closed here before the error leaves the
        // function. The next driver call then starts the load afresh.
        dlclose(lib);
        RaiseError(kErrDllLoad, "Error in loading DLL: " + path + " (the library refused to attach)");
    }
    g_library = lib;
}

// A failed lookup raises before the slot is written, so a later call tries again.
template <typename Fn>
Fn bind(Index i) {
    Entry &e = g_entries[i];
    if (!e.fn) {
        loadLibrary();
        void *fn = dlsym(g_library, e.name);
        if (!fn) RaiseError(kErrDllEntry, std::string("Can't find DLL entry point ") + e.name + " in " + LibraryPath());
        e.fn = fn;
    }
    return reinterpret_cast<Fn>(e.fn);
}

}  // namespace

std::string LibraryPath() { return g_testPath.empty() ? executableFolder() + "/libcardlink.so" : g_testPath; }

void SetLibraryPathForTests(const std::string &path) { g_testPath = path; }

void ResetBindingForTests() {
    // The pointers lead into the library about to be closed. One left behind would make bind skip
    // the load and jump into unmapped code.
    for (auto &e : g_entries) e.fn = nullptr;
    if (g_library) dlclose(g_library);
    g_library = nullptr;
}

bool IsLoaded() { return g_library != nullptr; }

// The leading :: names the driver's own declaration from cardlink.h, not this wrapper, and
// decltype takes only its type.
void Qep_Connect(int16_t *pCardAddress, int16_t *pCurHand) {
    bind<decltype(&::Qep_Connect)>(kConnect)(pCardAddress, pCurHand);
}
void Qep_Init(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *pCurHand) {
    bind<decltype(&::Qep_Init)>(kInit)(Poll_Tab, pInitStat, pCurHand);
}
void Qep_Disconnect(int16_t *pCurHand) { bind<decltype(&::Qep_Disconnect)>(kDisconnect)(pCurHand); }
void Qep_Tx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength, int16_t *CardHandle) {
    bind<decltype(&::Qep_Tx)>(kTx)(QepAddress, Command, ErrorFlag, StringLength, CardHandle);
}
void Qep_Test(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *CardHandle) {
    bind<decltype(&::Qep_Test)>(kTest)(QepAddress, QepStream, ErrorFlag, CardHandle);
}
void Qep_String(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                int16_t *CardHandle) {
    bind<decltype(&::Qep_String)>(kString)(QepAddress, QepStream, Buffer, NumChars, ErrorFlag, CardHandle);
}
void Qep_Numeric(int16_t *QepAddress, int16_t *QepStream, int16_t *NumValuesToRead, int16_t *ErrorFlag, float *Values,
                 int16_t *Status, int16_t *CardHandle) {
    bind<decltype(&::Qep_Numeric)>(kNumeric)(QepAddress, QepStream, NumValuesToRead, ErrorFlag, Values, Status,
                                             CardHandle);
}
void Qep_ValToByte(float *Value, int16_t *Bytes) { bind<decltype(&::Qep_ValToByte)>(kValToByte)(Value, Bytes); }
void Qep_DLLVersion(char *pszVersion) { bind<decltype(&::Qep_DLLVersion)>(kVersion)(pszVersion); }
void Qep_DLLDelay(int16_t nDelay) { bind<decltype(&::Qep_DLLDelay)>(kDelay)(nDelay); }
void Qep_PowerOff(int16_t *pCurHand) { bind<decltype(&::Qep_PowerOff)>(kPowerOff)(pCurHand); }

}  // namespace Cardlink
