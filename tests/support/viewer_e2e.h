// viewer_e2e.h - the viewer run in-process against the simulated instrument network.
//
// A test derives its fixture from ViewerE2E (itself a ViewerTest, test_support.h, so every
// seam is replaced: message boxes answered from `answers` and recorded in `boxes`, beeps counted in
// `beeps`, file dialogs answered from `fileAnswers`, the wall clock `clock`, the text viewer recorded in
// `viewerStarts`, and the end of the program thrown as ProgramEnded). Then, in a test:
//
//     StartSerial("device 1 K1\ndevice 30 D2\n");   // or StartCard(...)
//     WriteIni("C800,CA00");                          // optional: TELLARC.INI's exclude list
//     ASSERT_FALSE(StartViewer());                    // frmMain offscreen + Form_Load; nullopt = still running
//     ... main().cmdTrig->click(), RunEvents(300), Requests(), network().Info(1) ...
//     EXPECT_EQ(Run([] { ExitTELLARC(); }), 0);       // the exit status when the program ended
//
// The simulator runs inside the test process on threads of its own: the same device model, serial box
// (a pseudo-terminal behind a link in the port folder) and simulated card (a PCI tree with a Unix socket)
// that the qepsim program serves, built from a scenario text (sim/README.md). So a test can read and
// change the network while the viewer runs: network() for devices, their settings, scan state, received
// command units and injected data; faults() for the serial box's fault rules; the byte log and the card
// access log for exact wire traffic.
//
// The viewer loads libcardlink.so and libcardlink_real.so, one of them built on a scripted clock (see
// StartSerial and StartCard). Its
// registry file, port folder, PCI tree, trace file and program folder are in a temporary folder of the
// test, named by CARDLINK_REGISTRY, CARDLINK_PORT_DIR, CARDLINK_PCI_ROOT, CARDLINK_TRACE and TELLARC_HOME.
// The driver library attaches once per process and reads its registry then: run every test case in its
// own process (tellarc_add_gtest does) and start the simulator before the viewer.
//
// Clocks: the tick count the viewer reads (GetTickCount) is `tick` plus the real milliseconds since the
// test began, so waits that watch the tick count end by themselves; add to `tick` to move it on at once.
// After StopRealTime the real milliseconds no longer count: the tick count moves only with `tick`.
// The transmission's pacing waits run on the scripted clocks: each moves `tick` and the networks' clocks
// on by its length at once, and the transmission goes on after a real millisecond (ScriptedPace). So the
// devices take the units as far apart as real pacing puts them, without the wait. UseRealPacing before a
// transmission waits them in real time on the transmit timer instead.
#ifndef TELLARC_TESTS_SUPPORT_VIEWER_E2E_H
#define TELLARC_TESTS_SUPPORT_VIEWER_E2E_H

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card_log.h"
#include "qepsim/byte_log.h"
#include "qepsim/faults.h"
#include "qepsim/network.h"
#include "sim_card.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace viewer_e2e {

// The two kinds of interface a test can put the simulated network behind.
enum class Link { Serial, Card };

// The card address C800 as the viewer holds it.
inline constexpr int16_t kC800 = static_cast<int16_t>(0xC800);

// The registry text of a serial interface box at a card address ("c800") on a port ("COM5").
std::string SerialRegistryEntry(const std::string &address, const std::string &port);
// A registry file holding the given entries (none: every slot is a card slot).
std::string RegistryFile(const std::string &entries = "");

class ViewerE2E : public ViewerTest {
protected:
    ViewerE2E();
    ~ViewerE2E() override;
    void SetUp() override;
    void TearDown() override;

    // --- The simulated network (call one of them, before StartViewer) ---
    // The scenario's network behind a serial interface box on the link `port` in the port folder, and a
    // registry file naming that port for card address C800 (WriteRegistry replaces it). The box's
    // throttle is the scenario's. The viewer then loads libcardlink.so built on a scripted clock
    // (tests/support/scripted_clock.cpp): its pauses (Qep_Init's, Qep_DLLDelay's) take no time, and the
    // network's clock, like the library's tick count, is real time plus everything the library slept, so
    // a device's late answer falls due as the library's waits pass. UseRealDriverClock before
    // StartViewer loads the delivered library instead, whose pauses wait in real time.
    void StartSerial(const std::string &scenario, const std::string &port = "COM5");
    void UseRealDriverClock();
    // A second serial box on the same network, on another port (for an interface at another address;
    // name it in the registry with SerialRegistryEntry).
    void AddSerialBox(const std::string &port);
    // The scenario's network behind `cards` simulated interface cards (PCI cards 0, 1, ...) in the PCI
    // tree, each with `faults`; the registry file configures nothing (every slot is a card slot). The
    // viewer then loads the card library on a scripted clock (tests/support/scripted_clock.cpp):
    // the card's start-up pauses take no time, and DriverSleptMs() tells how long the library slept.
    void StartCard(const std::string &scenario, int cards = 1, const qepsim::card::CardFaults &faults = {});
    // A second interface with a network of its own (after StartSerial or StartCard): the scenario's
    // devices behind a serial box on the link `port`, named in the registry for card address `address`
    // ("ca00") beside the first interface's entry. So a test moves the viewer from one interface and its
    // devices to another. network(1) and faults(1) reach it; Requests() and the byte log hold the
    // traffic of both.
    void AddSerialInterface(const std::string &address, const std::string &scenario, const std::string &port);

