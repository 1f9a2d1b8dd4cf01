// The graph window built through the charting kit: what a trend and a bar graph show, the feed's
// samples and catch-up as the graph receives them, closing, and printing to a PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "core/graph_feed.h"
#include "core/room_services.h"
#include "graph/chart_kit.h"
#include "graph/frmGraph.h"
#include "graph/open_graph_window.h"
#include "shared/files.h"
#include "shared/globals.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

class GraphWindowTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        main = std::make_unique<frmMain>();
        g_GraphTitle = "Trend Graph";
        g_GraphXTitle = "Time";
        g_GraphYTitle = "QEP Data";
        g_GraphYMax = 2.0;
        g_GraphYMin = -2.0;
        g_GraphHours = 0;
        g_GraphMinutes = 10;
    }
    void TearDown() override {
        if (frmGraph *w = GraphWindow()) delete w;
        SetPrinterDialogHandler(nullptr);
        main.reset();
        ViewerTest::TearDown();
    }

    // A file holding "kept", a symbolic link to it and a named pipe: names a print must not write.
    void makeLinkAndPipe(const std::string &target, const std::string &link, const std::string &fifo) {
        WriteFileBytes(target, "kept");
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    }
    // Graphs channels of devices: {device, channel} in any order.
    void graph(std::initializer_list<std::pair<int, int>> channels) {
        for (const auto &[i, j] : channels) {
            g_GraphQep[i] = 1;
            g_GraphChan[i].On[j] = 1;
        }
    }
    KitGraphView view() {
        KitGraphView v;
        EXPECT_TRUE(DescribeGraph(g_GraphHandle, v));
        return v;
    }
    // Closes the graph window as the user does with Exit Graph.
    void exitGraph() { GraphWindow()->cmdExit->click(); }

    std::unique_ptr<frmMain> main;
};

TEST_F(GraphWindowTest, TrendShowsTheSpanTheTicksAndTheLegendInSampleOrder) {
    g_QepConfig[5].Chan[1].Label = "Boiler";
    graph({{5, 1}, {2, 6}, {2, 0}});
    OpenGraphWindow();
    ASSERT_NE(GraphWindow(), nullptr);
    EXPECT_EQ(GraphWindow()->windowTitle(), "Real Time Graph");
    EXPECT_EQ(g_GraphActive, 1);
    EXPECT_EQ(g_GraphNumChans, 3);
    EXPECT_EQ(g_GraphSampleSecs, 1.0);
    EXPECT_EQ(g_GraphCounter, 1.0);
    EXPECT_EQ(main->pnlButton[4]->caption(), "Graph");
    EXPECT_TRUE(main->pnlButton[4]->openFlag());

    const KitGraphView v = view();
    EXPECT_DOUBLE_EQ(v.xMax - v.xMin, 600);
    EXPECT_DOUBLE_EQ(v.xTickStep, 100);
    EXPECT_DOUBLE_EQ(v.yMin, -2);
    EXPECT_DOUBLE_EQ(v.yMax, 2);
    EXPECT_DOUBLE_EQ(v.yTickStep, 0.5);
    EXPECT_FALSE(v.xGrid);
    EXPECT_EQ(v.title, "Trend Graph");
    EXPECT_EQ(v.xTitle, "Time");
    EXPECT_EQ(v.yTitle, "QEP Data");
    // Times of day from the moment the graph was built, one every 100 s.
    ASSERT_GE(v.xTickLabels.size(), 2u);
    EXPECT_EQ(v.xTickLabels[0], "14:07:09");
    EXPECT_EQ(v.xTickLabels[1], "14:08:49");
    const std::vector<std::string> legend = {"QEP03 Chan01", "QEP03 Chan07", "Boiler"};
    EXPECT_EQ(v.legend, legend);
    EXPECT_EQ(g_GraphLegend.size(), 3u * 42);
    const std::vector<uint32_t> colours = {WGGetRGBColor(2), WGGetRGBColor(3), WGGetRGBColor(4)};
    EXPECT_EQ(v.traceColours, colours);
}

