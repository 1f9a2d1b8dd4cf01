// The user thermocouple and post-linearisation dialogs end to end: a U1 on the simulated network gets a
// user thermocouple definition and a post-linearisation equation through the dialogs opened from the
// device dialog; the saved .CFG file carries them in its UT and PL lines and Transmit Config hands them
// to the device.
#include <gtest/gtest.h>

#include <QApplication>


#include "config_dialogs/frmCoeff.h"
#include "config_dialogs/frmPost.h"
#include "device_dialog_e2e.h"
#include "device_dialog_fixture.h"
#include "shared/globals.h"

namespace {


// The lines of a file that begin with `prefix`.
std::vector<std::string> LinesStarting(const std::string &text, const std::string &prefix) {
    std::vector<std::string> lines = FileLines(text);
    std::erase_if(lines, [&](const std::string &l) { return l.rfind(prefix, 0) != 0; });
    return lines;
}

// Clicks `button`; the modal dialog it opens is filled by `fill`, which answers the button that closes it.
template <typename Dialog>
bool Edit(QPushButton *button, const std::function<QPushButton *(Dialog &)> &fill) {
    return InModalDialog<Dialog>(button, [&](Dialog &d) { fill(d)->click(); });
}

using CoefficientDialogsE2E = DeviceDialogE2E;

TEST_F(CoefficientDialogsE2E, DefinitionsMadeInTheDialogsAreSavedAndTransmitted) {
    frmConfigQEP *f = OpenDeviceDialog("device 4 U1\n", 4);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cboQEPType->currentText().left(2), "U1");

    PickCode(f->cboChanMode, 30);
    ASSERT_TRUE(f->cmdCoeff->isEnabled());
    EXPECT_TRUE(Edit<frmCoeff>(f->cmdCoeff, [](frmCoeff &d) {
        Type(d.Box(0, 0), "-0.5", d.Box(0, 1));
        Type(d.Box(0, 1), "0.025", d.Box(0, 5));
        Type(d.Box(0, 5), "2.5e-7", d.Box(1, 1));
        Type(d.Box(1, 1), "40", d.Box(1, 0));
        EXPECT_EQ(d.PolynomialLabel(0)->text(), "2.5E-7x^5+.025x^1+-.5");
        return d.findChild<QPushButton *>("cmdOK");
    }));
    ASSERT_TRUE(f->cmdPostLin->isEnabled());
    EXPECT_TRUE(Edit<frmPost>(f->cmdPostLin, [](frmPost &d) {
        Type(d.Box(0, 0), "32", d.Box(0, 1));
        Type(d.Box(0, 1), "1.8", d.Box(1, 1));
        return d.findChild<QPushButton *>("cmdOK");
    }));
    ASSERT_TRUE(boxes.empty()) << boxes.front().text;
    ASSERT_EQ(Run([f] { f->cmdOK->click(); }), std::nullopt);
    EXPECT_EQ(OpenConfigQEP(), nullptr);

    const std::string path = dir + "/THERMO.CFG";
    fileAnswers.push_back(QString::fromStdString(path));
    ASSERT_EQ(Run([this] { main().mnuConfigItem_Click(5); }), std::nullopt);
    const std::string file = ReadFileBytes(path);
    EXPECT_EQ(LinesStarting(file, "UT"), std::vector<std::string> {"UT2,2.5E-07,0,0,0,0.025,-0.5,0,0,0,0,40,0;"})
        << file;
    EXPECT_EQ(LinesStarting(file, "PL"), std::vector<std::string> {"PL1,0,0,0,0,1.8,32;"}) << file;

    ASSERT_EQ(Run([this] { main().mnuConfigItem_Click(7); }), std::nullopt);
    const auto settings = network().Settings(4);
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->userThermo[0]);
    ASSERT_TRUE(settings->userThermo[1]);
    EXPECT_EQ(*settings->userThermo[1], (std::array<float, 12> {2.5e-7f, 0, 0, 0, 0.025f, -0.5f, 0, 0, 0, 0, 40, 0}));
    ASSERT_TRUE(settings->postLin[0]);
    EXPECT_EQ(*settings->postLin[0], (std::array<float, 6> {0, 0, 0, 0, 1.8f, 32}));
    EXPECT_FALSE(settings->postLin[1]);
    EXPECT_EQ(settings->channels[0].mode, 30);
}

}  // namespace
