// Two simulated interfaces at two card addresses, each with a network of its own: the viewer starts on
// the first and moves to the second with a single-address connection, which finds the second network's
// devices, lets the first interface go and reads the new devices' status texts through the new one.
#include <algorithm>

#include "core/startup.h"
#include "shared/globals.h"
#include "viewer_e2e.h"

namespace {

using viewer_e2e::kC800;
using viewer_e2e::ViewerE2E;

constexpr int16_t kCA00 = static_cast<int16_t>(0xCA00);

class TwoInterfaces : public ViewerE2E {
protected:
    // Starts the viewer on the first interface (devices 1 K1 and 2 K2) with a second one at CA00
    // (devices 5 D2 and 9 U1), then connects to CA00 alone.
    void startAndMove(bool firstIsCard) {
        const std::string first = "device 1 K1\ndevice 2 K2\n";
        if (firstIsCard)
            StartCard(first);
        else
            StartSerial(first);
        AddSerialInterface("ca00", "device 5 D2\ndevice 9 U1\n", "COM6");
        ASSERT_EQ(StartViewer(), std::nullopt);
        ASSERT_EQ(g_CardAddress, kC800);
        ASSERT_EQ(polled(), (std::vector<int>{1, 2}));

        int16_t address = kCA00, rate = 2000, single = 1;
        std::optional<int> ended;
        int16_t result = 0;
        ended = Run([&] { result = ConnectToCard(address, rate, single); });
        ASSERT_EQ(ended, std::nullopt);
        ASSERT_EQ(result, 1);
    }
    static std::vector<int> polled() {
        std::vector<int> found;
        for (int i = 0; i < kMaxQeps; ++i)
            if (g_PollTab[i] == 1) found.push_back(i + 1);
        return found;
    }
};

TEST_F(TwoInterfaces, SerialBoxToSerialBox) {
    startAndMove(false);
    EXPECT_EQ(g_CardAddress, kCA00);
    EXPECT_EQ(g_PollRate, 2000);
    EXPECT_EQ(polled(), (std::vector<int>{5, 9}));
    EXPECT_EQ(PortOpenCount("COM5"), 0) << "the first interface is let go";
    EXPECT_EQ(PortOpenCount("COM6"), 1);

    for (int a : {5, 9}) g_QepSelected[a - 1] = 1;
    ASSERT_EQ(Run([] { GetStatus(0); }), std::nullopt);
    EXPECT_EQ(g_QepTable[4].Ident.str().substr(0, 2), "D2");
    EXPECT_EQ(g_QepTable[8].Ident.str().substr(0, 2), "U1");
    EXPECT_EQ(network(1).Received(5).size(), 2u) << "RE and ST went to the second network";
    EXPECT_TRUE(network(0).Received(1).empty());
}

TEST_F(TwoInterfaces, CardToSerialBox) {
    startAndMove(true);
    EXPECT_EQ(g_CardAddress, kCA00);
    EXPECT_EQ(polled(), (std::vector<int>{5, 9}));
    const auto calls = DriverCalls();
    const auto connect = std::find_if(calls.begin(), calls.end(),
                                      [](const std::string &c) { return c.rfind("Qep_Connect pCardAddress ca00", 0) == 0; });
    ASSERT_NE(connect, calls.end());
    EXPECT_NE(std::find(connect, calls.end(), "Qep_Disconnect pCurHand 0"), calls.end()) << "the card's slot is let go";
}

}  // namespace
