// The charting kit (chart_kit.h) drawn with QCustomPlot (with the drawing pieces of
// chart_kit_drawing.h): a page is a plain child widget that places its
// graphs by their normalized rectangles; a graph is one QCustomPlot whose axis rectangle is the plot
// area; a scrolling trend is one QCPGraph per channel on a time axis that moves with the newest sample;
// a bar graph is one QCPBars per channel; titles and the running text are text items placed as
// fractions of the graph; the legend is QCustomPlot's legend placed over its rectangle.
#include "graph/chart_kit.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>

#include <qcustomplot.h>

#include "graph/chart_kit_drawing.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "core/room_services.h"
#include "kit/text.h"
#include "shared/files.h"

namespace {

// The kit's palette, RGB.
constexpr std::array<uint32_t, 19> kPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500,
                                               0xC0C0C0, 0x808080, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF,
                                               0xFFFF55, 0xFFFFFF, 0xFF8C00, 0x8A2BE2, 0x2E8B57};
constexpr std::size_t kLegendField = 42;
constexpr int kMaxDataSets = 199;

QColor paletteColour(int32_t index) {
    const auto n = static_cast<int32_t>(kPalette.size());
    return QColor::fromRgb(kPalette[static_cast<std::size_t>(((index % n) + n) % n)]);
}

Qt::PenStyle penStyle(int16_t style) {
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    default: return Qt::SolidLine;
    }
}

// The labels of the time axis: the time of day at the start of the graph plus the tick's seconds.
class TimeOfDayTicker : public QCPAxisTickerFixed {
public:
    int startSecs = 0;

protected:
    QString getTickLabel(double tick, const QLocale &, QChar, int) override {
        long long s = (std::llround(tick) + startSecs) % 86400;
        if (s < 0) s += 86400;
        return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    }
};

// A page: a child window that keeps each of its graphs over its normalized rectangle.
class PageWidget : public QWidget {
public:
    explicit PageWidget(QWidget *parent) : QWidget(parent) {}
    void place(QWidget *w, const QRectF &r) {
        items_.push_back({w, r});
        fit(w, r);
    }

protected:
    void resizeEvent(QResizeEvent *) override {
        for (auto &[w, r] : items_)
            if (w) fit(w, r);
    }

private:
    void fit(QWidget *w, const QRectF &r) {
        w->setGeometry(qRound(r.left() * width()), qRound(r.top() * height()), qRound(r.width() * width()),
                       qRound(r.height() * height()));
    }
    std::vector<std::pair<QPointer<QWidget>, QRectF>> items_;
};

// A graph: the axis rectangle always covers the plot area's share of whatever size it is drawn at,
// on the screen or on a printed page.
class KitPlot : public QCustomPlot {
public:
    explicit KitPlot(QWidget *parent) : QCustomPlot(parent) {
        connect(this, &QCustomPlot::afterReplot, this, [this] { ++replots; });
        // Nothing is drawn on the overlay: it shares the paint buffer of the other layers, so a redraw
        // clears one buffer and lays one on the screen. The buffer is an image, in which the traces
        // set their pixels directly.
        layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
        mPaintBuffers.clear();
        mPaintBuffers.append(
            QSharedPointer<QCPAbstractPaintBuffer>(new ImagePaintBuffer(viewport().size(), bufferDevicePixelRatio())));
    }

    QRectF plotArea {0.0, 0.0, 1.0, 1.0};
    int replots = 0;

    // Draws the graph on one page of a printer or a PDF file, fitted to the page's printable area.
    bool printTo(QPagedPaintDevice &printer, int resolution) {
        QCPPainter painter;
        if (!painter.begin(&printer)) return false;
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        // The thinnest lines of the screen are one screen pixel wide on paper, not a hairline.
        painter.setMode(QCPPainter::pmNonCosmetic);
        const QRect page = printer.pageLayout().paintRectPixels(resolution);
        const QRect old = viewport();
        setViewport(QRect(0, 0, page.width(), page.height()));
        updateLayout();
        if (mBackgroundBrush.style() != Qt::NoBrush) painter.fillRect(viewport(), mBackgroundBrush);
        draw(&painter);
        setViewport(old);
        updateLayout();
        return painter.end();
    }

protected:
    void updateLayout() override {
        const QRect v = viewport();
        axisRect()->setAutoMargins(QCP::msNone);
        axisRect()->setMargins(QMargins(qRound(plotArea.left() * v.width()), qRound(plotArea.top() * v.height()),
                                        qRound((1.0 - plotArea.right()) * v.width()),
                                        qRound((1.0 - plotArea.bottom()) * v.height())));
        QCustomPlot::updateLayout();
    }
};

