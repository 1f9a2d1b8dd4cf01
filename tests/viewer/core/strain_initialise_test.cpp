// The strain-gauge initialise exchange against the stand-in driver: the stale data it drains, the
// request it sends, the answer it reads and what it answers; the device dialog's working copy is the
// dialog's to write.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/strain_initialise.h"
#include "shared/globals.h"
#include "stand_in_driver.h"
#include "test_support.h"

namespace {

using P = std::vector<std::pair<int, std::string>>;

// The stand-in's hook hears every data call; the answer is queued when the stream-1 test of address 2
// numbered g_answerAt is heard, so it arrives after the request and not before.
StandInDriver *g_driver = nullptr;
int g_stream1Tests = 0;
int g_answerAt = 0;

void queueAnswer(const char *call) {
    if (std::string(call) != "T 2 1") return;
    if (++g_stream1Tests == g_answerAt) g_driver->QueueNumeric(2, 1, 0, {-0.25f, 1.5f}, {6, 6});
}

class StrainInitTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        driver.emplace();
        AssumeConnectedInterface();
        g_QepTable[1].Ident = "K2CA F V1.0";
        g_driver = &*driver;
        g_stream1Tests = 0;
        g_answerAt = 0;
        driver->SetCallHook(queueAnswer);
    }
    void TearDown() override {
        driver->SetCallHook(nullptr);
        g_driver = nullptr;
        driver.reset();
        ViewerTest::TearDown();
    }
    void queueStale(int flag = 0) { driver->QueueNumeric(2, 1, flag, {7.0f, 8.0f}, {3, 3}); }
    std::optional<StandInDriver> driver;
};

// Stale data is read, with the count asked for, before the request; the answer of the first try is
// read two values at a time and answered; every read lands in the device's stream-1 arrays.
TEST_F(StrainInitTest, DrainsStaleDataThenAnswersTheChannelsValues) {
    queueStale();
    g_answerAt = 3;  // drain: data, then none; the first try after the request finds the answer
    const StrainInitAnswer a = RequestStrainInitialise(1, 9, 10);
    EXPECT_EQ(a.result, StrainInitResult::Answered);
    EXPECT_EQ(a.Offset, -0.25f);
    EXPECT_EQ(a.InitialVolt, 1.5f);
    EXPECT_EQ(Pairs(driver->Sent()), (P {{2, "IN10"}}));
    EXPECT_EQ(driver->Calls(), (std::vector<std::string> {"T 2 1", "N 2 1 10", "T 2 1", "T 2 1", "N 2 1 2"}));
    EXPECT_EQ(g_QepTable[1].Stream1Value[0], -0.25f);
    EXPECT_EQ(g_QepTable[1].Stream1Value[1], 1.5f);
    EXPECT_EQ(g_QepConfigEdit[1].Strain[9].Offset, 0.0f) << "the working copy is the dialog's";
    EXPECT_TRUE(g_Stream1Requests[1].empty()) << "not a request of the poll tick";
}

// What ends the exchange early, and what it has sent by then.
TEST_F(StrainInitTest, AnswersWhyNothingWasRead) {
    const struct {
        const char *what;
        std::function<void()> arrange;
        StrainInitResult result;
        bool sent;
    } cases[] = {
        {"another type", [] { g_QepTable[1].Ident = "K1CA F V1.0"; }, StrainInitResult::NotK2, false},
        {"no device", [] { g_QepTable[1].Ident = "NC"; }, StrainInitResult::NotK2, false},
        {"device error on the drain's test", [this] { driver->ForceTest(2, 1, -1); }, StrainInitResult::ReceiveError,
         false},
        {"device error on the drain's read", [this] { queueStale(1); }, StrainInitResult::ReceiveError, false},
        {"transmit error", [this] { driver->FailAddress(2); }, StrainInitResult::TransmitError, true},
        {"silence", [] {}, StrainInitResult::NotResponding, true},
        {"data waits but none is read", [this] { driver->ForceTest(2, 1, 1); }, StrainInitResult::NotResponding, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        driver.emplace();
        g_QepTable[1].Ident = "K2CA F V1.0";
        c.arrange();
        EXPECT_EQ(RequestStrainInitialise(1, 0, 10).result, c.result);
        EXPECT_EQ(Pairs(driver->Sent()), (c.sent ? P {{2, "IN01"}} : P {}));
    }
}

// Five one-second tries, then no answer.
TEST_F(StrainInitTest, GivesUpAfterFiveTries) {
    EXPECT_EQ(RequestStrainInitialise(1, 0, 10).result, StrainInitResult::NotResponding);
    EXPECT_EQ(driver->Calls(), std::vector<std::string>(1 + kStrainAnswerTries, "T 2 1"));
}

// A read of stale data never asks for more values than the device's stream-1 arrays hold, nor for none.
TEST_F(StrainInitTest, StaleReadsAskForOneToThirtyTwoValues) {
    for (const auto &[asked, read] : {std::pair {0, 1}, {-3, 1}, {32, 32}, {99, 32}}) {
        driver->TakeCalls();
        queueStale();
        RequestStrainInitialise(1, 0, static_cast<int16_t>(asked));
        EXPECT_EQ(driver->Calls().at(1), "N 2 1 " + std::to_string(read)) << asked;
    }
}

}  // namespace
