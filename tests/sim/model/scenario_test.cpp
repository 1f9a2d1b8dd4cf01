// The scenario file and the fault plan.
#include <gtest/gtest.h>

#include "qepsim/scenario.h"

using namespace qepsim;

TEST(Scenario, BuildsTheNetworkAndTheFaultPlan) {
    // In the raw string \x03 stays as typed, so the scenario parser decodes it, taking two hex
    // digits and leaving the F as text.
    const char *text = R"(# two devices
throttle 230400
device 5 K1 status "K1CA \x03F V1.2"
device 7 D2 capture disappear-after 3 reject "TR"
device 9 K2 in-delay 2500
device 10 K2 in-silent
device 50 U1
channel 5 1 ramp 0 0.5 decimals 2
channel 5 all error 0
channel 5 2 noise 20 0.1 seed 9
channel 7 4 error 7   # device error 7 on channel 4
channel 5 3 strain 0.01 2.5
events 7 3 every 500
fault late 1500 match "I_SB05" count 1
fault status 52 match I_CM07 skip 2 count always
fault garbage
)";
    std::string err;
    auto s = ParseScenario(text, &err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->throttleBaud, 230400);
    ASSERT_EQ(s->devices.size(), 5u);
    EXPECT_EQ(s->devices[2].faults.initialiseDelayMs, 2500);
    EXPECT_TRUE(s->devices[3].faults.initialiseSilent);
    // Split in two because a C++ \x escape takes as many hex digits as follow and would swallow
    // the F.
    EXPECT_EQ(*s->devices[0].statusText,
              "K1CA \x03"
              "F V1.2");
    // Channels are looked up by their number here: entry 1 is channel 1, and the untouched channel
    // 4 holds 5 * 100 + 4 = 504. The later "all error 0" leaves the ramp of channel 1 in place.
    EXPECT_EQ(s->devices[0].channels.size(), 20u);
    EXPECT_EQ(s->devices[0].channels[1].kind, ValueSource::Kind::Ramp);
    EXPECT_EQ(s->devices[0].channels[1].decimals, 2);
    EXPECT_EQ(s->devices[0].channels[2].seed, 9u);
    EXPECT_EQ(s->devices[0].channels[4].base, 504.0);  // untouched channels keep their default constant
    ASSERT_EQ(s->faults.size(), 3u);
    EXPECT_EQ(s->faults[0].kind, FaultKind::Late);
    EXPECT_EQ(s->faults[0].value, 1500);
    EXPECT_EQ(s->faults[0].match, "I_SB05");
    // "count always" is stored as -1. A match text may be quoted or bare.
    EXPECT_EQ(s->faults[1].count, -1);
    EXPECT_EQ(s->faults[1].skip, 2);
    EXPECT_EQ(s->faults[2].kind, FaultKind::Garbage);
    EXPECT_EQ(s->faults[2].match, "");

    Network net;
    FaultPlan plan;
    ApplyScenario(*s, net, &plan);
    EXPECT_EQ(net.Addresses(), (std::vector<int> {5, 7, 9, 10, 50}));
    auto i = net.Info(7);
    EXPECT_TRUE(i->eventCapture);
    EXPECT_EQ(i->faults.disappearAfter, 3);
    EXPECT_EQ(i->faults.rejectPrefix, "TR");
    EXPECT_EQ(net.Info(5)->statusText,
              "K1CA \x03"
              "F V1.2");
    // This is the first unit for device 7, so disappear-after 3 is not yet reached and the refusal
    // comes from the reject prefix.
    net.Deliver(7, "TR");
    EXPECT_EQ(net.Received(7).back().accepted, false);
}

TEST(Scenario, ReportsTheLineOfAnError) {
    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"device 51 K1", "line 1: device wants"},
        {"\ndevice 1 Q9", "line 2: unknown device type"},
        {"device 1 K2\ndevice 1 K2", "line 2: device 1 given twice"},
        {"device 1 K2\nchannel 1 11 constant 3", "line 2: channel number 1 to 10"},
        {"channel 3 1 constant 1", "line 1: channel wants the address"},
        {"device 1 K1 status \"0123456789ABC\"", "line 1: a status text has at most 12"},
        {"device 1 K1 status \"abc", "line 1: text not closed"},
        {"fault late", "line 1: fault late wants a number"},
        {"fault sometimes", "line 1: fault wants a kind"},
        {"fault silence count never", "line 1: count wants"},
        {"frobnicate", "line 1: unknown statement"},
        {"device 1 K1\nchannel 1 1 ramp 1", "line 2: ramp wants a number"},
        {"device 1 K2 in-delay soon", "line 1: in-delay wants milliseconds"},
    };
    for (const Case &c : cases) {
        std::string err;
        EXPECT_FALSE(ParseScenario(c.text, &err)) << c.text;
        // Checks the start of the message, so its wording may go on after the part given here.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.text << " gave: " << err;
    }
}

TEST(FaultPlan, SkipsCountsAndMatches) {
    FaultPlan p;
    // The last two numbers are skip and count: this rule lets one match pass, then serves two.
    // Next uses up rules as it goes, so the order of the calls below matters.
    p.Add({FaultKind::Status, 52, "", "I_ST03", 1, 2});
    p.Add({FaultKind::Silence, 0, "", "", 0, 1});
    EXPECT_EQ(p.Next("I_ST030\r")->kind, FaultKind::Silence);  // the status rule lets its first match pass
    EXPECT_EQ(p.Next("I_ST031\r")->value, 52);
    EXPECT_FALSE(p.Next("I_ST040\r"));  // no rule matches; the catch-all was used up
    EXPECT_EQ(p.Next("I_ST032\r")->value, 52);
    EXPECT_FALSE(p.Next("I_ST033\r"));
    // Hits counts faults served; the match that the status rule let pass is not among its 2.
    EXPECT_EQ(p.Hits(), (std::vector<int> {2, 1}));
}
