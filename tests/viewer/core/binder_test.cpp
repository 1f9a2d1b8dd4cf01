// The viewer's binding of the driver library, and start-up ended by a library that cannot be bound.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

#include "core/cardlink_binder.h"
#include "kit/errlog.h"
#include "kit/runtime_error.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

// The binding outlives a single test, so it is reset both before and after each one. The library
// used by default here lacks Qep_PowerOff, which only the last test calls.
class BinderTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        unsetenv("STAND_IN_REFUSE_ATTACH");
        // Without this a library bound earlier would stay in use, and the path set next would not
        // be tried at a first call.
        Cardlink::ResetBindingForTests();
        Cardlink::SetLibraryPathForTests(STAND_IN_CARDLINK_NO_POWEROFF_PATH);
    }
    void TearDown() override {
        Cardlink::ResetBindingForTests();
        // An empty path brings back the default one, beside the executable.
        Cardlink::SetLibraryPathForTests("");
        unsetenv("STAND_IN_REFUSE_ATTACH");
        ViewerTest::TearDown();
    }
    // Runs start-up and answers the fatal report's text ("" when start-up ended normally).
    std::string startUp() {
        frmMain win;
        try {
            win.Form_Load();
        } catch (const ProgramEnded &e) {
            EXPECT_EQ(e.status, kExitFatalError);
            EXPECT_FALSE(boxes.empty());
            // EXPECT_FALSE does not stop the function, so an empty list must not reach back(). The
            // "?" matches no expected report and differs from the "" of a normal start.
            return boxes.empty() ? "?" : boxes.back().text;
        }
        return "";
    }
    std::string log() const { return ReadFileBytes(home + "/ERR_LOG.TXT"); }
};

// The code argument carries number and description together, as in "53, File not found: ...". The
// mixed line ends are part of the text compared.
std::string fatalText(const std::string &code) {
    return "A serious error has occurred in TELLARC at frmMain/Form_Load\n\nError code : " + code +
           "\n\r\nTELLARC will stop";
}

TEST_F(BinderTest, DefaultLibraryIsBesideTheExecutable) {
    Cardlink::SetLibraryPathForTests("");
    const std::string path = Cardlink::LibraryPath();
    EXPECT_EQ(path.substr(path.rfind('/')), "/libcardlink.so");
    EXPECT_NE(path.find("testbin"), std::string::npos) << path;
}

