// Transmit Config and Default Cont Scan end to end: the viewer in-process against the simulated serial
// interface box, checking the command units and bytes that each device receives.
#include <cstring>

#include "cfg_fixture.h"
#include "config_files/confact.h"
#include "core/TELLARC.h"
#include "shared/config_defaults.h"
#include "shared/device_selection.h"
#include "shared/globals.h"
#include "viewer_e2e.h"

namespace {

using viewer_e2e::ViewerE2E;

// The units a command text becomes on the wire: one per ";"-ended command, without the ";", each
// quoted value as the four bytes of a single, most significant first.
std::vector<std::string> WireUnits(const std::string &text) {
    std::vector<std::string> units;
    std::string unit;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';') {
            if (!unit.empty()) units.push_back(unit);
            unit.clear();
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            const float v = std::stof(text.substr(i + 1, close - i - 1));
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            for (int shift = 24; shift >= 0; shift -= 8) unit.push_back(static_cast<char>((bits >> shift) & 0xFF));
            i = close;
        } else {
            unit.push_back(c);
        }
    }
    return units;
}

class CfgTransmitE2E : public ViewerE2E {
protected:
    void SetUp() override {
        ViewerE2E::SetUp();
        StartSerial("device 3 U1\ndevice 4 K2\ndevice 7 K1\n");
        ASSERT_EQ(StartViewer(), std::nullopt);
        boxes.clear();
        std::string text;
        for (const auto &l : PlantFile()) text += l + "\r\n";
        WriteFileBytes(home + "/PLANT.CFG", text);
        LoadConfigFile(home + "/PLANT.CFG");
        ASSERT_TRUE(boxes.empty()) << boxes[0].text;
    }
    // The units device `address` received since `from` units.
    std::vector<std::string> unitsSince(int address, std::size_t from) {
        std::vector<std::string> out;
        const auto all = network().Received(address);
        for (std::size_t i = from; i < all.size(); ++i) out.emplace_back(all[i].raw.begin(), all[i].raw.end());
        return out;
    }
    void TearDown() override {
        if (HasFailure()) {
            for (const auto &b : boxes) std::fprintf(stderr, "box: %s\n", b.text.c_str());
            std::fprintf(stderr, "status line: %s\nERR_LOG.TXT:\n%s\n", main().lblMsg->text().toStdString().c_str(),
                         ReadFileBytes(home + "/ERR_LOG.TXT").c_str());
            std::fprintf(stderr, "PLANT.L00:\n%s\n", ReadFileBytes(home + "/PLANT.L00").c_str());
            for (int a : {3, 4, 7}) std::fprintf(stderr, "Ident %d: %s\n", a, g_QepTable[a - 1].Ident.str().c_str());
        }
        ViewerE2E::TearDown();
    }
    void select(std::initializer_list<int> addresses) {
        for (int a : addresses) SelectDevice(a - 1);
    }
};

TEST_F(CfgTransmitE2E, EachDeviceReceivesItsOwnConfiguration) {
    const std::string u1 = load_config(2);
    const std::string k2 = load_config(3);
    const std::size_t from3 = network().Received(3).size();
    const std::size_t from4 = network().Received(4).size();
    const std::size_t from7 = network().Received(7).size();
    select({3, 4, 7});
    ASSERT_EQ(Run([&] { main().mnuConfigItem_Click(7); }), std::nullopt);

    // Address 3 (continuous scan set): the "CO" preamble, then every command of its text.
    std::vector<std::string> expected3 {"CO"};
    for (const auto &u : WireUnits(u1)) expected3.push_back(u);
    const std::vector<std::string> got3 = unitsSince(3, from3);
    EXPECT_EQ(got3, expected3);
    ASSERT_GE(got3.size(), 9u);
    EXPECT_EQ(got3[1], "SE");
    EXPECT_EQ(got3[3], std::string("SP\x44\x7A\x00\x00", 6));  // 1000.0
    EXPECT_EQ(got3[7], std::string("TE\x42\xCA\x00\x00", 6));  // 101.0
    EXPECT_EQ(got3.back(), "CO");
    EXPECT_EQ(WireUnits(u1).size(), 44u);

    // Address 4: no preamble, and nothing before address 3 had all of its configuration.
    const std::vector<std::string> got4 = unitsSince(4, from4);
    const auto all3 = network().Received(3), all4 = network().Received(4);
    ASSERT_GT(all4.size(), from4);
    EXPECT_LE(all3.back().when, all4[from4].when) << "the devices are configured one after the other in address order";
    EXPECT_EQ(got4, WireUnits(k2));
    ASSERT_GE(got4.size(), 7u);
    EXPECT_EQ(got4[5], std::string("CH1GA\x40\x06\x66\x66", 9));                   // 2.1
    EXPECT_EQ(got4[6], std::string("CH1OF\x3F\x00\x00\x00\x3F\x99\x99\x9A", 13));  // 0.5, 1.2

    // Address 7 has no configuration of its K1 type in the file: refused with a message, nothing sent.
    EXPECT_TRUE(unitsSince(7, from7).empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "QEP type does not match the configuration QEP type for QEP number 07.\n\nConfiguration for this QEP "
              "will not be transmitted.");

    // The devices took the settings, and the selection is back.
    const auto s3 = network().Settings(3);
    ASSERT_TRUE(s3.has_value());
    for (int a : {3, 4, 7}) EXPECT_EQ(g_QepSelected[a - 1], 1) << a;
    EXPECT_EQ(g_SelectedCount, 3);
    EXPECT_EQ(g_TxCommand, "");
}

