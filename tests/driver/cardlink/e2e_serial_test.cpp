// End to end: a client loads libcardlink.so, which drives qepsim's serial interface box through a port
// configured in the registry file.
#include <sys/file.h>
#include <termios.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "e2e_serial_fixture.h"

using namespace e2e;

namespace {

const char *kDevices =
    "device 1 K1\ndevice 2 K2\ndevice 7 D2\n"
    "channel 1 1 constant 1.0\nchannel 1 2 error 127\nchannel 1 3 error 7\n";

std::string Map(std::initializer_list<int> polled) {
    std::string m(50, '0');
    for (int a : polled) m[a - 1] = '1';
    return m;
}

}  // namespace

// The delivered library on the real clock: Qep_Init pauses 100 ms after the wake-up and 2000 ms after
// the poll map (the only serial test that waits them).
TEST_F(SerialE2E, WakeUpPollMapAndADeviceDroppedByS52) {
    // Device 2 answers its status request with S52; device 9 is not on the network.
    Bring(std::string(kDevices) + "fault status 52 match \"I_CM02\" count 1\n", true);
    auto poll = Poll({1, 2, 7, 9});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Init(poll), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2100));
    EXPECT_EQ(poll[0], 1);
    EXPECT_EQ(poll[1], 0);
    EXPECT_EQ(poll[6], 1);
    EXPECT_EQ(poll[8], 0);
    EXPECT_EQ(NewlyReceived(), "\rRU\rI_IP" + Map({1, 2, 7, 9}) + "\r" + "I_CM01RE;ST\rI_SB01312\r" + "I_CM02RE;ST\r" +
                                   "I_CM07RE;ST\rI_SB07312\r" + "I_CM09RE;ST\r");

    // A second Qep_Init while the port is open is refused; the port stays open.
    auto again = Poll({1});
    EXPECT_EQ(Init(again), -1);
    EXPECT_EQ(again[0], 1);
    EXPECT_EQ(Tx(1, "TR"), 0);
}

TEST_F(SerialE2E, CommandsGoOutEscapedAndInterfaceCommandsAsGiven) {
    Bring(kDevices);
    auto poll = Poll({1});
    ASSERT_EQ(Init(poll), 0);
    NewlyReceived();

    // A value whose bytes hold 0xED: 118.5 is 42 ED 00 00; 0xED goes out as 1F 0D.
    float value = 118.5f;
    int16_t b[4];
    api.ValToByte(&value, b);
    ASSERT_EQ(b[1], 0xED);
    std::string sp = "SP";  // as the transmission sends "SP'118.5'": the value's 4 bytes in place of the quotes
    for (int16_t x : b) sp += static_cast<char>(x);
    EXPECT_EQ(Tx(1, sp), 0);  // accepted: the device parsed the value whole
    EXPECT_EQ(NewlyReceived(), std::string("I_CM01SPB\x1F\x0D\x1F \x1F \r"));
    EXPECT_EQ(Tx(1, "RE;ST"), 0);
    EXPECT_EQ(NewlyReceived(), "I_CM01RE;ST\r");

    EXPECT_EQ(Tx(1, "i_po\r"), 0);
    EXPECT_EQ(NewlyReceived(), "i_po\r");
    EXPECT_EQ(Tx(1, "TR"), 1);  // the network is off now: S53
    api.PowerOff(&handle_);
    EXPECT_EQ(NewlyReceived(), "I_CM01TR\rI_PO\r");
}