    // Replaces the registry file (before StartViewer: the driver reads it once, at its first call).
    void WriteRegistry(const std::string &text);
    // Writes TELLARC.INI with the exclude list ("[Exclude Addresses]" / "Address=" + value).
    void WriteIni(const std::string &excludeValue);

    // --- The viewer ---
    // Creates the main window (offscreen) and runs its load, as the program does. Answers the exit
    // status when the program ended during start-up, nullopt when it runs on.
    std::optional<int> StartViewer();
    // The scenario's network behind a serial box or a card (StartSerial, StartCard), then the viewer
    // (StartViewer), with the start-up's message boxes cleared.
    std::optional<int> StartOn(Link link, const std::string &scenario);
    // Runs fn (an event handler, ExitTELLARC ...); answers the exit status when the program ended in it.
    std::optional<int> Run(const std::function<void()> &fn);
    // Processes the viewer's events (its timers, queued work) for ms milliseconds.
    void RunEvents(int ms);
    // Processes events until pred() holds; false when it still does not after timeoutMs.
    bool RunUntil(const std::function<bool()> &pred, int timeoutMs);
    frmMain &main();
    // Runs the main window's poll tick by hand, not waited for on the poll timer: until pred() holds
    // (false when it still does not after timeoutMs of real time), or n times, each after moving `tick`
    // on by one poll tick.
    bool PollUntil(const std::function<bool()> &pred, int timeoutMs = 20000);
    void PollTicks(int n);
    // From now on the viewer's tick count moves only when `tick` does (a test that runs the poll ticks
    // itself and measures what they see of the clock).
    void StopRealTime();
    // The pacing hook every test starts with (core/TX.h): moves `tick` and the networks' clocks on by
    // paceMs and answers 1, the real wait. A test that installs a hook of its own calls it from there.
    int ScriptedPace(int paceMs);
    // The transmission's pacing waits last their real time from now on.
    void UseRealPacing();
    // Transmits a command text to the devices given (by address), as the Tx Command dialog does; the
    // selection is as before afterwards.
    void TransmitTo(const std::string &text, std::initializer_list<int> addresses);
    // Marks the devices given as triggered and transmits "TR;" to them.
    void Trigger(std::initializer_list<int> addresses);

    // --- What the simulator saw ---
    // The network of interface n: 0 the first (StartSerial, StartCard), 1 the one AddSerialInterface made.
    qepsim::Network &network(int n = 0);
    // The fault rules of interface n's serial boxes (changes take effect at the next request).
    qepsim::FaultPlan &faults(int n = 0);
    // Serial: every request line the boxes took, in order (without CR).
    std::vector<std::string> Requests();
    // Serial: every byte the boxes received (RX) and sent (TX), in order, with their times.
    std::vector<qepsim::ByteLogEntry> ByteLog();
    std::string ReceivedBytes();
    // Card: the access log of card n (driver and card accesses, in order).
    std::vector<qepsim::card::CardAccess> CardLog(int card = 0);
    qepsim::card::SimCard &Card(int card = 0);
    // The milliseconds the driver library on a scripted clock (the card library after StartCard,
    // libcardlink.so after StartSerial) has slept on it: 0 before it is loaded, and with the delivered
    // libraries.
    uint64_t DriverSleptMs();

    // --- What the driver saw ---
    // The driver library's trace (CARDLINK_TRACE), whole.
    std::string Trace();
    // The driver calls in the trace, in order, each as its "Into" line traces it without "Into " and
    // the line end: "Qep_Connect pCardAddress c800 pCurHand -1", "Qep_Disconnect pCurHand 0", ...
    std::vector<std::string> DriverCalls();
    // The same, only the function names: "Qep_Connect", "Qep_Init", ...
    std::vector<std::string> DriverCallNames();
    // How many descriptors of this process (other than the box's own) hold the serial port `port`
    // open: 1 while the driver has it open, 0 once it closed it.
    int PortOpenCount(const std::string &port = "COM5");

    std::string dir;      // the test's temporary folder
    std::string portDir;  // CARDLINK_PORT_DIR
    std::string pciRoot;  // CARDLINK_PCI_ROOT
    std::string registryPath, tracePath;

private:
    struct Sim;
    std::unique_ptr<Sim> sim_;
    std::chrono::steady_clock::time_point start_;
    std::optional<std::chrono::steady_clock::time_point> stopped_;  // real time stands still from here
    std::atomic<uint64_t> pacedMs_ {0};                             // the pacing waits that ran on the scripted clocks
    // The networks' clock: real time plus the scripted pacing, plus the driver's sleeps when the
    // network answers a driver on a scripted clock that sleeps while it waits for a device.
    std::chrono::steady_clock::time_point networkNow(bool withDriverSleeps);
};

}  // namespace viewer_e2e

#endif
