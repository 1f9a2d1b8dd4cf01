// Start-up and exit through the simulated interface card. The card's initialisation waits 6.3 s and
// 200 ms for every device asked for (start-up asks for all 50), on the card library's scripted clock.
#include "core/TELLARC.h"
#include "core/exit.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "viewer_e2e.h"

namespace {

using viewer_e2e::ViewerE2E;

class StartupCard : public ViewerE2E {};

TEST_F(StartupCard, FindsTheCardQueriesItsDevicesAndPowersOffAtExit) {
    qepsim::card::CardFaults faults;
    faults.errorCommandNumber = 3;  // the third command: device 40's status query
    StartCard("device 2 U1\ndevice 27 D1\ndevice 40 K2\n", 1, faults);
    ASSERT_EQ(StartViewer(), std::nullopt);

    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "Connected to Interface Card at Address: C800");
    EXPECT_EQ(g_CardHandle, 0);
    // The card's start-up pauses passed on the card library's clock: 6.3 s, and 200 ms for each of the 50
    // devices asked for.
    EXPECT_GE(DriverSleptMs(), 6300u + 50u * 200u);
    // The card found the three devices; each was sent "RE;ST" as one command, and the card refused the
    // one to device 40.
    EXPECT_TRUE(network().Received(40).empty());
    for (int a : {2, 27}) {
        const auto units = network().Received(a);
        ASSERT_EQ(units.size(), 1u) << a;
        EXPECT_EQ(units[0].text, "RE;ST") << a;
    }
    EXPECT_EQ(FromQ(main().lblQEPType[1]->text()), "U1");
    EXPECT_EQ(FromQ(main().lblQEPType[26]->text()), "D1");
    EXPECT_EQ(g_QepTable[1].Ident.left(2), "U1");
    EXPECT_EQ(g_PollTab[1], 1);
    EXPECT_EQ(g_PollTab[26], 1);
    // Device 40's query failed to go out: a transmit error, taken out of polling with the error icon.
    EXPECT_EQ(g_PollTab[39], 0);
    EXPECT_EQ(g_QepTable[39].IconState, 4);
    EXPECT_EQ(main().pnlErr->caption(), "Tx ERROR");
    EXPECT_EQ(g_QepCount, 2);
    EXPECT_TRUE(main().lbl2Type->isVisibleTo(&main()));

    // Exit with power-off: the card's power register is switched off, then the card is let go.
    g_PowerOffOnExit = 1;
    const std::size_t before = DriverCallNames().size();
    answerBoxes({mb::IdOK, mb::IdNo});
    EXPECT_EQ(Run(ExitTELLARC), 0);
    const auto calls = DriverCallNames();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
              (std::vector<std::string> {"Qep_PowerOff", "Qep_Disconnect"}));
    bool poweredOff = false;
    for (const auto &a : CardLog())
        if (a.who == qepsim::card::CardAccess::Driver && a.write && a.offset == qepsim::card::kPowerRegister)
            poweredOff = a.value == 0x40;
    EXPECT_TRUE(poweredOff) << "the last write to the power register switches the network off";
    EXPECT_TRUE(FileExists(home + "/ERR_LOG.TXT")) << "an error was counted";
}

}  // namespace
