// The device model: the command language parser and what devices do with commands.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "qepsim/network.h"

using namespace qepsim;

namespace {

// A value as the transmission sends it: the 4 bytes of the number, most significant first.
std::string V(float f) {
    // Built from iterators, not from a C string, so zero bytes inside the number survive: V(1000)
    // is 44 7A 00 00.
    auto b = FloatBytes(f);
    return std::string(b.begin(), b.end());
}

// A view without a copy: the string must outlive it. A temporary such as Bytes("SP" + V(1000)) is
// good until the end of the full expression, so the result must not be kept in a variable.
std::span<const uint8_t> Bytes(const std::string &s) { return {reinterpret_cast<const uint8_t *>(s.data()), s.size()}; }

// Keeps embedded zero bytes, which the 12-byte status texts contain.
std::string Text(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

}  // namespace

TEST(CommandParser, ParsesTheLanguageByItsGrammar) {
    struct Case {
        std::string unit;
        size_t commands;
        std::string firstKeyword;
    };
    // A closing ";" is optional and adds no command: "SE;AR;SP....;" counts 3, just as "RE;ST"
    // counts 2. The numbers of channels and the like may be given with or without a leading zero.
    const Case ok[] = {
        {"RE;ST", 2, "RE"},
        {"CO", 1, "CO"},
        {"IN05", 1, "IN"},
        {"SE;AR;SP" + V(1000) + ";", 3, "SE"},
        {"CH7MO3A0", 1, "CH"},
        {"CH19GO103L05L05H", 1, "CH"},
        {"UT1" + V(1) + V(2) + V(3) + V(4) + V(5) + V(6) + V(7) + V(8) + V(9) + V(10) + V(11) + V(12), 1, "UT"},
        {"CH05HL" + V(10) + V(0.5f), 1, "CH"},
        {"SW255", 1, "SW"},
        {"EV1;", 1, "EV"},
        {"CL19;CL20;", 2, "CL"},
        {"SP" + V(0.0f) + ";TR", 2, "SP"},         // a value may hold 0 bytes
        {"SP" + std::string("; ' ", 4), 1, "SP"},  // ... and ";", "'" and blanks
    };
    for (const Case &c : ok) {
        ParseResult r = ParseUnit(Bytes(c.unit));
        ASSERT_TRUE(r.ok()) << RenderUnit(Bytes(c.unit)) << ": " << r.error;
        EXPECT_EQ(r.commands.size(), c.commands) << c.unit;
        EXPECT_EQ(r.commands[0].keyword, c.firstKeyword);
    }
    // The parser must refuse an empty unit, lower case, a leading blank, an unknown keyword, a
    // wrong separator, a missing number and a value of the wrong length. "SP" with three bytes is
    // one short; "SP" with eight has four left over that start no command.
    const std::string bad[] = {
        "",           "XX",         "tr",    " TR", "SP12",  "SP" + V(1).substr(0, 3), "CHMO100", "CH1MOx0",
        "UT3" + V(1), "PL1" + V(1), "TR:HA", "KA",  "CH1ZZ", "SP" + V(1) + V(1)};
    for (const std::string &u : bad) EXPECT_FALSE(ParseUnit(Bytes(u)).ok()) << RenderUnit(Bytes(u));
}

TEST(CommandParser, ValuesAreFourRawBytesOfAnyValue) {
    // 0x3B is ";" and 0x27 is "'": inside a value they are data, not delimiters.
    const char raw[] = {'C', 'H', '3', 'O', 'F', 0x3B, 0x27, 0x00, '\xFF', 0x27, 0x3B, 0x3B, 0x27};
    std::string unit(raw, sizeof raw);
    ParseResult r = ParseUnit(Bytes(unit));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 1u);
    const Command &c = r.commands[0];
    EXPECT_EQ(c.sub, "OF");
    EXPECT_EQ(c.channel, 3);
    ASSERT_EQ(c.values.size(), 2u);
    const uint8_t a[4] = {0x3B, 0x27, 0x00, 0xFF}, b[4] = {0x27, 0x3B, 0x3B, 0x27};
    // Compares bit patterns, so each of the four bytes counts and the result does not depend on
    // float comparison rules.
    EXPECT_EQ(std::bit_cast<uint32_t>(c.values[0]), std::bit_cast<uint32_t>(BytesFloat(a)));
    EXPECT_EQ(std::bit_cast<uint32_t>(c.values[1]), std::bit_cast<uint32_t>(BytesFloat(b)));

