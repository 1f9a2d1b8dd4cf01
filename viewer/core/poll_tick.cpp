// The poll tick (poll_tick.h): PollTimerTick.
#include "core/poll_tick.h"

#include <utility>

#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/graph_feed.h"
#include "core/main_display.h"
#include "core/room_services.h"
#include "core/streams.h"
#include "kit/colours.h"
#include "kit/controls.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
PollTickState g_state;
bool g_inTick = false;

constexpr int kGaugeTicks = 10;
constexpr int kMaxBars = 11;

void writeLogFile(int16_t logNo, uint32_t now) { Logging().Write_Log_File(logNo, 0, static_cast<int32_t>(now)); }

// Logged loosely: the device belongs to a log and a log runs. Logged strictly: it belongs to a log that
// runs.
bool loggedLoosely(const QepRecord &q) {
    return (q.InScanLog != 0 || q.InEventLog != 0) && (g_ScanLogActive != 0 || g_EventLogActive != 0);
}
bool loggedStrictly(const QepRecord &q) {
    return (q.InScanLog == 1 && g_ScanLogActive == 1) || (q.InEventLog == 1 && g_EventLogActive == 1);
}

// Step 3: the indicators and icons of data that has been seen go back to their resting state.
void indicatorPass(MainDisplay &display) {
    for (int16_t i = 0; i < kMaxQeps; ++i) {
        QepRecord &q = g_QepTable[i];
        bool anyNew = false;
        for (int k = 0; k < kStreams; ++k) {
            if (q.StreamNew[k] == 1)
                anyNew = true;
            else
                display.SetStreamIndicator(k, i, '-');
        }
        if (anyNew) continue;
        if (!loggedLoosely(q)) {
            if (q.IconState == ICON_SELECTED_DATA)
                SetQepIcon(i, ICON_SELECTED);
            else if (q.IconState == ICON_DATA)
                SetQepIcon(i, ICON_PLAIN);
        } else if (loggedStrictly(q)) {
            if (q.IconState == ICON_LOG_SELECTED_DATA)
                SetQepIcon(i, ICON_LOG_SELECTED);
            else if (q.IconState == ICON_LOG_DATA)
                SetQepIcon(i, ICON_LOG_PLAIN);
        }
    }
}

// Step 4: the icon of a device whose stream has data waiting.
void dataIcon(int16_t i) {
    QepRecord &q = g_QepTable[i];
    const bool selected = g_QepSelected[i] == 1;
    const int16_t plainData = selected ? ICON_SELECTED_DATA : ICON_DATA;
    const int16_t logData = selected ? ICON_LOG_SELECTED_DATA : ICON_LOG_DATA;
    if (!loggedLoosely(q)) {
        if (q.IconState != plainData) SetQepIcon(i, plainData);
    } else if (loggedStrictly(q)) {
        if (q.IconState != logData) SetQepIcon(i, logData);
    }
}

// Step 4: every polled device, streams 0 to 3.
void deviceLoop(MainDisplay &display) {
    for (int16_t i = 0; i < kMaxQeps; ++i) {
        if (g_PollTab[i] != 1) continue;
        QepRecord &q = g_QepTable[i];
        for (int16_t k = 0; k < kStreams; ++k) {
            // A device that left polling in this tick (a failed test or read) is asked nothing more.
            if (g_PollTab[i] != 1) break;
            int16_t address = static_cast<int16_t>(i + 1), stream = k, flag = 0;
            Cardlink::Qep_Test(&address, &stream, &flag, &g_CardHandle);
            if (flag == -1) {
                RxTxErr(i, 1, 1);
                break;
            }
            if (flag != 1) continue;
            dataIcon(i);
            switch (k) {
            case 0:
                display.SetStreamIndicator(0, i, '0');
                q.StreamNew[0] = 1;
                // Only a scan that was read is new to the scan log: a failed read, or data left
                // waiting by a device that was not triggered, must not log the old values again.
                if (g_Triggered[i] == 1 && ReadStream0(i)) q.LogPending[0] = 1;
                break;
            case 1: ReadStream1(i); break;
            case 2:
                display.SetStreamIndicator(2, i, '2');
                q.StreamNew[2] = 1;
                if (ReadStream2(i)) {
                    q.LogPending[2] = 1;  // only events that were read are new to the event log
                    g_state.TickEventsArrived = 1;
                }
                break;
            default:
                display.SetStreamIndicator(3, i, '3');
                if (g_Strm3AutoClear != 1) q.StreamNew[3] = 1;
                ReadStream3(i);
                break;
            }
        }
    }
}