struct AxisObject {
    QCPAxis *axis = nullptr;
    QSharedPointer<TimeOfDayTicker> time;  // set on the time axis
    double step = 0;
};

struct PlotObject {
    bool bars = false;
    int32_t dataSet = 0;
    std::vector<QCPAbstractPlottable *> plottables;
    double sampleSecs = 1.0, fraction = 1.0;
    long long samples = 0;
    std::vector<double> barX;
    double barWidth = 0;
};

struct TextObject {
    int32_t dataSet = 0;
    int channel = 0;
    int decimals = 0;
    QCPItemText *item = nullptr;
};

struct KitGraph {
    int32_t page = 0;
    QPointer<KitPlot> plot;
    QColor textColour;
    QPen pen;
    double xSpan = 0;  // width of the horizontal scale
    std::map<int16_t, AxisObject> axes;
    std::map<int16_t, PlotObject> plots;
    std::map<int16_t, int16_t> timeLabels;  // time-label object -> its axis
    std::vector<TextObject> texts;
    std::vector<std::string> legend;
    QCPItemText *title = nullptr;
    int16_t nextObject = 1;
};

struct DataSet {
    bool used = false;
    std::string name;
    int channels = 0;
};

struct Kit {
    std::map<int32_t, QPointer<PageWidget>> pages;
    std::map<int32_t, KitGraph> graphs;
    std::array<DataSet, kMaxDataSets + 1> sets;  // 1 to 199
    int32_t nextPage = 1, nextGraph = 1;
    QFont font;
    int16_t lastError = 0;
    bool dialogs = true;
    std::unique_ptr<QPrinter> printer;
    PrinterDialogHandler dialogHandler;
};

Kit &kit() {
    // The kit's state lives until the process ends, as the kit's own state block does.
    static Kit *k = new Kit;
    return *k;
}

void fail(int16_t error) { kit().lastError = error; }

KitGraph *graphOf(int32_t graph) {
    auto it = kit().graphs.find(graph);
    if (it == kit().graphs.end() || !it->second.plot) {
        fail(kiterr::BadGraph);
        return nullptr;
    }
    return &it->second;
}

DataSet *dataSetOf(int32_t set) {
    if (set < 1 || set > kMaxDataSets || !kit().sets[static_cast<std::size_t>(set)].used) {
        fail(kiterr::BadDataSet);
        return nullptr;
    }
    return &kit().sets[static_cast<std::size_t>(set)];
}

AxisObject *axisOf(KitGraph &g, int16_t axis) {
    auto it = g.axes.find(axis);
    if (it == g.axes.end()) {
        fail(kiterr::BadObject);
        return nullptr;
    }
    return &it->second;
}

