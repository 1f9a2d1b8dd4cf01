// serial_fixture.h - the serial back-end driven directly against an in-process serial box in a
// temporary port folder (CARDLINK_PORT_DIR), both on one scripted clock that stands still but for the
// back-end's sleeps (recorded, they move the clock on) and for the box's rests: when the back-end waits
// for a reply and finds the box at rest, the clock moves on to the end of the rest (a late or split
// reply goes on) or by the whole reply wait (a box that waits for a request sends nothing more). So no
// test waits in real time, and while the box works the back-end's time does not run out.
#ifndef TESTS_DRIVER_CARDLINK_SERIAL_FIXTURE_H
#define TESTS_DRIVER_CARDLINK_SERIAL_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "clock.h"
#include "qepsim/scenario.h"
#include "qepsim/serial_box.h"
#include "serial_backend.h"
#include "serial_reply.h"

namespace serialtest {

inline std::string Str(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

class SerialFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qep_serial_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setenv("CARDLINK_PORT_DIR", dir.c_str(), 1);
        cardlink::platform::UseClock({[this] {
                                          Rest();
                                          return static_cast<uint32_t>(now);
                                      },
                                      [this](uint32_t ms) {
                                          sleeps.push_back(ms);
                                          MoveOn(ms);
                                      }});
    }
    void TearDown() override {
        for (int16_t h : handles) {
            int16_t x = h;
            cardlink::SerialDisconnect(&x);
        }
        if (box) box->Stop();
        cardlink::platform::UseClock({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Builds the network from a scenario text and starts the box as port `name`.
    void StartBox(const std::string &scenario, const std::string &name = "COM5") {
        std::string err;
        auto s = qepsim::ParseScenario(scenario, &err);
        ASSERT_TRUE(s) << err;
        qepsim::ApplyScenario(*s, net, &faults);
        box = std::make_unique<qepsim::SerialBox>(net, faults, log);
        box->SetThrottle(s->throttleBaud);
        box->UseScriptedClock();
        ASSERT_TRUE(box->Start(dir, name, &err)) << err;
    }

    int16_t Connect(const char *name = "COM5") {
        int16_t h = -1;
        cardlink::SerialConnect(name, &h);
        if (h >= 0) handles.push_back(h);
        return h;
    }

    // Init with the given addresses polled; answers pInitStat.
    int16_t Init(int16_t h, std::array<int16_t, 50> &poll) {
        int16_t stat = 12345;
        cardlink::SerialInit(poll.data(), &stat, &h);
        return stat;
    }
    static std::array<int16_t, 50> Poll(std::initializer_list<int> addresses) {
        std::array<int16_t, 50> p {};
        for (int a : addresses) p[a - 1] = 1;
        return p;
    }

    int16_t Tx(int16_t h, int address, const std::string &cmd) {
        int16_t a = static_cast<int16_t>(address), flag = 99, len = static_cast<int16_t>(cmd.size());
        cardlink::SerialTx(&a, cmd.c_str(), &flag, &len, &h);
        return flag;
    }
    int16_t Test(int16_t h, int address, int stream) {
        int16_t a = static_cast<int16_t>(address), s = static_cast<int16_t>(stream), flag = 99;
        cardlink::SerialTest(&a, &s, &flag, &h);
        return flag;
    }
    int16_t String(int16_t h, int address, int stream, char *buf, int n) {
        int16_t a = static_cast<int16_t>(address), s = static_cast<int16_t>(stream), c = static_cast<int16_t>(n),
                flag = 99;
        cardlink::SerialString(&a, &s, buf, &c, &flag, &h);
        return flag;
    }
    int16_t Numeric(int16_t h, int address, int stream, int n, float *v, int16_t *st) {
        int16_t a = static_cast<int16_t>(address), s = static_cast<int16_t>(stream), c = static_cast<int16_t>(n),
                flag = 99;
        cardlink::SerialNumeric(&a, &s, &c, &flag, v, st, &h);
        return flag;
    }
    void Fault(const std::string &line) {
        std::string err;
        auto s = qepsim::ParseScenario(line, &err);
        ASSERT_TRUE(s) << err;
        for (const auto &r : s->faults) faults.Add(r);
    }
    // The bytes the box has sent in all, once it is at rest (its count lags a moment behind what the
    // back-end has read).
    uint64_t SettledBoxOutput() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (box->RestMs() != UINT64_MAX && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        EXPECT_EQ(box->RestMs(), UINT64_MAX) << "the box is not at rest";
        return box->BytesOut();
    }
    // Waits until the box has sent `bytes` bytes in all (a late reply is out on the line), and returns
    // as soon as it has.
    void AwaitBoxOutput(uint64_t bytes) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (box->BytesOut() < bytes && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_GE(box->BytesOut(), bytes);
    }

    // Bytes the box received since the last call.
    std::string Wire() {
        std::string s = Str(log.Received());
        log.Clear();
        return s;
    }

    // The scripted clock moves on, the back-end's and the box's alike.
    void MoveOn(uint64_t ms) {
        now += ms;
        if (box) box->AdvanceClock(static_cast<uint32_t>(ms));
    }
    // The back-end reads its clock. The first reading of a wait comes before the back-end looked for a
    // reply, so the clock moves on only when it finds the box at rest, unchanged since the last reading:
    // to the end of the rest, or by the whole reply wait when the box waits for a request.
    void Rest() {
        std::optional<uint64_t> rest = box ? box->RestMs() : std::nullopt;
        auto seen = std::make_tuple(box ? box->BytesIn() : 0, box ? box->BytesOut() : 0, rest);
        if (rest && seen == lastSeen) MoveOn(*rest == UINT64_MAX ? cardlink::serial::kReplyWaitMs : *rest);
        lastSeen = seen;
    }

    std::string dir;
    qepsim::Network net;
    qepsim::FaultPlan faults;
    qepsim::ByteLog log;
    std::unique_ptr<qepsim::SerialBox> box;
    std::vector<int16_t> handles;
    std::vector<uint32_t> sleeps;  // the back-end's sleeps, in order
    uint64_t now = 0;              // the scripted clock
    std::tuple<uint64_t, uint64_t, std::optional<uint64_t>> lastSeen;
};

}  // namespace serialtest

#endif
