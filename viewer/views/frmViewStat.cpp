#include "views/frmViewStat.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/TELLARC.h"
#include "core/startup.h"
#include "kit/colours.h"
#include "kit/controls.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/device_types.h"
#include "shared/device_vocabulary.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "views/view_text.h"

namespace {
QPointer<frmViewStat> g_instance;
std::function<uint64_t()> g_memorySource;

constexpr int kQepFrameTop = 540, kQepFrameHeight = 2400;
constexpr int kAdapFrameTop = 3060, kAdapFrameHeight = 735;
constexpr int kDesignHeight = kAdapFrameTop + kAdapFrameHeight + 120;
constexpr int kDesignWidth = 9240;
constexpr uint32_t kStatusLineColour = 0x800000;

// The tabs after a type's text (the device dialog's) by type index; index 0 is a code of no type.
constexpr int kTypeTabs[qep_type::Count] = {2, 1, 1, 1, 1, 2, 2, 2, 1};

// A connector letter, its text and the tabs after it.
struct Entry {
    const char *key;
    const char *text;
    int tabs;
};
const Entry kConnectors[] = {
    {"A", "Thermocouple", 1}, {"B", "Strain Gage", 1},    {"C", "Digital", 2},    {"D", "Reed Relay", 1},
    {"E", "Analog Out", 1},   {"F", "Switch", 2},         {"J", "Universal ", 1}, {"W", "Calibration", 1},
    {"X", "Calibration", 1},  {"Y", "Analog Out Cal", 1},
};

std::string tabRun(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

std::string typeColumn(const std::string &code) {
    const DeviceType &type = DeviceTypeOfCode(code);
    const std::string text = type.IsDevice() ? std::string(TypeListText(type.index)) : "Unknown QEP  ";
    return text + tabRun(kTypeTabs[type.index]);
}

std::string connectorColumn(const std::string &key) {
    for (const Entry &e : kConnectors)
        if (key == e.key) return e.text + tabRun(e.tabs);
    return "Unknown..." + tabRun(1);
}

const QString kHeader = QStringLiteral(
    "QEP         QEP Type                            Connector             SP          FR          Software      "
    "Retries");

// A device line cut at its runs of tabs: texts[i + 1] follows texts[i] after tabs[i] tabs.
struct TabbedLine {
    std::vector<QString> texts;
    std::vector<int> tabs;
};

TabbedLine cutAtTabs(const QString &line) {
    TabbedLine cut {{QString()}, {}};
    for (const QChar c : line) {
        if (c == QLatin1Char('\t')) {
            if (cut.tabs.size() < cut.texts.size()) cut.tabs.push_back(0);
            ++cut.tabs.back();
            continue;
        }
        if (cut.tabs.size() == cut.texts.size()) cut.texts.emplace_back();
        cut.texts.back() += c;
    }
    if (cut.tabs.size() == cut.texts.size()) cut.texts.emplace_back();  // tabs at the end of the line
    return cut;
}

// Where the header's columns start, from the start of its text: its words are separated by runs of
// two or more blanks ("QEP Type" is one column).
std::vector<qreal> headerColumns(const QString &header, const QFontMetricsF &metrics) {
    std::vector<qreal> starts;
    for (int i = 0; i < header.size(); ++i) {
        const bool blankBefore = i >= 2 && header[i - 1] == QLatin1Char(' ') && header[i - 2] == QLatin1Char(' ');
        if (header[i] != QLatin1Char(' ') && (i == 0 || blankBefore))
            starts.push_back(metrics.horizontalAdvance(header.left(i)));
    }
    if (starts.empty()) starts.push_back(0);
    return starts;
}

// The header's columns, each moved right where a text of the column before it would reach it: a column
// starts at least `gap` after the widest text before it.
std::vector<qreal> columnStarts(std::vector<qreal> columns, const std::vector<TabbedLine> &lines,
                                const QFontMetricsF &metrics, qreal gap) {
    for (std::size_t k = 1;; ++k) {
        bool used = false;
        qreal needed = 0;
        for (const TabbedLine &line : lines) {
            if (line.texts.size() <= k) continue;
            used = true;
            needed = std::max(needed, columns[k - 1] + metrics.horizontalAdvance(line.texts[k - 1]) + gap);
        }
        if (!used) return columns;
        if (k < columns.size()) {
            columns[k] = std::max(columns[k], needed);
        } else {
            columns.push_back(needed);
        }
    }
}

// The tab stops of one line: the last tab of each run stops at the next column; the tabs before it
// stop within the gap before that column, where the text before them has ended.
QList<QTextOption::Tab> lineTabStops(const TabbedLine &line, const std::vector<qreal> &columns, qreal gap) {
    QList<QTextOption::Tab> stops;
    for (std::size_t i = 0; i < line.tabs.size(); ++i) {
        const int n = line.tabs[i];
        for (int j = n - 1; j >= 0; --j)
            stops.append(QTextOption::Tab(columns[i + 1] - gap * j / n, QTextOption::LeftTab));
    }
    return stops;
}

uint64_t systemAvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        uint64_t kib = 0;
        if (fields >> key >> kib && key == "MemAvailable:") return kib * 1024;
    }
    return 0;
}
}  // namespace

