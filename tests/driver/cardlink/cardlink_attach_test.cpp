// cardlink_attach_test.cpp - libcardlink.so as a client sees it: loaded with dlopen, attached, and
// driven through its exports, with a scripted card library beside it, a registry file per test and the
// exact trace lines read back from the trace file.
#include "library_fixture.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace drivertest {
namespace {

// ---------------------------------------------------------------------------------------------------
// Slot 0: registry configuration and auto-detection.

struct DetectCase {
    const char *name;
    bool writeRegistry;
    std::string registry;
    const char *cards;
    const char *logAfterAttach;  // the card library's calls made by the attach (the probe)
    int16_t c800Handle;          // what Qep_Connect(C800) answers
    bool c800ReachesCard;        // whether that connect goes to the card library
};

void PrintTo(const DetectCase &c, std::ostream *os) { *os << c.name; }

class Slot0Detection : public CardlinkTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(Slot0Detection, BindsSlot0AsTheRegistryAndTheProbeSay) {
    const DetectCase &c = GetParam();
    Install(FAKE_REAL_COMPLETE);
    if (c.writeRegistry) WriteRegistry(c.registry);
    CardsAt(c.cards);
    ASSERT_TRUE(Attach());
    EXPECT_EQ(FakeLog(), c.logAfterAttach);

    int16_t address = kC800, handle = -1;
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, c.c800Handle);
    std::string afterConnect = FakeLog().substr(std::strlen(c.logAfterAttach));
    EXPECT_EQ(afterConnect.rfind("Connect c800 -1", 0) == 0, c.c800ReachesCard) << afterConnect;
    EXPECT_EQ(address, kC800);

    // Slot 1 has no configuration in any case: it takes the card binding.
    const std::string before = FakeLog();
    address = kCA00;
    api.Connect(&address, &handle);
    EXPECT_EQ(FakeLog().substr(before.size()), "Connect ca00 -1 -> -2\n");
}

const std::string kCom3Port = "\"c800_7W_Port\"=\"COM3\"\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Slot0Detection,
    ::testing::Values(
        // No configuration, no card, a virtual COM port listed as COM5: slot 0 is serial on COM5.
        DetectCase {"NoKeyNoCardVirtualPort", true, kHeader + kVcp0Com5, "", "Connect c800 -1 -> -2\n", 0, false},
        // A card answers: the probe releases it again, slot 0 takes the card, the map is not used.
        DetectCase {"NoKeyCardPresent", true, kHeader + kVcp0Com5, "c800", "Connect c800 -1 -> 0\nDisconnect 0\n", 0,
                    true},
        // No card and no virtual port: slot 0 takes the card binding, so a connect tries the card again.
        DetectCase {"NoKeyNoCardNoPort", true, kHeader, "", "Connect c800 -1 -> -2\n", -1, true},
        DetectCase {"NoRegistryFile", false, "", "", "Connect c800 -1 -> -2\n", -1, true},
        DetectCase {"RegistryWithoutHeader", true, "REGEDIT5\r\n" + kVcp0Com5, "", "Connect c800 -1 -> -2\n", -1, true},
        // The type is compared ignoring case; a configured slot is not probed.
        DetectCase {"LowerCaseSerialType", true, kHeader + kConfigKey + "\"c800_Type\"=\"7w\"\r\n" + kCom3Port, "c800",
                    "", 0, false},
        // A type of three characters, or one that is not a string, counts as missing.
        DetectCase {"LongTypeIsMissing", true, kHeader + kConfigKey + "\"c800_Type\"=\"7WX\"\r\n" + kCom3Port, "",
                    "Connect c800 -1 -> -2\n", -1, true},
        DetectCase {"DwordTypeIsMissing", true, kHeader + kConfigKey + "\"c800_Type\"=dword:00000007\r\n" + kCom3Port,
                    "", "Connect c800 -1 -> -2\n", -1, true},
        // 7W without its port value leaves slot 0 unconfigured: it is probed and may still find the port.
        DetectCase {"SerialTypeWithoutPort", true, kHeader + kConfigKey + "\"c800_Type\"=\"7W\"\r\n" + kVcp0Com5, "",
                    "Connect c800 -1 -> -2\n", 0, false},
        // A port name longer than 15 characters counts as missing.
        DetectCase {"PortNameTooLong", true,
                    kHeader + kConfigKey + "\"c800_Type\"=\"7W\"\r\n\"c800_7W_Port\"=\"COM1234567890123\"\r\n", "",
                    "Connect c800 -1 -> -2\n", -1, true}),
    [](const ::testing::TestParamInfo<DetectCase> &info) { return std::string(info.param.name); });

