/*
 * Puts the in-process viewer in front of a simulated instrument network. SetUp points the driver's
 * environment variables at a temporary folder; a Start call then builds the network, writes the
 * registry and chooses the library, all before StartViewer loads the main window. From there a
 * test drives the viewer through events, hand-run poll ticks or transmissions, and reads back what
 * the simulator and the driver trace recorded. The viewer's tick count and the networks' clocks
 * are separate, and the pacing hook moves both on together.
 */
#include "viewer_e2e.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "card_server.h"
#include "core/TX.h"
#include "core/cardlink_binder.h"
#include "kit/errlog.h"
#include "kit/runtime_error.h"
#include "model_network.h"
#include "qepsim/scenario.h"
#include "qepsim/serial_box.h"
#include "shared/device_selection.h"
#include "shared/globals.h"

namespace viewer_e2e {

namespace fs = std::filesystem;

const std::string kScriptedClockDir = TELLARC_E2E_SCRIPTED_CLOCK_DIR;
const std::string kScriptedClockSerialDir = TELLARC_E2E_SCRIPTED_CLOCK_SERIAL_DIR;

// With "c800" and "COM5" this gives the lines "c800_Type"="7W" and "c800_7W_Port"="COM5", each
// ended by CR LF.
std::string SerialRegistryEntry(const std::string &address, const std::string &port) {
    return "\"" + address + "_Type\"=\"7W\"\r\n\"" + address + "_7W_Port\"=\"" + port + "\"\r\n";
}

std::string RegistryFile(const std::string &entries) {
    return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\r\n" + entries;
}

namespace {
// An interface of its own beyond the first: a network and the serial box in front of it. The box stops
// before the network it serves goes.
struct SecondInterface {
    qepsim::Network network;
    qepsim::FaultPlan faults;
    std::unique_ptr<qepsim::SerialBox> box;
    ~SecondInterface() {
        if (box) box->Stop();
    }
};
}  // namespace

// The simulator's parts. Declared in the order they must be built; members are destroyed in reverse,
// so the servers stop before the network they serve goes.
struct ViewerE2E::Sim {
    qepsim::Network network;
    qepsim::FaultPlan faults;
    qepsim::ByteLog log;
    int throttle = 0;
    std::string registryEntries;  // what the registry file names, so a further interface is added to it
    // Keyed by port name, which is how PortOpenCount finds a box again.
    std::map<std::string, std::unique_ptr<qepsim::SerialBox>> boxes;
    std::unique_ptr<qepsim::card::ModelNetwork> model;
    std::vector<std::unique_ptr<qepsim::card::SimCard>> cards;
    std::unique_ptr<qepsim::card::CardServer> server;
    std::unique_ptr<SecondInterface> second;