    // rfind with position 0 tests for a prefix: the text must start with the command and the quote
    // that opens its first value.
    EXPECT_EQ(RenderUnit(Bytes(unit)).rfind("CH3OF'", 0), 0u);
    EXPECT_EQ(RenderUnit(Bytes("SP" + V(1000))), "SP'1000'");
    EXPECT_EQ(RenderUnit(Bytes("CH05HL" + V(10) + V(0.5f) + ";ME5")), "CH05HL'10''0.5';ME5");
    // Rendering works on bytes that do not parse as well: those outside printable text come out as
    // \x and two hex digits, so a rejected unit can still be shown.
    EXPECT_EQ(RenderUnit(Bytes(std::string("AB\x01\xED", 4))), "AB\\x01\\xED");
}

TEST(CommandParser, DecodesChannelCommands) {
    // Uses EXPECT because ASSERT returns without a value, which a lambda with a result does not
    // allow. On a parse failure it gives an empty Command rather than indexing an empty list.
    auto one = [](const std::string &u) {
        ParseResult r = ParseUnit(Bytes(u));
        EXPECT_TRUE(r.ok()) << u << ": " << r.error;
        return r.ok() ? r.commands[0] : Command {};
    };
    // The last digit after MO is the range and the two before it the mode: 312 gives mode 31,
    // range 2. An A in the mode counts as 0, so 3A4 gives mode 30, range 4.
    Command m = one("CH12MO312");
    EXPECT_EQ(m.channel, 12);
    EXPECT_EQ(m.mode, 31);
    EXPECT_EQ(m.range, 2);
    m = one("CH2MO3A4");
    EXPECT_EQ(m.mode, 30);
    EXPECT_EQ(m.range, 4);
    // After GO comes one digit, kept in number, then members of two digits and a level letter:
    // 103L05L05H is 1, 03L, 05L, 05H. A channel may appear with both levels, and the order is
    // kept.
    Command g = one("CH19GO103L05L05H");
    EXPECT_EQ(g.number, 1);
    EXPECT_EQ(g.members, (std::vector<std::pair<int, char>> {{3, 'L'}, {5, 'L'}, {5, 'H'}}));
    EXPECT_EQ(one("CH04PL2").number, 2);
    EXPECT_EQ(one("CH19TI1").number, 1);
    EXPECT_EQ(one("ME5").channel, 5);
}

// Runs the network on a clock the tests move by hand, so scan periods and delays are checked to
// the millisecond without waiting. The devices at 1 and 50 sit at the two ends of the address
// range.
class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the member now on each call, so adding to now is enough to make time
        // pass for the network.
        net.SetClock([this] { return now; });
        ASSERT_TRUE(net.AddDevice(1, DeviceType::K1));
        ASSERT_TRUE(net.AddDevice(2, DeviceType::K2));
        ASSERT_TRUE(net.AddDevice(50, DeviceType::D2));
    }
    Network::Result Send(int a, const std::string &u) { return net.Deliver(a, Bytes(u)); }

    Network net;
    std::chrono::steady_clock::time_point now {std::chrono::seconds(1000)};
};

TEST_F(NetworkTest, DevicesOfEveryTypeReportTheirStatusTextOnStream3) {
    // 0 and 51 lie just outside the address range; address 1 is refused because SetUp has already
    // placed a K1 there.
    EXPECT_FALSE(net.AddDevice(0, DeviceType::K1));
    EXPECT_FALSE(net.AddDevice(51, DeviceType::K1));
    EXPECT_FALSE(net.AddDevice(1, DeviceType::K3));
    EXPECT_EQ(ChannelCount(DeviceType::K2), 10);
    EXPECT_EQ(ChannelCount(DeviceType::D2), 32);
    EXPECT_EQ(ChannelCount(DeviceType::U1), 20);

    EXPECT_FALSE(net.Peek(1, 3));
    EXPECT_EQ(Send(1, "RE;ST"), Network::Result::Accepted);
    auto t = net.Take(1, 3);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->bytes.size(), 12u);
    // The length is given because the text holds a zero byte; without it the string would end
    // after "K1CA ". In "\0F" the F is a separate character, as it is not an octal digit.
    EXPECT_EQ(Text(t->bytes), std::string("K1CA \0F V1.0", 12));
    EXPECT_FALSE(net.Take(1, 3));  // taken

    Send(50, "ST");
    EXPECT_EQ(Text(net.Take(50, 3)->bytes), std::string("D2CA \0\0 V1.0", 12));  // no "F": D2 has no integration
    net.SetStatusText(2, "K2XA");
    Send(2, "ST");
    // A shorter text is filled up with blanks to the 12 bytes of the stream.
    EXPECT_EQ(Text(net.Take(2, 3)->bytes), "K2XA        ");
    EXPECT_EQ(Send(3, "ST"), Network::Result::NoAnswer);
}