uint64_t AvailableMemoryBytes() { return g_memorySource ? g_memorySource() : systemAvailableMemory(); }
void SetAvailableMemoryForTests(std::function<uint64_t()> source) { g_memorySource = std::move(source); }

std::string StatusLine(int q, bool selected) {
    std::string line = DecText(q + 1, 2) + "\t";
    if (!selected) return line + "ERROR - QEP Removed from Poll Table";
    const std::string id = g_QepTable[q].Ident.str();
    line += typeColumn(id.substr(0, 2));
    line += connectorColumn(id.substr(2, 1));
    line += std::string(CanSetScanPeriod(id) ? "Yes" : "No") + "\t";
    line += std::string(CanSetIntegration(id) ? "Yes" : "No") + "\t";
    line += id.substr(8, 4) + "\t";
    line += "    " + DecText(static_cast<unsigned char>(id[5]));
    return line;
}

std::string InterfaceLine() {
    return " Address: " + HexText16(g_CardAddress) + std::string(14, ' ') + "Poll Rate: " + DecText(g_PollRate) + "ms" +
           std::string(15, ' ') + "Rx/Tx Errors: " + DecText(g_RxTxErrorCount) + std::string(14, ' ') +
           "QEPS Connected: " + DecText(g_QepCount);
}

frmViewStat *frmViewStat::Instance() { return g_instance.data(); }

frmViewStat *frmViewStat::Open() { return OpenSingleView(g_instance); }

