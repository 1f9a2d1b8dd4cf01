// graph_bench - what the live graph costs with 16 traces.
//
// The graph window runs in-process, offscreen, at its own size, built by the graph module and fed by
// the acquisition core's graph feed exactly as the poll tick feeds it. Figures:
//   1. one sample pushed and the graph redrawn, with the window full of samples: at the longest span
//      (23 h 59 min, 6 s a sample, about 14,400 points a trace) and at 10 minutes (1 s a sample, 600
//      points a trace); beside each, two floors measured in the same run: the redraw of the same
//      graph with no points (axes, labels, legend), and the same waves drawn with QPainter alone
//      (a polyline of a point a pixel column for each trace); each time by the clock and in
//      processor time (which leaves out the time other programs hold the processor);
//   2. a catch-up of 100 intervals in one tick: the pushes, the redraws they cost, and the time;
//   3. the heap the full graph holds (23 h 59 min, 16 traces full), against the 20 MB budget.
// Each time is given over several runs as min / median / max.
//
//   graph_bench [--runs N] [--pushes N]
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/graph_feed.h"
#include "graph/chart_kit.h"
#include "graph/frmGraph.h"
#include "graph/open_graph_window.h"
#include "kit/form_kit.h"
#include "kit/seams.h"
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

// Trace j's value at a sample: a wave of its own, 314 samples long.
double wave(double sample, int j) { return std::sin(sample / 50.0 + j) * (0.3 + 0.1 * j); }

