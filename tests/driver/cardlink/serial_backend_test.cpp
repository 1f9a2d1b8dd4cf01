// The serial back-end against the in-process serial box: the port layer, the exchanges, the frame
// decoder and every failure the box can inject.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>

#include "serial_fixture.h"
#include "serial_port.h"
#include "serial_reply.h"

using namespace serialtest;
using cardlink::platform::IsValidPortName;

namespace {

std::string FrameText(const std::vector<uint8_t> &data) {
    auto f = qepsim::EncodeFrame(data);
    std::string s;
    for (uint8_t b : f) {  // as a scenario text: every byte as \xNN
        char e[5];
        std::snprintf(e, sizeof e, "\\x%02X", b);
        s += e;
    }
    return s;
}

const char *kNetwork = "device 1 K1\ndevice 2 K2\ndevice 7 D2\n";

// Puts a test's calls in place of tcgetattr and tcsetattr for as long as it lives.
class LineCallsInPlace {
public:
    explicit LineCallsInPlace(cardlink::platform::LineCalls calls) {
        cardlink::platform::UseLineCalls(std::move(calls));
    }
    ~LineCallsInPlace() { cardlink::platform::UseLineCalls({}); }
    LineCallsInPlace(const LineCallsInPlace &) = delete;
    LineCallsInPlace &operator=(const LineCallsInPlace &) = delete;
};

}  // namespace

TEST(SerialPortNames, OnlyShortPlainFileNames) {
    for (const char *ok : {"COM5", "ttyUSB0", "ttyQEP-1_a.b", "A23456789012345"})
        EXPECT_TRUE(IsValidPortName(ok)) << ok;
    for (const char *bad :
         {"", "..", "a..b", "../COM5", "/dev/ttyS0", "A234567890123456", "COM 5", "\\\\.\\COM5", "COM5\n", "t\xE9"})
        EXPECT_FALSE(IsValidPortName(bad)) << bad;
}

TEST(SerialReply, StatusRepliesTestRepliesAndTicks) {
    using namespace cardlink::serial;
    auto u = [](const char *s) { return reinterpret_cast<const uint8_t *>(s); };
    EXPECT_EQ(StatusReply(u("S50\r")), 50);
    EXPECT_EQ(StatusReply(u("S99\r")), 99);
    EXPECT_EQ(StatusReply(u("S51x\r")), 51);
    EXPECT_EQ(StatusReply(u("S49\r")), 0);
    EXPECT_EQ(StatusReply(u("S100\r")), 0);
    EXPECT_EQ(StatusReply(u("S\r")), 0);
    EXPECT_EQ(StatusReply(u("s51\r")), 0);
    EXPECT_EQ(TestReplyFlag(u("H0\r")), 0);
    EXPECT_EQ(TestReplyFlag(u("H3\r")), 1);
    EXPECT_EQ(TestReplyFlag(u("H007\r")), 1);
    EXPECT_EQ(TestReplyFlag(u("X3\r")), 0);
    EXPECT_EQ(TicksElapsed(100, 350), 250u);
    EXPECT_EQ(TicksElapsed(0xFFFFFF00u, 0x10u), 0xFFu + 0x10u);
}