TEST_F(CardlinkTest, OtherSlotsReadTheirOwnValues) {
    Install(FAKE_REAL_COMPLETE);
    WriteRegistry(kHeader + kConfigKey +
                  "\"ca00_Type\"=\"7W\"\r\n"                               // no port: card binding
                  "\"CB00_TYPE\"=\"7W\"\r\n\"cb00_7w_port\"=\"COM3\"\r\n"  // names ignore case
                  "\"df00_Type\"=\"7W\"\r\n\"df00_7W_Port\"=\"COM3\"\r\n");
    CardsAt("ca00");
    ASSERT_TRUE(Attach());
    const std::string probe = FakeLog();

    int16_t address = kCA00, handle = -1;
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, 1);
    EXPECT_EQ(FakeLog(), probe + "Connect ca00 -1 -> 0\n");

    // Two serial slots on one port share the port table's entry, each under its own client handle.
    address = static_cast<int16_t>(0xCB00);
    handle = -1;
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, 2);
    address = static_cast<int16_t>(0xDF00);
    handle = -1;
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, 8);
    EXPECT_EQ(FakeLog(), probe + "Connect ca00 -1 -> 0\n");
    // The serial slot's exit line shows the card address the caller gave, not the port name.
    EXPECT_NE(Trace().find("Out of Qep_Connect pCardAddress df00 pCurHand 8\r\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------
// The attach: success once per process, failure when the card library is missing or incomplete.

TEST_F(CardlinkTest, AttachRunsOnceAndAnswersTheSameAfterwards) {
    Install(FAKE_REAL_COMPLETE);
    ASSERT_TRUE(Attach());
    EXPECT_EQ(api.Attach(), 1);
    EXPECT_EQ(Trace(), "1 Process Loaded OK\r\n");
    EXPECT_EQ(FakeLog(), "Connect c800 -1 -> -2\n");
}

TEST_F(CardlinkTest, MissingCardLibraryRefusesTheAttach) {
    Install(nullptr);
    WriteRegistry(kHeader + kVcp0Com5);  // even a serial slot 0 needs the card library to be there
    EXPECT_FALSE(Attach());
    EXPECT_EQ(api.Attach(), 0);
    EXPECT_EQ(Trace(), "Failed to Load\r\n");
}

TEST_F(CardlinkTest, RefusedLibraryClosesItsTraceFileWhenUnloaded) {
    Install(nullptr);
    EXPECT_FALSE(Attach());
    auto traceFilesOpen = [this] {
        int n = 0;
        for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(fd.path(), ec) == dir_ + "/trace.log") ++n;
        }
        return n;
    };
    EXPECT_EQ(traceFilesOpen(), 1);
    // The client closes a library that refused to attach: nothing of it may stay open.
    ASSERT_EQ(::dlclose(library_), 0);
    library_ = nullptr;
    EXPECT_EQ(traceFilesOpen(), 0);
}

TEST_F(CardlinkTest, CardLibraryThatIsNoLibraryRefusesTheAttach) {
    InstallBrokenCardLibrary("this is not a shared library\n");
    EXPECT_FALSE(Attach());
    EXPECT_EQ(Trace(), "Failed to Load\r\n");
}