QCPItemText *addText(KitGraph &g, double x, double y, Qt::Alignment align) {
    auto *t = new QCPItemText(g.plot);
    t->setClipToAxisRect(false);
    t->position->setType(QCPItemPosition::ptViewportRatio);
    t->position->setCoords(x, y);
    t->setPositionAlignment(align);
    t->setFont(kit().font);
    t->setColor(g.textColour);
    return t;
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A number with at most the given decimals, trailing zeros and a trailing point dropped.
QString dynText(double v, int decimals) {
    QString s = QString::number(v, 'f', std::clamp(decimals, 0, 9));
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

void describeForAccessibility(KitGraph &g) {
    QStringList entries;
    for (const std::string &e : g.legend) entries << QString::fromLatin1(trimRight(e));
    g.plot->setAccessibleDescription(entries.join(QStringLiteral("; ")));
}

int16_t newObject(KitGraph &g) { return g.nextObject++; }

void pushScroll(KitGraph &g, PlotObject &p, const double *values) {
    const double x = static_cast<double>(p.samples++) * p.sampleSecs;
    for (std::size_t k = 0; k < p.plottables.size(); ++k)
        static_cast<QCPGraph *>(p.plottables[k])->addData(x, values[k]);
    QCPAxis *axis = g.plot->xAxis;
    double lower = axis->range().lower;
    if (x > lower + p.fraction * g.xSpan) {
        lower = x - p.fraction * g.xSpan;
        axis->setRange(lower, lower + g.xSpan);
    }
    // Keep one point left of the visible span, so the traces enter from the edge.
    for (QCPAbstractPlottable *t : p.plottables) static_cast<QCPGraph *>(t)->data()->removeBefore(lower - p.sampleSecs);
}

void pushBars(PlotObject &p, const double *values) {
    for (std::size_t k = 0; k < p.plottables.size(); ++k) {
        auto *b = static_cast<QCPBars *>(p.plottables[k]);
        b->data()->clear();
        b->addData(p.barX[k], values[k]);
    }
}

class KitSink : public GraphFeedSink {
public:
    bool WGIsDescValid(int32_t graphHandle) override { return ::WGIsDescValid(graphHandle) != 0; }
    void WRUpdateData(int32_t dataSet, const double *values, int count, int32_t graphHandle) override {
        const DataSet *s = dataSetOf(dataSet);
        if (!s) return;
        if (count != s->channels) {
            fail(kiterr::BadValueCount);
            return;
        }
        ::WRUpdateData(dataSet, values, graphHandle);
    }
    int16_t WGGetLastError() override { return ::WGGetLastError(); }
};

QPrinter &kitPrinter() {
    Kit &k = kit();
    if (!k.printer) {
        // Screen resolution: the graph's layout, fonts and lines are measured as on the screen and
        // stay drawing (vectors and text) on the page.
        k.printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        k.printer->setPageOrientation(QPageLayout::Landscape);
        k.printer->setDocName(QStringLiteral("Real Time Graph"));
    }
    return *k.printer;
}

// The print dialog checks a print-to-file name by opening it when its Print button is pressed, which
// waits for a reader on a named pipe and so would stop the whole program. The name is looked at first,
// without opening it: anything but an ordinary file or a new name ends the dialog, with the reason in
// *refused. A relative name is made the full one the dialog prints to (in the home folder) before
// either check, so that both look at the file that would be written.
void guardOutputName(QPrintDialog &d, MessageText *refused) {
    auto *buttons = d.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    auto *name = d.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!buttons || !name) return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &d, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&d, name, refused] {
        if (name->isEnabled()) {
            if (!name->text().isEmpty() && QDir::isRelativePath(name->text()))
                name->setText(QDir::homePath() + QLatin1Char('/') + name->text());
            const std::string path = QFile::encodeName(name->text()).toStdString();
            if (const std::string kind = NotOrdinaryFileText(path); !kind.empty()) {
                *refused = MessageText::Naming({}, path, ": " + kind);
                d.reject();
                return;
            }
        }
        // The dialog's own checks (a file to replace, the page options), then its acceptance.
        if (!QMetaObject::invokeMethod(&d, "_q_checkFields")) d.accept();
    });
}

// Shows the print dialog (setup false) or the page set-up on the kit's printer; answers whether the
// user accepted. A print-to-file name refused by guardOutputName answers false with *refused set.
bool runPrinterDialog(bool setup, MessageText *refused = nullptr) {
    QPrinter &p = kitPrinter();
    if (kit().dialogHandler) return kit().dialogHandler(p, setup);
    if (setup) {
        QPageSetupDialog d(&p, QApplication::activeWindow());
        return d.exec() == QDialog::Accepted;
    }
    QPrintDialog d(&p, QApplication::activeWindow());
    MessageText why;
    guardOutputName(d, &why);
    const bool accepted = d.exec() == QDialog::Accepted;
    if (refused) *refused = why;
    return accepted;
}