TEST(SerialReply, FramesDecodeTheFirstBytesAndCheckThemAll) {
    using namespace cardlink::serial;
    struct Case {
        std::string reply;
        int n;
        int16_t flag;
        int decoded;
        std::string out;
    };
    const Case cases[] = {
        {"\x02"
         "abcMI\r",
         3, 0, 3, "abc"},
        {"\x02"
         "abcMI\r",
         2, 0, 2, "ab"},  // more than asked: the checksum still covers all
        {"\x02"
         "abcMI\r",
         5, 0, 3, "abc"},
        {"\x02"
         "abcMJ\r",
         3, 1, 3, "abc"},
        {"\x02"
         "abcMIX",
         3, 1, 3, "abc"},  // no CR after the checksum
        {"abcMI\r", 3, 2, 0, ""},
        {"\x02\r", 3, 1, 0, ""},
        {"\x02"
         "OO\r",
         3, 0, 0, ""},  // no data: the checksum of nothing is 0xFF
        {std::string("\x02\x1F\x20\x1F\x2D"
                     "a",
                     6) +
             "IA\r",
         3, 0, 3,
         std::string("\0\x0D"
                     "a",
                     3)},
    };
    for (const Case &c : cases) {
        uint8_t out[8] = {};
        int decoded = -1;
        EXPECT_EQ(DecodeFrame(reinterpret_cast<const uint8_t *>(c.reply.data()), c.reply.size(), out, c.n, &decoded),
                  c.flag)
            << c.reply;
        EXPECT_EQ(decoded, c.decoded) << c.reply;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out), c.out.size()), c.out) << c.reply;
    }

    uint8_t buf[8];
    ReplyCollector two(buf, sizeof buf, 2);
    EXPECT_EQ(two.Add(reinterpret_cast<const uint8_t *>("IP\r"), 3), -1);
    EXPECT_EQ(two.Add(reinterpret_cast<const uint8_t *>("F1\r"), 3), 0);
    ReplyCollector status(buf, sizeof buf, 2);
    EXPECT_EQ(status.Add(reinterpret_cast<const uint8_t *>("S57\r"), 4), 57);  // whatever the lines awaited
    ReplyCollector full(buf, sizeof buf, 1);
    EXPECT_EQ(full.Add(reinterpret_cast<const uint8_t *>("ABCDEFGHIJ"), 10), kTooManyLines);
    EXPECT_EQ(full.Length(), 7u);  // the buffer's last byte keeps the ending 0
    EXPECT_EQ(buf[7], 0);
}

class SerialBackend : public SerialFixture {};

TEST_F(SerialBackend, ConnectSharesOneEntryPerPortNameAndHoldsTen) {
    int16_t a = Connect("COM5"), b = Connect("com5");
    EXPECT_GE(a, 0);
    EXPECT_EQ(a, b);
    std::vector<int16_t> more;
    for (int i = 0; i < 9; ++i) more.push_back(Connect(("P" + std::to_string(i)).c_str()));
    EXPECT_EQ(Connect("ONE_TOO_MANY"), -1);
    int16_t h = more.back();
    cardlink::SerialDisconnect(&h);
    EXPECT_EQ(Connect("NOW_FITS"), more.back());
    EXPECT_EQ(Connect(""), -1);
}

TEST_F(SerialBackend, InitRefusesBadNamesAndMissingOrBusyPorts) {
    StartBox(kNetwork);
    auto poll = Poll({1});
    // A name outside the allowed form fails before the file system is asked.
    for (const char *bad : {"../COM5", "COM5/", ".."}) {
        int16_t h = Connect(bad);
        ASSERT_GE(h, 0);
        EXPECT_EQ(Init(h, poll), -EINVAL) << bad;
    }
    EXPECT_EQ(Init(Connect("COM6"), poll), -ENOENT);
    EXPECT_EQ(poll[0], 1);  // a failed Init leaves the poll table as it was

    // Another user holds the port: refused, even for root.
    cardlink::platform::SerialPort other;
    ASSERT_EQ(other.Open("COM5"), 0);
    EXPECT_EQ(Init(Connect("COM5"), poll), -EBUSY);
    other.Close(nullptr);
    EXPECT_EQ(Init(Connect("COM5"), poll), 0);  // the entry stayed named and closed: it can start again
}

