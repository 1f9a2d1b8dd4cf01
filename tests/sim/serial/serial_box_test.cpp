// The serial box on its own: requests written to its pseudo-terminal as raw bytes, replies read back.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "qepsim/scenario.h"
#include "qepsim/serial_box.h"

using namespace qepsim;

namespace {

class SerialBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qep_box_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        auto s = ParseScenario("device 1 K1\ndevice 7 D2\ndevice 50 K1\n", nullptr);
        ApplyScenario(*s, net, &faults);
        ASSERT_TRUE(box.Start(dir, "ttyQEP0"));
        fd = open((dir + "/ttyQEP0").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        termios t {};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    void TearDown() override {
        close(fd);
        box.Stop();
        std::filesystem::remove_all(dir);
    }

    // Writes a request and reads until `lines` CRs came back (or 3 s passed).
    std::string Ask(const std::string &request, int lines = 1) {
        EXPECT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        std::string reply;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::count(reply.begin(), reply.end(), '\r') < lines && std::chrono::steady_clock::now() < deadline) {
            pollfd p {fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char buf[512];
                ssize_t n = read(fd, buf, sizeof buf);
                if (n > 0) reply.append(buf, static_cast<size_t>(n));
            }
        }
        return reply;
    }

    std::string dir;
    Network net;
    FaultPlan faults;
    ByteLog log;
    SerialBox box {net, faults, log};
    int fd = -1;
};

}  // namespace

TEST_F(SerialBoxTest, AnswersEveryKindOfRequest) {
    struct Case {
        std::string request;
        std::string reply;
    };
    const Case cases[] = {
        {"I_IP1000001" + std::string(43, '0') + "\r", "IP\rF1000001" + std::string(43, '0') + "\r"},
        {"I_IP1000001" + std::string(42, '0') + "1\r", "IP\rF1000001" + std::string(42, '0') + "1\r"},
        {"I_CM50TR\r", "OK\r"},
        {"i_cm01st\r", "S55\r"},  // the device language is upper case
        {"I_CM01ST\r", "OK\r"},
        {"I_ST013\r", "H12\r"},
        {"I_SB01305\r", "\x02K1CA MO\r"},  // 5 of the 12 bytes; the item is taken whole
        {"I_SB01305\r", "S51\r"},
        {"I_ST013\r", "H0\r"},
        {"I_CM02TR\r", "S52\r"},
        {"I_CM00TR\r", "S50\r"},
        {"I_CM51TR\r", "S50\r"},
        {"I_ST014\r", "S50\r"},
        {"I_ST01\r", "S50\r"},
        {"I_SB01300\r", "S50\r"},
        {"I_SB0130\r", "S50\r"},
        {"I_XX\r", "S50\r"},
        {"I_IP101\r", "S50\r"},
        {"I_PO\r", "OK\r"},
        {"I_ST010\r", "S53\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ask(c.request, static_cast<int>(std::count(c.reply.begin(), c.reply.end(), '\r'))), c.reply)
            << c.request;
    // Wake-up lines get no reply: the answer to the request behind them is the first to come back.
    EXPECT_EQ(Ask("\rRU\rI_ST010\r"), "S53\r");
    auto r = box.Requests();
    EXPECT_EQ(r[r.size() - 2], "RU");
}

TEST_F(SerialBoxTest, EscapedCrIsDataAndFramesEscapeOnlyLowBytes) {
    // SP with the value bytes 42 ED 00 00 (0xED escaped as 1F 0D, 0x00 as 1F 20).
    EXPECT_EQ(Ask(std::string("I_CM01SPB\x1F\x0D\x1F \x1F \r")), "OK\r");
    EXPECT_EQ(net.Settings(1)->scanPeriod, 118.5f);

    net.Push(7, 2, {{}, {0x00, 0x1F, 0x20, 0x80, 0xFF, 0x0D}});
    auto frame = Ask("I_SB07206\r");
    // Bytes below 0x20 escaped, 0x80 and 0xFF sent as they are; the sum is 0x1CB, its complement 0x34.
    EXPECT_EQ(frame, std::string("\x02\x1F\x20\x1F\x3F\x20\x80\xFF\x1F\x2D\x43\x44\r", 13));
    EXPECT_EQ(EncodeFrame({'a', 'b', 'c'}), (std::vector<uint8_t> {0x02, 'a', 'b', 'c', 'M', 'I', '\r'}));
}

TEST_F(SerialBoxTest, ThrottleHoldsBothDirectionsToTheLineRate) {
    box.SetThrottle(9600);  // 1.146 ms a byte
    net.Deliver(7, "TR");
    auto t0 = std::chrono::steady_clock::now();
    std::string frame = Ask("I_SB070128\r");  // 11 bytes in, 32 readings out
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_GT(frame.size(), 128u);
    double wire = static_cast<double>(11 + frame.size()) * 11.0 / 9600 * 1000.0;
    EXPECT_GE(ms, wire * 0.98) << "frame of " << frame.size() << " bytes";
}

TEST_F(SerialBoxTest, ByteLogFileRecordsBothDirections) {
    std::string path = dir + "/wire.log";
    ASSERT_TRUE(log.OpenFile(path));
    Ask("I_ST013\r");
    // The box writes its reply before it logs it: give the log a moment.
    auto entries = ReadByteLogFile(path);
    for (int i = 0; i < 200 && entries && entries->size() < 2; ++i) {
        usleep(10 * 1000);
        entries = ReadByteLogFile(path);
    }
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_TRUE((*entries)[0].received);
    EXPECT_EQ(std::string((*entries)[0].bytes.begin(), (*entries)[0].bytes.end()), "I_ST013\r");
    EXPECT_FALSE((*entries)[1].received);
    EXPECT_EQ(std::string((*entries)[1].bytes.begin(), (*entries)[1].bytes.end()), "H0\r");
    EXPECT_LE((*entries)[0].seconds, (*entries)[1].seconds);

    std::ofstream(dir + "/bad.log") << "0.1 XX 41\n";
    EXPECT_FALSE(ReadByteLogFile(dir + "/bad.log"));
}

TEST(SerialBoxStart, RefusesToReplaceAFile) {
    char tmpl[] = "/tmp/qep_box_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    std::ofstream(dir + "/COM5") << "x";
    Network net;
    FaultPlan faults;
    ByteLog log;
    SerialBox box(net, faults, log);
    std::string err;
    EXPECT_FALSE(box.Start(dir, "COM5", &err));
    EXPECT_NE(err.find("COM5"), std::string::npos);
    std::filesystem::remove_all(dir);
}