TEST_F(CardlinkTest, MissingEntryPointRefusesTheAttachWhenASlotNeedsTheCard) {
    Install(FAKE_REAL_NO_POWEROFF);
    WriteRegistry(kHeader + kVcp0Com5);  // slot 0 serial, slots 1 to 8 card
    CardsAt("ca00");
    EXPECT_FALSE(Attach());
    EXPECT_EQ(Trace(), "Failed to Load\r\n");
    EXPECT_EQ(FakeLog(), "Connect c800 -1 -> -2\n");

    // A refused attach leaves nothing bound: calls change nothing and reach no back-end.
    int16_t address = kCA00, handle = -1;
    api.Connect(&address, &handle);
    address = kC800;
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(FakeLog(), "Connect c800 -1 -> -2\n");
}

TEST_F(CardlinkTest, MissingEntryPointDoesNotMatterWhenNoSlotNeedsTheCard) {
    Install(FAKE_REAL_NO_POWEROFF);
    std::string values;
    const char *keys[] = {"c800", "ca00", "cb00", "cc00", "cd00", "ce00", "cf00", "d000", "df00"};
    for (int i = 0; i < 9; ++i) {
        if (i % 2 == 0)
            values += std::string("\"") + keys[i] + "_Type\"=\"7W\"\r\n\"" + keys[i] + "_7W_Port\"=\"COM" +
                      std::to_string(i) + "\"\r\n";
        else
            values += std::string("\"") + keys[i] + "_Type\"=\"5Z\"\r\n\"" + keys[i] + "_5Z_Address\"=\"" +
                      std::to_string(i) + "\"\r\n";
    }
    WriteRegistry(kHeader + kConfigKey + values);
    EXPECT_TRUE(Attach());
    EXPECT_EQ(Trace(), "1 Process Loaded OK\r\n");
    EXPECT_EQ(FakeLog(), "");
}

TEST_F(CardlinkTest, CardLibraryWithoutConnectIsNotProbed) {
    Install(FAKE_REAL_NO_CONNECT);
    WriteRegistry(kHeader + kVcp0Com5);
    EXPECT_FALSE(Attach());
    EXPECT_EQ(FakeLog(), "");
    EXPECT_EQ(Trace(), "Failed to Load\r\n");
}

TEST_F(CardlinkTest, CallsBeforeTheAttachChangeNothing) {
    Install(FAKE_REAL_COMPLETE);
    CardsAt("c800");
    Open();
    int16_t address = kC800, handle = -1, stat = 7, flag = 7;
    int16_t poll[QEP_MAX_DEVICES] = {1, 1};
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, -1);
    handle = 0;
    api.Init(poll, &stat, &handle);
    EXPECT_EQ(stat, 7);
    int16_t qep = 1, len = 3;
    api.Tx(&qep, "TR;", &flag, &len, &handle);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(api.CardInUse(), 0);
    char version[34] = "unchanged";
    api.DLLVersion(version);
    EXPECT_STREQ(version, "unchanged");
    EXPECT_EQ(Trace().find("Into Qep_DLLVersion Proc 0\r\n") != std::string::npos, true);
    EXPECT_EQ(FakeLog(), "");  // the card library was never loaded
}

// ---------------------------------------------------------------------------------------------------
// Dispatch.