TEST_F(BinderTest, LoadsAtTheFirstCallAndAttachesOnce) {
    EXPECT_FALSE(Cardlink::IsLoaded());
    char version[34];
    // Filled with x so that the string comparison succeeds only if the call writes the closing
    // zero itself.
    std::memset(version, 'x', sizeof version);
    Cardlink::Qep_DLLVersion(version);
    EXPECT_TRUE(Cardlink::IsLoaded());
    EXPECT_STREQ(version, "QEP Driver DLL Vers: AD");
    // 0xC800 is 51200, too large for int16_t, so the cast keeps its bits as a negative number. The
    // handle starts at -1 so that the 0 checked below must come from the call.
    int16_t address = static_cast<int16_t>(0xC800), handle = -1;
    Cardlink::Qep_Connect(&address, &handle);
    EXPECT_EQ(handle, 0);
    Cardlink::Qep_DLLDelay(1);

    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the counter
    // read is that of the copy the binder loaded. It also adds a reference, which dlclose gives
    // back.
    void *lib = dlopen(STAND_IN_CARDLINK_NO_POWEROFF_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto attaches = reinterpret_cast<int (*)()>(dlsym(lib, "StandIn_Attaches"));
    ASSERT_NE(attaches, nullptr);
    EXPECT_EQ(attaches(), 1);
    dlclose(lib);
}

TEST_F(BinderTest, StartUpReadsTheDriverVersion) {
    EXPECT_EQ(startUp(), "");
    // The variable holds 34 characters: the 23 of the text and 11 zeros behind it.
    EXPECT_EQ(g_DriverVersion.str(), std::string("QEP Driver DLL Vers: AD") + std::string(11, '\0'));
    EXPECT_EQ(g_PollRate, 1000);
    EXPECT_EQ(g_PollTick, 100);
    EXPECT_TRUE(ErrLogIsOpen());
}

TEST_F(BinderTest, MissingLibraryEndsStartUpThroughTheFatalReport) {
    const std::string missing = home + "/nowhere/libcardlink.so";
    Cardlink::SetLibraryPathForTests(missing);
    const std::string expected = fatalText("53, File not found: " + missing);
    EXPECT_EQ(startUp(), expected);
    // Only the stop icon's 16, without the 0x3000 modality bits that Msg_Box adds.
    EXPECT_EQ(boxes.back().flags, 16);
    // The error log was created before the driver call and holds the report after its header.
    const std::string all = log();
    const std::string tail = "\r\n\r\n---- TELLARC Error file ----\r\n\r\n" + expected + "\r\n";
    // The log opens with a time stamp, so only its end is compared. A shorter log must stop the
    // test here, because the unsigned subtraction below would wrap round.
    ASSERT_GE(all.size(), tail.size());
    EXPECT_EQ(all.substr(all.size() - tail.size()), tail);
    EXPECT_FALSE(Cardlink::IsLoaded());
}

TEST_F(BinderTest, LibraryThatRefusesToAttach) {
    setenv("STAND_IN_REFUSE_ATTACH", "1", 1);
    const std::string text = startUp();
    // Only the start is fixed, as the loader's own reason follows the path. rfind with position 0
    // tests for a prefix.
    const std::string prefix =
        "A serious error has occurred in TELLARC at frmMain/Form_Load\n\nError code : 48, "
        "Error in loading DLL: " STAND_IN_CARDLINK_NO_POWEROFF_PATH;
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_NE(text.find("refused to attach"), std::string::npos) << text;
    EXPECT_FALSE(Cardlink::IsLoaded());
    // A null answer to RTLD_NOLOAD means that the library is no longer in the process, so a
    // refused attach leaves nothing loaded behind.
    EXPECT_EQ(dlopen(STAND_IN_CARDLINK_NO_POWEROFF_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library was closed again";
}

// A file that exists but cannot be loaded gives the loading error, not the "File not found" of a
// missing one. No Trap surrounds the call, so the RuntimeError arrives here unchanged.
TEST_F(BinderTest, FileThatIsNoLibrary) {
    const std::string bogus = home + "/libcardlink.so";
    WriteFileBytes(bogus, "not a library");
    Cardlink::SetLibraryPathForTests(bogus);
    try {
        Cardlink::Qep_DLLDelay(0);
        FAIL();
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), kErrDllLoad);
        EXPECT_EQ(e.description().rfind("Error in loading DLL: " + bogus, 0), 0u) << e.description();
    }
}

// Each function is looked up when it is first called, so a library lacking one still serves the
// others, and the error names the function and the library's path.
TEST_F(BinderTest, MissingEntryPointIsFoundAtItsOwnFirstCall) {
    Cardlink::Qep_DLLDelay(0);  // the library binds; the missing function is not looked up yet
    int16_t handle = 0;
    try {
        Cardlink::Qep_PowerOff(&handle);
        FAIL();
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), kErrDllEntry);
        EXPECT_EQ(e.description(),
                  std::string("Can't find DLL entry point Qep_PowerOff in ") + STAND_IN_CARDLINK_NO_POWEROFF_PATH);
    }
    // Reported through a procedure's trap it ends the program.
    EXPECT_THROW(Trap("TELLARC/ExitTELLARC", [&] { Cardlink::Qep_PowerOff(&handle); }), ProgramEnded);
    EXPECT_NE(boxes.back().text.find("at TELLARC/ExitTELLARC\n\nError code : 453, Can't find DLL entry point"),
              std::string::npos);
}

}  // namespace