TEST_F(SerialE2E, StreamResultsOfEveryKind) {
    // The status reads of Qep_Init pass first (skip 1).
    Bring(std::string(kDevices) + "fault status 51 match \"I_ST012\" count 1\n" +
          "fault bad-checksum match \"I_SB013\" skip 1 count 1\n" + "fault no-stx match \"I_SB013\" skip 1 count 1\n" +
          "fault silence match \"I_ST073\" count 1\n" + "fault silence match \"I_SB072\" count 1\n");
    auto poll = Poll({1, 2, 7});
    ASSERT_EQ(Init(poll), 0);
    ASSERT_EQ(poll, Poll({1, 2, 7}));

    // Qep_Test: 1 data waits, 0 nothing, 0 status 51, -1 failed (no such device, silence).
    EXPECT_EQ(Test(1, 0), 0);
    EXPECT_EQ(Tx(1, "TR"), 0);
    EXPECT_EQ(Test(1, 0), 1);
    EXPECT_EQ(Test(1, 2), 0);
    EXPECT_EQ(Test(9, 0), -1);
    // 1000 ms without a reply, waited in real time. The wait counts whole milliseconds of the tick
    // count, so it may end up to 1 ms short of a full second of real time.
    auto silentSince = std::chrono::steady_clock::now();
    EXPECT_EQ(Test(7, 3), -1);
    EXPECT_GE(std::chrono::steady_clock::now() - silentSince, std::chrono::milliseconds(999));

    // Qep_Numeric: 0 with values (1.0 status 5; not measured and device errors as 255), 2 nothing waits.
    float v[20];
    int16_t st[20];
    std::fill(st, st + 20, 0);
    EXPECT_EQ(Numeric(1, 0, 20, v, st), 0);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(st[0], 5);
    EXPECT_EQ(st[1], 255);
    EXPECT_TRUE(std::isnan(v[1]));
    EXPECT_EQ(st[2], 255);
    EXPECT_EQ(v[19], 120.0f);
    EXPECT_EQ(Numeric(1, 0, 20, v, st), 2);

    // Qep_String: 0 the status text, 1 bad checksum, 2 no STX, 2 status 51.
    char text[12];
    EXPECT_EQ(Tx(1, "ST"), 0);
    EXPECT_EQ(String(1, 3, text, 12), 1);  // the bad-checksum fault
    EXPECT_EQ(Tx(1, "ST"), 0);
    EXPECT_EQ(String(1, 3, text, 12), 2);  // the no-STX fault
    EXPECT_EQ(Tx(1, "ST"), 0);
    EXPECT_EQ(Test(1, 3), 1);
    EXPECT_EQ(String(1, 3, text, 12), 0);
    EXPECT_EQ(std::string(text, 12), std::string("K1CA \0F V1.0", 12));
    EXPECT_EQ(String(1, 3, text, 12), 2);
    EXPECT_EQ(String(7, 2, text, 12), 1);  // 1000 ms without a reply

    // Qep_Numeric of stream 1 answers, in request order.
    EXPECT_EQ(Tx(2, "ME5"), 0);
    EXPECT_EQ(Tx(2, "IN07"), 0);
    EXPECT_EQ(Test(2, 1), 1);
    float two[2];
    int16_t s2[2];
    EXPECT_EQ(Numeric(2, 1, 2, two, s2), 0);
    EXPECT_EQ(two[0], 205.0f);
    EXPECT_EQ(Numeric(2, 1, 2, two, s2), 0);
    EXPECT_EQ(two[0], 0.0f);
    EXPECT_EQ(Test(2, 1), 0);
}

TEST_F(SerialE2E, HandleWithoutAnOpenPort) {
    Bring(kDevices);  // connected, not initialised: every transfer fails as the serial column says
    char text[4];
    float v[1];
    int16_t st[1];
    EXPECT_EQ(Tx(1, "TR"), 1);
    EXPECT_EQ(Test(1, 0), 1);
    EXPECT_EQ(String(1, 3, text, 4), 1);
    EXPECT_EQ(Numeric(1, 0, 1, v, st), 1);
    EXPECT_EQ(NewlyReceived(), "");
}

// Qep_Init failures: the code, the poll table untouched, the port closed again.
struct InitFailure {
    const char *name;
    const char *fault;
    int16_t stat;
};
void PrintTo(const InitFailure &f, std::ostream *os) { *os << f.name; }