TEST_F(GraphWindowTest, TrendSpanDecidesTicksSampleIntervalAndGrid) {
    struct Case {
        int32_t hours, minutes;
        int16_t grid;
        double tick, secs;
    };
    const Case cases[] = {{0, 10, 0, 100, 1}, {4, 0, 1, 2400, 2}, {23, 59, 1, 14390, 6}};
    graph({{0, 0}});
    for (const Case &c : cases) {
        g_GraphHours = c.hours;
        g_GraphMinutes = c.minutes;
        g_GraphGrid = c.grid;
        OpenGraphWindow();
        const KitGraphView v = view();
        EXPECT_DOUBLE_EQ(v.xMax - v.xMin, c.hours * 3600 + c.minutes * 60) << c.hours << ":" << c.minutes;
        EXPECT_DOUBLE_EQ(v.xTickStep, c.tick);
        EXPECT_EQ(g_GraphSampleSecs, c.secs);
        EXPECT_EQ(v.xGrid, c.grid == 1);
        EXPECT_EQ(v.yGrid, c.grid == 1);
        answerBoxes({mb::IdOK});
        exitGraph();
    }
}

TEST_F(GraphWindowTest, FeedCatchUpPushesTheSameSampleAndRedrawsOnce) {
    graph({{0, 0}, {0, 1}});
    g_GraphChan[0].PlotValue[0] = 1.5f;
    g_GraphChan[0].PlotValue[1] = -0.25f;
    OpenGraphWindow();
    QApplication::processEvents();
    const int replotsBefore = view().replots;

    int32_t elapsed = 3400;  // a tick 3.4 s after the last sample
    GraphSamplePush(elapsed);
    EXPECT_EQ(elapsed, 400);
    KitGraphView v = view();
    EXPECT_EQ(v.tracePoints, (std::vector<std::size_t> {3, 3}));
    EXPECT_EQ(v.lastValues, (std::vector<double> {1.5, -0.25}));
    EXPECT_EQ(v.counterText, "2");  // counter 1 + 3 intervals, shown less 2
    EXPECT_EQ(g_GraphLastError, 0);
    QApplication::processEvents();
    EXPECT_EQ(view().replots, replotsBefore + 1);
}

// The running counter shows its count from the moment the window is drawn, not only from the first
// sample (up to 6 s later on the longest span).
TEST_F(GraphWindowTest, CounterShowsItsCountBeforeTheFirstSample) {
    graph({{0, 0}});
    g_GraphHours = 23;
    g_GraphMinutes = 59;
    for (int16_t kind : {int16_t {0}, int16_t {1}}) {
        g_GraphKind = kind;
        OpenGraphWindow();
        EXPECT_EQ(view().counterText, "0") << kind;
        int32_t elapsed = static_cast<int32_t>(g_GraphSampleSecs * 1000);
        GraphSamplePush(elapsed);
        EXPECT_EQ(view().counterText, kind == 0 ? "5" : "0") << kind;  // one interval, shown less 1
        answerBoxes({mb::IdOK});
        exitGraph();
    }
}

TEST_F(GraphWindowTest, SetupChangedWhileOpenKeepsEveryTraceOnItsChannel) {
    graph({{0, 0}, {0, 1}});
    OpenGraphWindow();
    // An OK in the set-up now: channel 1 off, channel 6 on.
    g_GraphChan[0].On[0] = 0;
    g_GraphChan[0].On[5] = 1;
    GraphPeakHold(0, 0, 4.0f);  // channel 1 is still on the graph
    GraphPeakHold(0, 5, 9.0f);  // channel 6 is not
    g_GraphChan[0].PlotValue[1] = 3.0f;
    int32_t elapsed = 1000;
    GraphSamplePush(elapsed);
    const KitGraphView v = view();
    EXPECT_EQ(v.lastValues, (std::vector<double> {4.0, 3.0}));
    EXPECT_EQ(v.legend, (std::vector<std::string> {"QEP01 Chan01", "QEP01 Chan02"}));
    EXPECT_EQ(g_GraphChan[0].PlotValue[5], 0.0f);
    EXPECT_EQ(g_GraphLastError, 0);
}

