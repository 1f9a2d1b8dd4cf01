// views_bench - what the data views add to the poll tick.
//
// The viewer runs in-process (main window offscreen) against the stand-in driver of the poll tests,
// which answers from memory at once, with 50 D2 devices of 32 channels. All four stream views are open:
// the scan-data view first in its multi view with all 1,600 channels chosen, then in its single view;
// the measurement, event and text views beside it. Before every tick each device has a new scan in
// which every value differs from the last one (values rise, so every high peak is new as well), and
// every tick falls on a poll-rate boundary.
//
// Figures, each from several runs (min / median / max of the runs' medians):
//   - the stream-0 refresh with every value changed, and the grid cells it wrote; its floor is the same
//     number of plain cell writes of ready texts into the same grid;
//   - the stream-0 refresh with nothing changed; its floor is a plain read of the values and status
//     words it compares;
//   - the whole tick with the four views open, beside the same tick with no view open.
//
//   views_bench [--runs N] [--ticks N]
#include <QApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/install_rooms.h"
#include "bench_viewer.h"
#include "core/cardlink_binder.h"
#include "core/room_services.h"
#include "kit/errlog.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "views/frmSelChan.h"
#include "views/frmStrm0.h"
#include "views/frmStrm1.h"
#include "views/frmStrm2.h"
#include "views/frmStrm3.h"
#include "views/view_refresh.h"
#include "window/frmMain.h"

namespace {

constexpr int kDevices = 50;
constexpr int kChannels = 32;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Spread {
    double min, med, max;
};
Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

void print(const char *what, const std::vector<double> &ms, const std::vector<double> &floorMs, double goalMs) {
    const Spread s = spread(ms), f = spread(floorMs);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ms.size(); ++i) ratios.push_back(ms[i] / floorMs[i]);
    const Spread r = spread(ratios);
    std::printf("  %s\n", what);
    std::printf("    cost  min %.3f  median %.3f  max %.3f ms%s", s.min, s.med, s.max, goalMs > 0 ? "" : "\n");
    if (goalMs > 0) std::printf("   (goal at most %.1f ms: %s)\n", goalMs, s.med <= goalMs ? "met" : "MISSED");
    std::printf("    floor min %.3f  median %.3f  max %.3f ms\n", f.min, f.med, f.max);
    std::printf("    ratio to floor  min %.2f  median %.2f  max %.2f\n", r.min, r.med, r.max);
}

using Driver = StandInScript;

// A new scan for every device: every value above the one before.
void queueScans(const Driver &d, int round) {
    std::vector<float> scan(kChannels);
    const std::vector<int16_t> status(kChannels, 3);
    for (int a = 1; a <= kDevices; ++a) {
        for (int ch = 0; ch < kChannels; ++ch)
            scan[static_cast<std::size_t>(ch)] = static_cast<float>(a * 100 + ch) + static_cast<float>(round) * 0.125f;
        d.queueNumeric(a, 0, 0, kChannels, scan.data(), status.data());
    }
    d.takeCalls();
}

// The views room during a measured tick: the real refreshes, the stream-0 refresh timed.
struct TimingRoom final : ViewsRoom {
    void RefreshStream0View() override {
        const auto t0 = Clock::now();
        ::RefreshStream0View();
        refreshMs = msSince(t0);
    }
    void RefreshStream1View() override { ::RefreshStream1View(); }
    void DisplayStream2() override { ::DisplayStream2(); }
    void ShowNewSelChan() override {}
    void ShowChannelView(const QepConfigRec &, int16_t, bool) override {}
    void mnuView_Click() override {}
    void mnuViewItem_Click(int16_t) override {}
    void mnuViewDataItem_Click(int16_t) override {}
    double refreshMs = 0;
};

// Sets the poll timer's clock to a boundary on every tick.
uint32_t g_tick = 1000;

// One measured pass: ticks in which every value changes; answers the median refresh cost, the cells
// written per refresh, and the median cost of a tick.
struct Pass {
    double refreshMs, tickMs;
    long cellsPerRefresh;
};
Pass changedPass(frmMain &win, const Driver &d, int ticks, int &round) {
    Grid *grid = frmStrm0::Instance() ? frmStrm0::Instance()->grdStrm0 : nullptr;
    std::vector<double> refresh, tick;
    long cells = 0;
    for (int k = 0; k < ticks; ++k) {
        queueScans(d, ++round);
        g_tick += static_cast<uint32_t>(g_PollRate);
        // The tick reads the scans and refreshes the open views at its boundary; the refresh alone is
        // timed by a views room that times the real refresh.
        TimingRoom room;
        SetViewsRoom(&room);
        const long before = grid ? grid->CellsWritten() : 0;
        const auto t0 = Clock::now();
        win.tmrPoll_Timer();
        tick.push_back(msSince(t0));
        refresh.push_back(room.refreshMs);
        if (grid) cells = grid->CellsWritten() - before;
        InstallRooms();
    }
    return {median(refresh), median(tick), cells};
}

double unchangedRefresh(int ticks) {
    std::vector<double> v;
    for (int k = 0; k < ticks; ++k) {
        const auto t0 = Clock::now();
        RefreshStream0View();
        v.push_back(msSince(t0));
    }
    return median(v);
}

// Floors: plain writes of ready texts into the grid's cells, and a plain read of the compared values.
double cellWriteFloor(Grid &grid, long cells, int round) {
    std::vector<QString> texts;
    const int rows = grid.Rows() - 1;
    for (long i = 0; i < cells; ++i) texts.push_back(QString::number(round * 1000 + i));
    const auto t0 = Clock::now();
    for (long i = 0; i < cells; ++i) {
        const int row = 1 + static_cast<int>(i % rows), col = i / rows == 0 ? 1 : 5;
        grid.item(row, col)->setText(texts[static_cast<std::size_t>(i)]);
    }
    return msSince(t0);
}