class SerialInitFailure : public SerialE2E, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(SerialInitFailure, GivesTheCodeAndClosesThePort) {
    Bring(std::string(kDevices) + GetParam().fault + "\n");
    auto poll = Poll({1, 2});
    EXPECT_EQ(Init(poll), GetParam().stat);
    EXPECT_EQ(poll[0], 1);
    EXPECT_EQ(poll[1], 1);
    EXPECT_EQ(Tx(1, "TR"), 1);
    // The fault was used up: the next Qep_Init succeeds on the same handle.
    EXPECT_EQ(Init(poll), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SerialInitFailure,
                         ::testing::Values(InitFailure {"Timeout", "fault silence match I_IP count 1", -43},
                                           InitFailure {"TooManyLines", "fault extra-line match I_IP count 1", -44},
                                           InitFailure {"StatusReply", "fault status 57 match I_IP count 1", -57}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SerialE2E, MissingPortAndPortInUse) {
    StartSimulator(kDevices, "COM5");
    WriteRegistry(SerialRegistry("COM6") + "\"ca00_Type\"=\"7W\"\r\n\"ca00_7W_Port\"=\"COM5\"\r\n");
    Load();
    int16_t address = kC800;
    api.Connect(&address, &handle_);
    ASSERT_EQ(handle_, 0);
    auto poll = Poll({1});
    EXPECT_EQ(Init(poll), -ENOENT);

    // Another program holds COM5: the slot that names it cannot have it.
    int other = open((ports_ + "/COM5").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    int16_t ca00 = static_cast<int16_t>(0xCA00), busy = -1, stat = 0;
    api.Connect(&ca00, &busy);
    ASSERT_EQ(busy, 1);
    api.Init(poll.data(), &stat, &busy);
    EXPECT_EQ(stat, -EBUSY);
    EXPECT_EQ(poll[0], 1);
    close(other);
    EXPECT_EQ(Received(), "");  // nothing reached the box
}

TEST_F(SerialE2E, SettingsAreRestoredAfterDisconnect) {
    Bring(kDevices);
    std::string port = ports_ + "/COM5";
    int fd = open(port.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios before {};
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_iflag |= ICRNL | IXON;
    before.c_oflag |= OPOST | ONLCR;
    cfsetispeed(&before, B19200);
    cfsetospeed(&before, B19200);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &before), 0);
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    close(fd);

    auto poll = Poll({1});
    ASSERT_EQ(Init(poll), 0);  // works: the back-end made the line raw for the session
    EXPECT_EQ(Tx(1, "TR"), 0);
    api.Disconnect(&handle_);
    handle_ = -1;

    fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios after {};
    ASSERT_EQ(tcgetattr(fd, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetispeed(&after), B19200);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // the exclusive use ended
    close(fd);
}

TEST_F(SerialE2E, AutoDetectionThroughVcp0) {
    // No configuration for C800 and no card: slot 0 takes the first virtual COM port.
    StartSimulator(kDevices, "ttyQEP0");
    WriteRegistry(
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n"
        "\"\\\\Device\\\\VCP0\"=\"ttyQEP0\"\r\n");
    Load();
    int16_t address = kC800;
    api.Connect(&address, &handle_);
    ASSERT_EQ(handle_, 0);
    auto poll = Poll({7});
    EXPECT_EQ(Init(poll), 0);
    EXPECT_EQ(poll[6], 1);
    EXPECT_EQ(Received().substr(0, 8), "\rRU\rI_IP");
}

TEST_F(SerialE2E, TwoSlotsOnOnePortShareIt) {
    StartSimulator(kDevices);
    WriteRegistry(
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\r\n"
        "\"c800_Type\"=\"7W\"\r\n\"c800_7W_Port\"=\"COM5\"\r\n"
        "\"ca00_Type\"=\"7W\"\r\n\"ca00_7W_Port\"=\"com5\"\r\n");
    Load();
    int16_t c800 = kC800, ca00 = static_cast<int16_t>(0xCA00), second = -1;
    api.Connect(&c800, &handle_);
    api.Connect(&ca00, &second);
    ASSERT_EQ(handle_, 0);
    ASSERT_EQ(second, 1);
    auto poll = Poll({1});
    ASSERT_EQ(Init(poll), 0);
    // The second slot reaches the same open port: its Qep_Init is refused, its transfers go through.
    int16_t stat = 0;
    api.Init(poll.data(), &stat, &second);
    EXPECT_EQ(stat, -1);
    int16_t a = 1, flag = 99, len = 2;
    api.Tx(&a, "TR", &flag, &len, &second);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(Test(1, 0), 1);
}
