// Start-up through the serial interface box, in-process against the simulated network: the exclude
// list, the interface search and reconnection, the status query and the network diagram.
#include <QGuiApplication>
#include <QTimer>

#include <chrono>

#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/startup.h"
#include "kit/errlog.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "viewer_e2e.h"

namespace {

using viewer_e2e::RegistryFile;
using viewer_e2e::SerialRegistryEntry;
using viewer_e2e::ViewerE2E;

constexpr int16_t kCA00 = static_cast<int16_t>(0xCA00);

class StartupSerial : public ViewerE2E {
protected:
    int count(const std::vector<std::string> &list, const std::string &item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
    std::string labelOf(int i) { return FromQ(main().lblQEPType[i]->text()); }
    uint32_t labelColourOf(int i) {
        const QColor c = main().lblQEPType[i]->palette().color(QPalette::Window);
        return static_cast<uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
    }
    bool shown(const QWidget *w) { return !w->isHidden(); }
    std::string errLog() { return ReadFileBytes(home + "/ERR_LOG.TXT"); }
};

TEST_F(StartupSerial, FindsTheBoxAtC800AndDrawsEveryDeviceType) {
    StartSerial(
        "device 1 K1\n"
        "device 3 K2\n"
        "device 5 D1\n"
        "device 12 U1\n"
        "device 30 D2\n"
        "device 31 K3 status \"X1CA \\x00F V1.0\"\n"
        "device 40 K4 status \"X2CA \\x00F V1.0\"\n"
        "device 45 U2 status \"NC\"\n");
    ASSERT_EQ(StartViewer(), std::nullopt);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Connected to Interface Card at Address: C800");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags, 64);
    EXPECT_EQ(g_CardAddress, viewer_e2e::kC800);
    EXPECT_EQ(g_CardHandle, 0);
    EXPECT_EQ(beeps, 0);

    // The first driver call reads the version; the search stops at C800 after one attempt.
    const auto calls = DriverCallNames();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "Qep_DLLVersion");
    EXPECT_EQ(calls[1], "Qep_Connect");
    EXPECT_EQ(calls[2], "Qep_Init");
    EXPECT_EQ(count(calls, "Qep_Connect"), 1);
    EXPECT_EQ(count(calls, "Qep_Disconnect"), 0) << "no handle was held before the first connection";

    // The status query sends "RE;ST" once to each device as one unit, after the driver's own at init.
    const auto requests = Requests();
    for (int a : {1, 3, 5, 12, 30, 31, 40, 45}) EXPECT_EQ(count(requests, "I_CM" + DecText(a, 2) + "RE;ST"), 2) << a;
    EXPECT_EQ(count(requests, "I_CM02RE;ST"), 1) << "only the driver's initialisation asks absent devices";

    // Polled: every device but X1 and X2.
    for (int i = 0; i < 50; ++i) {
        const bool polled = i == 0 || i == 2 || i == 4 || i == 11 || i == 29 || i == 44;
        EXPECT_EQ(g_PollTab[i], polled ? 1 : 0) << i;
        EXPECT_EQ(g_QepSelected[i], 0) << i;
    }
    EXPECT_EQ(g_QepCount, 6);
    EXPECT_EQ(g_SelectedCount, 0);

    // Type labels, their colours and the channel counts of the status texts.
    const struct {
        int index;
        const char *code;
        uint32_t colour;
        int channels;
        int typeIndex;
    } labels[] = {{0, "K1", 0xC0C0C0, 20, 1},  {2, "K2", 0xC0C0C0, 10, 2},  {4, "D1", 0xE0E0E0, 20, 5},
                  {11, "U1", 0xFFFFFF, 20, 7}, {29, "D2", 0xE0E0E0, 32, 6}, {30, "X1", 0xC0C0C0, 20, 0},
                  {39, "X2", 0xC0C0C0, 20, 0}};
    for (const auto &l : labels) {
        SCOPED_TRACE(l.code);
        EXPECT_TRUE(shown(main().lblQEPType[l.index]));
        EXPECT_EQ(labelOf(l.index), l.code);
        EXPECT_EQ(labelColourOf(l.index), l.colour);
        EXPECT_EQ(g_QepTable[l.index].NumChannels, l.channels);
        EXPECT_EQ(g_QepConfig[l.index].QepType, l.typeIndex);
        EXPECT_TRUE(shown(main().img_QEP[l.index]));
        EXPECT_EQ(main().img_QEP[l.index]->pictureKey(), "img1QEP");
        EXPECT_EQ(g_QepTable[l.index].IconState, 0);
    }
    // Configurations of present devices reset with every channel skipped.
    EXPECT_EQ(g_QepConfig[0].Chan[0].Mode, 0);
    EXPECT_EQ(g_QepConfig[29].NumChannels, 32);
    // "NC": drawn and polled, without a label and without a configuration.
    EXPECT_FALSE(shown(main().lblQEPType[44]));
    EXPECT_TRUE(shown(main().img_QEP[44]));
    EXPECT_EQ(g_QepConfig[44].QepType, 0);
    EXPECT_EQ(g_QepTable[44].NumChannels, 20);
    // Absent devices stay hidden.
    EXPECT_FALSE(shown(main().img_QEP[1]));
    EXPECT_FALSE(shown(main().lblQEPType[1]));

