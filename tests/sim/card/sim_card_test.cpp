// The simulated card on the simulator's device model: readings as the card carries them, commands
// reaching the devices, data placed in the pages (data first, status byte last), power and the log file.
#include "card_fixture.h"

#include <cstdio>
#include <cstring>

#include "card_log.h"
#include "model_network.h"
#include "qepsim/network.h"
#include "temp_dir.h"

using namespace cardtest;
namespace cr = cardlink_real;
using qepsim::card::CardAccess;

namespace {

// Puts the device model behind the simulated card, so a test sets up devices in model, talks to
// them through the driver calls in cr and can check both ends. The adapter is set before Connect,
// so the card already has its network when the driver connects.
class ModelCard : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        card().SetNetwork(&adapter);
        ASSERT_EQ(Connect(), 0);
    }
    // The flag starts at 9, which no test here expects, so a call that leaves it untouched fails
    // the comparison instead of passing as 0.
    void Send(int16_t address, const std::string &command, int16_t expect = 0) {
        int16_t flag = 9, len = static_cast<int16_t>(command.size()), h = 0;
        cr::Tx(&address, command.c_str(), &flag, &len, &h);
        ASSERT_EQ(flag, expect) << command;
    }
    // Hands back the driver's flag unchanged: the tests read 1 as data waiting, 0 as none and -1
    // as an error.
    int16_t TestStream(int16_t address, int16_t stream) {
        int16_t flag = 9, h = 0;
        cr::Test(&address, &stream, &flag, &h);
        return flag;
    }

    // model stands before adapter because adapter is built from it; members are destroyed in
    // reverse order, so the adapter goes first.
    qepsim::Network model;
    qepsim::card::ModelNetwork adapter {model};
};

}  // namespace

TEST(CardReading, EncodingAsTheCardCarriesIt) {
    // The bytes are the float, most significant first, with its last byte replaced by the status:
    // 10.0 is 41 20 00 00, and status 2 makes it 41 20 00 02. From status 128 up no value is
    // carried: 128 + 7 gives FF 87 00 00.
    struct Case {
        qepsim::Reading reading;
        uint8_t bytes[4];
    } cases[] = {
        {{10.0f, 2}, {0x41, 0x20, 0x00, 0x02}},  {{-10.0f, 63}, {0xC1, 0x20, 0x00, 0x3F}},
        {{1.0f, 0}, {0x3F, 0x80, 0x00, 0x00}},   {{0.0f, 128 + 7}, {0xFF, 0x87, 0x00, 0x00}},
        {{0.0f, 255}, {0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const Case &c : cases) {
        uint8_t out[4];
        qepsim::card::EncodeReading(c.reading, out);
        EXPECT_EQ(0, std::memcmp(out, c.bytes, 4)) << c.reading.value << "/" << c.reading.status;
        // And the driver decodes them back.
        float v;
        int16_t st;
        cr::DecodeReading(out, v, st);
        EXPECT_EQ(st, c.reading.status);
        // The table's values have a zero last byte, so giving that byte to the status loses
        // nothing and exact equality holds.
        if (c.reading.status < 128) {
            EXPECT_EQ(v, c.reading.value);
        }
    }
}

TEST_F(ModelCard, TriggeredScanReadThroughTheCard) {
    ASSERT_TRUE(model.AddDevice(3, qepsim::DeviceType::K2));
    qepsim::ValueSource bad = qepsim::DefaultSource(3, 4);
    bad.errorCode = 7;
    ASSERT_TRUE(model.SetChannelSource(3, 4, bad));
    Send(3, "TR;");
    EXPECT_EQ(model.Received(3).size(), 1u);
    // Drops the accesses made so far, so the log examined below starts with the stream test.
    card().ClearLog();
    ASSERT_EQ(TestStream(3, 0), 1);

    // The card wrote the scan into page 4 before it set the status byte.
    std::vector<CardAccess> log = card().Log();
    // Both indices keep the last match, so the final data write is compared with the final status
    // write. Offset 8 is stream 0 of device 3: (3 - 1) * 4 + 0. Starting from -1, the checks after
    // the loop also fail if either write is absent.
    int lastData = -1, statusAt = -1;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].who != CardAccess::Card || !log[i].write) continue;
        if (log[i].page == 4) lastData = static_cast<int>(i);
        if (log[i].page == 0 && log[i].offset == 8) statusAt = static_cast<int>(i);
    }
    ASSERT_GE(lastData, 0);
    EXPECT_GT(statusAt, lastData);

    int16_t a = 3, s = 0, n = 10, flag = 9, h = 0;
    float v[10];
    int16_t st[10];
    cr::Numeric(&a, &s, &n, &flag, v, st, &h);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(v[0], 301.0f);
    EXPECT_EQ(st[0], 3);
    EXPECT_EQ(v[9], 310.0f);
    EXPECT_EQ(st[3], 128 + 7) << "the invalid-reading form";
    EXPECT_EQ(TestStream(3, 0), 0) << "read and cleared";
}

