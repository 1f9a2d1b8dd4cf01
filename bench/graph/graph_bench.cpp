// graph_bench - what the live graph costs with 16 traces.
//
// The graph window runs in-process, offscreen, at its own size, built by the graph module and fed by
// the acquisition core's graph feed exactly as the poll tick feeds it. Figures:
//   1. one sample pushed and the graph redrawn, with the window full of samples: at the longest span
//      (23 h 59 min, 6 s a sample, about 14,400 points a trace) and at 10 minutes (1 s a sample, 600
//      points a trace); beside each, its floor: the redraw of the same graph with no points (axes,
//      labels, legend), measured in the same run;
//   2. a catch-up of 100 intervals in one tick: the pushes, the redraws they cost, and the time;
//   3. the heap the full graph holds (23 h 59 min, 16 traces full), against the 20 MB budget.
// Each time is given over several runs as min / median / max.
//
//   graph_bench [--runs N] [--pushes N]
#include <QApplication>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/graph_feed.h"
#include "core/seams.h"
#include "graph/QC_GRAPH.h"
#include "graph/chart_kit.h"
#include "graph/frmGraph.h"
#include "shared/globals.h"

namespace {

constexpr int kTraces = 16;
using Clock = std::chrono::steady_clock;

struct Stats {
    double min, median, max;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

void setUpGraph(int hours, int minutes) {
    ResetProgramState();
    g_GraphTitle = "Trend Graph";
    g_GraphXTitle = "Time";
    g_GraphYTitle = "QEP Data";
    g_GraphYMin = -2.0;
    g_GraphYMax = 2.0;
    g_GraphHours = hours;
    g_GraphMinutes = minutes;
    g_GraphGrid = 1;
    for (int j = 0; j < kTraces; ++j) {
        g_GraphQep[j / 8] = 1;
        g_GraphChan[j / 8].On[j % 8] = 1;
    }
}

long long g_step = 0;

// Moves every graphed channel's next plotted value along its own curve.
void nextValues() {
    ++g_step;
    for (int j = 0; j < kTraces; ++j)
        g_GraphChan[j / 8].PlotValue[j % 8] = static_cast<float>(std::sin(g_step / 50.0 + j) * (0.3 + 0.1 * j));
}

// Pushes count samples as count ticks one interval apart would.
void pushSamples(long long count) {
    const auto interval = static_cast<int32_t>(g_GraphSampleSecs * 1000);
    for (long long n = 0; n < count; ++n) {
        nextValues();
        int32_t elapsed = interval;
        GraphSamplePush(elapsed);
    }
}

// Milliseconds of one push and the redraw that follows it, averaged over pushes.
double pushAndRedrawMs(int pushes) {
    const auto start = Clock::now();
    for (int n = 0; n < pushes; ++n) {
        pushSamples(1);
        QCoreApplication::processEvents();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / pushes;
}

// Milliseconds of one redraw of the graph as it stands.
double redrawMs(int redraws) {
    QWidget *w = KitGraphWidget(g_GraphHandle);
    const auto start = Clock::now();
    for (int n = 0; n < redraws; ++n) {
        static_cast<void>(QMetaObject::invokeMethod(w, "replot", Qt::QueuedConnection));
        QCoreApplication::processEvents();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / redraws;
}

void closeGraph() {
    if (frmGraph *w = GraphWindow()) {
        w->close();
        QCoreApplication::processEvents();
    }
}

void fullWindowFigure(const char *name, int hours, int minutes, int runs, int pushes) {
    std::vector<double> push, floor;
    std::size_t points = 0;
    for (int r = 0; r < runs; ++r) {
        setUpGraph(hours, minutes);
        QuinnCurtis();
        QCoreApplication::processEvents();
        floor.push_back(redrawMs(pushes));
        const double span = hours * 3600.0 + minutes * 60.0;
        pushSamples(static_cast<long long>(span / g_GraphSampleSecs) + 10);
        QCoreApplication::processEvents();
        push.push_back(pushAndRedrawMs(pushes));
        if (std::getenv("GRAPH_BENCH_DEBUG")) std::printf("  redraw only %.3f ms\n", redrawMs(pushes));
        KitGraphView v;
        DescribeGraph(g_GraphHandle, v);
        points = v.tracePoints.empty() ? 0 : v.tracePoints.front();
        closeGraph();
    }
    const Stats p = stats(push), f = stats(floor);
    std::printf("%s, %zu points a trace, 16 traces:\n", name, points);
    std::printf("  push + redraw      %7.3f / %7.3f / %7.3f ms (min / median / max of %d runs, goal <= 5 ms)\n", p.min,
                p.median, p.max, runs);
    std::printf("  floor: empty graph %7.3f / %7.3f / %7.3f ms\n", f.min, f.median, f.max);
    std::printf("  ratio to floor     %7.2f (median)\n", p.median / f.median);
}

void catchUpFigure(int runs) {
    std::vector<double> ms;
    int replots = 0;
    std::size_t added = 0;
    for (int r = 0; r < runs; ++r) {
        setUpGraph(0, 10);
        QuinnCurtis();
        QCoreApplication::processEvents();
        KitGraphView before, after;
        DescribeGraph(g_GraphHandle, before);
        nextValues();
        int32_t elapsed = 100 * 1000;  // 100 intervals of 1 s in one tick
        const auto start = Clock::now();
        GraphSamplePush(elapsed);
        QCoreApplication::processEvents();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        DescribeGraph(g_GraphHandle, after);
        replots = after.replots - before.replots;
        added = after.tracePoints.front() - before.tracePoints.front();
        closeGraph();
    }
    const Stats s = stats(ms);
    std::printf("Catch-up of 100 intervals in one tick: %zu pushes a trace, %d redraw(s) (goal 1)\n", added, replots);
    std::printf("  time               %7.3f / %7.3f / %7.3f ms (min / median / max of %d runs)\n", s.min, s.median, s.max,
                runs);
}

double heapMB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void memoryFigure() {
    setUpGraph(23, 59);
    QCoreApplication::processEvents();
    const double before = heapMB();
    QuinnCurtis();
    QCoreApplication::processEvents();
    const double built = heapMB();
    pushSamples(static_cast<long long>((23 * 3600 + 59 * 60) / g_GraphSampleSecs) + 10);
    QCoreApplication::processEvents();
    const double full = heapMB();
    closeGraph();
    std::printf("Memory of a full graph (23 h 59 min, 16 traces): %.2f MB heap (%.2f MB window and graph, %.2f MB "
                "points; goal <= 20 MB)\n",
                full - before, built - before, full - built);
}

}  // namespace

int main(int argc, char **argv) {
    int runs = 7, pushes = 50;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--pushes") == 0) pushes = std::max(1, std::atoi(argv[i + 1]));
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    SetMessageBoxHandler([](const MessageBoxRequest &) { return mb::IdOK; });

    fullWindowFigure("Span 23 h 59 min, 6 s a sample", 23, 59, runs, pushes);
    fullWindowFigure("Span 10 min, 1 s a sample", 0, 10, runs, pushes);
    catchUpFigure(runs);
    memoryFigure();
    return 0;
}