    // Headings, interface icon, enabled commands; nothing polled or transmitted beyond the query.
    EXPECT_TRUE(shown(main().lbl1Type));
    EXPECT_TRUE(shown(main().lbl2Type));
    EXPECT_TRUE(shown(main().img_6C));
    EXPECT_EQ(main().img_6C->pictureKey(), "img16C");
    for (int i : {0, 1, 3, 4, 5}) EXPECT_TRUE(main().mnuConfigItem[i]->isEnabled()) << i;
    EXPECT_FALSE(main().cmdConfig->isEnabled());
    EXPECT_FALSE(main().cmdTransmit->isEnabled());
    EXPECT_TRUE(main().cmdSelectAll->isEnabled());
    EXPECT_TRUE(main().cmdDefault->isEnabled());
    EXPECT_FALSE(main().cmdTrig->isEnabled());
    EXPECT_TRUE(frmMain::MenuEnabled(main().mnuOptions));
    EXPECT_FALSE(frmMain::MenuEnabled(main().mnuOperate));
    EXPECT_TRUE(main().mnuUtilitiesItem[0]->isEnabled());
    EXPECT_FALSE(main().tmrPoll->running());
    EXPECT_FALSE(main().tmrTimeOut->running());
    EXPECT_EQ(g_PollRate, 1000);
    EXPECT_EQ(g_PollTick, 100);
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(g_ExcludeAddresses, (std::vector<int16_t> {0, 0}));
    // Only the status query reached the devices: no trigger, no configuration.
    for (int a : network().Addresses())
        for (const auto &u : network().Received(a)) EXPECT_EQ(u.text, "RE;ST") << a;
    // The error log was created with its header, and nothing was counted.
    EXPECT_NE(errLog().find("---- TELLARC Error file ----"), std::string::npos);
    EXPECT_EQ(g_SessionErrorCount, 0);
}

TEST_F(StartupSerial, ExcludeListSkipsC800WithoutADriverCall) {
    StartSerial("device 2 K1\n", "COM6");
    WriteRegistry(RegistryFile(SerialRegistryEntry("c800", "COM9") + SerialRegistryEntry("ca00", "COM6")));
    WriteIni("C800,ZZZZ,CB00");
    ASSERT_EQ(StartViewer(), std::nullopt);
    EXPECT_EQ(g_ExcludeAddresses, (std::vector<int16_t> {static_cast<int16_t>(0xC800), static_cast<int16_t>(0xCB00)}));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "Connected to Interface Card at Address: CA00");
    EXPECT_EQ(g_CardAddress, kCA00);
    EXPECT_EQ(g_CardHandle, 1);
    const auto calls = DriverCalls();
    std::vector<std::string> connects;
    for (const auto &c : calls)
        if (c.rfind("Qep_Connect ", 0) == 0) connects.push_back(c);
    // C800 is passed over; C900, which the driver does not know, fails at once; CA00 connects.
    ASSERT_EQ(connects.size(), 2u) << Trace();
    EXPECT_EQ(connects[0].rfind("Qep_Connect pCardAddress c900", 0), 0u) << connects[0];
    EXPECT_EQ(connects[1].rfind("Qep_Connect pCardAddress ca00", 0), 0u) << connects[1];
    // The handle before the first connection is none: nothing is disconnected.
    EXPECT_EQ(count(DriverCallNames(), "Qep_Disconnect"), 0);
    EXPECT_EQ(g_PollTab[1], 1);
    EXPECT_EQ(PortOpenCount("COM6"), 1);
}

