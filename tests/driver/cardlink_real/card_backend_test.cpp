// The card library's logic against the in-process simulated card: connection, initialisation, commands,
// data reads and the helpers, with the fake clock of card_fixture.h.
#include "card_fixture.h"

#include <cmath>
#include <cstring>

using namespace cardtest;
namespace cr = cardlink_real;

// ---- Connection ----

TEST_F(CardFixture, ConnectResultsForDriverAndCard) {
    struct Case {
        int version;
        int cards;
        int16_t expect;
    } cases[] = {{-1, 4, -1}, {499, 4, -3}, {0, 4, -3}, {500, 0, -2}, {500, 1, 0}, {612, 1, 0}};
    for (const Case &c : cases) {
        cr::ResetCardTable();
        driverVersion = c.version;
        cardsPresent = c.cards;
        EXPECT_EQ(Connect(), c.expect) << "version " << c.version << " cards " << c.cards;
        EXPECT_EQ(cr::CardInUse(), c.expect == 0 ? 1 : 0);
    }
    EXPECT_EQ(traces.front(), "Qep_Connect()\n\r");
}

TEST_F(CardFixture, ConnectionsTakeCardsInOrderAndReconnectGivesSameEntry) {
    EXPECT_EQ(Connect(kC800), 0);
    EXPECT_EQ(Connect(static_cast<int16_t>(0xCA00)), 1);
    EXPECT_EQ(Connect(kC800), 0);
    EXPECT_EQ(opened, (std::vector<int> {0, 1}));

    // A free entry is taken again after a disconnect, and it opens the card of its own index.
    int16_t h = 0;
    cr::Disconnect(&h);
    EXPECT_EQ(Connect(static_cast<int16_t>(0xCB00)), 0);
    EXPECT_EQ(opened, (std::vector<int> {0, 1, 0}));

    // Address 0 would make a key that marks a free entry: it never connects.
    EXPECT_EQ(Connect(0), -2);
}

TEST_F(CardFixture, TableOfEightEntriesAndFailedConnectLeavesEntryFree) {
    cardsPresent = 8;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Connect(static_cast<int16_t>(0xC800 + i * 0x100)), i);
    EXPECT_EQ(Connect(static_cast<int16_t>(0xDF00)), -2);
    // The last entry is let go through its handle like any other, and taken again.
    int16_t last = 7;
    cr::Disconnect(&last);
    EXPECT_EQ(Connect(static_cast<int16_t>(0xDF00)), 7);

    cr::ResetCardTable();
    cardsPresent = 0;
    EXPECT_EQ(Connect(), -2);
    EXPECT_EQ(cr::CardInUse(), 0);
    cardsPresent = 1;
    EXPECT_EQ(Connect(), 0);
}

TEST_F(CardFixture, CallsOnFreeOrBadHandlesGiveNotConnectedValues) {
    for (int16_t h : {int16_t(-1), int16_t(0), int16_t(7), int16_t(8), int16_t(300)}) {
        int16_t a = 1, s = 0, n = 4, len = 3, flag = 99, stat = 99;
        int16_t poll[50];
        for (int16_t &p : poll) p = 1;
        poll[3] = 5;
        cr::Init(poll, &stat, &h);
        EXPECT_EQ(stat, -2);
        EXPECT_EQ(poll[3], 5);
        cr::Tx(&a, "TR;", &flag, &len, &h);
        EXPECT_EQ(flag, -1);
        cr::Test(&a, &s, &flag, &h);
        EXPECT_EQ(flag, -2);
        char buf[8];
        cr::String(&a, &s, buf, &n, &flag, &h);
        EXPECT_EQ(flag, -1);
        float v[4];
        int16_t st[4];
        cr::Numeric(&a, &s, &n, &flag, v, st, &h);
        EXPECT_EQ(flag, -1);
        cr::PowerOff(&h);
        cr::DumpPage(&h, 0);
        cr::Disconnect(&h);
    }
    EXPECT_TRUE(card().Log().empty());
}

