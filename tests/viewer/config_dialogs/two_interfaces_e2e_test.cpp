// Two simulated interfaces at two card addresses, each with a network of its own. The viewer starts on
// the first (devices 1 K1 and 2 K2) and moves to the second (devices 5 D2 and 9 U1): first with a
// single-address connection of the core, then through the interface dialog as a user does, with the
// save question, the rescaled scan-log interval, the redrawn network diagram, a failed move that keeps
// everything, and the running logs stopped before the device records go.
#include <QApplication>

#include <algorithm>

#include "config_dialogs/frmConfigAdap.h"
#include "core/TELLARC.h"
#include "core/exit.h"
#include "core/room_services.h"
#include "core/startup.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "viewer_e2e.h"

namespace {

using viewer_e2e::kC800;
using viewer_e2e::ViewerE2E;

constexpr int16_t kCA00 = static_cast<int16_t>(0xCA00);
constexpr int16_t kCB00 = static_cast<int16_t>(0xCB00);
const std::string kFirst = "device 1 K1\ndevice 2 K2\n";
const std::string kSecond = "device 5 D2\ndevice 9 U1\n";
const std::string kSaveQuestion =
    "Changes to the Configuration made but not Saved.\n\nSave Changes before Connecting to new Interface?";

std::vector<int> Polled() {
    std::vector<int> found;
    for (int i = 0; i < kMaxQeps; ++i)
        if (g_PollTab[i] == 1) found.push_back(i + 1);
    return found;
}

std::vector<std::string> Texts(const std::vector<MessageBoxRequest> &boxes) {
    std::vector<std::string> texts;
    for (const auto &b : boxes) texts.push_back(b.text);
    return texts;
}

// Stands in for the logging room: records each stop of the logs with the device table as it was then.
struct LogStopRecorder final : LoggingRoom {
    std::vector<std::string> identsAtStop;
    std::vector<int16_t> inScanLogAtStop;
    void FlushAndStopLogs() override {
        identsAtStop.push_back(g_QepTable[0].Ident.str());
        inScanLogAtStop.push_back(g_QepTable[0].InScanLog);
    }
    void Write_Log_File(int16_t, int16_t, int32_t) override {}
    void FlushAgedLogBuffers() override {}
    void mnuLoggingItem_Click(int16_t) override {}
    void mnuLoggingItemSetup_Click(int16_t) override {}
    void mnuLoggingItemStart_Click(int16_t) override {}
    void mnuLoggingItemStop_Click(int16_t) override {}
};

class TwoInterfaces : public ViewerE2E {
protected:
    // The first interface at C800 (a serial box or a card), the second a box on COM6 at `second`.
    void start(bool firstIsCard = false, const std::string &second = "ca00") {
        if (firstIsCard)
            StartCard(kFirst);
        else
            StartSerial(kFirst);
        AddSerialInterface(second, kSecond, "COM6");
        ASSERT_EQ(StartViewer(), std::nullopt);
        ASSERT_EQ(g_CardAddress, kC800);
        ASSERT_EQ(Polled(), (std::vector<int> {1, 2}));
        boxes.clear();
    }
    // Opens the dialog from the Config menu, as a user does; with no interface, where that item is
    // disabled, through the room the menu calls.
    frmConfigAdap &openDialog() {
        if (main().mnuConfigItem[0]->isEnabled())
            main().mnuConfigItem[0]->trigger();
        else
            ConfigDialogs().ShowConfigAdap();
        frmConfigAdap *f = ConfigAdapForm();
        if (!f) throw std::logic_error("the interface dialog did not open");
        return *f;
    }
    static void choose(QComboBox *box, const char *text) {
        const int at = box->findText(QString::fromLatin1(text));
        ASSERT_GE(at, 0) << text;
        box->setCurrentIndex(at);
    }
    // Chooses an address and a rate and presses OK; answers the exit status when the program ended.
    std::optional<int> okWith(const char *address, const char *rate, bool powerOff = false) {
        frmConfigAdap &f = openDialog();
        choose(f.cboBaseAddr, address);
        choose(f.cboUserPollRate, rate);
        f.chkPower->setChecked(powerOff);
        return Run([&] { f.cmdOK->click(); });
    }
    bool connectedTo(const std::string &address) {
        const auto calls = DriverCalls();
        return std::any_of(calls.begin(), calls.end(), [&](const std::string &c) {
            return c.rfind("Qep_Connect pCardAddress " + address, 0) == 0;
        });
    }
    void TearDown() override {
        if (HasFailure()) {
            for (const auto &b : boxes) std::fprintf(stderr, "box: %s\n", b.text.c_str());
            std::fprintf(stderr, "status line: %s\n", main().lblMsg->text().toStdString().c_str());
        }
        SetLoggingRoom(nullptr);
        ViewerE2E::TearDown();
    }
};

TEST_F(TwoInterfaces, SingleAddressConnectionMovesFromABoxToTheOtherBox) {
    start();
    int16_t address = kCA00, rate = 2000, single = 1;
    int16_t result = 0;
    ASSERT_EQ(Run([&] { result = ConnectToCard(address, rate, single); }), std::nullopt);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(g_CardAddress, kCA00);
    EXPECT_EQ(Polled(), (std::vector<int> {5, 9}));
    EXPECT_EQ(PortOpenCount("COM5"), 0) << "the first interface is let go";
    EXPECT_EQ(PortOpenCount("COM6"), 1);

    for (int a : {5, 9}) g_QepSelected[a - 1] = 1;
    const std::size_t firstBefore = network(0).Received(1).size();
    ASSERT_EQ(Run([] { GetStatus(0); }), std::nullopt);
    EXPECT_EQ(g_QepTable[4].Ident.left(2), "D2");
    EXPECT_EQ(g_QepTable[8].Ident.left(2), "U1");
    EXPECT_FALSE(network(1).Received(5).empty()) << "the status query went to the second network";
    EXPECT_EQ(network(0).Received(1).size(), firstBefore) << "and nothing more to the first";
}

TEST_F(TwoInterfaces, SingleAddressConnectionMovesFromACardToABox) {
    start(true);
    int16_t address = kCA00, rate = 1000, single = 1;
    int16_t result = 0;
    ASSERT_EQ(Run([&] { result = ConnectToCard(address, rate, single); }), std::nullopt);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(Polled(), (std::vector<int> {5, 9}));
    const auto calls = DriverCalls();
    const auto connect = std::find_if(calls.begin(), calls.end(), [](const std::string &c) {
        return c.rfind("Qep_Connect pCardAddress ca00", 0) == 0;
    });
    ASSERT_NE(connect, calls.end());
    EXPECT_NE(std::find(connect, calls.end(), "Qep_Disconnect pCurHand 0"), calls.end()) << "the card is let go";
}

// The address list without an excluded address, the save question answered No, a new rate with a scan-log
// interval to rescale, and the move to the second interface with its devices drawn.
TEST_F(TwoInterfaces, DialogMovesToTheSecondInterfaceAndRedrawsItsDevices) {
    WriteIni("CA00");
    start(false, "cb00");
    g_ConfigUnsaved = 1;
    g_ScanLog.Interval = 5000;
    g_QepSelected[0] = 1;
    g_SelectedCount = 1;
    frmConfigAdap &f = openDialog();
    EXPECT_EQ(f.cboBaseAddr->count(), 8);
    EXPECT_EQ(f.cboBaseAddr->findText("CA00"), -1);
    f.cmdCancel->click();

    answerBoxes({mb::IdOK, mb::IdNo});
    ASSERT_EQ(okWith("CB00", "2000"), std::nullopt);
    EXPECT_EQ(Texts(boxes), (std::vector<std::string> {"Interval for logging scans has been changed to 10 seconds.",
                                                       kSaveQuestion, "Connected to Interface Card at Address: CB00"}));
    EXPECT_EQ(boxes[1].flags & (mb::ButtonMask | mb::IconMask), mb::YesNoCancel | mb::Question);
    EXPECT_EQ(boxes[1].caption, "TELLARC");

    EXPECT_EQ(g_CardAddress, kCB00);
    EXPECT_EQ(g_PollRate, 2000);
    EXPECT_EQ(g_ScanLog.Interval, 10000);
    EXPECT_EQ(g_ConfigUnsaved, 0);
    EXPECT_EQ(main().lblMsg->text(), " Polling Stopped");
    EXPECT_FALSE(main().tmrPoll->enabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the normal pointer";
    EXPECT_EQ(Polled(), (std::vector<int> {5, 9}));
    for (int i = 0; i < kMaxQeps; ++i) {
        EXPECT_EQ(main().img_QEP[i]->isVisible(), i == 4 || i == 8) << "icon of device " << i + 1;
        EXPECT_EQ(g_QepSelected[i], 0) << i;
    }
    EXPECT_EQ(g_SelectedCount, 0);
    EXPECT_EQ(main().lblQEPType[4]->text(), "D2");
    EXPECT_EQ(main().lblQEPType[8]->text(), "U1");
    EXPECT_EQ(g_QepConfig[4].QepType, qep_type::D2);
    EXPECT_EQ(g_QepConfig[8].QepType, qep_type::U1);
    EXPECT_EQ(g_QepConfig[0].QepType, qep_type::None) << "the old network's configurations are gone";
    const auto units = network(1).Received(5);
    ASSERT_FALSE(units.empty()) << "the status query went to the second network";
    for (const auto &u : units) EXPECT_EQ(u.text, "RE;ST");
}

// A failed move keeps the old interface, the rate, the configuration and its unsaved flag (so the exit
// still offers to save it) and the running logs; the interval keeps its rescaling.
TEST_F(TwoInterfaces, FailedMoveKeepsThePreviousState) {
    start();
    LogStopRecorder logs;
    SetLoggingRoom(&logs);
    g_QepConfig[0].Chan[1].Label = "Inlet";
    g_ConfigUnsaved = 1;
    g_ScanLog.Interval = 5000;

    answerBoxes({mb::IdOK, mb::IdNo});
    ASSERT_EQ(okWith("CC00", "500"), std::nullopt);
    EXPECT_EQ(Texts(boxes),
              (std::vector<std::string> {
                  "A new interval for logging scans can not be derived from the new Poll Rate.\n\nLog interval set to "
                  "Poll Rate.",
                  kSaveQuestion, "No Interface Card found at Address: CC00"}));
    EXPECT_EQ(g_CardAddress, kC800);
    EXPECT_EQ(g_PollRate, 1000);
    EXPECT_EQ(g_ScanLog.Interval, 0);
    EXPECT_EQ(g_ConfigUnsaved, 1);
    EXPECT_EQ(g_QepConfig[0].Chan[1].Label, "Inlet");
    EXPECT_EQ(g_QepConfig[0].QepType, qep_type::K1);
    EXPECT_EQ(Polled(), (std::vector<int> {1, 2}));
    EXPECT_TRUE(logs.identsAtStop.empty()) << "the logs run on";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The old interface still serves its devices.
    const std::size_t before = network(0).Received(1).size();
    g_QepSelected[0] = 1;
    ASSERT_EQ(Run([] { GetStatus(1); }), std::nullopt);
    EXPECT_EQ(network(0).Received(1).size(), before + 1);
    EXPECT_EQ(g_QepTable[0].Ident.left(2), "K1");

    boxes.clear();
    answerBoxes({mb::IdCancel});
    ASSERT_EQ(Run([] { ExitTELLARC(); }), std::nullopt);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "Configuration changes made but not saved.\n\nSave changes?");
}

// Cancel to the save question, or a cancelled save: nothing reconnects and the chosen rate is not
// applied, while the power-off choice and the rescaled interval stay.
TEST_F(TwoInterfaces, CancelledSaveAbandonsTheMove) {
    start();
    struct Case {
        const char *name;
        std::initializer_list<int> answers;
    };
    for (const Case &c :
         {Case {"Cancel", {mb::IdOK, mb::IdCancel}}, Case {"Yes, save cancelled", {mb::IdOK, mb::IdYes}}}) {
        boxes.clear();
        g_ConfigUnsaved = 1;
        g_PowerOffOnExit = 0;
        g_ScanLog.Interval = 5000;
        fileAnswers.push_back(std::nullopt);  // the save dialog, if asked, is cancelled
        answerBoxes(c.answers);
        ASSERT_EQ(okWith("CA00", "2000", true), std::nullopt) << c.name;
        EXPECT_EQ(boxes.size(), 2u) << c.name;
        EXPECT_FALSE(connectedTo("ca00")) << c.name;
        EXPECT_EQ(g_CardAddress, kC800) << c.name;
        EXPECT_EQ(g_PollRate, 1000) << c.name;
        EXPECT_EQ(g_ScanLog.Interval, 10000) << c.name;
        EXPECT_EQ(g_PowerOffOnExit, 1) << c.name;
        EXPECT_EQ(g_ConfigUnsaved, 1) << c.name;
        EXPECT_EQ(ConfigAdapForm(), nullptr) << c.name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
        fileAnswers.clear();
    }
}

// Yes saves the configuration first (with the power-off choice just made), then the move goes on.
TEST_F(TwoInterfaces, YesSavesWithThePowerOffFlagThenMoves) {
    start();
    g_ConfigUnsaved = 1;
    const std::string path = home + "/PLANT.CFG";
    fileAnswers.push_back(QString::fromStdString(path));
    answerBoxes({mb::IdYes});
    ASSERT_EQ(okWith("CA00", "1000", true), std::nullopt);
    const std::string saved = ReadFileBytes(path);
    EXPECT_NE(saved.find("\r\nPO1;\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nUR1000;\r\n"), std::string::npos) << saved;
    EXPECT_EQ(g_ConfigUnsaved, 0);
    EXPECT_EQ(g_CardAddress, kCA00);
    EXPECT_EQ(g_PowerOffOnExit, 1);
}

// Without a connected interface no address is chosen: OK tries address 0 and nothing else; choosing the
// second interface then connects to it.
TEST_F(TwoInterfaces, WithoutAnInterfaceAnAddressMustBeChosen) {
    // The second box refuses the start-up's initialisation once, so the viewer starts without interface.
    AddSerialInterface("ca00", kSecond + "fault status 52 match \"I_IP\" count 1\n", "COM6");
    ASSERT_EQ(StartViewer(), std::nullopt);
    ASSERT_EQ(g_CardAddress, 0);
    boxes.clear();

    frmConfigAdap &f = openDialog();
    EXPECT_EQ(f.cboBaseAddr->currentIndex(), -1);
    choose(f.cboUserPollRate, "2000");
    ASSERT_EQ(Run([&] { f.cmdOK->click(); }), std::nullopt);
    EXPECT_EQ(Texts(boxes), (std::vector<std::string> {"No Interface Card found at Address: 0"}));
    EXPECT_EQ(g_PollRate, 1000);

    boxes.clear();
    ASSERT_EQ(okWith("CA00", "2000"), std::nullopt);
    EXPECT_EQ(Texts(boxes), (std::vector<std::string> {"Connected to Interface Card at Address: CA00"}));
    EXPECT_EQ(g_CardAddress, kCA00);
    EXPECT_EQ(g_PollRate, 2000);
    EXPECT_EQ(Polled(), (std::vector<int> {5, 9}));
}

// The running logs are flushed and stopped while the device table still holds the old network.
TEST_F(TwoInterfaces, LogsStopBeforeTheDeviceRecordsAreReset) {
    start();
    LogStopRecorder logs;
    SetLoggingRoom(&logs);
    g_QepTable[0].InScanLog = 1;
    ASSERT_EQ(okWith("CA00", "1000"), std::nullopt);
    ASSERT_EQ(g_CardAddress, kCA00);
    ASSERT_EQ(logs.identsAtStop.size(), 1u);
    EXPECT_EQ(logs.identsAtStop[0].substr(0, 2), "K1");
    EXPECT_EQ(logs.inScanLogAtStop[0], 1);
    EXPECT_EQ(g_QepTable[0].InScanLog, 0);
}

}  // namespace