TEST_F(ModelCard, StreamsShareTheDevicePageWithoutOverlap) {
    ASSERT_TRUE(model.AddDevice(1, qepsim::DeviceType::D2));  // 32 channels: 128 bytes of scan
    ASSERT_TRUE(model.SetEventCapture(1, true));
    qepsim::Event e;
    e.channel = 5;
    e.month = 3;
    e.day = 15;
    e.hour = 14;
    e.minute = 30;
    ASSERT_TRUE(model.AddEvent(1, e));
    Send(1, "TR;ST;ME1;");
    // Stream 0 (128 bytes), 2 (112 bytes) and 3 (12 bytes) fit; stream 1 waits for room.
    EXPECT_EQ(TestStream(1, 0), 1);
    EXPECT_EQ(TestStream(1, 2), 1);
    EXPECT_EQ(TestStream(1, 3), 1);
    EXPECT_EQ(TestStream(1, 1), 0);
    // Streams 0, 2 and 3 take 128 + 112 + 12 = 252 bytes; the 8 of stream 1 would make 260, more
    // than a page of 256.
    int offsets[4], sizes[4] = {128, 8, 112, 12};
    // The low six bits of a status byte give the place of the data in steps of four bytes, so they
    // reach offsets 0 to 252.
    for (int s = 0; s < 4; ++s) offsets[s] = (card().Peek(0, s) & 0x3F) * 4;
    for (int a : {0, 2, 3})
        for (int b : {0, 2, 3})
            if (a < b) {
                EXPECT_TRUE(offsets[a] + sizes[a] <= offsets[b] || offsets[b] + sizes[b] <= offsets[a])
                    << "streams " << a << " and " << b;
            }
    // Offset 255 of the window is the page register, so the text has to end before it.
    EXPECT_LE(offsets[2] + 112, 255);

    char text[112];
    int16_t a = 1, s = 2, n = 112, flag = 9, h = 0;
    cr::String(&a, &s, text, &n, &flag, &h);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(static_cast<uint8_t>(text[0]), 0x03) << "date group first";
    // With stream 2 read, stream 1's answer finds room.
    EXPECT_EQ(TestStream(1, 1), 1);
}

TEST_F(ModelCard, PowerRegisterSwitchesTheNetwork) {
    ASSERT_TRUE(model.AddDevice(2, qepsim::DeviceType::K1));
    SetPolled(2, true);
    int16_t h = 0;
    cr::PowerOff(&h);
    EXPECT_FALSE(model.Power());
    EXPECT_EQ(TestStream(2, 3), -1) << "an unpowered device is flagged";
    Send(2, "ST;", 1);
    // This register lies just past the 256-byte window; 0xC0 is also what it reads as on a freshly
    // made card (see the log test).
    card().Write(qepsim::card::kWindowBase + 256, 0xC0);
    EXPECT_TRUE(model.Power());
    Send(2, "ST;");
    EXPECT_EQ(TestStream(2, 3), 1);
}

TEST_F(ModelCard, RejectedCommandAndErrorDevice) {
    ASSERT_TRUE(model.AddDevice(4, qepsim::DeviceType::K1));
    ASSERT_TRUE(model.AddDevice(5, qepsim::DeviceType::K1));
    Send(4, "XQ;", 1);  // not a command of the language: the card reports the error
    EXPECT_FALSE(Polled(4));
    qepsim::card::CardFaults f;
    // Device 5 is sound in the model; the error comes from the card's own fault list, so a valid
    // command fails too.
    f.errorDevices = {5};
    card().SetFaults(f);
    Send(5, "TR;", 1);
    SetPolled(5, true);
    EXPECT_EQ(TestStream(5, 0), -1);
}

TEST(CardLog, WrittenAndReadBack) {
    TempDir dir;
    std::string path = dir / "card.log";
    std::FILE *f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    auto start = std::chrono::steady_clock::now();
    qepsim::card::SimCard card;
    card.SetLogSink([&](const CardAccess &a) { qepsim::card::WriteAccessLine(f, start, 1, a); });
    card.Write(qepsim::card::kWindowBase + 255, 0);
    card.Write(qepsim::card::kWindowBase + 239, 0x01);
    (void)card.Read(qepsim::card::kWindowBase + 256);
    (void)card.Read(0x1234);
    // Closing flushes the buffered lines before the file is read back. The sink still holds f, so
    // the card must not be accessed after this.
    std::fclose(f);
    auto lines = qepsim::card::ReadCardLogFile(path);
    ASSERT_TRUE(lines);
    // Four driver accesses give five lines, because the card answers the write of 0x01 at offset
    // 239 (0xEF) with its own write of 0x81. The read at 0x1234 falls outside the window and is
    // logged with offset -1.
    ASSERT_EQ(lines->size(), 5u);
    const auto &l = *lines;
    EXPECT_TRUE(l[1].write && l[1].who == CardAccess::Driver && l[1].offset == 0xEF && l[1].value == 1);
    EXPECT_TRUE(l[2].write && l[2].who == CardAccess::Card && l[2].offset == 0xEF && l[2].value == 0x81);
    EXPECT_TRUE(!l[3].write && l[3].offset == 0x100 && l[3].value == 0xC0);
    EXPECT_EQ(l[4].offset, -1);
    EXPECT_EQ(l[4].card, 1);
    EXPECT_LE(l[0].seconds, l[4].seconds);
}