TEST_F(SerialBackend, InitWakesTheBoxSendsThePollMapAndTestsEachPolledDevice) {
    StartBox(kNetwork);
    Fault("fault status 52 match \"I_CM02\" count 1");
    int16_t h = Connect();
    auto poll = Poll({1, 2, 3, 7, 50});
    poll[9] = -4;  // any nonzero entry asks for the device
    EXPECT_EQ(Init(h, poll), 0);
    EXPECT_EQ(sleeps, (std::vector<uint32_t> {100, 2000}));  // after the wake-up and after the poll map
    std::string map(50, '0');
    for (int a : {1, 2, 3, 7, 10, 50}) map[a - 1] = '1';
    EXPECT_EQ(Wire(), "\rRU\rI_IP" + map + "\r" + "I_CM01RE;ST\rI_SB01312\r" + "I_CM02RE;ST\r" + "I_CM03RE;ST\r" +
                          "I_CM07RE;ST\rI_SB07312\r" + "I_CM10RE;ST\r" + "I_CM50RE;ST\r");
    // 2 answered S52, 3, 10 and 50 are absent: dropped. Unpolled entries are left alone.
    EXPECT_EQ(poll[0], 1);
    EXPECT_EQ(poll[1], 0);
    EXPECT_EQ(poll[2], 0);
    EXPECT_EQ(poll[6], 1);
    EXPECT_EQ(poll[9], 0);
    EXPECT_EQ(poll[4], 0);
    EXPECT_EQ(poll[49], 0);
    EXPECT_EQ(box->PollMap(), map);

    // A second Init while the port is open is refused and changes nothing.
    auto again = Poll({1});
    EXPECT_EQ(Init(h, again), -1);
    EXPECT_EQ(Wire(), "");
    EXPECT_EQ(Tx(h, 1, "TR"), 0);
}

TEST_F(SerialBackend, InitFailuresCloseThePortAndGiveTheCode) {
    struct Case {
        const char *fault;
        int16_t stat;
    };
    const Case cases[] = {
        {"fault silence match I_IP", -43},
        {"fault status 57 match I_IP", -57},
        {"fault extra-line match I_IP", -44},
    };
    StartBox(kNetwork);
    int16_t h = Connect();
    for (const Case &c : cases) {
        faults.Clear();
        Fault(c.fault);
        auto poll = Poll({1});
        EXPECT_EQ(Init(h, poll), c.stat) << c.fault;
        EXPECT_EQ(poll[0], 1);
        EXPECT_EQ(Tx(h, 1, "TR"), 1) << "the port is closed again";
    }
    faults.Clear();
    auto poll = Poll({1});
    EXPECT_EQ(Init(h, poll), 0);
}

// What the box has sent counts as waiting at once, though the terminal hands it on a moment later: so
// a stale reply is drained before the next command rather than taken for its reply.
TEST_F(SerialBackend, EveryByteTheBoxSentCountsAsWaiting) {
    StartBox(kNetwork);
    cardlink::platform::SerialPort port;
    cardlink::platform::PortSettings settings;
    ASSERT_EQ(port.Open("COM5"), 0);
    ASSERT_EQ(port.ReadSettings(&settings), 0);
    ASSERT_EQ(port.ApplyLineSettings(), 0);
    const uint8_t unknown[] = {'I', '_', 'X', 'X', '\r'};  // answered "S50" CR
    for (int i = 0; i < 200; ++i) {
        uint64_t sent = SettledBoxOutput();
        ASSERT_EQ(port.Write(unknown, sizeof unknown, 1000), 0);
        AwaitBoxOutput(sent + 4);
        ASSERT_EQ(port.BytesWaiting(), 4) << "round " << i;
        ASSERT_EQ(port.Purge(true, false), 0);
    }
    port.Close(&settings);
}