// Moves every graphed channel's next plotted value along its own curve.
void nextValues() {
    ++g_step;
    for (int j = 0; j < kTraces; ++j) g_GraphChan[j / 8].PlotValue[j % 8] = static_cast<float>(wave(g_step, j));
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

// Milliseconds of processor time this thread has used: unlike the clock, it does not count the time
// other programs on a busy machine hold the processor.
double threadCpuMs() {
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Milliseconds of something done count times, by the clock and in processor time, each averaged.
struct Timing {
    double wall, cpu;
};
template <class Work>
Timing timeEach(int count, Work work) {
    const auto start = Clock::now();
    const double cpuStart = threadCpuMs();
    for (int n = 0; n < count; ++n) work();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count() / count,
            (threadCpuMs() - cpuStart) / count};
}

// One push and the redraw that follows it.
Timing pushAndRedraw(int pushes) {
    return timeEach(pushes, [] {
        pushSamples(1);
        QCoreApplication::processEvents();
    });
}

// One redraw of the whole graph as it stands.
Timing redraw(int redraws) {
    QWidget *w = KitGraphWidget(g_GraphHandle);
    return timeEach(redraws, [w] {
        static_cast<void>(QMetaObject::invokeMethod(w, "replot", Qt::QueuedConnection));
        QCoreApplication::processEvents();
    });
}

void closeGraph() {
    if (frmGraph *w = GraphWindow()) {
        w->close();
        QCoreApplication::processEvents();
    }
}

// The traces' line drawing done with QPainter alone: each of the 16 traces as one polyline of a point
// a pixel column, following the waves of the pushed samples at the graph's span (samplesPerColumn
// samples a column) across the graph's height, without antialiasing, into an image of the graph's
// size. It does not depend on the kit's code, so it measures how fast the machine draws lines now.
Timing painterFloor(int count, double samplesPerColumn) {
    QWidget *w = KitGraphWidget(g_GraphHandle);
    const int width = w ? w->width() : 720, height = w ? w->height() : 480;
    std::vector<std::vector<QPointF>> traces(kTraces);
    for (int j = 0; j < kTraces; ++j)
        for (int x = 0; x < width; ++x)
            traces[j].emplace_back(x, height / 2.0 * (1.0 - wave(x * samplesPerColumn, j) / 2.0));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    return timeEach(count, [&] {
        image.fill(Qt::transparent);
        QPainter p(&image);
        for (int j = 0; j < kTraces; ++j) {
            p.setPen(QPen(QColor::fromHsv(j * 22, 255, 160), 0));
            p.drawPolyline(traces[j].data(), static_cast<int>(traces[j].size()));
        }
    });
}

void printLine(const char *what, const std::vector<double> &v, const char *note) {
    const Stats s = stats(v);
    std::printf("  %-22s %7.3f / %7.3f / %7.3f ms%s\n", what, s.min, s.median, s.max, note);
}

void fullWindowFigure(const char *name, int hours, int minutes, int runs, int pushes) {
    std::vector<double> push, pushCpu, floor, floorCpu, full, fullCpu, painter, painterCpu;
    std::size_t points = 0;
    for (int r = 0; r < runs; ++r) {
        setUpGraph(hours, minutes);
        OpenGraphWindow();
        QCoreApplication::processEvents();
        const Timing empty = redraw(pushes);
        const double span = hours * 3600.0 + minutes * 60.0;
        pushSamples(static_cast<long long>(span / g_GraphSampleSecs) + 10);
        QCoreApplication::processEvents();
        const Timing p = pushAndRedraw(pushes);
        const Timing whole = redraw(pushes);
        QWidget *plot = KitGraphWidget(g_GraphHandle);
        const double samplesPerColumn = span / g_GraphSampleSecs / (plot ? plot->width() : 720);
        const Timing least = painterFloor(pushes, samplesPerColumn);
        painter.push_back(least.wall);
        painterCpu.push_back(least.cpu);
        push.push_back(p.wall);
        pushCpu.push_back(p.cpu);
        floor.push_back(empty.wall);
        floorCpu.push_back(empty.cpu);
        full.push_back(whole.wall);
        fullCpu.push_back(whole.cpu);
        KitGraphView v;
        DescribeGraph(g_GraphHandle, v);
        points = v.tracePoints.empty() ? 0 : v.tracePoints.front();
        closeGraph();
    }
    std::printf("%s, %zu points a trace, 16 traces (min / median / max of %d runs of %d):\n", name, points, runs,
                pushes);
    printLine("push + redraw", push, "  (goal <= 5 ms)");
    printLine("  processor time", pushCpu, "");
    printLine("whole redraw, full", full, "");
    printLine("  processor time", fullCpu, "");
    printLine("floor: empty graph", floor, "");
    printLine("  processor time", floorCpu, "");
    printLine("floor: QPainter lines", painter, "");
    printLine("  processor time", painterCpu, "");
    std::printf("  push + redraw to empty graph: %.2f (clock, medians), %.2f (processor time, medians)\n",
                stats(push).median / stats(floor).median, stats(pushCpu).median / stats(floorCpu).median);
    std::printf("  push + redraw to QPainter lines: %.2f (clock, medians), %.2f (processor time, medians)\n",
                stats(push).median / stats(painter).median, stats(pushCpu).median / stats(painterCpu).median);
}

void catchUpFigure(int runs) {
    std::vector<double> ms;
    int replots = 0;
    std::size_t added = 0;
    for (int r = 0; r < runs; ++r) {
        setUpGraph(0, 10);
        OpenGraphWindow();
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
    std::printf("  time               %7.3f / %7.3f / %7.3f ms (min / median / max of %d runs)\n", s.min, s.median,
                s.max, runs);
}

double heapMB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void memoryFigure() {
    setUpGraph(23, 59);
    QCoreApplication::processEvents();
    const double before = heapMB();
    OpenGraphWindow();
    QCoreApplication::processEvents();
    const double built = heapMB();
    pushSamples(static_cast<long long>((23 * 3600 + 59 * 60) / g_GraphSampleSecs) + 10);
    QCoreApplication::processEvents();
    const double full = heapMB();
    closeGraph();
    std::printf(
        "Memory of a full graph (23 h 59 min, 16 traces): %.2f MB heap (%.2f MB window and graph, %.2f MB "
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
    SetUpFormLook();
    std::setlocale(LC_NUMERIC, "C");
    SetMessageBoxHandler([](const MessageBoxRequest &) { return mb::IdOK; });

    fullWindowFigure("Span 23 h 59 min, 6 s a sample", 23, 59, runs, pushes);
    fullWindowFigure("Span 10 min, 1 s a sample", 0, 10, runs, pushes);
    catchUpFigure(runs);
    memoryFigure();
    return 0;
}