TEST_F(CardlinkTest, CardSlotsPassTheirBackEndHandle) {
    Install(FAKE_REAL_COMPLETE);
    CardsAt("ca00,cb00,df00");
    ASSERT_TRUE(Attach());
    std::string log = FakeLog();

    int16_t address = static_cast<int16_t>(0xCB00), cb = -1;
    api.Connect(&address, &cb);  // the card library's entry 0
    address = kCA00;
    int16_t ca = -1;
    api.Connect(&address, &ca);  // its entry 1
    ASSERT_EQ(cb, 2);
    ASSERT_EQ(ca, 1);
    // Connecting again gives the same handle.
    int16_t again = -1;
    api.Connect(&address, &again);
    EXPECT_EQ(again, 1);
    log += "Connect cb00 -1 -> 0\nConnect ca00 -1 -> 1\nConnect ca00 1 -> 1\n";
    // The last slot, DF00, is reached through its handle 8 like any other.
    address = static_cast<int16_t>(0xDF00);
    int16_t df = -1;
    api.Connect(&address, &df);
    ASSERT_EQ(df, 8);
    api.PowerOff(&df);
    log += "Connect df00 -1 -> 2\nPowerOff 2\n";

    int16_t poll[QEP_MAX_DEVICES];
    for (int16_t &p : poll) p = 1;
    int16_t stat = 99;
    api.Init(poll, &stat, &cb);
    EXPECT_EQ(stat, 0);
    EXPECT_EQ(poll[49], 0);
    EXPECT_EQ(poll[48], 1);

    int16_t qep = 3, stream = 1, flag = 99, len = 3;
    api.Tx(&qep, "ST;", &flag, &len, &cb);
    EXPECT_EQ(flag, 0);
    api.Test(&qep, &stream, &flag, &cb);
    EXPECT_EQ(flag, 1);
    char text[8] = {};
    int16_t chars = 5;
    api.String(&qep, &stream, text, &chars, &flag, &cb);
    EXPECT_EQ(flag, 0);
    EXPECT_STREQ(text, "abcde");
    float values[2] = {};
    int16_t status[2] = {};
    int16_t count = 2;
    flag = 99;
    api.Numeric(&qep, &stream, &count, &flag, values, status, &cb);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(values[1], 1.5f);
    EXPECT_EQ(status[1], 2);
    api.PowerOff(&ca);
    api.Disconnect(&cb);
    EXPECT_EQ(cb, 2);  // the caller's variable is not touched
    log += "Init 0\nTx 3 ST; 3 0\nTest 3 1 0\nString 3 1 5 0\nNumeric 3 1 2 0\nPowerOff 1\nDisconnect 0\n";
    EXPECT_EQ(FakeLog(), log);

    // The functions without a handle go through slot 0 (here the card library); Qep_DumpPage only traces.
    float one = 1.0f;
    int16_t bytes[4] = {};
    api.ValToByte(&one, bytes);
    EXPECT_EQ(bytes[3], 4);
    char version[34] = {};
    api.DLLVersion(version);
    EXPECT_STREQ(version, "QEP Driver DLL Vers: AD");
    api.DLLDelay(7);
    EXPECT_EQ(api.CardInUse(), 1);  // ca00 is still connected
    api.DumpPage(&ca, 4);
    log += "ValToByte\nDLLVersion\nDLLDelay 7\nCardInUse\n";
    EXPECT_EQ(FakeLog(), log);
}

TEST_F(CardlinkTest, DisconnectedSlotNeverReachesAnotherSlotsConnection) {
    Install(FAKE_REAL_COMPLETE);
    CardsAt("c800,ca00");
    WriteRegistry(kHeader);
    ASSERT_TRUE(Attach());
    int16_t address = kC800, stale = -1;
    api.Connect(&address, &stale);
    ASSERT_EQ(stale, 0);
    api.Disconnect(&stale);
    // The card library gives its freed entry 0 to the next connection, here slot 1's.
    address = kCA00;
    int16_t live = -1;
    api.Connect(&address, &live);
    ASSERT_EQ(live, 1);
    const std::string before = FakeLog();
    ASSERT_NE(before.find("Connect ca00 -1 -> 0\n"), std::string::npos);

    int16_t qep = 1, flag = 99, len = 3;
    api.Tx(&qep, "HA;", &flag, &len, &stale);
    EXPECT_EQ(flag, -1);  // the card library's answer for a handle that is not connected
    api.Tx(&qep, "HA;", &flag, &len, &live);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(FakeLog(), before + "Tx 1 HA; 3 -1\nTx 1 HA; 3 0\n");
}