// The printed page as the bytes of a PDF file, drawn as on the printer's page.
bool pdfBytes(KitPlot &plot, const QPrinter &printer, QByteArray &bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(printer.pageLayout());
    pdf.setResolution(printer.resolution());
    pdf.setTitle(printer.docName());
    pdf.setCreator(printer.creator());
    return plot.printTo(pdf, pdf.resolution());
}

// Prints the graph on the printer, or into the PDF file it names. The file is written only whole, and
// never through a link or into a pipe or a device; a failure leaves no file.
bool printGraph(KitPlot &plot, QPrinter &printer, MessageText *why) {
    const QString file = printer.outputFileName();
    if (printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty()) {
        QByteArray bytes;
        const std::string path = PathFromQ(file);
        std::string error;
        if (!pdfBytes(plot, printer, bytes))
            error = "the page could not be drawn";
        else if (WriteWholeFile(path, bytes.toStdString(), &error))
            return true;
        *why = MessageText::Showing(error, path);
        return false;
    }
    if (plot.printTo(printer, printer.resolution())) return true;
    const QString name = printer.printerName();
    *why = MessageText("the printer " + name.toStdString() + " cannot be used",
                       QStringLiteral("the printer ") + name + QStringLiteral(" cannot be used"));
    return false;
}

}  // namespace

int32_t WGCreatePage(const std::string &name, QWidget *parent, const std::string &, const std::string &,
                     int32_t backColour, int32_t, uint32_t windowStyle, int32_t, int32_t, int32_t, int32_t, int32_t,
                     int32_t &kitData) {
    Kit &k = kit();
    if (kitData == 0) kitData = 1;
    if (!parent) {
        fail(kiterr::BadPage);
        return 0;
    }
    auto *page = new PageWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, paletteColour(backColour));
    page->setPalette(pal);
    // The page fills its parent window.
    auto *layout = parent->layout();
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(page);
    page->setVisible((windowStyle & 0x10000000u) != 0);
    const int32_t id = k.nextPage++;
    k.pages[id] = page;
    return id;
}

void WGEnableDialogs(int16_t on) { kit().dialogs = on != 0; }