TEST_F(NetworkTest, TriggerMakesOneScanOfEveryChannel) {
    ValueSource ramp;
    ramp.kind = ValueSource::Kind::Ramp;
    ramp.base = 1.0;
    ramp.step = 0.5;
    ramp.decimals = 2;
    // The ramp gives base + step * scans so far: 1.0, 1.5, 2.0. That is why the third scan below
    // reads 2.0 although the second was not taken, and why the scan after CL1 reads 1.0 again.
    net.SetChannelSource(2, 1, ramp);
    ValueSource err;
    err.errorCode = 7;
    net.SetChannelSource(2, 2, err);
    Send(2, "CH3MO000");  // channel 3 skipped: not measured

    EXPECT_FALSE(net.Peek(2, 0));
    Send(2, "TR");
    auto s = net.Take(2, 0);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->readings.size(), 10u);
    EXPECT_EQ(s->readings[0], (Reading {1.0f, 2}));
    EXPECT_EQ(s->readings[1].status, 128 + 7);
    // An error reading has NaN as its value, so it cannot be compared with ==; status and value
    // are checked apart.
    EXPECT_TRUE(std::isnan(s->readings[1].value));
    EXPECT_EQ(s->readings[2].status, 255);
    EXPECT_EQ(s->readings[3], (Reading {204.0f, 3}));  // the default constant: address x 100 + channel
    EXPECT_EQ(s->Size(), 40u);

    Send(2, "TR");
    Send(2, "TR");  // only the newest scan waits
    s = net.Take(2, 0);
    EXPECT_EQ(s->readings[0].value, 2.0f);
    EXPECT_FALSE(net.Peek(2, 0));
    Send(2, "CL1;TR");  // a counter clear restarts the channel's ramp
    EXPECT_EQ(net.Take(2, 0)->readings[0].value, 1.0f);
}

// "CL" clears the counter of any channel of the device, its last one included, and of no channel outside
// them (0, or one past the last).
TEST_F(NetworkTest, CounterClearReachesTheLastChannelOfEveryType) {
    ValueSource ramp;
    ramp.kind = ValueSource::Kind::Ramp;
    ramp.base = 1.0;
    ramp.step = 1.0;
    for (DeviceType type : {DeviceType::K1, DeviceType::K2, DeviceType::K3, DeviceType::K4, DeviceType::D1,
                            DeviceType::D2, DeviceType::U1, DeviceType::U2}) {
        // Deriving the address from the type gives each device its own, and the assertion on
        // AddDevice would show a clash with those from SetUp.
        const int a = 10 + static_cast<int>(type), last = ChannelCount(type);
        SCOPED_TRACE(std::to_string(a) + " with " + std::to_string(last) + " channels");
        ASSERT_TRUE(net.AddDevice(a, type));
        for (int c : {last - 1, last}) net.SetChannelSource(a, c, ramp);
        Send(a, "TR;TR");
        // Two scans have gone by, so the next ramp value is 3.0. A cleared counter gives 1.0
        // instead. The CL commands outside the device's channels are accepted without effect; they
        // do not reject the unit.
        EXPECT_EQ(Send(a, "CL0;CL" + std::to_string(last) + ";CL" + std::to_string(last + 1) + ";TR"),
                  Network::Result::Accepted);
        const auto scan = net.Take(a, 0);
        ASSERT_TRUE(scan);
        ASSERT_EQ(scan->readings.size(), static_cast<size_t>(last));
        EXPECT_EQ(scan->readings[last - 2].value, 3.0f) << "the channel before goes on";
        EXPECT_EQ(scan->readings[last - 1].value, 1.0f) << "the last channel starts again";
        const DeviceSettings s = *net.Settings(a);
        // The settings hold kMaxChannels entries whatever the type, so the loop also catches a
        // clear that landed past the device's last channel.
        for (int c = 0; c < kMaxChannels; ++c) EXPECT_EQ(s.channels[c].counterClears, c == last - 1 ? 1 : 0) << c + 1;
    }
}