TEST_F(CardlinkTest, HandlesOutsideTheSlotsLeaveEveryOutParameterAsItWas) {
    Install(FAKE_REAL_COMPLETE);
    CardsAt("c800");
    ASSERT_TRUE(Attach());
    int16_t address = kC800, live = -1;
    api.Connect(&address, &live);
    ASSERT_EQ(live, 0);
    const std::string before = FakeLog();

    for (int16_t bad : {int16_t(-1), int16_t(9), int16_t(100), int16_t(-32768), int16_t(32767)}) {
        SCOPED_TRACE(bad);
        int16_t handle = bad, qep = 1, stream = 0, flag = 77, len = 2, chars = 4, count = 2, stat = 77;
        int16_t poll[QEP_MAX_DEVICES];
        for (int16_t &p : poll) p = 1;
        char text[5] = "wxyz";
        float values[2] = {9.f, 9.f};
        int16_t status[2] = {77, 77};
        api.Init(poll, &stat, &handle);
        EXPECT_EQ(stat, 77);
        EXPECT_EQ(poll[49], 1);
        api.Tx(&qep, "TR", &flag, &len, &handle);
        api.Test(&qep, &stream, &flag, &handle);
        api.String(&qep, &stream, text, &chars, &flag, &handle);
        api.Numeric(&qep, &stream, &count, &flag, values, status, &handle);
        EXPECT_EQ(flag, 77);
        EXPECT_STREQ(text, "wxyz");
        EXPECT_EQ(values[0], 9.f);
        EXPECT_EQ(status[1], 77);
        api.PowerOff(&handle);
        api.Disconnect(&handle);
        EXPECT_EQ(handle, bad);
        // Each call is still traced.
        EXPECT_NE(Trace().find("Into Qep_Disconnect pCurHand " + std::to_string(bad) + "\r\n"), std::string::npos);
    }
    EXPECT_EQ(FakeLog(), before);
}

TEST_F(CardlinkTest, FiveZSlotsBehaveAsAddressesWithoutAnInterface) {
    Install(FAKE_REAL_COMPLETE);
    CardsAt("c800,ca00,cb00");
    WriteRegistry(kHeader + kConfigKey +
                  "\"c800_Type\"=\"5z\"\r\n\"c800_5Z_Address\"=\"12\"\r\n"
                  "\"ca00_Type\"=\"5Z\"\r\n\"ca00_5Z_Address\"=\"3\"\r\n"
                  "\"cb00_Type\"=\"5Z\"\r\n");  // no address: card binding
    ASSERT_TRUE(Attach());
    EXPECT_EQ(FakeLog(), "");  // a configured slot 0 is not probed

    int16_t address = kC800, handle = -1;
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, -1);
    address = kCA00;
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, -1);
    address = static_cast<int16_t>(0xCB00);
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, 2);
    EXPECT_EQ(FakeLog(), "Connect cb00 -1 -> 0\n");

    // Calls through a 5Z slot, and the four functions without a handle when slot 0 is 5Z, change nothing.
    int16_t slot0 = 0, stat = 77, flag = 77, qep = 1, len = 2;
    int16_t poll[QEP_MAX_DEVICES] = {1};
    api.Init(poll, &stat, &slot0);
    api.Tx(&qep, "TR", &flag, &len, &slot0);
    api.Disconnect(&slot0);
    EXPECT_EQ(stat, 77);
    EXPECT_EQ(flag, 77);
    float value = 1.0f;
    int16_t bytes[4] = {7, 7, 7, 7};
    api.ValToByte(&value, bytes);
    EXPECT_EQ(bytes[0], 7);
    char version[34] = "unchanged";
    api.DLLVersion(version);
    EXPECT_STREQ(version, "unchanged");
    api.DLLDelay(1);
    EXPECT_EQ(api.CardInUse(), 0);  // cb00 is connected, but slot 0 has no back-end
    EXPECT_EQ(FakeLog(), "Connect cb00 -1 -> 0\n");
}

// ---------------------------------------------------------------------------------------------------
// Trace lines.

