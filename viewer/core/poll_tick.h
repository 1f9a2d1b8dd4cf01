// The poll tick: PollTimerTick, run by each tick of the main window's poll timer tmrPoll (the window's
// handler tmrPoll_Timer calls it; the timer and what the tick shows are reached through
// core/main_display.h).
//
// TXString starts the timer with the interval g_PollTick and g_PollRestart 0; Initialise and the exit
// stop it. Each tick:
//   1. keeps its own timing, so that the work due once per poll rate (g_PollRate) falls on poll-rate
//      boundaries, and corrects the timer's interval for lateness;
//   2. every 10 ticks shows the poll-load gauge in pnlBars (the mean tick period as a percentage of the
//      poll rate: "pct% " and one "|" per 10 %, black, yellow from 75 %, red from 90 %), and on every
//      tick the count of poll-rate boundaries in pnlPollCnt;
//   3. resets the stream indicators and device icons of data that has been seen;
//   4. asks every polled device, stream by stream, whether data waits (Qep_Test) and reads it
//      (streams.h); stream 0 only from triggered devices. A device whose Qep_Test answers -1 is
//      reported (RxTxErr) and leaves polling; so does one whose read fails. Either way its remaining
//      streams are not asked in this tick;
//   5. at each poll-rate boundary refreshes the open stream-0 and stream-1 views and writes the scan
//      log when its interval is due;
//   6. hands newly arrived events to the event view and the event log;
//   (5 and 6 reach the views and the logs through core/room_services.h)
//   7. feeds the live graph (graph_feed.h).
//
// Elapsed times are differences of the tick count (GetTickCount, seams.h) modulo 2^32, so the counter's
// sign change and wrap-around give true elapsed times.
//
// A tick never runs inside another one: message boxes that a tick shows pump messages, and a timer
// event that arrives meanwhile returns at once. Any run-time failure inside the tick ends the program
// through the fatal-error report with "frmMain/tmrPoll_Timer".
#ifndef TELLARC_CORE_POLL_TICK_H
#define TELLARC_CORE_POLL_TICK_H

#include <cstdint>
#include <string>

// One poll tick, steps 1 to 7 above; returns at once when called inside a tick.
void PollTimerTick();

// The tick's own state: survives from tick to tick and is touched by no other code.
struct PollTickState {
    uint32_t TickLast = 0;          // tick count at the start of the previous tick
    int32_t TickSinceBoundary = 0;  // ms since the last poll-rate boundary
    int32_t TickPollCount = 0;      // poll-rate boundaries since the timer was last started
    int16_t TickGaugeCount = 0;     // ticks counted in the current gauge window, 0 to 10
    int32_t TickGaugeTime = 0;      // sum of the tick periods of the current gauge window, ms
    int32_t TickGraphElapsed = 0;   // ms since the last graph sample, grown only while the graph is up
    uint32_t TickLastScanLog = 0;   // tick count of the last scan-log write (not reset by a restart)
    int16_t TickEventsArrived = 0;  // 1 = events read and not yet handed on (not reset by a restart)
};
PollTickState &PollTick();

// The poll-load gauge for the sum of the last 10 tick periods.
struct PollGauge {
    int64_t pct = 0;      // mean tick period as a percentage of the poll rate, rounded
    uint32_t colour = 0;  // colour reference: red &HFF from 90, yellow &HFFFF from 75, else black
    std::string caption;  // pct, "%", " " and one "|" per 10 % (halves to the even count), at most 11
};
PollGauge ComputePollGauge(int64_t gaugeTimeMs, int pollRateMs);

// The poll timer's next interval: interval corrected by how late (or early) the tick came against
// pollTick, then shortened so that the next tick lands on the next poll-rate boundary.
int CorrectPollInterval(int interval, int64_t elapsed, int pollTick, int64_t sinceBoundary, int pollRate);

#endif