TEST_F(StartupSerial, MalformedExcludeListEndsTheProgramBeforeAnyDriverCall) {
    StartSerial("device 1 K1\n");
    WriteFileBytes(home + "/ERR_LOG.TXT", "left by an earlier run");
    WriteIni("C800,");
    EXPECT_EQ(StartViewer(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error reading 'TELLARC.INI' file. *** Exiting *** TELLARC");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags & 0xFF, 48);
    EXPECT_FALSE(Cardlink::IsLoaded());
    EXPECT_TRUE(DriverCalls().empty());
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(ReadFileBytes(home + "/ERR_LOG.TXT"), "left by an earlier run");
}

TEST_F(StartupSerial, NoInterfaceAnywhere) {
    // No registry entry and no card: every one of the 24 addresses is tried and fails.
    ASSERT_EQ(StartViewer(), std::nullopt);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Interface Cards were found");
    EXPECT_EQ(boxes[0].flags, 48 | 0x3000);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(count(DriverCallNames(), "Qep_Connect"), 24);
    EXPECT_EQ(count(DriverCallNames(), "Qep_Init"), 0);
    EXPECT_EQ(g_CardAddress, 0);
    EXPECT_EQ(g_CardHandle, -1);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(g_PollTab[i], 0);
    EXPECT_FALSE(shown(main().img_6C));
    EXPECT_FALSE(main().cmdConfig->isEnabled());
    EXPECT_FALSE(main().mnuConfigItem[0]->isEnabled());
    EXPECT_FALSE(frmMain::MenuEnabled(main().mnuOptions));
    EXPECT_EQ(g_TxConfigReminder, 1);
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(StartupSerial, InterfaceWithoutUsableDevices) {
    StartSerial("device 4 K1 status \"X2\"\n");
    ASSERT_EQ(StartViewer(), std::nullopt);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "TELLARC could not find any QEP(s) Connected to Interface Card");
    EXPECT_EQ(boxes[1].flags, 64);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(g_QepCount, 0);
    EXPECT_EQ(g_PollTab[3], 0);
    EXPECT_TRUE(shown(main().img_QEP[3]));
    EXPECT_EQ(labelOf(3), "X2");
    EXPECT_FALSE(shown(main().lbl1Type));
    EXPECT_TRUE(shown(main().img_6C));
}

TEST_F(StartupSerial, DeviceSilentToTheStatusQueryIsAReceiveErrorAfterItsTimeOut) {
    // Device 5 answers the driver's initialisation, then never has a status text again; device 2's
    // status transmission fails.
    StartSerial(
        "device 1 K1\n"
        "device 2 K2\n"
        "device 5 D2\n"
        "fault status 51 match \"I_SB053\" skip 1 count always\n"
        "fault status 52 match \"I_CM02\" skip 1 count always\n");
    ASSERT_EQ(StartViewer(), std::nullopt);

    EXPECT_EQ(g_PollTab[0], 1);
    EXPECT_EQ(g_PollTab[1], 0);
    EXPECT_EQ(g_PollTab[4], 0);
    EXPECT_EQ(g_QepCount, 1);
    const std::string log = errLog();
    EXPECT_NE(log.find(" ERROR! - Transmit Error (QEP:02  Interface:C800)\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" ERROR! - Receive Error (QEP:05  Interface:C800)\r\n"), std::string::npos) << log;
    EXPECT_EQ(g_SessionErrorCount, 2);
    EXPECT_EQ(main().pnlErr->caption(), "Rx ERROR");
    for (int i : {1, 4}) {
        EXPECT_EQ(g_QepTable[i].RxTxFailed, 1) << i;
        EXPECT_EQ(g_QepTable[i].IconState, 4) << i;
        EXPECT_EQ(main().img_QEP[i]->pictureKey(), "img1QEP_E") << i;
    }
    // Device 5's text was never read: its Ident is what the failed reads left, so it has no label.
    EXPECT_EQ(g_QepTable[4].Ident.left(2), "NC");
    EXPECT_FALSE(shown(main().lblQEPType[4]));
    // Device 2 was sent the query once and never read.
    EXPECT_EQ(count(Requests(), "I_CM02RE;ST"), 2);
    int reads = 0;
    for (const auto &r : Requests()) reads += r.rfind("I_SB023", 0) == 0 ? 1 : 0;
    EXPECT_EQ(reads, 1) << "only the driver's initialisation read device 2";

    // A query of devices 1 and 5 waits 500 ms per awaited device before it gives up on device 5. The
    // wait runs nothing else: a timer that falls due meanwhile does not tick inside it.
    g_QepSelected[0] = g_QepSelected[4] = 1;
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(10);
    const auto start = std::chrono::steady_clock::now();
    GetStatus(1);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(990)) << "the tick count has whole milliseconds";
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(g_StatusCommand, "ST");
    EXPECT_EQ(g_StatusPendingCount, 0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(g_StatusPending[i], 0);
    EXPECT_FALSE(main().tmrTimeOut->running());
    EXPECT_EQ(main().tmrTimeOut->interval(), 1000);
    EXPECT_EQ(count(Requests(), "I_CM01ST"), 1);
    EXPECT_EQ(count(Requests(), "I_CM05ST"), 1);
    EXPECT_EQ(g_QepTable[0].Ident.left(2), "K1");
    EXPECT_EQ(g_SessionErrorCount, 3);
}

TEST_F(StartupSerial, ReconnectsFromOneAddressToAnotherLeavingNothingOpen) {
    StartSerial("device 1 K1\ndevice 2 U2\n");
    AddSerialBox("COM6");
    WriteRegistry(RegistryFile(SerialRegistryEntry("c800", "COM5") + SerialRegistryEntry("ca00", "COM6")));
    ASSERT_EQ(StartViewer(), std::nullopt);
    ASSERT_EQ(g_CardHandle, 0);
    EXPECT_EQ(PortOpenCount("COM5"), 1);
    EXPECT_EQ(PortOpenCount("COM6"), 0);

    // The interface dialog's reconnection: one address, its poll rate.
    boxes.clear();
    int16_t address = kCA00, rate = 500, single = 1;
    EXPECT_EQ(ConnectToCard(address, rate, single), 1);
    EXPECT_EQ(address, kCA00);
    EXPECT_EQ(g_CardHandle, 1);
    EXPECT_EQ(g_CardAddress, kCA00);
    EXPECT_EQ(g_PollRate, 500);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Connected to Interface Card at Address: CA00");
    EXPECT_EQ(PortOpenCount("COM5"), 0) << "the interface held until now is disconnected";
    EXPECT_EQ(PortOpenCount("COM6"), 1);
    EXPECT_EQ(DriverCalls().back(), "Qep_Disconnect pCurHand 0");

    // An address without an interface: the one in use stays connected and in use.
    boxes.clear();
    address = static_cast<int16_t>(0xCB00);
    EXPECT_EQ(ConnectToCard(address, rate, single), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Interface Card found at Address: CB00");
    EXPECT_EQ(g_CardHandle, 1);
    EXPECT_EQ(g_CardAddress, kCA00);
    EXPECT_EQ(PortOpenCount("COM6"), 1);
    EXPECT_EQ(g_PollTab[0], 1) << "the poll table is put back";

    // The address in use again: the box is open already and does not initialise a second time, but
    // the failed attempt must not close the interface in use.
    boxes.clear();
    address = kCA00;
    EXPECT_EQ(ConnectToCard(address, rate, single), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Interface Card found at Address: CA00");
    EXPECT_EQ(g_CardHandle, 1);
    EXPECT_EQ(PortOpenCount("COM6"), 1);
    for (const auto &c : DriverCalls()) EXPECT_NE(c, "Qep_Disconnect pCurHand 1");

    // Single-address mode with an excluded address tries the next one instead; DF00 excluded is the
    // exhausted search.
    g_ExcludeAddresses = {static_cast<int16_t>(0xC800), static_cast<int16_t>(0xDF00)};
    boxes.clear();
    address = viewer_e2e::kC800;
    EXPECT_EQ(ConnectToCard(address, rate, single), 0);
    EXPECT_EQ(boxes.back().text, "No Interface Card found at Address: C900");
    address = static_cast<int16_t>(0xDF00);
    EXPECT_EQ(ConnectToCard(address, rate, single), 0);
    EXPECT_EQ(address, static_cast<int16_t>(0xE000));
    EXPECT_EQ(boxes.back().text, "No Interface Cards were found");
    EXPECT_EQ(g_QepCount, 0) << "the exhausted search resets the acquisition state";
    EXPECT_EQ(PortOpenCount("COM6"), 1);
}

}  // namespace