TEST_F(CardlinkTest, EveryExportTracesItsExactLines) {
    Install(FAKE_REAL_COMPLETE);
    CardsAt("c800");
    WriteRegistry(kHeader);
    ASSERT_TRUE(Attach());
    const std::string thread = std::to_string(::syscall(SYS_gettid));

    int16_t address = static_cast<int16_t>(0xC900), handle = -1;
    api.Connect(&address, &handle);  // no such slot
    address = kC800;
    api.Connect(&address, &handle);
    ASSERT_EQ(handle, 0);
    int16_t poll[QEP_MAX_DEVICES] = {1, 1, 1};
    poll[49] = 1;
    int16_t stat = 7;
    api.Init(poll, &stat, &handle);
    int16_t qep = 1, flag = 5, len = 2;
    api.Tx(&qep, "tr", &flag, &len, &handle);
    len = 3;
    api.Tx(&qep, "TR;", &flag, &len, &handle);
    int16_t stream = 3;
    flag = 9;
    qep = 2;
    api.Test(&qep, &stream, &flag, &handle);
    char text[4] = {};
    int16_t chars = 3;
    flag = 9;
    api.String(&qep, &stream, text, &chars, &flag, &handle);
    int16_t unconnected = 5;
    api.String(&qep, &stream, text, &chars, &flag, &unconnected);
    float values[2];
    int16_t status[2];
    int16_t count = 2;
    qep = 4;
    stream = 0;
    flag = 9;
    api.Numeric(&qep, &stream, &count, &flag, values, status, &handle);
    float value = 2.5f;
    int16_t bytes[4];
    api.ValToByte(&value, bytes);
    char version[34] = {};
    api.DLLVersion(version);
    api.DLLDelay(3);
    api.CardInUse();
    api.PowerOff(&handle);
    api.DumpPage(&handle, 4);
    api.Disconnect(&handle);

    const std::string zeros46(46, '0');
    const std::string expected =
        "1 Process Loaded OK\r\n"
        "Into Qep_Connect pCardAddress c900 pCurHand -1\r\n"
        "Out of Qep_Connect pCardAddress c900 pCurHand -1\r\n"
        "Into Qep_Connect pCardAddress c800 pCurHand -1\r\n"
        "Out of Qep_Connect pCardAddress c800 pCurHand 0\r\n"
        "Into Qep_Init Poll_Tab = 111" +
        zeros46 +
        "1 pInitStat = 7 pCurHand 0\r\n"
        "Out of Qep_Init Poll_Tab = 111" +
        zeros46 +
        "0 pInitStat = 0 pCurHand 0\r\n"
        "Into Qep_Tx QepAddress 1 Command tr ErrorFlag 5 StringLength 2 CardHandle 0 \r\n"
        "Out of Qep_Tx QepAddress 1 Command tr ErrorFlag 0 StringLength 2 CardHandle 0 \r\n"
        "Qep Trigger"
        "Into Qep_Tx QepAddress 1 Command TR; ErrorFlag 0 StringLength 3 CardHandle 0 \r\n"
        "Out of Qep_Tx QepAddress 1 Command TR; ErrorFlag 0 StringLength 3 CardHandle 0 \r\n"
        "Into Qep_Test QepAddress 2 QepStream 3 ErrorFlag 9 CardHandle 0 \r\n"
        "Out of Qep_Test QepAddress 2 QepStream 3 ErrorFlag 1 CardHandle 0 \r\n"
        "Into Qep_String Thread " +
        thread +
        " QepAddress 2 QepStream 3 NumChars 3 ErrorFlag 9 CardHandle 0\r\n"
        "Out of Qep_String Thread " +
        thread +
        " QepAddress 2 QepStream 3 NumChars 3 ErrorFlag 0 CardHandle 0"
        "Bytes 616263\r\n"
        "Into Qep_String Thread " +
        thread +
        " QepAddress 2 QepStream 3 NumChars 3 ErrorFlag 0 CardHandle 5\r\n"
        "Out of Qep_String Thread " +
        thread +
        " QepAddress 2 QepStream 3 NumChars 3 ErrorFlag -1 CardHandle 5\r\n"
        "Into Qep_Numeric QepAddress 4 QepStream 0 NumValuesToRead 2 ErrorFlag 9 CardHandle 0 \r\n"
        "Out of Qep_Numeric QepAddress 4 QepStream 0 NumValuesToRead 2 ErrorFlag 0 CardHandle 0\r\n"
        "Into Qep_ValToByte\r\n"
        "Out of Qep_ValToByte\r\n"
        "Into Qep_DLLVersion Proc 1\r\n"
        "Out of Qep_DLLVersion pszVersion QEP Driver DLL Vers: AD\r\n"
        "Into Qep_DLLDelay nDelay 3\r\n"
        "Out of Qep_DLLDelay nDelay 3\r\n"
        "Into Qep_CardInUse\r\n"
        "Into Qep_PowerOff pCurHand 0\r\n"
        "Into Qep_DumpPage\r\n"
        "Out of Qep_DumpPage\r\n"
        "Into Qep_Disconnect pCurHand 0\r\n"
        "Out of Qep_Disconnect pCurHand 0\r\n";
    EXPECT_EQ(Trace(), expected);
}

