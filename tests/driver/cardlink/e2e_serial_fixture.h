// e2e_serial_fixture.h - libcardlink.so driven through its C interface against a qepsim process that
// plays the serial interface box, in a temp folder of its own: the port folder, the scenario, the
// registry file and qepsim's byte log. The library is the delivered logic on a scripted clock, whose
// pauses take no time (its reply waits still run in real time); a test of the real pauses loads the
// delivered library from bin/ (with libcardlink_real.so beside it).
#ifndef TESTS_DRIVER_CARDLINK_E2E_SERIAL_FIXTURE_H
#define TESTS_DRIVER_CARDLINK_E2E_SERIAL_FIXTURE_H

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cardlink_api.h"
#include "qepsim/byte_log.h"

namespace e2e {

inline constexpr int16_t kC800 = static_cast<int16_t>(0xC800);

// A registry file naming a 7W slot at C800 on `port`.
inline std::string SerialRegistry(const std::string &port) {
    return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\r\n\"c800_Type\"=\"7W\"\r\n"
           "\"c800_7W_Port\"=\"" +
           port + "\"\r\n";
}

class SerialE2E : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qep_e2e_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ports_ = dir_ + "/ports";
        std::filesystem::create_directory(ports_);
        std::filesystem::create_directory(dir_ + "/pci");  // no card in it
        setenv("CARDLINK_PORT_DIR", ports_.c_str(), 1);
        setenv("CARDLINK_REGISTRY", (dir_ + "/cardlink.reg").c_str(), 1);
        setenv("CARDLINK_PCI_ROOT", (dir_ + "/pci").c_str(), 1);
        unsetenv("CARDLINK_TRACE");
    }

    void TearDown() override {
        if (library_ != nullptr && handle_ >= 0) api.Disconnect(&handle_);
        StopSimulator();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Starts qepsim with the scenario as port `port` and waits for its ready line.
    void StartSimulator(const std::string &scenario, const std::string &port = "COM5") {
        std::ofstream(dir_ + "/scenario.txt") << scenario;
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        std::string scen = dir_ + "/scenario.txt", log = dir_ + "/wire.log";
        std::vector<std::string> args = {QEPSIM_PROGRAM, "--scenario", scen,    "--port-dir", ports_,
                                         "--port",       port,         "--log", log};
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        sim_ = fork();
        ASSERT_GE(sim_, 0);
        if (sim_ == 0) {  // the simulator ends with the test, even when the test dies
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p {out[0], POLLIN, 0};
            if (poll(&p, 1, 200) > 0) {
                char buf[256];
                ssize_t n = read(out[0], buf, sizeof buf);
                if (n <= 0) break;
                text.append(buf, static_cast<size_t>(n));
            }
        }
        close(out[0]);
        ASSERT_EQ(text.rfind("qepsim ready ", 0), 0u) << "qepsim did not start: " << text;
    }

    void StopSimulator() {
        if (sim_ > 0) {
            kill(sim_, SIGTERM);
            int status = 0;
            waitpid(sim_, &status, 0);
            sim_ = 0;
        }
    }

    void WriteRegistry(const std::string &text) { std::ofstream(dir_ + "/cardlink.reg") << text; }

    // dlopen of libcardlink.so (on the scripted clock, or the delivered one on the real clock) and
    // Cardlink_Attach; the library stays loaded for the process.
    void Load(bool realClock = false) {
        library_ = dlopen(realClock ? CARDLINK_LIBRARY : SCRIPTED_CLOCK_CARDLINK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        ASSERT_EQ(BindCardlinkApi(library_, api), "");
        ASSERT_EQ(api.Attach(), 1);
    }

    // Simulator, registry (a 7W slot at C800 on COM5), library and Qep_Connect of C800.
    void Bring(const std::string &scenario, bool realClock = false) {
        StartSimulator(scenario);
        WriteRegistry(SerialRegistry("COM5"));
        Load(realClock);
        int16_t address = kC800;
        api.Connect(&address, &handle_);
        ASSERT_EQ(handle_, 0);
    }

    static std::array<int16_t, 50> Poll(std::initializer_list<int> addresses) {
        std::array<int16_t, 50> p {};
        for (int a : addresses) p[a - 1] = 1;
        return p;
    }
    int16_t Init(std::array<int16_t, 50> &poll) {
        int16_t stat = 12345;
        api.Init(poll.data(), &stat, &handle_);
        return stat;
    }
    int16_t Tx(int address, const std::string &cmd) {
        int16_t a = static_cast<int16_t>(address), flag = 99, len = static_cast<int16_t>(cmd.size());
        std::string z = cmd + '\0';
        api.Tx(&a, z.c_str(), &flag, &len, &handle_);
        return flag;
    }
    int16_t Test(int address, int stream) {
        int16_t a = static_cast<int16_t>(address), s = static_cast<int16_t>(stream), flag = 99;
        api.Test(&a, &s, &flag, &handle_);
        return flag;
    }
    int16_t String(int address, int stream, char *buf, int n) {
        int16_t a = static_cast<int16_t>(address), s = static_cast<int16_t>(stream), c = static_cast<int16_t>(n),
                flag = 99;
        api.String(&a, &s, buf, &c, &flag, &handle_);
        return flag;
    }
    int16_t Numeric(int address, int stream, int n, float *v, int16_t *st) {
        int16_t a = static_cast<int16_t>(address), s = static_cast<int16_t>(stream), c = static_cast<int16_t>(n),
                flag = 99;
        api.Numeric(&a, &s, &c, &flag, v, st, &handle_);
        return flag;
    }

    // Every byte qepsim received so far (its byte log).
    std::string Received() const {
        auto entries = qepsim::ReadByteLogFile(dir_ + "/wire.log");
        std::string s;
        if (entries)
            for (const auto &e : *entries)
                if (e.received) s.append(e.bytes.begin(), e.bytes.end());
        return s;
    }
    // The bytes received since the last call.
    std::string NewlyReceived() {
        std::string all = Received();
        std::string fresh = all.substr(std::min(seen_, all.size()));
        seen_ = all.size();
        return fresh;
    }

    std::string dir_, ports_;
    pid_t sim_ = 0;
    void *library_ = nullptr;  // never closed: the attach state is per process
    CardlinkApi api;
    int16_t handle_ = -1;
    size_t seen_ = 0;
};

}  // namespace e2e

#endif