// ---- Presence test and pages ----

TEST_F(CardFixture, PresenceTestAndPageSelection) {
    SimCardPort port(&card());
    card().Write(qepsim::card::kWindowBase + 255, 7);
    EXPECT_TRUE(cr::TestCardPresent(port));
    EXPECT_EQ(card().Page(), 0);

    EXPECT_EQ(cr::SelectPage(port, 5), 0);
    EXPECT_EQ(cr::SelectPage(port, 9), 5);
    EXPECT_EQ(card().Page(), 9);

    // A card without the page register's decode fails and gets its old page back.
    qepsim::card::CardFaults f;
    f.noPageDecode = true;
    card().SetFaults(f);
    EXPECT_FALSE(cr::TestCardPresent(port));
    EXPECT_EQ(card().Page(), 9);
}

TEST_F(CardFixture, InitFailsOnCardWithoutPageDecode) {
    ASSERT_EQ(Connect(), 0);
    qepsim::card::CardFaults f;
    f.noPageDecode = true;
    card().SetFaults(f);
    card().Write(qepsim::card::kWindowBase + 255, 4);
    card().ClearLog();
    int16_t poll[50];
    for (int16_t &p : poll) p = 1;
    int16_t stat = 9, h = 0;
    cr::Init(poll, &stat, &h);
    EXPECT_EQ(stat, -1);
    EXPECT_EQ(poll[0], 1);
    EXPECT_EQ(card().Page(), 4);
    // Only the page register was touched.
    for (const auto &a : DriverAccesses()) EXPECT_EQ(a.offset, 255);
    EXPECT_TRUE(sleeps.empty());
}

// ---- Initialisation ----

// The last address of the network is asked for like any other: its poll bit is the second of the
// bitmap's last byte, and it leaves the poll table when it does not answer.
TEST_F(CardFixture, InitAsksForTheLastAddress) {
    ASSERT_EQ(Connect(), 0);
    for (const bool answers : {true, false}) {
        network.present.clear();
        if (answers) network.present.insert(50);
        int16_t poll[50] = {};
        poll[49] = 1;
        int16_t stat = 9, h = 0;
        cr::Init(poll, &stat, &h);
        EXPECT_EQ(stat, 0);
        EXPECT_EQ(poll[49], answers ? 1 : 0) << answers;
        EXPECT_EQ(card().Peek(0, 206), answers ? 0x02 : 0) << answers;
    }
}