int32_t WGCreateGraph(int32_t page, double x1, double y1, double x2, double y2, int32_t backColour, int32_t, int32_t,
                      int32_t &kitData, int32_t &dc) {
    Kit &k = kit();
    auto it = k.pages.find(page);
    if (it == k.pages.end() || !it->second || kitData == 0) {
        fail(kiterr::BadPage);
        return 0;
    }
    auto *plot = new KitPlot(it->second);
    plot->setObjectName(QStringLiteral("graph"));
    plot->setFocusPolicy(Qt::NoFocus);
    plot->setLocale(QLocale::c());
    plot->setAutoAddPlottableToLegend(false);
    // Traces of thousands of points are drawn thin and without antialiasing on the screen (a full
    // day's trace as its pixel columns, TraceGraph), so a redraw stays within a few milliseconds;
    // printing draws them as lines.
    plot->setNotAntialiasedElements(QCP::aePlottables);
    plot->setPlottingHint(QCP::phFastPolylines, false);
    const QColor back = paletteColour(backColour);
    plot->setBackground(back);
    for (QCPAxis *a : plot->axisRect()->axes()) {
        a->setVisible(false);
        a->grid()->setVisible(false);
        a->setTickLabels(false);
    }
    it->second->place(plot, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    plot->show();

    const int32_t id = k.nextGraph++;
    KitGraph &g = k.graphs[id];
    g.page = page;
    g.plot = plot;
    g.textColour = back.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    g.pen = QPen(g.textColour);
    dc = id;
    return id;
}

void WGUpdatePage(int32_t page) {
    if (!kit().pages.count(page)) return fail(kiterr::BadPage);
    for (auto &[id, g] : kit().graphs)
        if (g.page == page && g.plot) g.plot->replot();
}

void WGSetPlotArea(int32_t graph, int32_t, double x1, double y1, double x2, double y2, int32_t colour) {
    KitGraph *g = graphOf(graph);
    if (!g) return;
    g->plot->plotArea = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    g->plot->axisRect()->setBackground(QBrush(paletteColour(colour)));
}

void WGScalePlotArea(int32_t graph, double x1, double y1, double x2, double y2) {
    KitGraph *g = graphOf(graph);
    if (!g) return;
    g->plot->xAxis->setRange(x1, x2);
    g->plot->yAxis->setRange(y1, y2);
    g->xSpan = x2 - x1;
}

void WGSetXYIntercepts(int32_t graph, double, double) {
    // The axes always run along the plot area's left and bottom edges.
    graphOf(graph);
}

void WGSetTextByName(int16_t, const std::string &font, int16_t size, int16_t style) {
    QFont f(QString::fromLatin1(font));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(std::max<int16_t>(size, 1));
    f.setBold(style == 1);
    kit().font = f;
}

void WGSetLineStyle(int32_t graph, int32_t, int16_t style, int16_t width, int32_t colour) {
    KitGraph *g = graphOf(graph);
    if (!g) return;
    g->pen = QPen(paletteColour(colour), width, penStyle(style));
}

namespace {
int16_t drawAxis(KitGraph &g, QCPAxis *axis, double step, QSharedPointer<TimeOfDayTicker> time) {
    QSharedPointer<QCPAxisTickerFixed> ticker =
        time ? time.staticCast<QCPAxisTickerFixed>() : QSharedPointer<QCPAxisTickerFixed>(new QCPAxisTickerFixed);
    const double span = axis->range().size();
    ticker->setTickStep(step > 0 && std::isfinite(step) ? step : (span > 0 ? span / 8 : 1.0));
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    axis->setTicker(ticker);
    axis->setVisible(true);
    axis->setSubTicks(false);
    axis->setBasePen(g.pen);
    axis->setTickPen(g.pen);
    axis->setTickLabelColor(g.textColour);
    axis->setLabelColor(g.textColour);
    const int16_t id = newObject(g);
    g.axes[id] = AxisObject {axis, time, ticker->tickStep()};
    return id;
}
}  // namespace

int16_t WRDrawTimeAxis(int32_t graph, double tickStep, int16_t, int16_t, int16_t, int16_t) {
    KitGraph *g = graphOf(graph);
    if (!g) return 0;
    return drawAxis(*g, g->plot->xAxis, tickStep, QSharedPointer<TimeOfDayTicker>(new TimeOfDayTicker));
}

int16_t WGDrawYAxis(int32_t graph, int32_t, double tickStep, int16_t, int16_t) {
    KitGraph *g = graphOf(graph);
    if (!g) return 0;
    g->plot->yAxis->setNumberFormat(QStringLiteral("g"));
    g->plot->yAxis->setNumberPrecision(6);
    return drawAxis(*g, g->plot->yAxis, tickStep, nullptr);
}

void WRDynGrid(int32_t graph, int16_t axis, int16_t, int16_t) {
    KitGraph *g = graphOf(graph);
    if (!g) return;
    if (AxisObject *a = axisOf(*g, axis)) {
        a->axis->grid()->setVisible(true);
        a->axis->grid()->setPen(g->pen);
        a->axis->grid()->setZeroLinePen(g->pen);
    }
}

int16_t WRLabelTimeAxis(int32_t graph, int16_t axis, int16_t, int16_t, int16_t, int16_t hour, int16_t minute,
                        int16_t second, int16_t, int16_t, int16_t, const std::string &) {
    KitGraph *g = graphOf(graph);
    if (!g) return 0;
    AxisObject *a = axisOf(*g, axis);
    if (!a) return 0;
    if (!a->time) {
        fail(kiterr::BadObject);
        return 0;
    }
    a->time->startSecs = hour * 3600 + minute * 60 + second;
    a->axis->setTickLabels(true);
    a->axis->setTickLabelFont(kit().font);
    const int16_t id = newObject(*g);
    g->timeLabels[id] = axis;
    return id;
}

void WGLabelAxis(int32_t graph, int32_t, int16_t axis, int16_t, int16_t, int16_t, int16_t, const std::string &) {
    KitGraph *g = graphOf(graph);
    if (!g) return;
    if (AxisObject *a = axisOf(*g, axis)) {
        a->axis->setTickLabels(true);
        a->axis->setTickLabelFont(kit().font);
    }
}

void WGTitleAxis(int32_t graph, int32_t, int16_t axis, int16_t, const std::string &title) {
    KitGraph *g = graphOf(graph);
    if (!g) return;
    if (AxisObject *a = axisOf(*g, axis)) {
        a->axis->setLabel(QString::fromLatin1(title));
        a->axis->setLabelFont(kit().font);
    }
}

void WGTitleGraph(int32_t graph, int32_t, const std::string &title) {
    KitGraph *g = graphOf(graph);
    if (!g) return;
    const QRectF &area = g->plot->plotArea;
    if (!g->title) g->title = addText(*g, area.center().x(), area.top() / 2, Qt::AlignCenter);
    g->title->setFont(kit().font);
    g->title->setText(QString::fromLatin1(title));
    g->plot->setAccessibleName(QString::fromLatin1(title));
}

uint32_t WGGetRGBColor(int32_t colour) { return paletteColour(colour).rgb() & 0xFFFFFFu; }

int32_t WRDefineDynDataSet(const std::string &name, int16_t channels, const std::string &, const std::string &,
                           int16_t) {
    if (channels < 1) {
        fail(kiterr::BadValueCount);
        return 0;
    }
    for (int32_t n = 1; n <= kMaxDataSets; ++n) {
        DataSet &s = kit().sets[static_cast<std::size_t>(n)];
        if (s.used) continue;
        s = DataSet {true, name, channels};
        return n;
    }
    fail(kiterr::NoFreeDataSet);
    return 0;
}

int16_t WRSetScrollGraph(int32_t graph, int32_t dataSet, double sampleSecs, double scrollFraction, int16_t, int16_t,
                         std::span<const int32_t>, std::span<const int32_t>, std::span<const int32_t> colours) {
    KitGraph *g = graphOf(graph);
    const DataSet *s = dataSetOf(dataSet);
    if (!g || !s) return 0;
    PlotObject p;
    p.dataSet = dataSet;
    p.sampleSecs = sampleSecs > 0 ? sampleSecs : 1.0;
    p.fraction = std::clamp(scrollFraction, 0.05, 1.0);
    for (int k = 0; k < s->channels; ++k) {
        auto *t = new TraceGraph(g->plot->xAxis, g->plot->yAxis);
        const auto uk = static_cast<std::size_t>(k);
        t->setPen(QPen(paletteColour(uk < colours.size() ? colours[uk] : k + 2), 0));
        p.plottables.push_back(t);
    }
    const int16_t id = newObject(*g);
    g->plots[id] = std::move(p);
    return id;
}

int16_t WRSetBargraph(int32_t graph, int32_t dataSet, double base, int16_t, double xFirst, double xLast,
                      double gapPercent, std::span<const int32_t> rgb, std::span<const int32_t>,
                      std::span<const int32_t>) {
    KitGraph *g = graphOf(graph);
    const DataSet *s = dataSetOf(dataSet);
    if (!g || !s) return 0;
    PlotObject p;
    p.bars = true;
    p.dataSet = dataSet;
    const double slot = (xLast - xFirst) / s->channels;
    p.barWidth = slot * (1.0 - std::clamp(gapPercent, 0.0, 95.0) / 100.0);
    for (int k = 0; k < s->channels; ++k) {
        auto *b = new KitBars(g->plot->xAxis, g->plot->yAxis);
        const auto uk = static_cast<std::size_t>(k);
        const QColor c = QColor::fromRgb(uk < rgb.size() ? static_cast<QRgb>(rgb[uk]) : WGGetRGBColor(k));
        b->setBrush(c);
        // An outline keeps a bar in the background's own colour visible.
        b->setPen(QPen(c.lightness() > 200 ? QColor(Qt::darkGray) : c.darker(150)));
        b->setBaseValue(base);
        b->setWidth(p.barWidth);
        p.barX.push_back(xFirst + (k + 0.5) * slot);
        b->addData(p.barX.back(), base);
        p.plottables.push_back(b);
    }
    // No horizontal axis is drawn on a bar graph: the scale takes in every bar.
    const QCPRange r = g->plot->xAxis->range();
    if (xLast > r.upper) g->plot->xAxis->setRange(r.lower, xLast);
    const int16_t id = newObject(*g);
    g->plots[id] = std::move(p);
    return id;
}

void WRSetDynText(int32_t graph, int32_t dataSet, int16_t channel, double x1, double y1, double, double, int16_t,
                  int16_t, int16_t &decimals, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {
    KitGraph *g = graphOf(graph);
    const DataSet *s = dataSetOf(dataSet);
    if (!g || !s) return;
    if (channel < 0 || channel >= s->channels) return fail(kiterr::BadObject);
    QCPItemText *t = addText(*g, x1, y1, Qt::AlignLeft | Qt::AlignTop);
    t->setPadding(QMargins(4, 2, 4, 2));
    // A data set's channels hold 0 until their first sample: the text shows that from the start.
    t->setText(dynText(0.0, decimals));
    g->texts.push_back(TextObject {dataSet, channel, decimals, t});
}

int16_t WRDynLegendPtr(int32_t graph, double x1, double y1, double x2, double y2, int16_t, int16_t, int16_t, int16_t,
                       int16_t, const std::string &fields, int16_t plotObject, int16_t) {
    KitGraph *g = graphOf(graph);
    if (!g) return 0;
    auto it = g->plots.find(plotObject);
    if (it == g->plots.end()) {
        fail(kiterr::BadObject);
        return 0;
    }
    QCPLegend *legend = g->plot->legend;
    legend->clearItems();
    g->legend.clear();
    const std::vector<QCPAbstractPlottable *> &traces = it->second.plottables;
    for (std::size_t k = 0; k < traces.size() && k * kLegendField < fields.size(); ++k) {
        g->legend.push_back(fields.substr(k * kLegendField, kLegendField));
        traces[k]->setName(QString::fromLatin1(trimRight(g->legend.back())));
        legend->addItem(new KitLegendItem(legend, traces[k]));
    }
    legend->setVisible(true);
    legend->setFont(kit().font);
    legend->setTextColor(g->textColour);
    legend->setBrush(Qt::NoBrush);
    legend->setBorderPen(Qt::NoPen);
    legend->setIconSize(14, 7);
    legend->setRowSpacing(0);
    legend->setColumnSpacing(12);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, false);
    legend->setWrap(std::min<int>(static_cast<int>(g->legend.size()), 4));
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    // The legend's rectangle is given on the graph; the legend sits in the plot area's inset layout, so
    // its place is given relative to the plot area.
    const QRectF &a = g->plot->plotArea;
    QCPLayoutInset *inset = g->plot->axisRect()->insetLayout();
    const int index = inset->elements(false).indexOf(legend);
    if (index >= 0) {
        inset->setInsetPlacement(index, QCPLayoutInset::ipFree);
        inset->setInsetRect(index, QRectF((x1 - a.left()) / a.width(), (y1 - a.top()) / a.height(),
                                          (x2 - x1) / a.width(), (y2 - y1) / a.height()));
    }
    describeForAccessibility(*g);
    return newObject(*g);
}

void WRStartTimeLabelsUpdate(int32_t graph, int16_t timeLabels, int16_t plotObject) {
    // The time labels are worked out from the scrolling axis at every redraw, so they always move
    // with the trace; this only checks the objects.
    KitGraph *g = graphOf(graph);
    if (!g) return;
    if (!g->timeLabels.count(timeLabels) || !g->plots.count(plotObject)) fail(kiterr::BadObject);
}

int32_t WGIsDescValid(int32_t graph) {
    auto it = kit().graphs.find(graph);
    return it != kit().graphs.end() && it->second.plot ? 1 : 0;
}

void WRUpdateData(int32_t dataSet, const double *values, int32_t graph) {
    KitGraph *g = graphOf(graph);
    if (!g || !dataSetOf(dataSet) || !values) return;
    for (auto &[id, p] : g->plots) {
        if (p.dataSet != dataSet) continue;
        if (p.bars)
            pushBars(p, values);
        else
            pushScroll(*g, p, values);
    }
    for (TextObject &t : g->texts)
        if (t.dataSet == dataSet) t.item->setText(dynText(values[t.channel], t.decimals));
    // Queued: several samples pushed in one pass of the event loop cost one redraw.
    g->plot->replot(QCustomPlot::rpQueuedReplot);
}

int16_t WGGetLastError() {
    const int16_t e = kit().lastError;
    kit().lastError = kiterr::None;
    return e;
}

void WRDeleteRTGraph(int32_t graph) {
    auto it = kit().graphs.find(graph);
    if (it == kit().graphs.end()) return fail(kiterr::BadGraph);
    delete it->second.plot.data();
    kit().graphs.erase(it);
}

void WRFreeDynDataSet(int32_t dataSet) {
    if (DataSet *s = dataSetOf(dataSet)) *s = DataSet {};
}

bool WGPrintGraph(int32_t graph, MessageText *failure) {
    KitGraph *g = graphOf(graph);
    if (!g) return true;
    MessageText why;
    if (!runPrinterDialog(false, &why) && why.Bytes().empty()) return true;
    if (why.Bytes().empty() && printGraph(*g->plot, kitPrinter(), &why)) return true;
    fail(kiterr::PrintFailed);
    if (failure) *failure = why;
    return false;
}

void WGPrinterSetup(int16_t) { runPrinterDialog(true); }

void SetPrinterDialogHandler(PrinterDialogHandler handler) { kit().dialogHandler = std::move(handler); }

GraphFeedSink &KitFeedSink() {
    static KitSink sink;
    return sink;
}

bool DescribeGraph(int32_t graph, KitGraphView &v) {
    auto it = kit().graphs.find(graph);
    if (it == kit().graphs.end() || !it->second.plot) return false;
    const KitGraph &g = it->second;
    KitPlot *plot = g.plot;
    v = KitGraphView {};
    v.xMin = plot->xAxis->range().lower;
    v.xMax = plot->xAxis->range().upper;
    v.yMin = plot->yAxis->range().lower;
    v.yMax = plot->yAxis->range().upper;
    for (const auto &[id, a] : g.axes) {
        const bool time = a.axis == plot->xAxis;
        (time ? v.xTickStep : v.yTickStep) = a.step;
        (time ? v.xGrid : v.yGrid) = a.axis->grid()->visible();
        if (time) {
            v.xTitle = a.axis->label().toStdString();
            if (a.axis->tickLabels()) {
                QVector<double> ticks;
                QVector<QString> labels;
                a.time->generate(a.axis->range(), QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &labels);
                for (const QString &l : labels) v.xTickLabels.push_back(l.toStdString());
            }
        } else {
            v.yTitle = a.axis->label().toStdString();
        }
    }
    if (g.title) v.title = g.title->text().toStdString();
    for (const std::string &e : g.legend) v.legend.push_back(trimRight(e));
    for (const auto &[id, p] : g.plots) {
        for (std::size_t k = 0; k < p.plottables.size(); ++k) {
            QCPAbstractPlottable *t = p.plottables[k];
            if (p.bars) {
                auto *b = static_cast<QCPBars *>(t);
                v.traceColours.push_back(b->brush().color().rgb() & 0xFFFFFFu);
                v.tracePoints.push_back(static_cast<std::size_t>(b->data()->size()));
                v.lastValues.push_back(b->data()->isEmpty() ? 0.0 : (b->data()->constEnd() - 1)->value);
                v.barPositions.push_back(p.barX[k]);
                v.barWidth = p.barWidth;
            } else {
                auto *gr = static_cast<QCPGraph *>(t);
                v.traceColours.push_back(gr->pen().color().rgb() & 0xFFFFFFu);
                v.tracePoints.push_back(static_cast<std::size_t>(gr->data()->size()));
                v.lastValues.push_back(gr->data()->isEmpty() ? 0.0 : (gr->data()->constEnd() - 1)->value);
            }
        }
    }
    if (!g.texts.empty()) v.counterText = g.texts.front().item->text().toStdString();
    v.replots = plot->replots;
    return true;
}

QWidget *KitGraphWidget(int32_t graph) {
    auto it = kit().graphs.find(graph);
    return it == kit().graphs.end() ? nullptr : it->second.plot.data();
}