frmViewStat::frmViewStat() : ViewWindow("frmViewStat", "View Status") {
    lblSysInfo = MakeLabel(this, "lblSysInfo", "", 120, 150, 5000, 255);
    cmdOK = MakeButton(this, "cmdOK", "&OK", 7905, 60, 1215, 375);
    cmdOK->setDefault(true);

    fraQEPStat = new QGroupBox(QStringLiteral("QEP Setup"), this);
    fraQEPStat->setObjectName(QStringLiteral("fraQEPStat"));
    PlaceTwips(fraQEPStat, 120, kQepFrameTop, 9000, kQepFrameHeight);
    lblQEPTitle = MakeLabel(fraQEPStat, "lblQEPTitle", "", 120, 270, 8760, 255);
    txtQEPStat = new QTextEdit(fraQEPStat);
    txtQEPStat->setObjectName(QStringLiteral("txtQEPStat"));
    txtQEPStat->setAccessibleName(QStringLiteral("QEP Setup"));
    txtQEPStat->setReadOnly(true);
    txtQEPStat->setAcceptRichText(false);
    txtQEPStat->setUndoRedoEnabled(false);
    txtQEPStat->setLineWrapMode(QTextEdit::NoWrap);
    PlaceTwips(txtQEPStat, 120, 540, 8760, 1740);

    fraAdapTitle = new QGroupBox(QStringLiteral("Interface Card Setup"), this);
    fraAdapTitle->setObjectName(QStringLiteral("fraAdapTitle"));
    PlaceTwips(fraAdapTitle, 120, kAdapFrameTop, 9000, kAdapFrameHeight);
    txtAdapStat = new QLineEdit(fraAdapTitle);
    txtAdapStat->setObjectName(QStringLiteral("txtAdapStat"));
    txtAdapStat->setAccessibleName(QStringLiteral("Interface Card Setup"));
    txtAdapStat->setReadOnly(true);
    PlaceTwips(txtAdapStat, 120, 300, 8760, 315);

    // The text boxes never keep the keyboard focus: it stays with cmdOK.
    txtQEPStat->setFocusPolicy(Qt::NoFocus);
    txtAdapStat->setFocusPolicy(Qt::NoFocus);
    setSizeTw(kDesignWidth, kDesignHeight);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmViewStat::Form_Load() {
    Trap("frmViewStat/Form_Load", [&] {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        int h = kDesignHeight;
        const bool devices = g_SelectedCount > 0, iface = g_InterfaceSelected == 1;
        if (devices && !iface) {
            fraAdapTitle->setVisible(false);
            h -= kAdapFrameHeight;
        } else if (!devices && iface) {
            h -= kQepFrameHeight;
            fraAdapTitle->move(fraAdapTitle->x(), fraQEPStat->y());
            fraQEPStat->setVisible(false);
        }
        if (devices) {
            DispMsg(" Getting QEP/Interface Status", kColourBlue);
            GetStatus(1);
            lblQEPTitle->setText(kHeader);
            std::string text;
            for (int q = 0; q < kMaxQeps; ++q) {
                const bool selected = g_QepSelected[q] == 1;
                if (!selected && g_QepTable[q].RxTxFailed != 1) continue;
                if (!text.empty()) text += "\r\n";
                text += StatusLine(q, selected);
            }
            // The lines are joined with CR LF; the text box shows each as a line of its own.
            txtQEPStat->setPlainText(ToQ(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            alignColumns();
        }
        if (iface) txtAdapStat->setText(ToQ(InterfaceLine()));
        // Centred across by its width, down by its design height, with height H.
        setSizeTw(kDesignWidth, h);
        CentreOnScreen(this);
        move(x(), (ScreenHeightTw() - kDesignHeight) / 2 / 15);
        lblSysInfo->setText(ToQ("Memory:  " + FreeMemoryText(AvailableMemoryBytes()) + " KB Free"));
        show();
        DispMsg("", kStatusLineColour);
        MarkViewPanel(5, "Status", true);
        RestoreNormalPointer();
    });
}

void frmViewStat::alignColumns() {
    // The header's text starts where the lines' text does: past the box's frame and margin.
    txtQEPStat->ensurePolished();
    const int textLeft = txtQEPStat->x() + txtQEPStat->frameWidth() + qRound(txtQEPStat->document()->documentMargin());
    lblQEPTitle->setContentsMargins(std::max(0, textLeft - lblQEPTitle->x()), 0, 0, 0);

    const QFontMetricsF lineMetrics(txtQEPStat->document()->defaultFont());
    const qreal gap = lineMetrics.horizontalAdvance(QStringLiteral("  "));
    std::vector<TabbedLine> lines;
    for (QTextBlock b = txtQEPStat->document()->firstBlock(); b.isValid(); b = b.next())
        lines.push_back(cutAtTabs(b.text()));
    const std::vector<qreal> columns =
        columnStarts(headerColumns(lblQEPTitle->text(), QFontMetricsF(lblQEPTitle->font())), lines, lineMetrics, gap);
    std::size_t i = 0;
    for (QTextBlock b = txtQEPStat->document()->firstBlock(); b.isValid(); b = b.next(), ++i) {
        QTextBlockFormat format = b.blockFormat();
        format.setTabPositions(lineTabStops(lines[i], columns, gap));
        QTextCursor(b).setBlockFormat(format);
    }
}

void frmViewStat::cmdOK_Click() {
    Trap("frmViewStat/cmdOK_Click", [&] { close(); });
}

void frmViewStat::Form_Unload() {
    Trap("frmViewStat/Form_Unload", [&] {
        MarkViewPanel(5, "", false);
        g_instance = nullptr;
    });
}