TEST_F(CardFixture, InitSequenceClockPowerWaitsBitmapAndPollTable) {
    ASSERT_EQ(Connect(), 0);
    network.present = {1, 2, 5};
    int16_t poll[50] = {};
    poll[0] = 1;   // present
    poll[1] = 1;   // present
    poll[2] = 1;   // absent: the card flags it
    poll[4] = 2;   // only 1 asks for polling
    poll[9] = -1;  // not asked
    card().ClearLog();
    const uint64_t base = card().AccessCount();
    int16_t stat = 9, h = 0;
    cr::Init(poll, &stat, &h);
    EXPECT_EQ(stat, 0);

    // The steps in their order: the driver's writes from the handshake request on, with the sleeps
    // between them (runs of writes to the status bytes or to the poll bitmap shown once).
    {
        std::vector<std::string> steps;
        auto add = [&steps](const std::string &step) {
            if (steps.empty() || steps.back() != step) steps.push_back(step);
        };
        auto accesses = DriverAccesses();
        size_t nextSleep = 0;
        bool asked = false;
        char text[32];
        for (size_t i = 0; i <= accesses.size(); ++i) {
            for (; nextSleep < sleeps.size() && sleepAt[nextSleep] - base == i; ++nextSleep)
                if (asked && sleeps[nextSleep] != 1) add("sleep " + std::to_string(sleeps[nextSleep]));
            if (i == accesses.size()) break;
            const auto &a = accesses[i];
            if (!a.write || (a.offset != 256 && a.page != 0)) continue;
            asked = asked || (a.offset == 239 && a.value == 0x01);
            if (!asked) continue;
            if (a.offset < 200)
                add("status");
            else if (a.offset <= 206)
                add("bitmap");
            else if (a.offset != 255) {
                std::snprintf(text, sizeof text, "%d=%02X", a.offset, a.value);
                add(text);
            }
        }
        std::vector<std::string> expect = {
            "239=01", "240=24", "241=03",    "242=07",    "243=09", "244=05",     "245=30", "246=00",
            "247=00", "239=00", "256=40",    "sleep 300", "256=C0", "sleep 3000", "232=10", "sleep 3000",
            "status", "bitmap", "sleep 600", "bitmap",    "status",  // the scan of the results takes device 3 out
        };
        EXPECT_EQ(steps, expect);
    }

    // 300 ms power off, 3000 ms power on, 3000 ms start, 200 ms for each of the 3 devices asked.
    std::vector<uint32_t> fixed;
    for (uint32_t s : sleeps)
        if (s != 1) fixed.push_back(s);
    EXPECT_EQ(fixed, (std::vector<uint32_t> {300, 3000, 3000, 600}));

    // The clock: 7 March 2024 09:05:30 in BCD.
    uint8_t expectClock[8] = {0x24, 0x03, 0x07, 0x09, 0x05, 0x30, 0x00, 0x00};
    std::vector<int> clock;
    std::vector<int> power;
    bool sawHandshake = false;
    for (const auto &a : DriverAccesses()) {
        if (a.write && a.page == 0 && a.offset >= 240 && a.offset < 248) clock.push_back(a.value);
        if (a.write && a.offset == 256) power.push_back(a.value);
        if (a.write && a.page == 0 && a.offset == 239 && a.value == 0x01) sawHandshake = true;
    }
    ASSERT_TRUE(sawHandshake);
    // The clearing of the page writes zeros first; the clock bytes are the last eight.
    ASSERT_GE(clock.size(), 8u);
    EXPECT_EQ(std::vector<int>(clock.end() - 8, clock.end()), std::vector<int>(expectClock, expectClock + 8));
    EXPECT_EQ(card().Peek(0, 239), 0);
    EXPECT_EQ(power, (std::vector<int> {0x40, 0xC0}));
    EXPECT_EQ(card().Peek(0, 232) & 0x10, 0x10);

    // Bitmap: devices 1, 2, 3 asked; 3 was dropped by the scan of the results.
    EXPECT_EQ(card().Peek(0, 200), 0x03);
    for (int b = 201; b < 207; ++b) EXPECT_EQ(card().Peek(0, b), 0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(poll[i], i == 2 ? 0 : 1) << "entry " << i;
    EXPECT_EQ(card().Peek(0, 8), 0) << "the failed device's status bytes are cleared";
    EXPECT_EQ(card().Page(), 0);
}

TEST_F(CardFixture, InitHandshakeNeverAnsweredTimesOut) {
    ASSERT_EQ(Connect(), 0);
    qepsim::card::CardFaults f;
    f.handshakeSilent = true;
    card().SetFaults(f);
    int16_t poll[50];
    for (int16_t &p : poll) p = 1;
    int16_t stat = 9, h = 0;
    uint64_t start = now;
    cr::Init(poll, &stat, &h);
    EXPECT_EQ(stat, -1);
    EXPECT_GE(now - start, cr::kHandshakeLimitMs);
    EXPECT_LT(now - start, cr::kHandshakeLimitMs + 50);
    for (int16_t p : poll) EXPECT_EQ(p, 1);
    EXPECT_EQ(card().Peek(0, 239), 0) << "the request is withdrawn";
    EXPECT_EQ(card().Power(), 0xC0) << "no power sequence";
}

// ---- Commands ----

TEST_F(CardFixture, TxWritesHeaderAndBytesAndStartsCommand) {
    ASSERT_EQ(Connect(), 0);
    network.present = {7};
    SetPolled(7, true);
    card().Poke(0, 236, 0x55);
    card().Poke(0, 235, 0x55);
    card().Poke(0, 233, 0x55);
    card().Write(qepsim::card::kWindowBase + 255, 12);  // some page selected before
    card().ClearLog();
    int16_t a = 7, flag = 9, len = 5, h = 0;
    const char cmd[] = "SR1;\x01";
    cr::Tx(&a, cmd, &flag, &len, &h);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(network.delivered.size(), 1u);
    EXPECT_EQ(network.delivered[0].first, 7);
    EXPECT_EQ(network.delivered[0].second, std::string("SR1;\x01", 5));

    // Header on page 0, in order: 236 cleared, 237 length, 234 address, 235 cleared ... 233 cleared, start.
    auto page0 = WritesOnPage(0);
    std::vector<std::pair<int, int>> header(page0.begin(), page0.begin() + 4);
    EXPECT_EQ(header, (std::vector<std::pair<int, int>> {{236, 0}, {237, 5}, {234, 7}, {235, 0}}));
    EXPECT_EQ(page0[page0.size() - 2], (std::pair<int, int> {233, 0}));
    EXPECT_EQ(page0.back(), (std::pair<int, int> {232, 0x80}));
    auto page1 = WritesOnPage(1);
    ASSERT_EQ(page1.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(page1[i], (std::pair<int, int> {i, static_cast<uint8_t>(cmd[i])}));
    EXPECT_EQ(card().Page(), 12) << "previous page put back";
    EXPECT_EQ(traces.back(), "Qep_Tx()  Cmd: SR1;\x01\n\r");

    // After the start bit the driver reads the control byte until the card has cleared it.
    std::vector<int> controlReads;
    bool started = false;
    for (const auto &acc : DriverAccesses()) {
        if (acc.page == 0 && acc.offset == 232 && acc.write && acc.value == 0x80)
            started = true;
        else if (started && acc.page == 0 && acc.offset == 232 && !acc.write)
            controlReads.push_back(acc.value);
    }
    EXPECT_EQ(controlReads, (std::vector<int> {0xA0, 0x00}));
}

TEST_F(CardFixture, TxAddressRulesAndPollBitmap) {
    ASSERT_EQ(Connect(), 0);
    network.present = {3, 50};
    int16_t flag, len = 3, h = 0;

    // Address 0 goes to every device and leaves the bitmap alone.
    int16_t a = 0;
    flag = 9;
    cr::Tx(&a, "TR;", &flag, &len, &h);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(card().Peek(0, 200), 0);

    // A device not in the bitmap is put back first; 50 is the last address.
    for (int16_t last : {int16_t(3), int16_t(50)}) {
        a = last;
        flag = 9;
        cr::Tx(&a, "TR;", &flag, &len, &h);
        EXPECT_EQ(flag, 0) << last;
        EXPECT_TRUE(Polled(last)) << last;
    }

    // Outside 0..50: 1, and nothing reaches the card.
    card().ClearLog();
    for (int16_t bad : {int16_t(-1), int16_t(51)}) {
        flag = 9;
        cr::Tx(&bad, "TR;", &flag, &len, &h);
        EXPECT_EQ(flag, 1);
    }
    // A count past the command page, or negative: refused, nothing sent.
    std::string big(256, 'x');
    a = 3;
    for (int16_t badLen : {int16_t(256), int16_t(-4)}) {
        flag = 9;
        cr::Tx(&a, big.c_str(), &flag, &badLen, &h);
        EXPECT_EQ(flag, 1);
    }
    EXPECT_TRUE(DriverAccesses().empty());
    // 255 bytes fill offsets 0..254 of the command page exactly.
    int16_t full = 255;
    cr::Tx(&a, big.c_str(), &flag, &full, &h);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(network.delivered.back().second.size(), 255u);
}

TEST_F(CardFixture, TxErrorBitDropsDeviceFromPolling) {
    ASSERT_EQ(Connect(), 0);
    network.present = {4, 6};
    SetPolled(4, true);
    SetPolled(6, true);
    qepsim::card::CardFaults f;
    f.errorCommand = "SR";
    card().SetFaults(f);
    int16_t a = 4, flag = 9, len = 4, h = 0;
    cr::Tx(&a, "SR1;", &flag, &len, &h);
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(Polled(4));
    EXPECT_TRUE(Polled(6));
    EXPECT_EQ(card().Peek(0, 232), 0) << "control byte cleared after the error";

    // The next transmission puts the device back.
    cr::Tx(&a, "TR;", &flag, &len, &h);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(Polled(4));

    // An error on a device that is marked failing, by address 0: the bitmap is not touched.
    f.errorCommand.clear();
    f.errorCommandNumber = card().CommandCount() + 1;
    card().SetFaults(f);
    a = 0;
    cr::Tx(&a, "HA;", &flag, &len, &h);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(Polled(4));
    EXPECT_TRUE(Polled(6));
}

TEST_F(CardFixture, TxBusyStuckTimesOut) {
    ASSERT_EQ(Connect(), 0);
    network.present = {2};
    SetPolled(2, true);
    qepsim::card::CardFaults f;
    f.busyStuck = true;
    card().SetFaults(f);
    card().Write(qepsim::card::kWindowBase + 255, 3);
    int16_t a = 2, flag = 9, len = 3, h = 0;
    uint64_t start = now;
    cr::Tx(&a, "TR;", &flag, &len, &h);
    EXPECT_EQ(flag, 1);
    EXPECT_GE(now - start, cr::kBusyLimitMs);
    EXPECT_LT(now - start, cr::kBusyLimitMs + 50);
    EXPECT_EQ(card().CommandCount(), 0);
    EXPECT_EQ(card().Page(), 3);
    EXPECT_TRUE(Polled(2)) << "a card that is busy says nothing about the device";
}

// ---- Test, String, Numeric ----

TEST_F(CardFixture, TestResults) {
    ASSERT_EQ(Connect(), 0);
    network.present = {2, 9, 50};
    SetPolled(2, true);
    SetPolled(9, true);
    SetPolled(50, true);
    network.Queue(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    network.Queue(50, 3, {1, 2, 3, 4});
    int16_t h = 0, flag;
    struct Case {
        int16_t address, stream, expect;
    } cases[] = {{2, 1, 1}, {2, 0, 0}, {9, 3, 0}, {50, 3, 1}, {0, 0, 0}, {51, 0, 0}, {2, 4, 0}, {2, -1, 0}};
    for (const Case &c : cases) {
        int16_t a = c.address, s = c.stream;
        flag = 99;
        cr::Test(&a, &s, &flag, &h);
        EXPECT_EQ(flag, c.expect) << c.address << "/" << c.stream;
    }
    // Addresses 0 and 51 read nothing at all.
    card().ClearLog();
    for (int16_t a : {int16_t(0), int16_t(51)}) {
        int16_t s = 0;
        cr::Test(&a, &s, &flag, &h);
    }
    EXPECT_TRUE(DriverAccesses().empty());

    // A device that fails: -1 and out of the bitmap.
    network.present.erase(9);
    int16_t a = 9, s = 0;
    cr::Test(&a, &s, &flag, &h);
    EXPECT_EQ(flag, -1);
    EXPECT_FALSE(Polled(9));
    EXPECT_EQ(card().Peek(0, 32), 0);
}

TEST_F(CardFixture, NumericDecodesReadingsAndClearsStatus) {
    ASSERT_EQ(Connect(), 0);
    network.present = {2};
    SetPolled(2, true);
    // Device 2, stream 1: data at offset 20 of page 3 (status byte 0x85 at offset 5).
    card().Poke(0, 5, 0x85);
    const uint8_t bytes[] = {0x41, 0x20, 0x00, 0x02, 0xFF, 0x87, 0x12, 0x40, 0xC1, 0x20, 0x00, 0x3F};
    for (int i = 0; i < 12; ++i) card().Poke(3, 20 + i, bytes[i]);
    card().Write(qepsim::card::kWindowBase + 255, 17);
    int16_t a = 2, s = 1, n = 3, flag = 9, h = 0;
    float v[3] = {};
    int16_t st[3] = {};
    cr::Numeric(&a, &s, &n, &flag, v, st, &h);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(v[0], 10.0f);
    EXPECT_EQ(st[0], 2);
    EXPECT_EQ(st[1], 0x87);
    uint32_t bits;
    std::memcpy(&bits, &v[1], 4);
    EXPECT_EQ(bits & 0xFFFF0000u, 0u) << "an invalid reading's top bytes are cleared";
    EXPECT_EQ(v[2], -10.0f);
    EXPECT_EQ(st[2], 63);
    EXPECT_EQ(card().Peek(0, 5), 0) << "status byte cleared after the read";
    EXPECT_EQ(card().Page(), 17);
    EXPECT_EQ(traces.back(), "Qep_Numeric()\n\r");

    // Nothing waiting now: 2, and the caller's arrays keep their values.
    v[0] = 42;
    cr::Numeric(&a, &s, &n, &flag, v, st, &h);
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(v[0], 42);
}

TEST_F(CardFixture, ReadsAreClampedToThePageAndWorkBuffer) {
    ASSERT_EQ(Connect(), 0);
    network.present = {1};
    SetPolled(1, true);
    for (int i = 0; i < 255; ++i) card().Poke(2, i, static_cast<uint8_t>(i));

    // Offset 63 x 4 = 252: only bytes 252..254 are data; the page register is never read as data.
    card().Poke(0, 3, 0x80 | 63);
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    int16_t a = 1, s = 3, n = 12, flag = 9, h = 0;
    card().ClearLog();
    cr::String(&a, &s, buf, &n, &flag, &h);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(static_cast<uint8_t>(buf[0]), 252);
    EXPECT_EQ(static_cast<uint8_t>(buf[2]), 254);
    EXPECT_EQ(buf[3], '#');
    std::vector<int> dataReads;
    for (const auto &acc : DriverAccesses())
        if (acc.page == 2 && !acc.write && acc.offset != 255) dataReads.push_back(acc.offset);
    EXPECT_EQ(dataReads, (std::vector<int> {252, 253, 254}));

    // 100 values asked from offset 0: 63 fit the page (bytes 0..251); the rest keep their values and
    // get status 255.
    card().Poke(0, 0, 0x80);
    std::vector<float> v(100, 7.0f);
    std::vector<int16_t> st(100, 1);
    int16_t s0 = 0, many = 100;
    cr::Numeric(&a, &s0, &many, &flag, v.data(), st.data(), &h);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(st[62], 251 & 0x3F);
    EXPECT_EQ(v[63], 7.0f);
    EXPECT_EQ(st[63], 255);
    EXPECT_EQ(st[99], 255);
}

TEST_F(CardFixture, ReadOfUnpolledOrFailedDevice) {
    ASSERT_EQ(Connect(), 0);
    network.present = {4};
    // Not in the bitmap: put back (its status bytes cleared), so nothing is waiting.
    card().Poke(0, 12, 0x81);
    int16_t a = 4, s = 0, n = 1, flag = 9, h = 0;
    float v;
    int16_t st;
    cr::Numeric(&a, &s, &n, &flag, &v, &st, &h);
    EXPECT_EQ(flag, 2);
    EXPECT_TRUE(Polled(4));

    // The device fails: 1 and out of the bitmap.
    network.present.clear();
    char buf[12];
    int16_t twelve = 12;
    s = 3;
    cr::String(&a, &s, buf, &twelve, &flag, &h);
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(Polled(4));

    for (int16_t bad : {int16_t(0), int16_t(51)}) {
        cr::String(&bad, &s, buf, &twelve, &flag, &h);
        EXPECT_EQ(flag, 2);
    }
}

TEST_F(CardFixture, StreamDataFromTheCardFirmware) {
    // The card places waiting data itself: the driver finds it through Test and reads it.
    ASSERT_EQ(Connect(), 0);
    network.present = {5};
    SetPolled(5, true);
    network.Queue(5, 3, {'K', '1', 'C', 'A', 0, 3, 'F', 0, 'V', '1', '.', '2'});
    network.Queue(5, 0, {0x41, 0x20, 0x00, 0x02, 0x3F, 0x80, 0x00, 0x01});
    int16_t a = 5, s = 3, flag, h = 0;
    cr::Test(&a, &s, &flag, &h);
    ASSERT_EQ(flag, 1);
    char text[12];
    int16_t twelve = 12;
    cr::String(&a, &s, text, &twelve, &flag, &h);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(std::string(text, 4), "K1CA");
    s = 0;
    int16_t two = 2;
    float v[2];
    int16_t st[2];
    cr::Numeric(&a, &s, &two, &flag, v, st, &h);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(v[0], 10.0f);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_EQ(st[1], 1);
}

// ---- Handle-less functions, power and dumps ----

TEST_F(CardFixture, ValToByteVersionAndDelay) {
    struct Case {
        float value;
        int16_t bytes[4];
    } cases[] = {{1.0f, {0x3F, 0x80, 0, 0}}, {-2.0f, {0xC0, 0, 0, 0}}, {10.0f, {0x41, 0x20, 0, 0}}};
    for (const Case &c : cases) {
        int16_t out[4] = {-1, -1, -1, -1};
        cr::ValToByte(&c.value, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.bytes[i]) << c.value << " byte " << i;
    }
    char buf[40];
    std::memset(buf, 'x', sizeof buf);
    cr::DLLVersion(buf);
    EXPECT_STREQ(buf, "QEP Driver DLL Vers: AD");
    for (int i = 23; i < 34; ++i) EXPECT_EQ(buf[i], 0);
    EXPECT_EQ(buf[34], 'x');

    cr::DLLDelay(100);
    cr::DLLDelay(static_cast<int16_t>(-1));  // 65535 as unsigned
    EXPECT_EQ(sleeps, (std::vector<uint32_t> {1000, 655350}));
}

TEST_F(CardFixture, PowerOffAndDumpPage) {
    ASSERT_EQ(Connect(), 0);
    card().Write(qepsim::card::kWindowBase + 255, 6);
    int16_t h = 0;
    cr::PowerOff(&h);
    EXPECT_EQ(card().Power(), 0x40);
    EXPECT_EQ(card().Page(), 6);
    EXPECT_EQ(cr::CardInUse(), 1) << "power off keeps the connection";

    for (int i = 0; i < 255; ++i) card().Poke(9, i, static_cast<uint8_t>(i));
    card().ClearLog();
    testing::internal::CaptureStdout();
    cr::DumpPage(&h, 9);
    // The whole page is read, page register included; then the page register twice to put page 6 back.
    std::vector<int> pageReads, expectReads;
    for (const auto &acc : DriverAccesses())
        if (acc.page == 9 && !acc.write) pageReads.push_back(acc.offset);
    for (int i = 0; i < 256; ++i) expectReads.push_back(i);
    expectReads.insert(expectReads.end(), {255, 255});
    cr::DumpPage(&h, 256);  // no such page: nothing
    cr::DumpPage(&h, -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pageReads, expectReads);
    std::string expect;
    char b[8];
    for (int i = 0; i < 255; ++i) {
        std::snprintf(b, sizeof b, "%02X ", i);
        expect += b;
        if ((i + 1) % 26 == 0) expect += "\n";
    }
    expect += "\n";
    EXPECT_EQ(out, expect);
    EXPECT_EQ(card().Page(), 6);

    cr::Disconnect(&h);
    EXPECT_EQ(cr::CardInUse(), 0);
}