    // This body runs before any member is destroyed, so the servers are stopped while the
    // networks, fault plans and log they use still exist. The second interface goes first, because
    // its box writes to the log kept here.
    ~Sim() {
        second.reset();
        if (server) server->Stop();
        for (auto &b : boxes) b.second->Stop();
    }
};

// Constructor and destructor are defined here because the header only declares Sim, and unique_ptr
// needs the complete type to delete it.
ViewerE2E::ViewerE2E() = default;
ViewerE2E::~ViewerE2E() = default;

void ViewerE2E::SetUp() {
    // The base goes first: it installs the plain tick handler that the one below replaces.
    ViewerTest::SetUp();
    std::string tmpl = (fs::temp_directory_path() / "tellarc-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    portDir = dir + "/ports";
    pciRoot = dir + "/pci";
    registryPath = dir + "/cardlink.reg";
    tracePath = dir + "/trace.txt";
    fs::create_directory(portDir);
    fs::create_directory(pciRoot);  // no card in it until StartCard
    setenv("CARDLINK_PORT_DIR", portDir.c_str(), 1);
    setenv("CARDLINK_PCI_ROOT", pciRoot.c_str(), 1);
    setenv("CARDLINK_REGISTRY", registryPath.c_str(), 1);
    setenv("CARDLINK_TRACE", tracePath.c_str(), 1);
    WriteRegistry(RegistryFile());
    // The tick count runs with real time from `tick` on, so a wait on it ends by itself.
    start_ = std::chrono::steady_clock::now();
    SetTickCountHandler([this] {
        // With tick at 1000 and 250 ms gone since start_, the viewer reads 1250. Once stopped_ is
        // set, the elapsed part stays fixed and only tick changes the result.
        const auto now = stopped_ ? *stopped_ : std::chrono::steady_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
        return static_cast<uint32_t>(tick + static_cast<uint64_t>(ms));
    });
    Cardlink::SetLibraryPathForTests(TELLARC_E2E_BIN_DIR "/libcardlink.so");
    sim_ = std::make_unique<Sim>();
    sim_->network.SetClock([this] { return networkNow(false); });
    SetTxPacingHookForTests([this](int paceMs) { return ScriptedPace(paceMs); });
}

void ViewerE2E::TearDown() {
    // The window goes while the simulator still runs, so a driver call made during its destruction
    // still has something to answer it. The base TearDown's own reset of win then finds it empty.
    win.reset();
    SetTxPacingHookForTests(nullptr);
    sim_.reset();
    ViewerTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void ViewerE2E::StartSerial(const std::string &scenario, const std::string &port) {
    std::string error;
    auto s = qepsim::ParseScenario(scenario, &error);
    ASSERT_TRUE(s.has_value()) << "scenario: " << error;
    std::ofstream(dir + "/scenario.txt") << scenario;
    qepsim::ApplyScenario(*s, sim_->network, &sim_->faults);
    // Set before AddSerialBox, which copies the throttle into the box before starting it.
    sim_->throttle = s->throttleBaud;
    ASSERT_TRUE(sim_->log.OpenFile(dir + "/wire.log"));
    AddSerialBox(port);
    sim_->registryEntries = SerialRegistryEntry("c800", port);
    WriteRegistry(RegistryFile(sim_->registryEntries));
    Cardlink::SetLibraryPathForTests(kScriptedClockSerialDir + "/libcardlink.so");
    // Replaces the clock from SetUp, so that time the driver sleeps through also passes for the
    // devices.
    sim_->network.SetClock([this] { return networkNow(true); });
}

// The network clock set by StartSerial stays; DriverSleptMs finds no scripted library loaded and
// adds 0 to it.
void ViewerE2E::UseRealDriverClock() { Cardlink::SetLibraryPathForTests(TELLARC_E2E_BIN_DIR "/libcardlink.so"); }

void ViewerE2E::AddSerialBox(const std::string &port) {
    auto box = std::make_unique<qepsim::SerialBox>(sim_->network, sim_->faults, sim_->log);
    box->SetThrottle(sim_->throttle);
    std::string error;
    ASSERT_TRUE(box->Start(portDir, port, &error)) << error;
    sim_->boxes[port] = std::move(box);
}

void ViewerE2E::StartCard(const std::string &scenario, int cards, const qepsim::card::CardFaults &faults) {
    std::string error;
    auto s = qepsim::ParseScenario(scenario, &error);
    ASSERT_TRUE(s.has_value()) << "scenario: " << error;
    std::ofstream(dir + "/scenario.txt") << scenario;
    // No fault plan is passed, since that one belongs to the serial boxes; the cards get theirs
    // through SetFaults.
    qepsim::ApplyScenario(*s, sim_->network, nullptr);
    sim_->model = std::make_unique<qepsim::card::ModelNetwork>(sim_->network);
    std::vector<qepsim::card::SimCard *> served;
    for (int n = 0; n < cards; ++n) {
        auto card = std::make_unique<qepsim::card::SimCard>(sim_->model.get());
        card->SetFaults(faults);
        // The server works with raw pointers while sim_->cards owns the cards; moving the
        // unique_ptr leaves the card's address unchanged.
        served.push_back(card.get());
        sim_->cards.push_back(std::move(card));
    }
    sim_->server = std::make_unique<qepsim::card::CardServer>(pciRoot, served);
    ASSERT_TRUE(sim_->server->Start(&error)) << error;
    // Emptied so that a later AddSerialInterface writes only its own entry and the other slots
    // stay card slots.
    sim_->registryEntries.clear();
    WriteRegistry(RegistryFile());
    Cardlink::SetLibraryPathForTests(kScriptedClockDir + "/libcardlink.so");
}

uint64_t ViewerE2E::DriverSleptMs() {
    // Looked up once the library is loaded; a loaded library stays for the process.
    static std::atomic<uint64_t (*)()> slept {nullptr};
    if (!slept.load()) {
        for (const std::string &path :
             {kScriptedClockDir + "/libcardlink_real.so", kScriptedClockSerialDir + "/libcardlink.so"}) {
            // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking
            // for the time never loads it. The dlclose below gives back just this extra reference.
            void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (!library) continue;
            slept = reinterpret_cast<uint64_t (*)()>(dlsym(library, "ScriptedClock_SleptMs"));
            dlclose(library);
            if (slept.load()) break;
        }
    }
    auto fn = slept.load();
    return fn ? fn() : 0;
}

void ViewerE2E::AddSerialInterface(const std::string &address, const std::string &scenario, const std::string &port) {
    ASSERT_FALSE(sim_->second) << "one further interface at most";
    std::string error;
    auto s = qepsim::ParseScenario(scenario, &error);
    ASSERT_TRUE(s.has_value()) << "scenario: " << error;
    auto second = std::make_unique<SecondInterface>();
    second->network.SetClock([this] { return networkNow(false); });
    qepsim::ApplyScenario(*s, second->network, &second->faults);
    if (sim_->boxes.empty()) {  // else StartSerial opened it
        ASSERT_TRUE(sim_->log.OpenFile(dir + "/wire.log"));
        // The only interface: its start-up pauses run on the scripted clock too.
        if (!sim_->server) Cardlink::SetLibraryPathForTests(kScriptedClockSerialDir + "/libcardlink.so");
    }
    second->box = std::make_unique<qepsim::SerialBox>(second->network, second->faults, sim_->log);
    second->box->SetThrottle(s->throttleBaud);
    ASSERT_TRUE(second->box->Start(portDir, port, &error)) << error;
    sim_->second = std::move(second);
    // Appended, not replaced: after StartSerial the file names both c800 and the new address,
    // after StartCard the new address alone.
    sim_->registryEntries += SerialRegistryEntry(address, port);
    WriteRegistry(RegistryFile(sim_->registryEntries));
}

void ViewerE2E::WriteRegistry(const std::string &text) { WriteFileBytes(registryPath, text); }

void ViewerE2E::WriteIni(const std::string &excludeValue) {
    WriteFileBytes(home + "/TELLARC.INI", "[Exclude Addresses]\r\nAddress=" + excludeValue + "\r\n");
}

std::optional<int> ViewerE2E::StartOn(Link link, const std::string &scenario) {
    if (link == Link::Serial)
        StartSerial(scenario);
    else
        StartCard(scenario);
    std::optional<int> ended = StartViewer();
    boxes.clear();
    return ended;
}

std::optional<int> ViewerE2E::StartViewer() {
    OpenWindow(false);
    return Run([this] { win->Form_Load(); });
}

std::optional<int> ViewerE2E::Run(const std::function<void()> &fn) {
    // Only ProgramEnded becomes a status; any other exception passes on to the caller.
    try {
        fn();
    } catch (const ProgramEnded &e) {
        return e.status;
    }
    return std::nullopt;
}

void ViewerE2E::RunEvents(int ms) {
    QElapsedTimer t;
    t.start();
    // The body runs at least once, so RunEvents(0) still handles events already waiting. The short
    // sleep keeps the loop from spinning and gives the simulator's threads time.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (t.elapsed() < ms);
}

bool ViewerE2E::RunUntil(const std::function<bool()> &pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the time limit, so one that already holds answers true
    // without processing any events, even with a limit of 0.
    while (!pred()) {
        if (t.elapsed() >= timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool ViewerE2E::PollUntil(const std::function<bool()> &pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() >= timeoutMs) return false;
        // False here means the program ended in the poll tick; its exit status is dropped, so a
        // caller cannot tell this from a timeout.
        if (Run([this] { main().tmrPoll_Timer(); })) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ViewerE2E::PollTicks(int n) {
    for (int k = 0; k < n; ++k) {
        // Moved before the handler runs, so the handler sees the new time. With g_PollTick at 100,
        // PollTicks(3) adds 300 in all.
        tick += static_cast<uint32_t>(g_PollTick);
        ASSERT_EQ(Run([this] { main().tmrPoll_Timer(); }), std::nullopt);
        QApplication::processEvents();
    }
}

// Stopped 400 ms after the start with tick at 1000, the viewer reads 1400 until tick changes. The
// networks' clocks read the steady clock themselves and keep running.
void ViewerE2E::StopRealTime() { stopped_ = std::chrono::steady_clock::now(); }

int ViewerE2E::ScriptedPace(int paceMs) {
    tick += static_cast<uint32_t>(paceMs);
    // Atomic, unlike tick, because the networks' clocks read it.
    pacedMs_ += static_cast<uint64_t>(paceMs);
    return 1;
}

void ViewerE2E::UseRealPacing() { SetTxPacingHookForTests(nullptr); }

void ViewerE2E::TransmitTo(const std::string &text, std::initializer_list<int> addresses) {
    int16_t saved[kMaxQeps];
    std::copy(std::begin(g_QepSelected), std::end(g_QepSelected), saved);
    const int16_t savedCount = g_SelectedCount;
    ClearSelection();
    // Addresses count from 1 and the device tables from 0, so address 30 selects entry 29.
    for (int a : addresses) SelectDevice(a - 1);
    ASSERT_EQ(Run([&] { TXString(text); }), std::nullopt);
    std::copy(std::begin(saved), std::end(saved), g_QepSelected);
    g_SelectedCount = savedCount;
}

void ViewerE2E::Trigger(std::initializer_list<int> addresses) {
    // The marks are set before the command goes out and, unlike the selection, are not put back
    // afterwards.
    for (int a : addresses) g_Triggered[a - 1] = 1;
    TransmitTo("TR;", addresses);
}

std::chrono::steady_clock::time_point ViewerE2E::networkNow(bool withDriverSleeps) {
    // With 200 ms of pacing and 500 ms of driver sleep, the network is 700 ms ahead of real time.
    // Both sums only grow, so the clock never steps back.
    const uint64_t scripted = pacedMs_.load() + (withDriverSleeps ? DriverSleptMs() : 0);
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(scripted);
}

frmMain &ViewerE2E::main() {
    // A window made here has not run Form_Load; StartViewer does that.
    if (!win) OpenWindow(false);
    return *win;
}

qepsim::Network &ViewerE2E::network(int n) {
    if (n == 0) return sim_->network;
    // Throws because a gtest ASSERT cannot be used in a function that returns a reference.
    if (!sim_->second) throw std::logic_error("no second interface: call AddSerialInterface first");
    return sim_->second->network;
}

qepsim::FaultPlan &ViewerE2E::faults(int n) {
    if (n == 0) return sim_->faults;
    if (!sim_->second) throw std::logic_error("no second interface: call AddSerialInterface first");
    return sim_->second->faults;
}

std::vector<std::string> ViewerE2E::Requests() {
    std::vector<std::string> all;
    // Requests come grouped by box, in port name order, with the second interface's last. For the
    // order across boxes use ByteLog, which they all share.
    for (auto &b : sim_->boxes) {
        auto r = b.second->Requests();
        all.insert(all.end(), r.begin(), r.end());
    }
    if (sim_->second) {
        auto r = sim_->second->box->Requests();
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

std::vector<qepsim::ByteLogEntry> ViewerE2E::ByteLog() { return sim_->log.Entries(); }

std::string ViewerE2E::ReceivedBytes() {
    const auto r = sim_->log.Received();
    return std::string(r.begin(), r.end());
}

std::vector<qepsim::card::CardAccess> ViewerE2E::CardLog(int card) { return Card(card).Log(); }

// at() throws std::out_of_range for a card number that StartCard did not make.
qepsim::card::SimCard &ViewerE2E::Card(int card) { return *sim_->cards.at(static_cast<std::size_t>(card)); }

std::string ViewerE2E::Trace() { return ReadFileBytes(tracePath); }

std::vector<std::string> ViewerE2E::DriverCalls() {
    std::vector<std::string> calls;
    std::istringstream in(Trace());
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 tests only the start of the line, so other trace lines are passed
        // over.
        if (line.rfind("Into Qep_", 0) != 0) continue;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Drops the five characters of "Into ", so "Into Qep_Connect pCardAddress c800" becomes
        // "Qep_Connect pCardAddress c800".
        calls.push_back(line.substr(5));
    }
    return calls;
}

std::vector<std::string> ViewerE2E::DriverCallNames() {
    std::vector<std::string> names;
    // A call traced without arguments has no space; find then gives npos and substr keeps the
    // whole text.
    for (const std::string &c : DriverCalls()) names.push_back(c.substr(0, c.find(' ')));
    return names;
}

int ViewerE2E::PortOpenCount(const std::string &port) {
    // A port that neither the first network's boxes nor the second interface serves counts as 0
    // opens.
    const auto it = sim_->boxes.find(port);
    std::string terminal;
    if (it != sim_->boxes.end())
        terminal = it->second->TerminalPath();
    else if (sim_->second && sim_->second->box->LinkPath() == portDir + "/" + port)
        terminal = sim_->second->box->TerminalPath();
    else
        return 0;
    int count = 0;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code lec;
        const auto target = fs::read_symlink(e.path(), lec);
        // A descriptor can close between being listed and being read; the error code lets the loop
        // skip it.
        if (!lec && target == terminal) ++count;
    }
    return count - 1;  // the box keeps the terminal side open itself
}

}  // namespace viewer_e2e