TEST_F(NetworkTest, ContinuousScanFollowsTheScanPeriodUntilHalt) {
    Send(1, "SP" + V(100));
    // CO by itself only readies the device (state 1); the first TR makes a scan at once and starts
    // the periodic ones (state 2).
    Send(1, "CO");
    EXPECT_EQ(net.Info(1)->scanState, 1);
    EXPECT_FALSE(net.Peek(1, 0));
    Send(1, "TR");
    EXPECT_EQ(net.Info(1)->scanState, 2);
    EXPECT_TRUE(net.Take(1, 0));
    now += std::chrono::milliseconds(99);
    EXPECT_FALSE(net.Peek(1, 0));
    now += std::chrono::milliseconds(1);
    EXPECT_TRUE(net.Take(1, 0));
    // The scan at 100 ms was the last one taken. At 450 ms those of 200, 300 and 400 ms have been
    // made, so the count is 1 + 1 + 3 = 5, with just the newest left to take.
    now += std::chrono::milliseconds(350);  // three periods: the device made three scans, one waits
    EXPECT_TRUE(net.Take(1, 0));
    EXPECT_EQ(net.Info(1)->scans, 5u);
    Send(1, "HA");
    now += std::chrono::milliseconds(1000);
    EXPECT_FALSE(net.Peek(1, 0));
    EXPECT_EQ(net.Info(1)->scanState, 0);
}

TEST_F(NetworkTest, Stream1AnswersComeInRequestOrder) {
    ValueSource s;
    s.strainOffset = 0.25;
    s.strainInitialVolt = 2.5;
    s.base = 7.5;
    net.SetChannelSource(2, 7, s);
    Send(2, "ME5");
    Send(2, "IN07");
    Send(2, "ME99");
    // Declarators are evaluated from left to right, so a, b and c are the first, second and third
    // answer. Unlike scans on stream 0, answers here queue up and do not replace each other.
    auto a = net.Take(2, 1), b = net.Take(2, 1), c = net.Take(2, 1);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->readings[0], (Reading {205.0f, 3}));
    // IN answers with two readings, the strain offset and then the initial voltage. The channel's
    // own base of 7.5 appears in neither.
    EXPECT_EQ(b->readings[0], (Reading {0.25f, 3}));
    EXPECT_EQ(b->readings[1], (Reading {2.5f, 3}));
    EXPECT_EQ(c->readings[0].status, 255);  // no such channel: not measured
    EXPECT_FALSE(net.Take(2, 1));
}

// A K2 that answers "IN" late keeps the answer (and any answer asked for after it) off stream 1 until
// its time has come; one that never answers takes the request and gives nothing.
TEST_F(NetworkTest, InitialiseAnswersLateOrNever) {
    ValueSource s;
    s.strainOffset = -0.25;
    s.strainInitialVolt = 1.5;
    net.SetChannelSource(2, 10, s);
    DeviceFaults f;
    // ME1 has no delay of its own but was asked after IN10, so it is held back too. At 2499 ms the
    // waiting count is still 0: held answers are not counted. At 2500 ms both come, in request
    // order.
    f.initialiseDelayMs = 2500;
    net.SetFaults(2, f);
    EXPECT_EQ(Send(2, "IN10"), Network::Result::Accepted);
    EXPECT_EQ(Send(2, "ME1"), Network::Result::Accepted);
    now += std::chrono::milliseconds(2499);
    EXPECT_FALSE(net.Peek(2, 1));
    EXPECT_EQ(net.Info(2)->waiting[1], 0u);
    now += std::chrono::milliseconds(1);
    auto a = net.Take(2, 1), b = net.Take(2, 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->readings[0], (Reading {-0.25f, 3}));
    EXPECT_EQ(a->readings[1], (Reading {1.5f, 3}));
    EXPECT_EQ(b->readings[0], (Reading {201.0f, 3}));

    // Starts from fresh faults, so the delay set above no longer applies and silence alone is
    // tested.
    f = {};
    f.initialiseSilent = true;
    net.SetFaults(2, f);
    EXPECT_EQ(Send(2, "IN10"), Network::Result::Accepted);
    now += std::chrono::hours(1);
    EXPECT_FALSE(net.Peek(2, 1));
}