volatile long g_sink = 0;
double plainReadFloor() {
    const auto t0 = Clock::now();
    long sum = 0;
    for (int q = 0; q < kDevices; ++q)
        for (int c = 0; c < kChannels; ++c) {
            float v;
            std::memcpy(&v, &g_QepTable[q].Value[c], sizeof v);
            sum += static_cast<long>(v) + g_QepTable[q].ValueStatus[c] + g_QepTable[q].PeakMinNew[c] +
                   g_QepTable[q].PeakMaxNew[c] +
                   static_cast<long>(g_Strm0ShownValue[static_cast<std::size_t>(
                       1 + (q * kChannels + c) % (g_Strm0ShownValue.size() - 1))]);
        }
    g_sink = sum;
    return msSince(t0);
}

void openViews(frmMain &win) {
    for (int i = 0; i < kDevices; ++i) {
        g_QepSelected[i] = 1;
        for (int s = 0; s < 4; ++s) g_QepTable[i].StreamNew[s] = 1;
        for (int c = 0; c < kChannels; ++c) g_QepTable[i].MultiViewChan[c] = 1;
        g_MultiViewQep[i] = 1;
    }
    g_SelectedCount = kDevices;
    g_Stream1ReqCount = 2;
    for (int k : {0, 1, 3}) win.mnuViewDataItem_Click(static_cast<int16_t>(k));
    // The event view follows one device.
    std::fill(std::begin(g_QepSelected), std::end(g_QepSelected), int16_t {0});
    g_QepSelected[0] = 1;
    win.mnuViewDataItem_Click(2);
    std::fill(std::begin(g_QepSelected), std::end(g_QepSelected), int16_t {1});
    QApplication::processEvents();
}

void closeViews() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!qobject_cast<frmMain *>(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char **argv) {
    int runs = 5, ticks = 20;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--ticks") && i + 1 < argc) ticks = std::max(1, std::atoi(argv[++i]));
    }
    const std::string dir = MakeBenchHome("views_bench");
    if (dir.empty()) return 1;
    void *lib = LoadStandInDriver(STAND_IN_CARDLINK_PATH, "views_bench");
    if (!lib) return 1;
    Driver d;
    if (!d.bind(lib)) return 1;

    const std::unique_ptr<QApplication> app = OffscreenApplication("views_bench");
    SetMessageBoxHandler([](const MessageBoxRequest &) { return mb::IdOK; });
    SetBeepHandler([] {});
    SetTickCountHandler([] { return g_tick; });
    Cardlink::SetLibraryPathForTests(STAND_IN_CARDLINK_PATH);
    InstallRooms();
    auto win = std::make_unique<frmMain>();
    CreateErrLog();
    SetUpD2Network(kDevices, kChannels, 100);
    win->tmrPoll->setInterval(g_PollTick);
    int round = 0;
    g_PollRestart = 0;
    queueScans(d, ++round);
    win->tmrPoll_Timer();  // the first tick starts the timing

    std::printf(
        "views_bench: 50 D2 devices x 32 channels, stand-in driver, %d runs of %d ticks, every tick a "
        "poll-rate boundary\n",
        runs, ticks);
    std::vector<double> noViewTick;
    for (int r = 0; r < runs; ++r) noViewTick.push_back(changedPass(*win, d, ticks, round).tickMs);

    openViews(*win);
    frmStrm0 *view = frmStrm0::Instance();
    if (!view || !frmStrm1::Instance() || !frmStrm2::Instance() || !frmStrm3::Instance()) {
        std::fprintf(stderr, "views_bench: the views did not open\n");
        return 1;
    }
    view->cmdToggle_Click();  // the multi view of all 1,600 channels
    int failures = view->grdStrm0->Rows() == kDevices * kChannels + 1 ? 0 : 1;

    for (const char *layout : {"multi view, 1,600 rows", "single view, 32 rows"}) {
        std::vector<double> changed, changedFloor, unchanged, unchangedFloor, tick;
        long cells = 0;
        for (int r = 0; r < runs; ++r) {
            const Pass p = changedPass(*win, d, ticks, round);
            changed.push_back(p.refreshMs);
            tick.push_back(p.tickMs);
            cells = p.cellsPerRefresh;
            changedFloor.push_back(cellWriteFloor(*view->grdStrm0, cells, round));
            // The next refresh after a plain write would rewrite those cells: refresh once to settle.
            RefreshStream0View();
            unchanged.push_back(unchangedRefresh(ticks));
            unchangedFloor.push_back(plainReadFloor());
        }
        const long rows = view->grdStrm0->Rows() - 1;
        std::printf("\n%s (%ld channels changed a refresh, %ld cells written: value and new high peak)\n", layout, rows,
                    cells);
        if (cells != rows * 2) failures = 1;
        print("stream-0 refresh, every value changed (floor: the same number of plain cell writes)", changed,
              changedFloor, std::strcmp(layout, "single view, 32 rows") == 0 ? 0 : 5.0);
        print("stream-0 refresh, nothing changed (floor: a plain read of the compared values)", unchanged,
              unchangedFloor, 0.2);
        print("whole poll tick with the four views open (floor: the same tick with no view open)", tick, noViewTick, 0);
        view->cmdToggle_Click();  // on to the single view
    }
    closeViews();
    EndStandInBench(win, lib, dir);
    return failures;
}
