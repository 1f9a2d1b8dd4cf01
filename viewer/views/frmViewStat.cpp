#include "views/frmViewStat.h"

#include <QGuiApplication>

#include <fstream>
#include <sstream>

#include "core/TELLARC.h"
#include "core/colours.h"
#include "core/controls.h"
#include "core/form_kit.h"
#include "core/runtime_error.h"
#include "core/startup.h"
#include "core/text.h"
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

struct Entry {
    const char *key;
    const char *text;
    int tabs;
};
const Entry kTypes[] = {
    {"K1", "K1 Solid State 3 Pole", 1}, {"K2", "K2 Solid State 6 Pole", 1}, {"K3", "K3 Reed Relay 3 Pole", 1},
    {"K4", "K4 Reed Relay 500V", 1},    {"U1", "U1 Universal QEP", 2},      {"U2", "U2 Universal QEP 500V", 1},
    {"D1", "D1 Digital I/O", 2},        {"D2", "D2 Switch I/O", 2},
};
const Entry kConnectors[] = {
    {"A", "Thermocouple", 1}, {"B", "Strain Gage", 1},    {"C", "Digital", 2},    {"D", "Reed Relay", 1},
    {"E", "Analog Out", 1},   {"F", "Switch", 2},         {"J", "Universal ", 1}, {"W", "Calibration", 1},
    {"X", "Calibration", 1},  {"Y", "Analog Out Cal", 1},
};

template <std::size_t N>
std::string column(const Entry (&table)[N], const std::string &key, const char *otherText, int otherTabs) {
    for (const Entry &e : table)
        if (key == e.key) return e.text + std::string(static_cast<std::size_t>(e.tabs), '\t');
    return otherText + std::string(static_cast<std::size_t>(otherTabs), '\t');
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
    line += column(kTypes, id.substr(0, 2), "Unknown QEP  ", 2);
    line += column(kConnectors, id.substr(2, 1), "Unknown...", 1);
    line += std::string(id[3] == 'A' ? "Yes" : "No") + "\t";
    line += std::string(id[6] == 'F' ? "Yes" : "No") + "\t";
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
    txtQEPStat = new QPlainTextEdit(fraQEPStat);
    txtQEPStat->setObjectName(QStringLiteral("txtQEPStat"));
    txtQEPStat->setAccessibleName(QStringLiteral("QEP Setup"));
    txtQEPStat->setReadOnly(true);
    txtQEPStat->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtQEPStat->setTabStopDistance(QFontMetricsF(txtQEPStat->font()).horizontalAdvance(QLatin1Char('x')) * 9);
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
            lblQEPTitle->setText(
                QStringLiteral("QEP         QEP Type                            Connector             "
                               "SP          FR          Software      Retries"));
            std::string text;
            for (int q = 0; q < kMaxQeps; ++q) {
                const bool selected = g_QepSelected[q] == 1;
                if (!selected && g_QepTable[q].RxTxFailed != 1) continue;
                if (!text.empty()) text += "\r\n";
                text += StatusLine(q, selected);
            }
            // The lines are joined with CR LF; the text box shows each as a line of its own.
            txtQEPStat->setPlainText(ToQ(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
        if (iface) txtAdapStat->setText(ToQ(InterfaceLine()));
        // Centred across by its width, down by its design height, with height H.
        setSizeTw(kDesignWidth, h);
        CentreOnScreen();
        move(x(), (ScreenHeightTw() - kDesignHeight) / 2 / 15);
        lblSysInfo->setText(ToQ("Memory:  " + FreeMemoryText(AvailableMemoryBytes()) + " KB Free"));
        show();
        DispMsg("", kStatusLineColour);
        MarkViewPanel(5, "Status", true);
        RestoreNormalPointer();
    });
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