TEST_F(GraphWindowTest, TrendScrollsAndKeepsOneSpanOfSamples) {
    g_GraphMinutes = 1;  // 60 s, one sample a second
    graph({{3, 4}});
    OpenGraphWindow();
    int32_t elapsed = 120000;
    GraphSamplePush(elapsed);
    const KitGraphView v = view();
    // 120 samples at 0 to 119 s: the newest sits at 99 % of the span, one point stays left of it.
    EXPECT_DOUBLE_EQ(v.xMax, 119 + 0.01 * 60);
    EXPECT_DOUBLE_EQ(v.xMin, 119 - 0.99 * 60);
    EXPECT_EQ(v.tracePoints[0], 61u);
    EXPECT_EQ(v.xTickLabels.front(), "14:08:09");  // the labels moved with the trace
}

// A day of samples is many more points than the screen has columns: a single sample that stands out
// still shows on the screen, as far above the trace's level as its value says.
TEST_F(GraphWindowTest, FullDayTraceShowsASingleSampleOnTheScreen) {
    g_GraphHours = 23;
    g_GraphMinutes = 59;
    graph({{0, 0}});
    OpenGraphWindow();
    const int samples = static_cast<int>((23 * 3600 + 59 * 60) / g_GraphSampleSecs);
    for (int n = 0; n < samples; ++n) {
        g_GraphChan[0].PlotValue[0] = n == samples / 2 ? 1.8f : 0.0f;
        int32_t elapsed = static_cast<int32_t>(g_GraphSampleSecs * 1000);
        GraphSamplePush(elapsed);
    }
    QApplication::processEvents();
    QWidget *plot = KitGraphWidget(g_GraphHandle);
    const QImage shot = plot->grab().toImage();
    const QRgb trace = 0xFF000000u | WGGetRGBColor(2);
    std::map<int, int> rows;  // trace pixels in each row
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == trace) ++rows[y];
    ASSERT_FALSE(rows.empty());
    const int level =
        std::max_element(rows.begin(), rows.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
    const int top = rows.begin()->first;
    // 1.8 of the scale's 4 is 45 % of the plot's height, the plot most of the graph's height.
    EXPECT_GT(level - top, shot.height() / 5) << "trace level at row " << level << ", highest pixel at " << top;
}

TEST_F(GraphWindowTest, BarGraphPlacesBarsAndShowsTheLatestSample) {
    g_GraphKind = 1;
    g_GraphTitle = "Bar Graph";
    graph({{1, 0}, {1, 2}, {4, 7}});
    g_GraphChan[4].PlotValue[7] = 0.75f;
    OpenGraphWindow();
    EXPECT_EQ(g_GraphSampleSecs, 1.0);
    int32_t elapsed = 1000;
    GraphSamplePush(elapsed);
    const KitGraphView v = view();
    EXPECT_EQ(v.xTickStep, 0);  // no time axis
    EXPECT_DOUBLE_EQ(v.yTickStep, 0.5);
    EXPECT_EQ(v.title, "Bar Graph");
    // Three bars side by side from 10 to 48, each in the middle of its third.
    const double slot = (48.0 - 10.0) / 3;
    ASSERT_EQ(v.barPositions.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(v.barPositions[k], 10 + (k + 0.5) * slot);
    EXPECT_EQ(v.traceColours, (std::vector<uint32_t> {WGGetRGBColor(0), WGGetRGBColor(1), WGGetRGBColor(2)}));
    EXPECT_EQ(v.lastValues, (std::vector<double> {0, 0, 0.75}));
    EXPECT_EQ(v.counterText, "0");
}

TEST_F(GraphWindowTest, SixteenBarsAllStandOnThePlot) {
    g_GraphKind = 1;
    for (int j = 0; j < 16; ++j) graph({{0, j}});
    OpenGraphWindow();
    const KitGraphView v = view();
    ASSERT_EQ(v.barPositions.size(), 16u);
    EXPECT_GE(v.barPositions.front() - v.barWidth / 2, v.xMin);
    EXPECT_LE(v.barPositions.back() + v.barWidth / 2, v.xMax);
}

TEST_F(GraphWindowTest, ClosingATrendAsksAndCancelKeepsItRunning) {
    graph({{0, 0}});
    main->mnuTrendItem[0]->setEnabled(false);  // as "View Graph..." leaves it
    OpenGraphWindow();
    const int32_t handle = g_GraphHandle;

    answerBoxes({mb::IdCancel});
    exitGraph();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "All Data will be Lost. Are you Sure you want to Exit?");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags & 0xFF, 33);
    ASSERT_NE(GraphWindow(), nullptr);
    EXPECT_EQ(g_GraphActive, 1);
    EXPECT_FALSE(main->mnuTrendItem[0]->isEnabled());

    answerBoxes({mb::IdOK});
    exitGraph();
    EXPECT_EQ(GraphWindow(), nullptr);
    EXPECT_EQ(g_GraphActive, 0);
    EXPECT_EQ(WGIsDescValid(handle), 0);
    EXPECT_TRUE(main->mnuTrendItem[0]->isEnabled());
    EXPECT_FALSE(main->pnlButton[4]->openFlag());
    EXPECT_EQ(main->pnlButton[4]->caption(), "");
    // A tick after the close pushes nothing.
    int32_t elapsed = 5000;
    GraphSamplePush(elapsed);
    EXPECT_EQ(g_GraphLastError, 0);
}

