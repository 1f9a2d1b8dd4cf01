// library_fixture.cpp - see library_fixture.h.
#include "library_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace drivertest {

// The environment outlives each test, so every variable is set afresh here, and FAKE_REAL_CARDS is
// cleared to keep an earlier test's cards from answering.
void CardlinkTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "cardlink_test_XXXXXX").string();
    // mkdtemp fills in the X's in place, so dir_ can be taken from pattern only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ + "/pci");
    ::setenv("CARDLINK_TRACE", (dir_ + "/trace.log").c_str(), 1);
    ::setenv("CARDLINK_REGISTRY", (dir_ + "/cardlink.reg").c_str(), 1);
    ::setenv("CARDLINK_PCI_ROOT", (dir_ + "/pci").c_str(), 1);
    ::setenv("CARDLINK_PORT_DIR", (dir_ + "/ports").c_str(), 1);
    ::unsetenv("FAKE_REAL_CARDS");
    libraryPath_ = dir_ + "/libcardlink.so";
}

void CardlinkTest::TearDown() {
    if (library_) ::dlclose(library_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

// copy_file throws when the target exists, so a test installs the library once.
void CardlinkTest::Install(const char *cardLibrary) {
    fs::copy_file(CARDLINK_LIBRARY, libraryPath_);
    if (cardLibrary) fs::copy_file(cardLibrary, dir_ + "/libcardlink_real.so");
}

void CardlinkTest::InstallBrokenCardLibrary(const std::string &bytes) {
    fs::copy_file(CARDLINK_LIBRARY, libraryPath_);
    std::ofstream(dir_ + "/libcardlink_real.so", std::ios::binary) << bytes;
}

void CardlinkTest::WriteRegistry(const std::string &text) {
    std::ofstream(dir_ + "/cardlink.reg", std::ios::binary) << text;
}

// The fake reads this at each Qep_Connect, so a change counts from the next connect on.
void CardlinkTest::CardsAt(const char *addresses) { ::setenv("FAKE_REAL_CARDS", addresses, 1); }

void CardlinkTest::Open() {
    library_ = ::dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << ::dlerror();
    ASSERT_EQ(BindCardlinkApi(library_, api), "");
}

bool CardlinkTest::Attach() {
    Open();
    // A failed ASSERT in Open returns from Open only, so control still gets here.
    if (!api.Attach) return false;
    return api.Attach() == 1;
}

std::string CardlinkTest::Trace() const {
    // A missing trace file reads as an empty string.
    std::ifstream in(dir_ + "/trace.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CardlinkTest::FakeLog() const {
    // RTLD_NOLOAD finds the fake only if it is already loaded, so asking for the log never loads
    // it.
    void *fake = ::dlopen((dir_ + "/libcardlink_real.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!fake) return {};
    auto log = reinterpret_cast<const char *(*)()>(::dlsym(fake, "FakeReal_Log"));
    // Copied before dlclose, because the pointer leads into the fake's own memory.
    std::string text = log ? log() : "";
    ::dlclose(fake);
    return text;
}

}  // namespace drivertest