TEST_F(NetworkTest, KeepsDecodedSettingsForReadBack) {
    std::string cfg = "SE;AR;SP" + V(1000) + ";KA0;FR3;UN1;TE" + V(22) + ";TC1;CH1MO312;CH2GA" + V(2.1f) + ";CH2OF" +
                      V(0.5f) + V(1.25f) + ";CH05HL" + V(10) + V(0.5f) + ";CH19GO118H;HW1;SW30;CO;";
    EXPECT_EQ(Send(1, cfg), Network::Result::Accepted);
    // A copy of the settings. Channels are counted from 0 here: CH1 is channels[0] and CH05 is
    // channels[4]. Commands with two values keep them as a pair in the order sent.
    DeviceSettings s = *net.Settings(1);
    EXPECT_TRUE(s.setup);
    EXPECT_TRUE(s.arm);
    EXPECT_EQ(s.scanPeriod, 1000.0f);
    EXPECT_EQ(s.calibration, 0);
    EXPECT_EQ(s.integration, 3);
    EXPECT_EQ(s.degF, 1);
    EXPECT_FALSE(s.ambientRef);
    EXPECT_EQ(s.externalTemp, 22.0f);
    EXPECT_EQ(s.openTcCheck, 1);
    EXPECT_EQ(s.channels[0].mode, 31);
    EXPECT_EQ(s.channels[0].range, 2);
    EXPECT_EQ(s.channels[1].gaugeFactor, 2.1f);
    EXPECT_EQ(s.channels[1].strainOffset, std::make_pair(0.5f, 1.25f));
    EXPECT_EQ(s.channels[4].highAlarm, std::make_pair(10.0f, 0.5f));
    ASSERT_TRUE(s.alarmGroups[0]);
    EXPECT_EQ(s.alarmGroups[0]->state, 1);
    EXPECT_EQ(s.hwWatchdog, 1);
    EXPECT_EQ(s.swWatchdogTime, 30);
    EXPECT_TRUE(s.contScan);
    // CO was the last command and no TR followed, so the device is ready but not scanning.
    EXPECT_EQ(net.Info(1)->scanState, 1);

    auto rec = net.Received(1);
    // Units are recorded, not commands: this long unit is one entry, its text rendered with
    // readable values, so SP shows as '1000'.
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_TRUE(rec[0].accepted);
    EXPECT_EQ(rec[0].text.substr(0, 18), "SE;AR;SP'1000';KA0");
}

TEST_F(NetworkTest, RejectedUnitsChangeNothing) {
    // FR2 is valid and comes first, yet integration stays at -1, its value before any FR. A unit
    // is therefore checked whole before a command of it takes effect.
    EXPECT_EQ(Send(2, "FR2;CH11MO100"), Network::Result::Rejected);  // a K2 has 10 channels
    EXPECT_EQ(net.Settings(2)->integration, -1);
    EXPECT_EQ(Send(2, "FR2;QQ"), Network::Result::Rejected);
    EXPECT_EQ(net.Settings(2)->integration, -1);
    // Rejected units are still recorded, marked as not accepted.
    EXPECT_EQ(net.Received(2).size(), 2u);
    EXPECT_FALSE(net.Received(2)[0].accepted);
}