TEST_F(CardlinkTest, TxTraceReadsTheCommandOnlyUpToItsLength) {
    Install(FAKE_REAL_COMPLETE);
    ASSERT_TRUE(Attach());
    int16_t qep = 1, flag = 0, handle = 9, len = 3;
    // Exactly three bytes, no 0 byte after them: nothing past them may be read.
    std::unique_ptr<char[]> unended(new char[3] {'S', 'T', ';'});
    api.Tx(&qep, unended.get(), &flag, &len, &handle);
    len = 2;
    api.Tx(&qep, "HELLO", &flag, &len, &handle);
    len = -4;
    api.Tx(&qep, "HELLO", &flag, &len, &handle);
    // "tr" followed by more text within the length is not a trigger; "tr" ended early by its 0 byte is.
    len = 3;
    api.Tx(&qep, "trx", &flag, &len, &handle);
    api.Tx(&qep, "tr", &flag, &len, &handle);
    const std::string t = Trace();
    EXPECT_NE(t.find("Into Qep_Tx QepAddress 1 Command ST; ErrorFlag 0 StringLength 3 CardHandle 9 \r\n"),
              std::string::npos);
    EXPECT_NE(t.find("Command HE ErrorFlag 0 StringLength 2 "), std::string::npos);
    EXPECT_NE(t.find("Command  ErrorFlag 0 StringLength -4 "), std::string::npos);
    EXPECT_EQ(t.find("Command trx ErrorFlag 0 StringLength 3 CardHandle 9 \r\nQep Trigger"), std::string::npos);
    EXPECT_NE(t.find("Out of Qep_Tx QepAddress 1 Command tr ErrorFlag 0 StringLength 3 CardHandle 9 \r\nQep Trigger"),
              std::string::npos);
}

