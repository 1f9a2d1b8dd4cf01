/*
 * Shows one device's events beside a running clock. Form_Load picks the device, stores it with the
 * starting row in g_EventViewQep and g_EventViewRow, and then calls DisplayStream2, which works
 * from that shared state. The clock runs separately on tmrTimeNow, which compares each tick with
 * lastTimeShown_ and redraws when the second has changed. Form_Unload lowers g_StreamViewOpen[2]
 * and stops the timer.
 */
#include "views/frmStrm2.h"

#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "views/view_refresh.h"
#include "views/view_text.h"

namespace {
QPointer<frmStrm2> g_instance;

// The sum is 5100, the width given to the grid in the constructor.
constexpr int kWidths[4] = {800, 1500, 700, 2100};

std::string dateText(const QDate &d, const char *sep) {
    return DecText(d.day(), 2) + sep + MonthAbbrev(d.month()) + sep + DecText(d.year(), 4);
}
}  // namespace

frmStrm2 *frmStrm2::Instance() { return g_instance.data(); }

frmStrm2 *frmStrm2::Open() { return OpenSingleView(g_instance); }

frmStrm2::frmStrm2() : ViewWindow("frmStrm2", "View Event Data") {
    lblQEPNo = MakeLabel(this, "lblQEPNo", "QEP:", 60, 60, 900, 255);
    lblQEPType = MakeLabel(this, "lblQEPType", "Type:", 1080, 60, 900, 255);
    lblDate = MakeLabel(this, "lblDate", "Date:", 2100, 60, 1500, 255);
    picTime = new PictureBox(this);
    picTime->setObjectName(QStringLiteral("picTime"));
    picTime->setBackColor(kColourGrey);
    PlaceTwips(picTime, 3900, 45, 1260, 285);
    lblLstDate1 = MakeLabel(this, "lblLstDate1", "DATE", 60, 420, 800, 240);
    lblLstTime1 = MakeLabel(this, "lblLstTime1", "TIME", 860, 420, 1500, 240);
    lblLstChan1 = MakeLabel(this, "lblLstChan1", "CHAN", 2360, 420, 700, 240);
    lblLstEvent1 = MakeLabel(this, "lblLstEvent1", "EVENT/STATUS", 3060, 420, 2100, 240);
    grdStrm2 = new Grid(this, "grdStrm2", 4);
    grdStrm2->setGeometryTwips(60, 660, 5100, kRows * Grid::kRowHeight);
    grdStrm2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdStrm2->setRows(kRows);
    cmdOK = MakeButton(this, "cmdOK", "&OK", 2100, 660 + kRows * Grid::kRowHeight + 120, 1215, 375);
    cmdOK->setDefault(true);
    tmrTimeNow = new VbTimer(this);
    tmrTimeNow->setObjectName(QStringLiteral("tmrTimeNow"));
    tmrTimeNow->setInterval(1000);
    setSizeTw(5280, 660 + kRows * Grid::kRowHeight + 120 + 375 + 120);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(tmrTimeNow, &VbTimer::Timer, this, [this] { tmrTimeNow_Timer(); });
}

void frmStrm2::Form_Load() {
    Trap("frmStrm2/Form_Load", [&] {
        CentreOnScreen(this);
        for (int c = 0; c < 4; ++c) grdStrm2->setColWidth(c, kWidths[c]);
        g_EventViewRow = 0;
        g_EventViewQep = -1;
        // The loop ends at the first selected device: with indexes 2 and 5 selected it stores 2,
        // which the label below shows as number 3.
        for (int i = 0; i < kMaxQeps && g_EventViewQep < 0; ++i)
            if (g_QepSelected[i] == 1) g_EventViewQep = static_cast<int16_t>(i);
        // With no device selected the labels keep their bare captions, and the timer start, the
        // open flag and the first fill are all skipped.
        if (g_EventViewQep < 0) return;
        lblQEPNo->setText(ToQ("QEP: " + DecText(g_EventViewQep + 1, 2)));
        lblQEPType->setText(ToQ("Type: " + g_QepTable[g_EventViewQep].Ident.left(2)));
        lblDate->setText(ToQ(dateText(Now().date(), " ")));
        tmrTimeNow->setEnabled(true);
        MarkViewPanel(2, "Stream 2", true);
        g_StreamViewOpen[2] = 1;
        DisplayStream2();
    });
}

void frmStrm2::tmrTimeNow_Timer() {
    Trap("frmStrm2/tmrTimeNow_Timer", [&] {
        const QDateTime now = Now();
        const QTime t = now.time();
        // Packs the time into one comparable number: 14:05:09 becomes 140509.
        const int32_t hhmmss = t.hour() * 10000 + t.minute() * 100 + t.second();
        // Two ticks can fall within the same second; the second one then draws nothing.
        if (hhmmss == lastTimeShown_) return;
        // Equal values have already returned, so this means the time went backwards, as at
        // midnight when 235959 is followed by 0, and the date label needs renewing.
        if (hhmmss <= lastTimeShown_) lblDate->setText(ToQ(dateText(now.date(), "-")));
        const std::string clock = DecText(t.hour(), 2) + ":" + DecText(t.minute(), 2) + ":" + DecText(t.second(), 2);
        picTime->Cls();
        picTime->Print(clock);
        // The clock is painted rather than held as text, so assistive technology can read it only
        // from this name.
        picTime->setAccessibleName(ToQ(clock));
        lastTimeShown_ = hhmmss;
    });
}

void frmStrm2::cmdOK_Click() {
    Trap("frmStrm2/cmdOK_Click", [&] { close(); });
}

void frmStrm2::Form_Unload() {
    Trap("frmStrm2/Form_Unload", [&] {
        g_StreamViewOpen[2] = 0;
        EnableStreamItem(2, false);
        tmrTimeNow->setEnabled(false);
        g_instance = nullptr;
        MarkViewPanel(2, "", false);
    });
}