TEST_F(CfgTransmitE2E, MismatchedDeviceIsSkippedAndDroppedDeviceStaysDeselected) {
    // The box does not answer the K2's scan-period command: a transmit error drops it. The K1 at 7 has
    // no configuration of its type in the file: it is told about and sent nothing, and stays selected.
    faults().Add({qepsim::FaultKind::Silence, 0, "", "I_CM04SP", 0, 1});
    const std::size_t from7 = network().Received(7).size();
    select({4, 7});
    ASSERT_EQ(Run([&] { main().mnuConfigItem_Click(7); }), std::nullopt);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "QEP type does not match the configuration QEP type for QEP number 07.\n\nConfiguration for this QEP "
              "will not be transmitted.");
    EXPECT_TRUE(unitsSince(7, from7).empty());
    EXPECT_EQ(g_PollTab[3], 0);
    EXPECT_EQ(g_QepTable[3].IconState, 4);
    EXPECT_EQ(g_QepSelected[3], 0);
    EXPECT_EQ(g_QepSelected[6], 1);
    EXPECT_EQ(g_SelectedCount, 1);
    EXPECT_EQ(g_TxCommand, "");
}

TEST_F(CfgTransmitE2E, DefaultContinuousScan) {
    const std::size_t from3 = network().Received(3).size();
    const std::size_t from7 = network().Received(7).size();
    g_ConfigUnsaved = 0;
    select({3, 7});
    ASSERT_EQ(Run([&] { main().mnuConfigItem_Click(11); }), std::nullopt);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Selected QEP(s) will be Set to:  'Default, Continuous Scan'");
    EXPECT_EQ(boxes[0].flags & 0xFF, mb::OKCancel | mb::Question);
    const std::vector<std::string> expected {"CO", "RE", "SE", "CO"};
    EXPECT_EQ(unitsSince(3, from3), expected);
    EXPECT_EQ(unitsSince(7, from7), expected);
    for (int a : {3, 7}) {
        const QepConfigRec &r = g_QepConfig[a - 1];
        EXPECT_EQ(r.ContScan, 1);
        EXPECT_EQ(r.SetupOn, 1);
        EXPECT_EQ(r.ScanPeriod, 0);
    }
    EXPECT_EQ(g_QepConfig[2].Chan[0].Mode, 10);
    EXPECT_EQ(g_QepConfig[2].Chan[19].Mode, 70);
    EXPECT_EQ(g_QepConfig[6].QepType, qep_type::K1);
    EXPECT_EQ(g_QepConfig[3].ScanPeriod, 250) << "an unselected device keeps its configuration";
    EXPECT_EQ(g_ConfigUnsaved, 1);

    // Cancel sends nothing.
    answerBoxes({mb::IdCancel});
    const std::size_t again = network().Received(3).size();
    ASSERT_EQ(Run([&] { main().mnuConfigItem_Click(11); }), std::nullopt);
    EXPECT_EQ(network().Received(3).size(), again);
}

}  // namespace
