// The poll tick's unit-test fixture: the main window offscreen, a scripted driver library in place of
// libcardlink.so (scripted_cardlink.cpp), recorders of what the tick hands to the logs, the views and
// the graph, and ticks driven by the test's own tick count.
#ifndef TELLARC_TESTS_POLL_POLL_FIXTURE_H
#define TELLARC_TESTS_POLL_POLL_FIXTURE_H

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/cardlink_binder.h"
#include "core/runtime_error.h"
#include "core/errlog.h"
#include "core/frmMain.h"
#include "core/poll_tick.h"
#include "app/install_rooms.h"
#include "core/room_services.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "poll_helpers.h"
#include "test_support.h"

namespace polltest {

// One call the tick handed on: "log 0 0 <tick>", "view0", "view1", "events".
using HandOffLog = std::vector<std::string>;

// Recorders installed in place of the logging and views rooms.
struct LogRecorder final : LoggingRoom {
    HandOffLog *out;
    explicit LogRecorder(HandOffLog *o) : out(o) {}
    void Write_Log_File(int16_t log, int16_t flush, int32_t t) override {
        out->push_back("log " + std::to_string(log) + " " + std::to_string(flush) + " " +
                       std::to_string(static_cast<uint32_t>(t)));
    }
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
        Cardlink::ResetBindingForTests();
        Cardlink::SetLibraryPathForTests(SCRIPTED_CARDLINK_PATH);
        lib = dlopen(SCRIPTED_CARDLINK_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        bind(reset_, "Script_Reset");
        bind(queueNumeric_, "Script_QueueNumeric");
        bind(queueString_, "Script_QueueString");
        bind(forceTest_, "Script_ForceTest");
        bind(takeCalls_, "Script_TakeCalls");
        reset_();

        win = std::make_unique<frmMain>();
        CreateErrLog();
        g_CardAddress = static_cast<int16_t>(0xC800);
        g_CardHandle = 0;
        g_PollRate = 1000;
        g_PollTick = 100;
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
        PollTick() = PollTickState{};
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
        Cardlink::ResetBindingForTests();
        Cardlink::SetLibraryPathForTests("");
        if (lib) dlclose(lib);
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
        queueNumeric_(address, 0, 0, static_cast<int>(values.size()), values.data(), status.data());
    }
    void queueScan(int address, std::vector<float> values, int16_t status = 3) {
        queueScan(address, values, std::vector<int16_t>(values.size(), status));
    }
    void queueAnswer(int address, float first, float second, int16_t status = 3) {
        float v[2] = {first, second};
        int16_t s[2] = {status, status};
        queueNumeric_(address, 1, 0, 2, v, s);
    }
    void queueFailedRead(int address, int stream, int flag = 1) {
        if (stream == 0 || stream == 1)
            queueNumeric_(address, stream, flag, 0, nullptr, nullptr);
        else
            queueString_(address, stream, flag, "", 0);
    }
    void queueText(int address, int stream, const std::string &bytes) {
        queueString_(address, stream, 0, bytes.data(), static_cast<int>(bytes.size()));
    }
    void forceTest(int address, int stream, int flag) { forceTest_(address, stream, flag); }
    // The driver calls since the last look, one a line.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        std::istringstream in(takeCalls_());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // The lines of the error log after its header.
    std::vector<std::string> errLines() const { return ErrLogLines(home); }
    std::string indicator(int stream, int address) const {
        return FromQStr(win->StreamIndicator(stream, address - 1)->text());
    }
    static std::string FromQStr(const QString &s) { return s.toStdString(); }

    std::unique_ptr<frmMain> win;
    HandOffLog handedOn;
    LogRecorder logs{&handedOn};
    ViewRecorder views{&handedOn};

private:
    template <typename F>
    void bind(F &fn, const char *name) {
        fn = reinterpret_cast<F>(dlsym(lib, name));
        ASSERT_NE(fn, nullptr) << name;
    }
    void *lib = nullptr;
    void (*reset_)() = nullptr;
    void (*queueNumeric_)(int, int, int, int, const float *, const int16_t *) = nullptr;
    void (*queueString_)(int, int, int, const char *, int) = nullptr;
    void (*forceTest_)(int, int, int) = nullptr;
    const char *(*takeCalls_)() = nullptr;
};

}  // namespace polltest

#endif
