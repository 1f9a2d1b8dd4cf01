// serial_fixture.h - the serial back-end driven directly against an in-process serial box in a
// temporary port folder (CARDLINK_PORT_DIR).
#ifndef TESTS_DRIVER_CARDLINK_SERIAL_FIXTURE_H
#define TESTS_DRIVER_CARDLINK_SERIAL_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "qepsim/scenario.h"
#include "qepsim/serial_box.h"
#include "serial_backend.h"

namespace serialtest {

inline std::string Str(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

class SerialFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qep_serial_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setenv("CARDLINK_PORT_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        for (int16_t h : handles) {
            int16_t x = h;
            cardlink::SerialDisconnect(&x);
        }
        if (box) box->Stop();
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
    // Bytes the box received since the last call.
    std::string Wire() {
        std::string s = Str(log.Received());
        log.Clear();
        return s;
    }

    std::string dir;
    qepsim::Network net;
    qepsim::FaultPlan faults;
    qepsim::ByteLog log;
    std::unique_ptr<qepsim::SerialBox> box;
    std::vector<int16_t> handles;
};

}  // namespace serialtest

#endif
