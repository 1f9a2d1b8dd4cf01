// The device dialog end to end: a K2 on the simulated network is configured through the dialog opened
// from the Config menu (strain channel with its initialisation, a volts channel, scan period), saved,
// and transmitted; the .CFG lines and the settings the device decoded from its units are those made.
#include <gtest/gtest.h>

#include "config_dialogs/frmConfigQEP.h"
#include "device_dialog_e2e.h"
#include "device_dialog_fixture.h"
#include "shared/globals.h"

namespace {

TEST_F(DeviceDialogE2E, ConfigureSaveAndTransmit) {
    frmConfigQEP *f = OpenDeviceDialog("device 4 K2\nchannel 4 1 strain 0.125 2.5\n", 4);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isModal());
    EXPECT_FALSE(f->cboQEPNo->isEnabled());
    EXPECT_EQ(f->cboQEPType->currentText(), "K2 Solid State 6 Pole");

    PickCode(f->cboChanMode, 60);
    PickCode(f->cboRange, 2);
    Type(f->txtLabel, "Strain A", f->txtUnit);
    Type(f->txtUnit, "ue", f->txtGaugeFactor);
    Type(f->txtGaugeFactor, "2.1", f->cmdInitialise);
    ASSERT_EQ(Run([f] { f->cmdInitialise->click(); }), std::nullopt);
    EXPECT_EQ(f->txtOffset->text(), "00.125000");
    PickChannel(*f, 2);
    PickCode(f->cboChanMode, 10);
    PickCode(f->cboRange, 3);
    Type(f->txtLabel, "Bridge V", f->txtUnit);
    Type(f->txtUnit, "V", f->cmdOK);
    PickCode(f->cboScanPeriod, 250);
    ASSERT_TRUE(boxes.empty()) << boxes.front().text;
    ASSERT_EQ(Run([f] { f->cmdOK->click(); }), std::nullopt);
    EXPECT_EQ(OpenConfigQEP(), nullptr);
    EXPECT_EQ(main().lblMsg->text(), " Configuration Changed - must be Transmitted to take Effect");

    const std::vector<std::string> block = SavedBlock("PLANT.CFG", "IM04;K2;10;");
    ASSERT_FALSE(block.empty());
    const std::vector<std::string> expected = {
        "IM04;K2;10;",
        "AR;",
        "KA;",
        "SP250;",
        "FR0;",
        "CH01MO602;'Strain A';'ue';{1;0}",
        "CH01GA2.1;",
        "CH01OF0.125;2.5;",
        "CH02MO103;'Bridge V';'V';{1;0}",
    };
    EXPECT_EQ(std::vector<std::string>(block.begin(), block.begin() + std::min(block.size(), expected.size())),
              expected);

    SelectOnly(4);
    ASSERT_EQ(Run([this] { main().mnuConfigItem_Click(7); }), std::nullopt);
    const auto settings = network().Settings(4);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->arm);
    EXPECT_EQ(settings->scanPeriod, 250.0f);
    EXPECT_EQ(settings->channels[0].mode, 60);
    EXPECT_EQ(settings->channels[0].range, 2);
    EXPECT_EQ(settings->channels[0].gaugeFactor, 2.1f);
    EXPECT_EQ(settings->channels[0].strainOffset, std::make_pair(0.125f, 2.5f));
    EXPECT_EQ(settings->channels[1].mode, 10);
    EXPECT_EQ(settings->channels[1].range, 3);
    EXPECT_EQ(settings->channels[2].mode, 0);
}

}  // namespace