TEST_F(GraphWindowTest, ClosingABarGraphAsksNothing) {
    g_GraphKind = 1;
    graph({{0, 0}});
    OpenGraphWindow();
    exitGraph();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GraphWindow(), nullptr);
}

TEST_F(GraphWindowTest, OpeningAgainBringsTheOpenGraphForward) {
    graph({{0, 0}});
    OpenGraphWindow();
    frmGraph *first = GraphWindow();
    const int32_t handle = g_GraphHandle;
    OpenGraphWindow();
    EXPECT_EQ(GraphWindow(), first);
    EXPECT_EQ(g_GraphHandle, handle);
}

// Counts the pages of a PDF file: its page objects, not the page tree.
int pdfPages(const std::string &pdf) {
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

TEST_F(GraphWindowTest, PrintsTheGraphAsDrawingOnOnePdfPage) {
    graph({{0, 0}, {0, 1}});
    OpenGraphWindow();
    int32_t elapsed = 5000;
    GraphSamplePush(elapsed);
    const std::string pdf = home + "/graph.pdf";
    int dialogs = 0;
    SetPrinterDialogHandler([&](QPrinter &p, bool setup) {
        ++dialogs;
        EXPECT_FALSE(setup);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    GraphWindow()->cmdPrint->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(WGGetLastError(), 0);
    const std::string bytes = ReadFileBytes(pdf);
    ASSERT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(pdfPages(bytes), 1);
    EXPECT_NE(bytes.find("/Font"), std::string::npos);            // texts stay text
    EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos);  // not a picture of the screen
}

// A print into a PDF file that cannot be made says why in a message box, naming the file or folder as
// the file dialog shows it, and leaves no file, empty or partial: a missing folder, a symbolic link
// (never followed) or a pipe at the name, and a write that fails part way (the file-size limit standing
// in for a full disk).
TEST_F(GraphWindowTest, PrintThatCannotBeMadeSaysWhyAndLeavesNoFile) {
    graph({{0, 0}});
    OpenGraphWindow();
    const std::string target = home + "/target.pdf", link = home + "/link.pdf", fifo = home + "/fifo.pdf";
    ASSERT_NO_FATAL_FAILURE(makeLinkAndPipe(target, link, fifo));
    struct Case {
        std::string pdf;
        rlim_t limit;
        std::string says;
    } cases[] = {
        {home + "/missing/graph.pdf", RLIM_INFINITY, home + "/missing: No such file or directory"},
        {link, RLIM_INFINITY, link + ": a symbolic link, which is not followed"},
        {fifo, RLIM_INFINITY, fifo + ": a named pipe, not a file"},
        {home + "/graph.pdf", 512, home + "/graph.pdf: File too large"},
        {home + "/\u03b3\u03c1\u03ac\u03c6\u03b7\u03bc\u03b1.pdf", 512,
         home + "/\u03b3\u03c1\u03ac\u03c6\u03b7\u03bc\u03b1.pdf: File too large"},
        {home + "/\u03c6\u03ac\u03ba\u03b5\u03bb\u03bf\u03c2/graph.pdf", RLIM_INFINITY,
         home + "/\u03c6\u03ac\u03ba\u03b5\u03bb\u03bf\u03c2: No such file or directory"},
    };
    auto names = [&] {
        std::vector<std::string> found;
        for (const auto &e : std::filesystem::directory_iterator(home)) found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = names();
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pdf);
        SetPrinterDialogHandler([&](QPrinter &p, bool) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(c.pdf));
            return true;
        });
        boxes.clear();
        const rlimit limit {c.limit, saved.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        GraphWindow()->cmdPrint->click();
        setrlimit(RLIMIT_FSIZE, &saved);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "The Graph could not be Printed: " + c.says);
        EXPECT_EQ(boxes[0].shown, QString::fromUtf8("The Graph could not be Printed: " + c.says));
        EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Exclamation);
    }
    EXPECT_EQ(ReadFileBytes(target), "kept");
    EXPECT_EQ(names(), before) << "no file is left, whole or in part";
}

