// library_fixture.h - loads a private copy of libcardlink.so, as a client does (dlopen, then
// Cardlink_Attach), in a temp folder of its own with a card library beside it, a registry file and a
// trace file. A fresh copy per test gives each test a fresh library, attach state included.
#ifndef TESTS_DRIVER_CARDLINK_LIBRARY_FIXTURE_H
#define TESTS_DRIVER_CARDLINK_LIBRARY_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "cardlink_api.h"

namespace drivertest {

// Registry texts.
inline const std::string kHeader = "REGEDIT4\r\n\r\n";
inline const std::string kConfigKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\r\n";
inline const std::string kVcp0Com5 =
    "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n\"\\\\Device\\\\VCP0\"=\"COM5\"\r\n";

inline constexpr int16_t kC800 = static_cast<int16_t>(0xC800);
inline constexpr int16_t kCA00 = static_cast<int16_t>(0xCA00);

class CardlinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies libcardlink.so (from the build's bin folder) into the temp folder, with the card library
    // `cardLibrary` beside it as libcardlink_real.so (none when nullptr).
    void Install(const char *cardLibrary);
    // Installs a file named libcardlink_real.so that holds `bytes` and is no library.
    void InstallBrokenCardLibrary(const std::string &bytes);
    // Writes the registry file that the library reads (CARDLINK_REGISTRY points at it).
    void WriteRegistry(const std::string &text);
    // The fake card library's script: where a card answers ("c800,ca00").
    void CardsAt(const char *addresses);

    // dlopen of the installed copy; the entry points land in `api`.
    void Open();
    // Open, then Cardlink_Attach.
    bool Attach();
    // Everything traced so far.
    std::string Trace() const;
    // The fake card library's call log (empty when it is not loaded).
    std::string FakeLog() const;

    std::string dir_;
    std::string libraryPath_;
    void *library_ = nullptr;
    CardlinkApi api;
};

}  // namespace drivertest

#endif
