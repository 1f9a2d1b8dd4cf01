// End to end through the delivered libraries against `qepsim --card`: initialisation (clock, power,
// poll bitmap, Poll_Tab), commands, stream data, the card's faults, the connect failures and how slot 0
// of libcardlink.so finds the card.
#include "e2e_card_fixture.h"

#include <cstring>
#include <ctime>
#include <set>

using namespace e2ecard;
using Clock = std::chrono::steady_clock;
using Writes = std::vector<std::tuple<int, int, int>>;

namespace {

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

uint8_t Bcd(int v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); }

std::vector<int> Clock6(std::time_t t) {
    std::tm tm {};
    localtime_r(&t, &tm);
    return {Bcd(tm.tm_year % 100), Bcd(tm.tm_mon + 1), Bcd(tm.tm_mday),
            Bcd(tm.tm_hour),       Bcd(tm.tm_min),     Bcd(tm.tm_sec)};
}

const std::string kVcp0 =
    "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n"
    "\"\\\\Device\\\\VCP0\"=\"COM5\"\r\n";

}  // namespace

// One full initialisation with a short device list (it waits 6.3 s + 200 ms per device by design),
// then a command and the data it brings, all through libcardlink.so.
TEST_F(CardE2E, InitThenCommandAndStreamData) {
    StartSimulator(
        "device 1 K1\n"
        "device 2 K2 status \"K2CA \\x00F V2.1\"\n"
        "channel 1 1 constant 10 decimals 2\n"
        "channel 1 3 error 7\n");
    Load();
    ASSERT_EQ(Connect(), 0);

    int16_t poll[50] = {};
    poll[0] = poll[1] = 1;  // present
    poll[2] = 1;            // asked, not on the network
    poll[4] = 2;            // only 1 asks for polling
    int16_t stat = 99, h = 0;
    std::time_t wallBefore = std::time(nullptr);
    auto t0 = Clock::now();
    api.Init(poll, &stat, &h);
    double took = Since(t0);
    ASSERT_EQ(stat, 0);
    EXPECT_GE(took, 6.3 + 3 * 0.2);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(poll[i], i == 2 ? 0 : 1) << "Poll_Tab entry " << i;

    auto log = Log();
    // The clock: six BCD bytes of the local time at the handshake, then 0, 0.
    std::vector<int> clock;
    double lastRead = -1, powerOffRead = -1, powerOn = -1, started = -1, bitmapRead = -1;
    std::vector<int> bitmap;
    bool handshakeAnswered = false;
    for (const auto &l : log) {
        bool driver = l.who == qepsim::card::CardAccess::Driver;
        bool driverWrite = driver && l.write;
        if (driver && !l.write) {
            lastRead = l.seconds;
            if (!bitmap.empty() && bitmapRead < 0) bitmapRead = l.seconds;
        }
        if (l.who == qepsim::card::CardAccess::Card && l.offset == 0xEF && (l.value & 0x80)) handshakeAnswered = true;
        if (driverWrite && l.page == 0 && l.offset >= 240 && l.offset < 248 && handshakeAnswered)
            clock.push_back(l.value);
        if (driverWrite && l.offset == 0x100 && l.value == 0x40) powerOffRead = lastRead;
        if (driverWrite && l.offset == 0x100 && l.value == 0xC0) powerOn = l.seconds;
        if (driverWrite && l.page == 0 && l.offset == 232 && (l.value & 0x10)) started = l.seconds;
        if (driverWrite && l.page == 0 && l.offset >= 200 && l.offset <= 206 && started > 0) bitmap.push_back(l.value);
    }
    ASSERT_EQ(clock.size(), 8u);
    std::vector<int> six(clock.begin(), clock.begin() + 6);
    std::set<std::vector<int>> plausible;
    for (std::time_t t = wallBefore; t <= wallBefore + 10; ++t) plausible.insert(Clock6(t));
    EXPECT_TRUE(plausible.count(six)) << "clock bytes " << six[0] << " " << six[1] << " " << six[2];
    EXPECT_EQ(clock[6], 0);
    EXPECT_EQ(clock[7], 0);
    // Power off, 300 ms, power on, 3000 ms, start, 3000 ms, the bitmap, 3 x 200 ms, the scan of the
    // results. The log's times are when the simulator took each access: a write is taken after the
    // driver made it, a read before the driver has its answer. So the waits are measured from the last
    // read before the power-off write, which the driver had before it wrote, to later accesses, which
    // the simulator cannot have taken early, however loaded the machine.
    ASSERT_GT(powerOffRead, 0);
    EXPECT_GE(powerOn - powerOffRead, 0.3);
    EXPECT_GE(started - powerOffRead, 3.3);
    EXPECT_GE(bitmapRead - powerOffRead, 6.3 + 3 * 0.2);
    // The bitmap as written (devices 1, 2, 3), then device 3 taken out by the scan of the results.
    ASSERT_GE(bitmap.size(), 8u);
    EXPECT_EQ(std::vector<int>(bitmap.begin(), bitmap.begin() + 7), (std::vector<int> {0x07, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bitmap.back(), 0x03);

    // A command: header on page 0, bytes on page 1, then the start bit.
    size_t mark = Log().size();
    ASSERT_EQ(Tx(1, "TR;"), 0);
    ASSERT_EQ(Test(1, 0), 1);  // also makes sure every access of the Tx is in the log
    auto writes = DriverWrites(mark);
    Writes expectStart = {{0, 236, 0}, {0, 237, 3}, {0, 234, 1}, {0, 235, 0}};
    Writes page0, page1;
    for (auto &w : writes) {
        if (std::get<0>(w) == 0 && std::get<1>(w) >= 232 && std::get<1>(w) <= 237) page0.push_back(w);
        if (std::get<0>(w) == 1 && std::get<1>(w) < 255) page1.push_back(w);
    }
    ASSERT_GE(page0.size(), 6u);
    EXPECT_EQ(Writes(page0.begin(), page0.begin() + 4), expectStart);
    EXPECT_EQ(page0[4], std::make_tuple(0, 233, 0));
    EXPECT_EQ(page0[5], std::make_tuple(0, 232, 0x80));
    EXPECT_EQ(page1, (Writes {{1, 0, 'T'}, {1, 1, 'R'}, {1, 2, ';'}}));

    // The scan: values and status words, the invalid-reading form for the channel in error.
    int16_t a = 1, s = 0, n = 20, flag = 99;
    float v[20];
    int16_t st[20];
    api.Numeric(&a, &s, &n, &flag, v, st, &h);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(v[0], 10.0f);
    EXPECT_EQ(st[0], 2);
    EXPECT_EQ(v[1], 102.0f);
    EXPECT_EQ(st[1], 3);
    EXPECT_EQ(st[2], 128 + 7);
    EXPECT_EQ(v[19], 120.0f);
    EXPECT_EQ(Test(1, 0), 0) << "the data-ready flag is cleared by the read";

    // A status text on stream 3.
    ASSERT_EQ(Tx(2, "ST;"), 0);
    ASSERT_EQ(Test(2, 3), 1);
    char text[12];
    int16_t two = 2, three = 3, twelve = 12;
    api.String(&two, &three, text, &twelve, &flag, &h);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(std::string(text, 12), std::string("K2CA \0F V2.1", 12));

    // The card library's own traces reach the same trace file as libcardlink.so's.
    std::string trace = Trace();
    EXPECT_NE(trace.find("Qep_Connect()\n\r"), std::string::npos);
    EXPECT_NE(trace.find("Qep_Tx()  Cmd: TR;\n\r"), std::string::npos);
    EXPECT_NE(trace.find("Qep_Numeric()\n\r"), std::string::npos);
    EXPECT_NE(trace.find("Out of Qep_Init Poll_Tab = 11011"), std::string::npos);
}

// Without an initialisation (the card is usable from Qep_Connect on): the card's error bit drops a
// device from polling, so does the flag of a device that does not answer, and addresses 0 and 51 and a
// free handle give their fixed results.
TEST_F(CardE2E, ErrorsAddressesAndFreeHandle) {
    StartSimulator(
        "device 4 K1\n"
        "device 6 K1 silent\n"
        "channel 4 2 error 13\n",
        {"--card-fault", "error-command=SR"});
    Load();
    ASSERT_EQ(Connect(), 0);

    auto bitmapWrites = [this](size_t from) {
        std::vector<int> out;
        for (auto &[page, offset, value] : DriverWrites(from))
            if (page == 0 && offset == 200) out.push_back(value);
        return out;
    };
    size_t mark = Log().size();
    ASSERT_EQ(Tx(4, "TR;"), 0);
    ASSERT_EQ(Tx(4, "SR1;"), 1) << "the card's error bit";
    EXPECT_EQ(Test(4, 0), 0) << "out of polling: the card no longer polls it";
    EXPECT_EQ(bitmapWrites(mark), (std::vector<int> {0x08, 0x00}));

    // A read puts the device back; the scan it made waits, with the invalid reading of channel 2.
    int16_t a = 4, s = 0, n = 20, flag = 99, h = 0, silent = 6;
    float v[20];
    int16_t st[20];
    api.Numeric(&a, &s, &n, &flag, v, st, &h);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(v[0], 401.0f);
    EXPECT_EQ(st[0], 3);
    EXPECT_EQ(st[1], 128 + 13);

    // A device that does not answer: a read puts it into polling, the card flags it, and it leaves
    // polling again with ErrorFlag 1.
    mark = Log().size();
    api.Numeric(&silent, &s, &n, &flag, v, st, &h);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(Test(6, 0), 0);
    EXPECT_EQ(bitmapWrites(mark), (std::vector<int> {0x28, 0x08}));

    // Address 0 reaches every device and leaves the poll bitmap alone; 0 and 51 read nothing.
    mark = Log().size();
    EXPECT_EQ(Tx(0, "HA;"), 0);
    EXPECT_EQ(Test(0, 0), 0);
    EXPECT_EQ(Test(51, 0), 0);
    EXPECT_EQ(Tx(51, "HA;"), 1);
    char buf[12];
    int16_t bad = 51, twelve = 12;
    api.String(&bad, &s, buf, &twelve, &flag, &h);
    EXPECT_EQ(flag, 2);
    api.Numeric(&bad, &s, &n, &flag, v, st, &h);
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(Test(4, 3), 0);  // a read at the end, so the log holds everything before it
    for (auto &[page, offset, value] : DriverWrites(mark))
        EXPECT_FALSE(page == 0 && offset >= 200 && offset <= 206) << "bitmap touched at " << offset;

    // A slot that is not connected: the card library's not-connected values.
    int16_t free = 3;
    EXPECT_EQ(Test(1, 0, free), -2);
    EXPECT_EQ(Tx(1, "TR;", free), -1);
    api.String(&a, &s, buf, &twelve, &flag, &free);
    EXPECT_EQ(flag, -1);
    int16_t poll[50] = {1};
    int16_t stat = 99;
    api.Init(poll, &stat, &free);
    EXPECT_EQ(stat, -2);
    EXPECT_EQ(poll[0], 1);
}

// A card that does not decode its page register fails the presence test; nothing but the page
// register is touched and Poll_Tab stays as passed.
TEST_F(CardE2E, FailedPresenceTest) {
    StartSimulator("device 1 K1\n", {"--card-fault", "no-page-decode"});
    Load();
    ASSERT_EQ(Connect(), 0);
    size_t mark = Log().size();
    int16_t poll[50];
    for (int16_t &p : poll) p = 1;
    int16_t stat = 99, h = 0;
    api.Init(poll, &stat, &h);
    EXPECT_EQ(stat, -1);
    for (int16_t p : poll) EXPECT_EQ(p, 1);
    auto log = Log();
    ASSERT_GT(log.size(), mark);
    for (size_t i = mark; i < log.size(); ++i) EXPECT_EQ(log[i].offset, 0xFF) << "access at " << log[i].offset;
}

// The waits for the card end: a handshake that is never answered fails Qep_Init after its limit, a
// card that stays busy fails Qep_Tx after its limit.
TEST_F(CardE2E, WaitsForTheCardEnd) {
    StartSimulator("device 1 K1\n", {"--card-fault", "handshake-silent", "--card-fault", "busy-stuck"});
    Load();
    ASSERT_EQ(Connect(), 0);
    int16_t poll[50];
    for (int16_t &p : poll) p = 1;
    int16_t stat = 99, h = 0;
    // Each limit counts whole milliseconds of the tick count, so a wait may end up to 1 ms short of it
    // in real time.
    auto t0 = Clock::now();
    api.Init(poll, &stat, &h);
    EXPECT_EQ(stat, -1);
    EXPECT_GE(Since(t0), 0.999);
    EXPECT_EQ(poll[0], 1);

    t0 = Clock::now();
    EXPECT_EQ(Tx(1, "TR;"), 1);
    EXPECT_GE(Since(t0), 2.999);
    ASSERT_EQ(Test(1, 0), 0);
    for (auto &[page, offset, value] : DriverWrites())
        EXPECT_NE(offset, 0x100) << "no power sequence after a failed handshake";
}

// Qep_Connect's three failures, as the card library gives them, and what a client of libcardlink.so
// sees of them (its handle stays -1).
TEST_F(CardE2E, ConnectFailures) {
    Load("libcardlink_real.so");
    EXPECT_EQ(Connect(), -1) << "no PCI tree: no driver";

    StartSimulator("device 1 K1\n", {"--driver-version", "499"});
    EXPECT_EQ(Connect(), -3) << "driver too old";
    StopSimulator();
    std::filesystem::remove_all(root);

    StartSimulator("device 1 K1\n", {"--cards", "0"});
    EXPECT_EQ(Connect(), -2) << "no card";
    EXPECT_EQ(api.CardInUse(), 0);
}

TEST_F(CardE2E, ConnectFailureThroughLibcardlinkKeepsTheHandle) {
    StartSimulator("device 1 K1\n", {"--cards", "0"});
    Load();
    EXPECT_EQ(Connect(), -1);
    EXPECT_EQ(Connect(static_cast<int16_t>(0xCA00)), -1);
    EXPECT_EQ(api.CardInUse(), 0);
}

// Slot 0: a card at C800 takes it, even when the serial-port map names a virtual COM port.
TEST_F(CardE2E, CardAtC800TakesSlotZero) {
    StartSimulator("device 1 K1\n");
    WriteRegistry(kVcp0);
    Load();
    char version[34];
    std::memset(version, 'x', sizeof version);
    api.DLLVersion(version);
    EXPECT_STREQ(version, "QEP Driver DLL Vers: AD");
    EXPECT_EQ(api.CardInUse(), 0) << "the probe released the card";
    ASSERT_EQ(Connect(), 0);
    EXPECT_EQ(api.CardInUse(), 1);
    EXPECT_EQ(Tx(1, "ST;"), 0);
    EXPECT_EQ(Test(1, 3), 1);
}

// Slot 0: no card, and "\Device\VCP0" in the serial-port map: slot 0 is serial on that port, so
// Qep_Connect of C800 takes the port by name (nothing is opened yet) and the card is not in use.
TEST_F(CardE2E, NoCardAndVirtualPortMakeSlotZeroSerial) {
    StartSimulator("device 1 K1\n", {"--cards", "0"});
    WriteRegistry(kVcp0);
    Load();
    EXPECT_EQ(Connect(), 0);
    EXPECT_EQ(api.CardInUse(), 0);
    EXPECT_TRUE(Log().empty()) << "no card was touched";
}

// Two cards: the first connection takes card 0, the second card 1, whatever the addresses; each
// slot's calls reach its own card.
TEST_F(CardE2E, TwoCardsTakenInOrderOfConnection) {
    StartSimulator("device 1 K1\n", {"--cards", "2"});
    Load();
    ASSERT_EQ(Connect(static_cast<int16_t>(0xCB00)), 2);
    ASSERT_EQ(Connect(kC800), 0);
    EXPECT_EQ(Connect(static_cast<int16_t>(0xCB00)), 2) << "connected already: the same slot";
    size_t mark = Log().size();
    ASSERT_EQ(Tx(1, "ST;", 2), 0);
    ASSERT_EQ(Test(1, 3, 2), 1);
    std::set<int> cards;
    auto log = Log();
    for (size_t i = mark; i < log.size(); ++i)
        if (log[i].who == qepsim::card::CardAccess::Driver && !log[i].write)  // a write may trail its call
            cards.insert(log[i].card);
    EXPECT_EQ(cards, (std::set<int> {0})) << "slot 2 connected first: card 0";
    mark = log.size();
    ASSERT_EQ(Tx(1, "ST;", 0), 0);
    ASSERT_EQ(Test(1, 3, 0), 1);
    cards.clear();
    log = Log();
    for (size_t i = mark; i < log.size(); ++i)
        if (log[i].who == qepsim::card::CardAccess::Driver && !log[i].write)  // a write may trail its call
            cards.insert(log[i].card);
    EXPECT_EQ(cards, (std::set<int> {1}));
}