// Splits a trace into its records: each ends with "\r\n".
std::vector<std::string> Records(const std::string &trace) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < trace.size()) {
        size_t end = trace.find("\r\n", pos);
        end = end == std::string::npos ? trace.size() : end + 2;
        out.push_back(trace.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

TEST_F(CardlinkTest, LongLinesAreCutAtTheirBufferAndKeepTheirLineEnd) {
    Install(FAKE_REAL_COMPLETE);
    CardsAt("c800");
    ASSERT_TRUE(Attach());
    int16_t address = kC800, handle = -1;
    api.Connect(&address, &handle);
    ASSERT_EQ(handle, 0);

    const std::string command(300, 'C');
    int16_t qep = 1, flag = 0, len = 300;
    api.Tx(&qep, command.data(), &flag, &len, &handle);
    // 112 bytes (the viewer's longest read) fit the 500 bytes of a Qep_String line; 300 do not.
    std::vector<char> text(300);
    int16_t stream = 2, chars = 112;
    api.String(&qep, &stream, text.data(), &chars, &flag, &handle);
    chars = 300;
    api.String(&qep, &stream, text.data(), &chars, &flag, &handle);

    std::vector<std::string> records = Records(Trace());
    ASSERT_EQ(records.size(), 1u + 2u + 2u + 4u);
    for (int i : {3, 4}) {
        EXPECT_EQ(records[i].size(), 199u);
        EXPECT_EQ(records[i].substr(197), "\r\n");
    }
    EXPECT_EQ(records[3].rfind("Into Qep_Tx QepAddress 1 Command CCCC", 0), 0u);
    EXPECT_EQ(records[4].rfind("Out of Qep_Tx QepAddress 1 Command CCCC", 0), 0u);
    const std::string &whole = records[6];
    std::string hex;
    for (int i = 0; i < 112; ++i) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", 'a' + i % 26);
        hex += b;
    }
    EXPECT_EQ(whole.substr(whole.size() - hex.size() - 2), hex + "\r\n");
    const std::string &cut = records[8];
    EXPECT_EQ(cut.size(), 499u);
    EXPECT_EQ(cut.substr(497), "\r\n");
    EXPECT_NE(cut.find("NumChars 300 ErrorFlag 0 CardHandle 0Bytes 616263"), std::string::npos);
}

TEST_F(CardlinkTest, CardAddressPrintsAsSixteenBits) {
    Install(FAKE_REAL_COMPLETE);
    ASSERT_TRUE(Attach());
    int16_t address = static_cast<int16_t>(0xDF00), handle = -1;
    api.Connect(&address, &handle);
    address = 0x0123;
    api.Connect(&address, &handle);
    const std::string t = Trace();
    EXPECT_NE(t.find("Into Qep_Connect pCardAddress df00 pCurHand -1\r\n"), std::string::npos);
    EXPECT_NE(t.find("Out of Qep_Connect pCardAddress 123 pCurHand -1\r\n"), std::string::npos);
    EXPECT_EQ(t.find("ffff"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------
// The delivered library in the build's bin folder, beside the real card library.

#ifdef CARDLINK_REAL_BUILT
TEST_F(CardlinkTest, DeliveredLibraryAttachesWithTheRealCardLibrary) {
    // No copy: load build/bin/libcardlink.so itself. The PCI root is an empty folder, so no card answers
    // and the virtual port makes slot 0 serial.
    libraryPath_ = CARDLINK_LIBRARY;
    WriteRegistry(kHeader + kVcp0Com5);
    ASSERT_TRUE(Attach());
    EXPECT_EQ(Trace().rfind("1 Process Loaded OK\r\n"), Trace().find("1 Process Loaded OK\r\n"));
    EXPECT_NE(Trace().find("1 Process Loaded OK\r\n"), std::string::npos);

    int16_t address = kC800, handle = -1;
    api.Connect(&address, &handle);
    EXPECT_EQ(handle, 0);
    EXPECT_NE(Trace().find("Out of Qep_Connect pCardAddress c800 pCurHand 0\r\n"), std::string::npos);
    EXPECT_EQ(api.CardInUse(), 0);

    // Through the serial slot 0: the byte split and the delay.
    struct Split {
        float value;
        int16_t bytes[4];
    };
    for (const Split &s : {Split {1.0f, {0x3F, 0x80, 0x00, 0x00}}, Split {-2.0f, {0xC0, 0x00, 0x00, 0x00}},
                           Split {-0.0f, {0x80, 0x00, 0x00, 0x00}}}) {
        float v = s.value;
        int16_t bytes[4] = {-1, -1, -1, -1};
        api.ValToByte(&v, bytes);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], s.bytes[i]) << s.value << " byte " << i;
    }
    auto start = std::chrono::steady_clock::now();
    api.DLLDelay(100);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));

    api.Disconnect(&handle);
}
#endif

}  // namespace
}  // namespace drivertest
