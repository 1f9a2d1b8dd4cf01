// card_fixture.h - drives the card library's logic against an in-process simulated card, with a fake
// clock (every sleep is recorded and moves the clock on), a fixed local time and captured traces.
#ifndef TESTS_SUPPORT_CARD_FIXTURE_H
#define TESTS_SUPPORT_CARD_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "card_backend.h"
#include "card_memory.h"
#include "clock.h"
#include "sim_card.h"

namespace cardtest {

// A network of devices for the simulated card: which devices answer, the commands they got and the
// data they have waiting.
class TestNetwork : public qepsim::card::CardNetwork {
public:
    std::set<int> present;
    std::vector<std::pair<int, std::string>> delivered;
    std::map<std::pair<int, int>, std::vector<std::vector<uint8_t>>> data;

    bool DeviceAnswers(int address) override { return present.count(address) > 0; }
    bool Deliver(int address, const std::vector<uint8_t> &command) override {
        delivered.emplace_back(address, std::string(command.begin(), command.end()));
        return address == 0 || present.count(address) > 0;
    }
    std::optional<std::vector<uint8_t>> TakeData(int address, int stream, int room) override {
        auto it = data.find({address, stream});
        if (it == data.end() || it->second.empty() || static_cast<int>(it->second.front().size()) > room)
            return std::nullopt;
        std::vector<uint8_t> d = it->second.front();
        it->second.erase(it->second.begin());
        return d;
    }
    void Queue(int address, int stream, std::vector<uint8_t> bytes) { data[{address, stream}].push_back(bytes); }
};

// The PCI layer's view of a simulated card.
class SimCardPort : public cardlink::pci::Card {
public:
    explicit SimCardPort(qepsim::card::SimCard *card) : card_(card) {}
    uint8_t ReadByte(uint32_t a) override { return card_->Read(a); }
    void WriteByte(uint32_t a, uint8_t v) override { card_->Write(a, v); }

private:
    qepsim::card::SimCard *card_;
};

class CardFixture : public ::testing::Test {
protected:
    static constexpr int16_t kC800 = static_cast<int16_t>(0xC800);

    void SetUp() override {
        for (int i = 0; i < 8; ++i) cards.emplace_back(std::make_unique<qepsim::card::SimCard>(&network));
        cardlink_real::Services s;
        s.driverVersion = [this] { return driverVersion; };
        s.openCard = [this](int n) -> std::unique_ptr<cardlink::pci::Card> {
            opened.push_back(n);
            if (n >= cardsPresent) return nullptr;
            return std::make_unique<SimCardPort>(cards[static_cast<size_t>(n)].get());
        };
        s.localTime = [this] { return localTime; };
        s.trace = [this](std::string_view line) { traces.emplace_back(line); };
        cardlink_real::SetServices(std::move(s));
        cardlink::platform::UseClock({[this] { return static_cast<uint32_t>(now); },
                                      [this](uint32_t ms) {
                                          sleeps.push_back(ms);
                                          sleepAt.push_back(cards[0]->AccessCount());
                                          now += ms;
                                      }});
        localTime.tm_year = 124;
        localTime.tm_mon = 2;
        localTime.tm_mday = 7;
        localTime.tm_hour = 9;
        localTime.tm_min = 5;
        localTime.tm_sec = 30;
    }
    void TearDown() override {
        cardlink_real::SetServices(cardlink_real::Services::Real());
        cardlink::platform::UseClock({});
    }

    qepsim::card::SimCard &card(int n = 0) { return *cards[static_cast<size_t>(n)]; }

    // Connects C800 and answers the handle.
    int16_t Connect(int16_t address = kC800) {
        int16_t h = -1;
        cardlink_real::Connect(&address, &h);
        return h;
    }
    // Writes the poll bitmap and status bytes straight into the card, as Qep_Init would leave them.
    void SetPolled(int address, bool on, int n = 0) {
        int byte = 200 + (address - 1) / 8;
        uint8_t v = card(n).Peek(0, byte);
        uint8_t bit = static_cast<uint8_t>(1u << ((address - 1) % 8));
        card(n).Poke(0, byte, on ? static_cast<uint8_t>(v | bit) : static_cast<uint8_t>(v & ~bit));
    }
    bool Polled(int address, int n = 0) {
        return (card(n).Peek(0, 200 + (address - 1) / 8) >> ((address - 1) % 8)) & 1u;
    }
    // Driver accesses logged since the last ClearLog.
    std::vector<qepsim::card::CardAccess> DriverAccesses(int n = 0) {
        std::vector<qepsim::card::CardAccess> out;
        for (const auto &a : card(n).Log())
            if (a.who == qepsim::card::CardAccess::Driver) out.push_back(a);
        return out;
    }
    // The driver's writes to one page, as (offset, value), in order.
    std::vector<std::pair<int, int>> WritesOnPage(int page, int n = 0) {
        std::vector<std::pair<int, int>> out;
        for (const auto &a : DriverAccesses(n))
            if (a.write && a.page == page && a.offset >= 0 && a.offset < 255) out.emplace_back(a.offset, a.value);
        return out;
    }

    TestNetwork network;
    std::vector<std::unique_ptr<qepsim::card::SimCard>> cards;
    int driverVersion = 500;
    int cardsPresent = 4;
    std::vector<int> opened;
    std::vector<uint32_t> sleeps;
    std::vector<uint64_t> sleepAt;  // card 0's driver accesses made before each sleep
    uint64_t now = 0xFFFFF000u;     // near the 32-bit wrap: waits must survive it
    std::tm localTime {};
    std::vector<std::string> traces;
};

}  // namespace cardtest

#endif