TEST_F(SerialBackend, SettingsAreRestoredAtDisconnect) {
    StartBox(kNetwork);
    int fd = open(box->TerminalPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios before {};
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    before.c_iflag |= ICRNL;
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &before), 0);
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    close(fd);

    int16_t h = Connect();
    auto poll = Poll({1});
    ASSERT_EQ(Init(h, poll), 0);
    EXPECT_EQ(Tx(h, 1, "TR"), 0);  // a CR survives the line: the port is raw
    cardlink::SerialDisconnect(&h);

    fd = open(box->TerminalPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios after {};
    ASSERT_EQ(tcgetattr(fd, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetospeed(&after), B9600);
    // The exclusive use is given up: the port opens and locks again.
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
}

// An opener killed before it could let the port go leaves the line as it set it up, and any other
// program may leave any flags. Each later set-up starts from whatever the port holds and gives the line
// of the first one.
TEST_F(SerialBackend, APortLeftByAKilledOpenerIsSetUpAsAtTheFirstOpening) {
    StartBox(kNetwork);
    // Watches the port's settings: opened before the port is taken, it stays usable while it is held.
    const int watch = open(box->TerminalPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(watch, 0);
    auto settings = [watch] {
        termios t {};
        EXPECT_EQ(tcgetattr(watch, &t), 0);
        return t;
    };
    auto expectLine = [](const termios &t, const termios &line, const char *when) {
        EXPECT_EQ(t.c_iflag, line.c_iflag) << when;
        EXPECT_EQ(t.c_oflag, line.c_oflag) << when;
        EXPECT_EQ(t.c_lflag, line.c_lflag) << when;
        EXPECT_EQ(t.c_cflag, line.c_cflag) << when;
        EXPECT_EQ(t.c_cc[VMIN], line.c_cc[VMIN]) << when;
        EXPECT_EQ(t.c_cc[VTIME], line.c_cc[VTIME]) << when;
    };

    const pid_t opener = fork();
    ASSERT_GE(opener, 0);
    if (opener == 0) {
        cardlink::platform::SerialPort port;
        if (port.Open("COM5") == 0 && port.ApplyLineSettings() == 0) raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(opener, &status, 0), opener);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the first opener could not set up the line";
    const termios line = settings();

    int16_t h = Connect();
    auto poll = Poll({1});
    EXPECT_EQ(Init(h, poll), 0);
    EXPECT_EQ(Tx(h, 1, "TR"), 0);
    expectLine(settings(), line, "after the killed opener");
    cardlink::SerialDisconnect(&h);

    termios odd = line;
    odd.c_iflag |= IUTF8 | IXON;
    odd.c_oflag |= OPOST | ONLCR;
    odd.c_lflag |= ECHOCTL | TOSTOP | EXTPROC;
    odd.c_cflag |= CMSPAR;  // mark or space parity in place of even
    odd.c_cc[VMIN] = 1;
    ASSERT_EQ(tcsetattr(watch, TCSANOW, &odd), 0);
    h = Connect();
    EXPECT_EQ(Init(h, poll), 0);
    EXPECT_EQ(Tx(h, 1, "TR"), 0);
    expectLine(settings(), line, "after stray flags");
    close(watch);
}

// The line the box needs, as handed to the port: a pseudo-terminal drops parity, so what it gives back
// cannot show it.
TEST_F(SerialBackend, InitHandsThePortTheLineOfTheBox) {
    StartBox(kNetwork);
    std::vector<termios> handed;
    LineCallsInPlace calls({{}, [&handed](int fd, const termios &t) {
                                handed.push_back(t);
                                return tcsetattr(fd, TCSANOW, &t);
                            }});
    int16_t h = Connect();
    auto poll = Poll({1});
    ASSERT_EQ(Init(h, poll), 0);
    ASSERT_EQ(handed.size(), 1u);
    const termios &t = handed[0];
    EXPECT_EQ(cfgetispeed(&t), B230400);
    EXPECT_EQ(cfgetospeed(&t), B230400);
    // 8 data bits, even parity, 1 stop bit, receiver on, no flow control by the modem lines, which
    // drop when the port is let go.
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR | CSTOPB | CREAD | CRTSCTS | CLOCAL | HUPCL),
              static_cast<tcflag_t>(PARENB | CREAD | CLOCAL | HUPCL));
    // Parity checked on input; raw bytes both ways, no XON/XOFF.
    EXPECT_EQ(t.c_iflag & (INPCK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXOFF | IXANY),
              static_cast<tcflag_t>(INPCK));
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    // Reads that never wait on the line.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

// Setting the line answers EINVAL where the port keeps its control flags and cannot hold parity (a
// pseudo-terminal). The line then counts as set only where the port holds every setting asked for but
// parity; any other answer fails the set-up.
TEST_F(SerialBackend, EinvalCountsAsSetOnlyWhereThePortHoldsAllButParity) {
    StartBox(kNetwork);
    struct Case {
        const char *name;
        int error;                               // the error the port answers to the line
        std::function<void(termios &)> differs;  // where the port then differs from the line, parity aside;
                                                 // empty: the port's line cannot be read back
        int result;
    };
    const Case cases[] = {
        {"all but parity", EINVAL, [](termios &) {}, 0},
        {"9600 bits per second", EINVAL,
         [](termios &t) {
             cfsetispeed(&t, B9600);
             cfsetospeed(&t, B9600);
         },
         EINVAL},
        {"7 data bits", EINVAL, [](termios &t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS7; }, EINVAL},
        {"2 stop bits", EINVAL, [](termios &t) { t.c_cflag |= CSTOPB; }, EINVAL},
        {"RTS/CTS flow control", EINVAL, [](termios &t) { t.c_cflag |= CRTSCTS; }, EINVAL},
        {"XON/XOFF flow control", EINVAL, [](termios &t) { t.c_iflag |= IXON | IXOFF; }, EINVAL},
        {"lines, not raw bytes", EINVAL, [](termios &t) { t.c_lflag |= ICANON; }, EINVAL},
        {"output processed", EINVAL, [](termios &t) { t.c_oflag |= OPOST; }, EINVAL},
        {"reads that wait for a byte", EINVAL, [](termios &t) { t.c_cc[VMIN] = 1; }, EINVAL},
        {"reads that wait a while", EINVAL, [](termios &t) { t.c_cc[VTIME] = 1; }, EINVAL},
        {"a line that cannot be read back", EINVAL, {}, EINVAL},
        {"another error", EIO, [](termios &) {}, EIO},
    };
    cardlink::platform::SerialPort port;
    ASSERT_EQ(port.Open("COM5"), 0);
    for (const Case &c : cases) {
        termios asked {};
        LineCallsInPlace calls({[&](int, termios *out) {
                                    if (!c.differs) {
                                        errno = EIO;
                                        return -1;
                                    }
                                    *out = asked;
                                    out->c_cflag &= ~PARENB;
                                    c.differs(*out);
                                    return 0;
                                },
                                [&](int, const termios &t) {
                                    asked = t;
                                    errno = c.error;
                                    return -1;
                                }});
        EXPECT_EQ(port.ApplyLineSettings(), c.result) << c.name;
    }
    port.Close(nullptr);
}

class SerialReady : public SerialFixture {
protected:
    void SetUp() override {
        SerialFixture::SetUp();
        StartBox(kNetwork);
        h = Connect();
        auto poll = Poll({1, 2, 7});
        ASSERT_EQ(Init(h, poll), 0);
        Wire();
    }
    int16_t h = -1;
};

TEST_F(SerialReady, DeviceCommandsAreEscapedOnTheWire) {
    // SP with the value 1.0 (3F 80 00 00), and a value holding 0xED, whose escape is 1F 0D.
    const std::string sp = std::string("SP") + '\x3F' + '\x80' + '\0' + '\0';
    EXPECT_EQ(Tx(h, 1, sp), 0);
    EXPECT_EQ(Wire(), "I_CM01SP\x3F\x1F\xA0\x1F \x1F \r");
    EXPECT_EQ(net.Settings(1)->scanPeriod, 1.0f);

    const std::string te = std::string("TE") + '\x43' + '\xED' + '\xFF' + '\x1F';
    EXPECT_EQ(Tx(h, 1, te), 0);
    EXPECT_EQ(Wire(), "I_CM01TE\x43\x1F\x0D\x1F\x1F\x1F\x3F\r");
    const uint8_t v[4] = {0x43, 0xED, 0xFF, 0x1F};
    EXPECT_EQ(net.Settings(1)->externalTemp, qepsim::BytesFloat(v));

    EXPECT_EQ(Tx(h, 1, "RE;ST"), 0);
    EXPECT_EQ(Wire(), "I_CM01RE;ST\r");
    EXPECT_EQ(Tx(h, 2, "XX"), 1);  // the device rejected it (S55)
    EXPECT_EQ(Tx(h, 9, "TR"), 1);  // no device 9 (S52)
    Wire();
    // An address has two digits on the wire: 99 is sent (the box has no such device), 100 is not.
    EXPECT_EQ(Tx(h, 99, "TR"), 1);
    EXPECT_EQ(Tx(h, 100, "TR"), 1);
    EXPECT_EQ(Wire(), "I_CM99TR\r");
}

// A command goes out when its frame fits the 256-byte command buffer, and is refused unsent when it
// does not, up to the longest unit Qep_Tx can count (32767 bytes).
TEST_F(SerialReady, CommandsUpToTheCommandBufferGoOutLongerOnesAreRefused) {
    const std::string x(32767, 'X'), esc(125, '\x01'), escOut = [] {
        std::string s;
        for (int i = 0; i < 124; ++i) s += "\x1F\x21";
        return s;
    }();
    const struct {
        std::string command;
        std::string wire;  // empty: refused
    } cases[] = {
        {x.substr(0, 249), "I_CM01" + x.substr(0, 249) + "\r"},  // 256 bytes
        {x.substr(0, 250), ""},
        {esc.substr(0, 124), "I_CM01" + escOut + "\r"},  // every byte escaped: 255 bytes
        {esc, ""},
        {x.substr(0, 247) + "\x01", "I_CM01" + x.substr(0, 247) + "\x1F\x21\r"},  // 256 bytes
        {x.substr(0, 248) + "\x01", ""},
        {x, ""},
        {"I_" + x.substr(0, 253) + "\r", "I_" + x.substr(0, 253) + "\r"},  // 256 bytes as given
        {"I_" + x.substr(0, 254) + "\r", ""},
        {"I_" + x.substr(0, 32765), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.size());
        const int16_t flag = Tx(h, 1, c.command);
        EXPECT_EQ(Wire(), c.wire);
        if (c.wire.empty()) {
            EXPECT_EQ(flag, 1);
        }
    }
    EXPECT_EQ(Tx(h, 1, "TR"), 0);
}

TEST_F(SerialReady, InterfaceCommandsPassThroughAsGiven) {
    EXPECT_EQ(Tx(h, 1, "i_po\r"), 0);
    EXPECT_EQ(Wire(), "i_po\r");
    EXPECT_FALSE(net.Power());
    EXPECT_EQ(Tx(h, 1, "TR"), 1);                                  // S53: the network is off
    EXPECT_EQ(Tx(h, 0, "I_IP" + std::string(50, '1') + "\r"), 1);  // two lines where one is awaited
    EXPECT_TRUE(net.Power());
}

TEST_F(SerialReady, StreamTestResults) {
    struct Case {
        const char *fault;  // empty: the box answers itself
        int address, stream;
        int16_t flag;
    };
    net.Push(1, 2, {{}, {1, 2, 3}});
    const Case cases[] = {
        {"", 1, 0, 0},                 // H0
        {"", 1, 2, 1},                 // H4
        {"", 9, 0, -1},                // S52: no such device
        {"fault status 51", 1, 0, 0},  // no data
        {"fault status 60", 1, 2, -1},
        {"fault reply \"H3\\x0D\"", 1, 0, 1},
        {"fault reply \"X3\\x0D\"", 1, 2, 0},  // not an H reply
        {"fault reply \"H\\x0D\"", 1, 2, 0},
        {"fault reply \"S49\\x0D\"", 1, 2, 0},  // S49 is no status reply: an ordinary line, not H
        {"fault extra-line", 1, 2, -1},
        {"fault split 30", 1, 2, 1},
        {"fault garbage", 1, 2, 1},
    };
    for (const Case &c : cases) {
        faults.Clear();
        if (*c.fault) Fault(c.fault);
        EXPECT_EQ(Test(h, c.address, c.stream), c.flag) << c.fault;
    }
    EXPECT_EQ(Wire().substr(0, 8), "I_ST010\r");
    int16_t bad = 10;
    EXPECT_EQ(Test(bad, 1, 0), 1);  // a handle that is not usable reads as "data waiting"

    // An address has two digits on the wire: 99 is asked for (the box has no such device), 100 is not.
    faults.Clear();
    EXPECT_EQ(Test(h, 99, 0), -1);
    EXPECT_EQ(Test(h, 100, 0), -1);
    EXPECT_EQ(Wire(), "I_ST990\r");
}

TEST_F(SerialReady, StreamReadsDecodeFramesAndCheckThem) {
    struct Case {
        std::string fault;
        int16_t flag;
        std::string data;  // what the caller's 6-byte buffer holds afterwards
    };
    const Case cases[] = {
        {"fault reply \"\\x02abcMI\\x0D\"", 0, "abc---"},
        {"fault reply \"\\x02abcMJ\\x0D\"", 1, "abc---"},
        {"fault reply \"\\x02\\x1F\\x20\\x1F\\x3F\\x1F\\xC0"
         "aMO\\x0D\"",
         0,
         std::string("\0\x1F\xA0"
                     "a--",
                     6)},
        {"fault reply \"S51\\x0D\"", 2, "------"},
        {"fault reply \"S49\\x0D\"", 2, "------"},
        {"fault reply \"abcMI\\x0D\"", 2, "------"},
        {"fault reply \"\\x02\\x0D\"", 1, "------"},
        {"fault reply \"\\x02" + std::string(300, 'A') + "\\x0D\"", 1, "------"},  // overruns the reply buffer
        {"fault silence", 1, "------"},
    };
    for (const Case &c : cases) {
        faults.Clear();
        Fault(c.fault + " match I_SB01");
        char buf[6];
        std::memset(buf, '-', sizeof buf);
        EXPECT_EQ(String(h, 1, 2, buf, 6), c.flag) << c.fault;
        EXPECT_EQ(std::string(buf, 6), c.data) << c.fault;
    }
    faults.Clear();
    EXPECT_EQ(Wire().substr(0, 10), "I_SB01206\r");

    // The box's own frames: escapes, the count asked for, S51 when nothing waits.
    net.Push(7, 2, {{}, {0x00, 0x0D, 0x1F, 0xFF, 0x20, 0x41}});
    char buf[4] = {'-', '-', '-', '-'};
    EXPECT_EQ(String(h, 7, 2, buf, 3), 0);
    EXPECT_EQ(std::string(buf, 4), std::string("\0\x0D\x1F-", 4));
    EXPECT_EQ(String(h, 7, 2, buf, 3), 2);
    net.Push(7, 2, {{}, {1, 2, 3}});
    Fault("fault bad-checksum count 1");
    EXPECT_EQ(String(h, 7, 2, buf, 3), 1);
    net.Push(7, 2, {{}, {1, 2, 3}});
    Fault("fault no-stx count 1");
    EXPECT_EQ(String(h, 7, 2, buf, 3), 2);
    Wire();
    char big[112];
    EXPECT_EQ(String(h, 7, 2, big, 112), 2);
    EXPECT_EQ(Wire(), "I_SB072112\r");
    int16_t bad = -1;
    EXPECT_EQ(String(bad, 7, 3, buf, 3), 1);
}

TEST_F(SerialReady, NumericConvertsOnlyWholeValues) {
    float v[4] = {42, 42, 42, 42};
    int16_t st[4] = {9, 9, 9, 9};
    Fault("fault reply \"" + FrameText({0x3F, 0x80, 0, 0, 0x7F, 0xC0, 0, 0, 0x41, 0x20}) + "\" match I_SB01116");
    EXPECT_EQ(Numeric(h, 1, 1, 4, v, st), 0);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(st[0], 5);
    EXPECT_TRUE(std::isnan(v[1]));
    EXPECT_EQ(st[1], 255);
    EXPECT_EQ(v[2], 42.0f);  // carried only half: stays as it was, not valid
    EXPECT_EQ(st[2], 255);
    EXPECT_EQ(v[3], 42.0f);
    EXPECT_EQ(st[3], 255);

    // A scan of the K2: ten readings, the device's error code reads as not valid.
    qepsim::ValueSource err;
    err.errorCode = 7;
    net.SetChannelSource(2, 3, err);
    EXPECT_EQ(Tx(h, 2, "TR"), 0);
    EXPECT_EQ(Test(h, 2, 0), 1);
    float values[10] = {};
    int16_t status[10] = {};
    Wire();
    EXPECT_EQ(Numeric(h, 2, 0, 10, values, status), 0);
    EXPECT_EQ(Wire(), "I_SB02040\r");
    EXPECT_EQ(values[0], 201.0f);
    EXPECT_EQ(status[0], 5);
    EXPECT_EQ(status[2], 255);
    EXPECT_EQ(values[9], 210.0f);
    EXPECT_EQ(Numeric(h, 2, 0, 10, values, status), 2);  // read: nothing waits
    Fault("fault bad-checksum match I_SB02 count 1");
    EXPECT_EQ(Tx(h, 2, "TR"), 0);
    values[0] = -1;
    EXPECT_EQ(Numeric(h, 2, 0, 10, values, status), 1);
    EXPECT_EQ(values[0], -1.0f);  // a bad frame leaves the caller's values alone
}

TEST_F(SerialReady, LargestFrameFitsTheReplyBuffer) {
    // A D2 scan of 32 readings of 0.0: every one of its 128 bytes travels escaped, 260 bytes in all.
    qepsim::ValueSource zero;
    zero.base = 0.0;
    for (int c = 1; c <= 32; ++c) net.SetChannelSource(7, c, zero);
    EXPECT_EQ(Tx(h, 7, "TR"), 0);
    float values[32];
    int16_t status[32];
    std::fill(values, values + 32, -1.0f);
    EXPECT_EQ(Numeric(h, 7, 0, 32, values, status), 0);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(values[i], 0.0f) << i;
        EXPECT_EQ(status[i], 5) << i;
    }
}

