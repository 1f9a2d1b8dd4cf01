// e2e_card_fixture.h - end-to-end tests of the card path: `qepsim --card` serves simulated interface
// cards in a PCI tree of a temp folder, and the test process loads the delivered libcardlink.so (or
// libcardlink_real.so) from the build's bin folder as a client does. The simulator's access log shows
// every byte the driver read and wrote.
#ifndef TESTS_DRIVER_CARDLINK_REAL_E2E_CARD_FIXTURE_H
#define TESTS_DRIVER_CARDLINK_REAL_E2E_CARD_FIXTURE_H

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "card_log.h"
#include "cardlink_api.h"

extern char **environ;

namespace e2ecard {

inline constexpr int16_t kC800 = static_cast<int16_t>(0xC800);
inline const std::string kBin = CARDLINK_BIN_DIR;

class CardE2E : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "e2e_card_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        root = dir + "/pci";
        logPath = dir + "/card.log";
        ::setenv("CARDLINK_PCI_ROOT", root.c_str(), 1);
        ::setenv("CARDLINK_REGISTRY", (dir + "/cardlink.reg").c_str(), 1);
        ::setenv("CARDLINK_TRACE", (dir + "/trace.txt").c_str(), 1);
        ::setenv("CARDLINK_PORT_DIR", (dir + "/ports").c_str(), 1);
    }

    void TearDown() override {
        StopSimulator();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Starts `qepsim --card` with the scenario text and extra options; waits for its ready line.
    void StartSimulator(const std::string &scenario, std::vector<std::string> options = {}) {
        std::ofstream(dir + "/scenario.txt") << scenario;
        std::vector<std::string> args = {kBin + "/qepsim", "--card", "--scenario", dir + "/scenario.txt",
                                         "--pci-root",     root,     "--log",      logPath};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        ASSERT_EQ(posix_spawn(&simulator, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p {out[0], POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) continue;
            char buf[256];
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        ::close(out[0]);
        ASSERT_EQ(text, "qepsim ready " + root + "\n");
    }

    void StopSimulator() {
        if (simulator > 0) {
            ::kill(simulator, SIGTERM);
            int status = 0;
            ::waitpid(simulator, &status, 0);
            simulator = 0;
        }
    }

    void WriteRegistry(const std::string &text) { std::ofstream(dir + "/cardlink.reg") << text; }

    // Loads a library from the build's bin folder; for libcardlink.so also runs the attach.
    void Load(const std::string &name = "libcardlink.so") {
        library = ::dlopen((kBin + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        std::string missing = BindCardlinkApi(library, api);
        if (name == "libcardlink.so") {
            ASSERT_EQ(missing, "");
            ASSERT_EQ(api.Attach(), 1);
        } else {
            ASSERT_EQ(missing, " Cardlink_Attach");
        }
    }

    int16_t Connect(int16_t address = kC800) {
        int16_t h = -1;
        api.Connect(&address, &h);
        return h;
    }
    int16_t Tx(int16_t address, const std::string &command, int16_t handle = 0) {
        int16_t flag = 99, len = static_cast<int16_t>(command.size());
        api.Tx(&address, command.c_str(), &flag, &len, &handle);
        return flag;
    }
    int16_t Test(int16_t address, int16_t stream, int16_t handle = 0) {
        int16_t flag = 99;
        api.Test(&address, &stream, &flag, &handle);
        return flag;
    }

    // The simulator's access log so far. A read answered by the card comes after every access before
    // it in the log, so a call that ends with a read has all of its accesses there.
    std::vector<qepsim::card::CardLogLine> Log() {
        auto lines = qepsim::card::ReadCardLogFile(logPath);
        EXPECT_TRUE(lines.has_value());
        return lines ? *lines : std::vector<qepsim::card::CardLogLine> {};
    }
    // The driver's writes in the log from index `from` on, as (page, offset, value).
    std::vector<std::tuple<int, int, int>> DriverWrites(size_t from = 0) {
        std::vector<std::tuple<int, int, int>> out;
        auto lines = Log();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].who == qepsim::card::CardAccess::Driver && lines[i].write)
                out.emplace_back(lines[i].page, lines[i].offset, lines[i].value);
        return out;
    }
    std::string Trace() {
        std::ifstream in(dir + "/trace.txt", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string dir, root, logPath;
    pid_t simulator = 0;
    void *library = nullptr;
    CardlinkApi api;
};

}  // namespace e2ecard

#endif