// The real print dialog, driven as a user would from the event loop: a named pipe or a link at the
// print-to-file name is refused when Print is pressed, before anything opens the name (the dialog's own
// check would wait for the pipe's reader for ever), with the message of a print that failed, naming it
// as the file dialog shows it; nothing is written. A new name still prints. The pipe is held open for reading by the
// test, so that an opening for writing is seen afterwards (and cannot hang the test).
TEST_F(GraphWindowTest, RealPrintDialogRefusesANameThatIsNotAFileBeforeOpeningIt) {
    graph({{0, 0}});
    OpenGraphWindow();
    const std::string target = home + "/target.pdf", link = home + "/link.pdf", fifo = home + "/fifo.pdf";
    ASSERT_NO_FATAL_FAILURE(makeLinkAndPipe(target, link, fifo));
    const std::string greekLink = home + "/\u03b3\u03c1\u03ac\u03c6\u03b7\u03bc\u03b1.pdf";
    std::filesystem::create_symlink(target, greekLink);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FileCloser closeReader(reader);
    struct Case {
        std::string name;
        std::string says;  // empty: printed
    } cases[] = {
        {fifo, fifo + ": a named pipe, not a file"},
        {link, link + ": a symbolic link, which is not followed"},
        {greekLink, greekLink + ": a symbolic link, which is not followed"},
        {home + "/graph.pdf", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each look at the modal window schedules the next, so that a box inside the dialog is seen too:
        // the print dialog gets the file name and Print, then Cancel should it stay; any other box No.
        bool printPressed = false;
        std::function<void()> drive;
        QObject looks;
        drive = [&] {
            QTimer::singleShot(0, &looks, drive);
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                if (QAbstractButton *no = box->button(QMessageBox::No))
                    no->click();
                else
                    box->reject();
            } else if (auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                if (printPressed) return d->reject();
                printPressed = true;
                auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers"));
                printers->setCurrentIndex(printers->count() - 1);  // Print to File (PDF)
                d->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(QString::fromStdString(c.name));
                d->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly)
                    ->button(QDialogButtonBox::Ok)
                    ->click();
            }
        };
        QTimer::singleShot(0, &looks, drive);
        boxes.clear();
        GraphWindow()->cmdPrint->click();
        EXPECT_TRUE(printPressed);
        if (c.says.empty()) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(ReadFileBytes(c.name).compare(0, 5, "%PDF-"), 0);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "The Graph could not be Printed: " + c.says);
        EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
        EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Exclamation);
    }
    pollfd p {reader, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "the pipe was opened for writing";
    EXPECT_EQ(ReadFileBytes(target), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(greekLink));
}

TEST_F(GraphWindowTest, CancelledPrintDialogPrintsNothing) {
    graph({{0, 0}});
    OpenGraphWindow();
    const std::string pdf = home + "/none.pdf";
    SetPrinterDialogHandler([&](QPrinter &p, bool) {
        p.setOutputFileName(QString::fromStdString(pdf));
        return false;
    });
    GraphWindow()->cmdPrint->click();
    EXPECT_FALSE(FileExists(pdf));
}

}  // namespace
