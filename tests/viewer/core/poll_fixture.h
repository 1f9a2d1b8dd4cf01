// The poll tick's unit-test fixture: the main window offscreen, the stand-in driver library in place
// of libcardlink.so (tests/support/stand_in_cardlink.cpp) with the stream data scripted, recorders of what the tick
// hands to the logs, the views and the graph, and ticks driven by the test's own tick count.
#ifndef TELLARC_TESTS_POLL_POLL_FIXTURE_H
#define TELLARC_TESTS_POLL_POLL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/install_rooms.h"
#include "core/cardlink_binder.h"
#include "core/frmMain.h"
#include "core/poll_tick.h"
#include "core/room_services.h"
#include "kit/errlog.h"
#include "kit/runtime_error.h"
#include "poll_helpers.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "stand_in_driver.h"
#include "test_support.h"

namespace polltest {

// One call the tick handed on: "log 0 0 <tick>", "view0", "view1", "events".
using HandOffLog = std::vector<std::string>;

// Recorders installed in place of the logging and views rooms.
struct LogRecorder final : LoggingRoom {
    HandOffLog *out;
    int ageChecks = 0;  // FlushAgedLogBuffers calls, kept apart from the hand-offs
    explicit LogRecorder(HandOffLog *o) : out(o) {}
    void Write_Log_File(int16_t log, int16_t flush, int32_t t) override {
        out->push_back("log " + std::to_string(log) + " " + std::to_string(flush) + " " +
                       std::to_string(static_cast<uint32_t>(t)));
    }
    void FlushAgedLogBuffers() override { ++ageChecks; }
    void FlushAndStopLogs() override { out->push_back("stop logs"); }
    void mnuLoggingItem_Click(int16_t) override {}
    void mnuLoggingItemSetup_Click(int16_t) override {}
    void mnuLoggingItemStart_Click(int16_t) override {}
    void mnuLoggingItemStop_Click(int16_t) override {}
};
struct ViewRecorder final : ViewsRoom {
    HandOffLog *out;
    explicit ViewRecorder(HandOffLog *o) : out(o) {}
    void RefreshStream0View() override { out->push_back("view0"); }
    void RefreshStream1View() override { out->push_back("view1"); }
    void DisplayStream2() override { out->push_back("events"); }
    void ShowNewSelChan() override {}
    void ShowChannelView(const QepConfigRec &, int16_t, bool) override {}
    void mnuView_Click() override {}
    void mnuViewItem_Click(int16_t) override {}
    void mnuViewDataItem_Click(int16_t) override {}
};

class PollTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        driver.emplace();

        OpenWindow(false);
        CreateErrLog();
        AssumeConnectedInterface();
        for (int i = 0; i < kMaxQeps; ++i) {
            g_QepTable[i].Ident = "NC";
            for (int ch = 0; ch < kMaxChannels; ++ch) {
                g_QepTable[i].PeakMin[ch] = kPeakMinReset;
                g_QepTable[i].PeakMax[ch] = kPeakMaxReset;
            }
            default_QEP_config(g_QepConfig[i], 0, 0);
        }
        g_ViewQep = -1;
        g_EventViewQep = -1;
        // The timer's interval as TXString leaves it; the timer itself is not switched on, the test
        // calls the tick.
        win->tmrPoll->setInterval(g_PollTick);
        SetLoggingRoom(&logs);
        SetViewsRoom(&views);
    }

    void TearDown() override {
        InstallRooms();
        SetGraphFeedSink(nullptr);
        win.reset();
        driver.reset();
        ViewerTest::TearDown();
    }

    // A polled device at an address with a type code and its channel count, configured with M 1, C 0.
    void addDevice(int address, const char *type, int channels) {
        const int i = address - 1;
        g_PollTab[i] = 1;
        g_QepTable[i].Ident = std::string(type) + "CA 0F V1.0";
        g_QepTable[i].NumChannels = static_cast<int16_t>(channels);
        default_QEP_config(g_QepConfig[i], GetQEPTypeCode(type), 0);
    }

    // The first tick after TXString started the timer, at tick count t.
    void startAt(uint32_t t) {
        g_PollRestart = 0;
        tickAt(t);
    }
    void tickAt(uint32_t t) {
        tick = t;
        win->tmrPoll_Timer();
    }

    // Scripts one stream-0 scan of the given values, each with the given status.
    void queueScan(int address, std::vector<float> values, std::vector<int16_t> status) {
        driver->QueueNumeric(address, 0, 0, values, status);
    }
    void queueScan(int address, std::vector<float> values, int16_t status = 3) {
        queueScan(address, values, std::vector<int16_t>(values.size(), status));
    }
    void queueAnswer(int address, float first, float second, int16_t status = 3) {
        driver->QueueNumeric(address, 1, 0, {first, second}, {status, status});
    }
    void queueFailedRead(int address, int stream, int flag = 1) {
        if (stream == 0 || stream == 1)
            driver->QueueNumeric(address, stream, flag, {}, {});
        else
            driver->QueueString(address, stream, flag, "");
    }
    void queueText(int address, int stream, const std::string &bytes) {
        driver->QueueString(address, stream, 0, bytes);
    }
    void forceTest(int address, int stream, int flag) { driver->ForceTest(address, stream, flag); }
    // The driver calls since the last look, one a line.
    std::vector<std::string> calls() { return driver->TakeCalls(); }

    // The lines of the error log after its header.
    std::vector<std::string> errLines() const { return ErrLogLines(home); }
    std::string indicator(int stream, int address) const {
        return FromQStr(win->StreamIndicator(stream, address - 1)->text());
    }
    static std::string FromQStr(const QString &s) { return s.toStdString(); }

    HandOffLog handedOn;
    LogRecorder logs {&handedOn};
    ViewRecorder views {&handedOn};

    std::optional<StandInDriver> driver;
};

}  // namespace polltest

#endif