TEST_F(NetworkTest, DeviceFaults) {
    DeviceFaults f;
    f.disappearAfter = 2;
    net.SetFaults(1, f);
    EXPECT_EQ(Send(1, "ST"), Network::Result::Accepted);
    EXPECT_EQ(Send(1, "TR"), Network::Result::Accepted);
    // With disappearAfter = 2 the device still answers after its second unit; it is gone when the
    // third arrives. The status text from the first ST was waiting until then and is lost with it.
    EXPECT_TRUE(net.Answers(1));
    EXPECT_EQ(Send(1, "ST"), Network::Result::NoAnswer);
    EXPECT_FALSE(net.Answers(1));
    EXPECT_FALSE(net.Peek(1, 3));  // a device that is gone has nothing to give

    f = {};
    f.rejectPrefix = "TR";
    net.SetFaults(2, f);
    EXPECT_EQ(Send(2, "TR"), Network::Result::Rejected);
    EXPECT_EQ(Send(2, "ST"), Network::Result::Accepted);

    f = {};
    f.silent = true;
    net.SetFaults(50, f);
    EXPECT_EQ(Send(50, "ST"), Network::Result::NoAnswer);

    // Power acts on the whole network, while faults stay per device: device 2 still rejects TR
    // here but takes ST once power is back.
    net.SetPower(false);
    EXPECT_EQ(Send(2, "ST"), Network::Result::NoAnswer);
    net.SetPower(true);
    EXPECT_EQ(Send(2, "ST"), Network::Result::Accepted);
}

TEST_F(NetworkTest, EventTextsCarryDateTimeAndEventGroups) {
    Event e;
    e.channel = 5;
    e.level = true;
    e.edge = true;
    e.month = 3;
    e.day = 15;
    e.hour = 14;
    e.minute = 30;
    e.second = 42;
    e.millisecond = 123;
    EXPECT_FALSE(net.AddEvent(50, e));  // capture is off
    Send(50, "EV1");
    ASSERT_TRUE(net.AddEvent(50, e));
    Event f = e;
    f.channel = 2;
    f.level = false;
    f.edge = false;  // a level event at level 0 on a low channel: bit 6 keeps it from reading as a date
    f.second = 43;
    f.millisecond = 7;
    ASSERT_TRUE(net.AddEvent(50, f));
    auto t = net.Take(50, 2);
    ASSERT_TRUE(t);
    // Groups of four bytes. The first is month, day, hour and minute in BCD. An event is 0x80 for
    // an edge, 0x20 for level 1, plus the channel: 0x80 + 0x20 + 5 = 0xA5. Then come seconds and
    // milliseconds in BCD, 123 as 12 30. Both events share one minute and so one date group; a
    // zero group ends the text.
    EXPECT_EQ(t->bytes, (std::vector<uint8_t> {0x03, 0x15, 0x14, 0x30, 0xA5, 0x42, 0x12, 0x30, 0x42, 0x43, 0x00, 0x70,
                                               0, 0, 0, 0}));
    // 28 groups at most: the text is full at 112 bytes and has no end group.
    for (int i = 0; i < 40; ++i) net.AddEvent(50, e);
    t = net.Take(50, 2);
    EXPECT_EQ(t->bytes.size(), 112u);
    Send(50, "EV0");
    EXPECT_FALSE(net.AddEvent(50, e));
}

TEST_F(NetworkTest, PeriodicEventsFollowTheClock) {
    // Channel 4 changes every 100 ms. After 250 ms there are two events, at 100 and 200 ms; with
    // the date group and the end group that makes four groups, or 16 bytes.
    ASSERT_TRUE(net.AddEventGenerator(50, {4, 100}));
    Send(50, "EV1");
    EXPECT_FALSE(net.Peek(50, 2));
    now += std::chrono::milliseconds(250);
    auto t = net.Take(50, 2);
    ASSERT_TRUE(t);
    // a date/time group, then two edge events on channel 4: level 1, then level 0
    ASSERT_EQ(t->bytes.size(), 16u);
    EXPECT_EQ(t->bytes[4], 0x80 | 0x20 | 4);
    EXPECT_EQ(t->bytes[8], 0x80 | 4);
    EXPECT_EQ(t->bytes[12], 0);
}

TEST(ValueSource, NoiseIsRepeatableAndBounded) {
    ValueSource n;
    n.kind = ValueSource::Kind::Noise;
    n.base = 20;
    n.amplitude = 0.5;
    n.seed = 7;
    // Guards against a source that returns the plain base: 20 would pass the bounds and the repeat
    // check.
    bool varies = false;
    for (uint64_t k = 0; k < 200; ++k) {
        float v = n.ValueAt(k, 3);
        EXPECT_GE(v, 19.5f);
        EXPECT_LE(v, 20.5f);
        // The value depends on the scan number and channel alone, not on how often or in what
        // order it is asked.
        EXPECT_EQ(v, n.ValueAt(k, 3));
        varies |= v != n.ValueAt(0, 3);
    }
    EXPECT_TRUE(varies);
}