// The tick itself, steps 1 to 7.
void pollTick() {
    PollTickState &s = g_state;
    MainDisplay &display = TheDisplay();
    VbTimer *timer = display.PollTimer();
    const uint32_t now = GetTickCount();

    if (g_PollRestart == 0) {
        g_PollRestart = 1;
        s.TickLast = 0;
        s.TickPollCount = 0;
        s.TickSinceBoundary = 0;
        s.TickGraphElapsed = 0;
        s.TickGaugeCount = 0;
        s.TickGaugeTime = 0;
    } else {
        const int64_t elapsed = static_cast<uint32_t>(now - s.TickLast);
        s.TickSinceBoundary = Saturate32(s.TickSinceBoundary + elapsed);
        if (g_GraphActive == 1) s.TickGraphElapsed = Saturate32(s.TickGraphElapsed + elapsed);
        ++s.TickGaugeCount;
        if (timer) {
            const int interval = timer->interval();
            const int corrected = CorrectPollInterval(interval, elapsed, g_PollTick, s.TickSinceBoundary, g_PollRate);
            if (corrected != interval) timer->setInterval(corrected);
        }
        s.TickGaugeTime = Saturate32(s.TickGaugeTime + elapsed);
        if (s.TickGaugeCount >= kGaugeTicks) {
            const PollGauge gauge = ComputePollGauge(s.TickGaugeTime, g_PollRate);
            display.ShowPollGauge(gauge.caption, gauge.colour);
            s.TickGaugeCount = 0;
            s.TickGaugeTime = 0;
        }
    }

    s.TickLast = now;
    display.ShowPollCount(s.TickPollCount);

    indicatorPass(display);
    deviceLoop(display);

    if (g_PollRate > 0 && s.TickSinceBoundary >= g_PollRate) {
        ++s.TickPollCount;
        s.TickSinceBoundary -= g_PollRate;
        if (g_StreamViewOpen[0] == 1) Views().RefreshStream0View();
        if (g_StreamViewOpen[1] == 1 && g_Stream1Arrived == 1) {
            Views().RefreshStream1View();
            g_Stream1Arrived = 0;
        }
        if (g_ScanLogActive == 1) {
            const int64_t sinceLog = static_cast<uint32_t>(now - s.TickLastScanLog);
            if (sinceLog >= static_cast<int64_t>(g_ScanLog.EffInterval) - g_PollTick) {
                s.TickLastScanLog = now;
                writeLogFile(0, now);
            }
        }
    }

    if (s.TickEventsArrived == 1) {
        const int16_t viewed = g_EventViewQep;
        if (g_StreamViewOpen[2] == 1 && viewed >= 0 && viewed < kMaxQeps && g_QepTable[viewed].StreamNew[2] == 1) {
            s.TickEventsArrived = 0;
            Views().DisplayStream2();
        }
        if (g_EventLogActive == 1) {
            s.TickEventsArrived = 0;
            writeLogFile(1, now);
        }
    }
    // Records wait in a log's buffer a few seconds at most.
    if (g_ScanLogActive == 1 || g_EventLogActive == 1) Logging().FlushAgedLogBuffers();

    GraphSamplePush(s.TickGraphElapsed);
}
}  // namespace

PollTickState &PollTick() { return g_state; }


PollGauge ComputePollGauge(int64_t gaugeTimeMs, int pollRateMs) {
    PollGauge g;
    const double rate = pollRateMs > 0 ? pollRateMs : 1;
    g.pct = static_cast<int64_t>(RoundHalfEven(static_cast<double>(gaugeTimeMs) / kGaugeTicks / rate * 100.0));
    if (g.pct >= 90)
        g.colour = kColourRed;
    else if (g.pct >= 75)
        g.colour = kColourYellow;
    else
        g.colour = kColourBlack;
    int64_t bars = static_cast<int64_t>(RoundHalfEven(static_cast<double>(g.pct) / 10.0));
    if (bars > kMaxBars) bars = kMaxBars;
    if (bars < 0) bars = 0;
    g.caption = DecText(g.pct) + "% " + std::string(static_cast<std::size_t>(bars), '|');
    return g;
}

int CorrectPollInterval(int interval, int64_t elapsed, int pollTick, int64_t sinceBoundary, int pollRate) {
    const int64_t late = elapsed - pollTick;
    int64_t next = interval;
    if (late > 0) {
        next -= late;
        if (next < 1) next = 1;
    } else if (late < 0) {
        next -= late;
    }
    if (pollRate - sinceBoundary < next && sinceBoundary < pollRate) next = pollRate - sinceBoundary;
    if (next > INT32_MAX) next = INT32_MAX;
    return static_cast<int>(next);
}

void PollTimerTick() {
    if (g_inTick) return;  // a timer event inside a message box or a paced wait of a tick
    struct Guard {
        Guard() { g_inTick = true; }
        ~Guard() { g_inTick = false; }
    } guard;
    Trap("frmMain/tmrPoll_Timer", [] { pollTick(); });
}