TEST_F(SerialReady, RepliesLateSplitOrFollowedByJunk) {
    // A reply after the time-out fails the command and is drained before the next one.
    Fault("fault late 1500 match I_CM01 count 1");
    uint64_t sent = SettledBoxOutput();
    EXPECT_EQ(Tx(h, 1, "TR"), 1);  // nothing for 1000 ms
    AwaitBoxOutput(sent + 3);      // the late "OK" CR comes in meanwhile
    EXPECT_EQ(Wire(), "I_CM01TR\r");
    EXPECT_EQ(Tx(h, 1, "TR"), 0);
    // Late or split replies within the time-out are taken whole.
    Fault("fault late 300 match I_CM01 count 1");
    EXPECT_EQ(Tx(h, 1, "TR"), 0);
    Fault("fault split 200 match I_CM01 count 1");
    EXPECT_EQ(Tx(h, 1, "TR"), 0);
    // Junk behind a reply waits on the line until the next command drains it.
    Fault("fault garbage match I_CM01 count 1");
    sent = SettledBoxOutput();
    EXPECT_EQ(Tx(h, 1, "TR"), 0);
    AwaitBoxOutput(sent + 3 + 7);  // "OK" CR and the 7 bytes of junk
    char buf[12];
    EXPECT_EQ(Tx(h, 1, "ST"), 0);
    EXPECT_EQ(String(h, 1, 3, buf, 12), 0);
    Fault("fault missing-cr match I_CM01 count 1");
    EXPECT_EQ(Tx(h, 1, "TR"), 1);
    Fault("fault extra-line match I_CM01 count 1");
    EXPECT_EQ(Tx(h, 1, "TR"), 1);
    EXPECT_EQ(Tx(h, 1, "TR"), 0);
}

TEST_F(SerialReady, PowerOffKeepsThePortOpen) {
    cardlink::SerialPowerOff(&h);
    EXPECT_EQ(Wire(), "I_PO\r");
    EXPECT_FALSE(net.Power());
    EXPECT_EQ(Test(h, 1, 0), -1);  // S53
    int16_t bad = 12;
    cardlink::SerialPowerOff(&bad);
    EXPECT_EQ(Wire(), "I_ST010\r");
}

TEST_F(SerialReady, TheOpenPortIsNotSharedEvenWithRoot) {
    cardlink::platform::SerialPort other;
    int e = other.Open("COM5");
    EXPECT_TRUE(e == EBUSY) << e;
    int fd = open((dir + "/COM5").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {  // root gets past the terminal's exclusive mode, but not past the lock
        EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
        close(fd);
    }
}
