/*
 * Shows stream-0 readings in a grid, either all channels of one device (DispGrid1) or the chosen
 * channels of several (DispGrid2), with g_MultiView telling which. Both start with resetShown and
 * setGridRowsAndHeight, then call fillRow for each row. That keeps g_Strm0ShownValue,
 * g_Strm0ShownStatus and rows_ parallel to the grid rows, with entry 0 standing for the heading.
 * ToggleGrid must follow a fill, because its ResizeForm lays out the window from the new row count
 * and grid height. The list entry chosen in cboView sets g_ViewQep, the device that the peak
 * resets and the channel dialog work on.
 */
#include "views/frmStrm0.h"

#include <QFrame>

#include <algorithm>

#include "core/TELLARC.h"
#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "views/view_state.h"
#include "views/view_text.h"

namespace {
QPointer<frmStrm0> g_instance;

constexpr int kTopStripHeight = 375;
constexpr int kBottomStripHeight = 900;
constexpr int kDesignBottomMargin = 60;
constexpr int kGridMaxHeight = 5040;  // heading and 20 channels
constexpr int kVisibleDataRows = 20;
// Twips per column. They add up to 8155, and with the 130 that ResizeForm adds this is the design
// width of 8285.
constexpr int kSingleWidths[6] = {555, 1200, 3000, 1000, 1200, 1200};
constexpr const char *kHeadings[6] = {"Chan", "Value", "Label", "Unit", "Peak Min", "Peak Max"};

QWidget *makeStrip(QWidget *parent, const char *name) {
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

std::string typeCodeOf(int q) { return g_QepTable[q].Ident.left(2); }
}  // namespace

frmStrm0 *frmStrm0::Instance() { return g_instance.data(); }

frmStrm0 *frmStrm0::Open() { return OpenSingleView(g_instance); }

frmStrm0::frmStrm0() : ViewWindow("frmStrm0", "View Scan Data") {
    const int designGridHeight = kGridMaxHeight;
    const int designWidth = 8285;
    picStrm0 = makeStrip(this, "picStrm0");
    PlaceTwips(picStrm0, 0, 0, designWidth, kTopStripHeight);
    lblQEP = MakeLabel(picStrm0, "lblQEP", " Viewing QEP:", 60, 60, 1140, 255);
    lblNum = MakeLabel(picStrm0, "lblNum", "", 1200, 60, 420, 255);
    lblType = MakeLabel(picStrm0, "lblType", "Type:", 1800, 60, 600, 255);
    lblType1 = MakeLabel(picStrm0, "lblType1", "", 2400, 60, 420, 255);
    lblUpdate = MakeLabel(picStrm0, "lblUpdate", "Updated:", 3300, 60, 900, 255);
    lblUpdateNum = MakeLabel(picStrm0, "lblUpdateNum", "", 4200, 60, 900, 255);

    grdStrm0 = new Grid(this, "grdStrm0", 6);
    grdStrm0->setFixedRows(1);
    grdStrm0->setGeometryTwips(0, kTopStripHeight, designWidth, designGridHeight);

    pic1Strm0 = makeStrip(this, "pic1Strm0");
    // The strip overlaps the grid's lower edge by 10 twips; DispGrid1 and ResizeForm repeat this
    // offset when they move it.
    const int bottomTop = kTopStripHeight + designGridHeight - 10;
    PlaceTwips(pic1Strm0, 0, bottomTop, designWidth, kBottomStripHeight);
    lblView = MakeLabel(pic1Strm0, "lblView", "View QEP:", 60, 120, 900, 255);
    cboView = new QComboBox(pic1Strm0);
    cboView->setObjectName(QStringLiteral("cboView"));
    cboView->setAccessibleName(QStringLiteral("View QEP:"));
    lblView->setBuddy(cboView);
    PlaceTwips(cboView, 960, 60, 1500, 315);
    cmdSelChan = MakeButton(pic1Strm0, "cmdSelChan", "&Select Chans...", 60, 480, 1700, 375);
    cmdToggle = MakeButton(pic1Strm0, "cmdToggle", "--> &Multi View", 1800, 480, 1800, 375);
    cmdMin = MakeButton(pic1Strm0, "cmdMin", "Reset M&in", 5820, 60, 1200, 375);
    cmdMax = MakeButton(pic1Strm0, "cmdMax", "Reset M&ax", 7020, 60, 1200, 375);
    cmdExit = MakeButton(pic1Strm0, "cmdExit", "&Exit View", 5820, 480, 2400, 375);
    setSizeTw(designWidth + 40, bottomTop + kBottomStripHeight + kDesignBottomMargin);

    // QComboBox emits activated only for a choice by the user, so setting the index or clearing
    // the list in code does not run cboView_Click.
    connect(cboView, &QComboBox::activated, this, [this] { cboView_Click(); });
    connect(cmdToggle, &QPushButton::clicked, this, [this] { cmdToggle_Click(); });
    connect(cmdSelChan, &QPushButton::clicked, this, [this] { cmdSelChan_Click(); });
    connect(cmdMin, &QPushButton::clicked, this, [this] { cmdMin_Click(); });
    connect(cmdMax, &QPushButton::clicked, this, [this] { cmdMax_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void frmStrm0::Form_Load() {
    Trap("frmStrm0/Form_Load", [&] {
        // Measured before the first fill, because DispGrid1 and ResizeForm add this margin
        // whenever they set the window height. Widget positions are in pixels, hence the factor of
        // 15 twips.
        g_Strm0BottomMargin = static_cast<int16_t>(HeightTw() - pic1Strm0->y() * 15 - kBottomStripHeight);
        for (int i = 0; i < kMaxQeps; ++i) {
            if (g_QepSelected[i] != 1) continue;
            // DispGrid1 takes this text apart by position: in "05 - U1" the first two characters
            // are the address and the type starts at character 5. A change of format has to be
            // made in both places.
            cboView->addItem(ToQ(DecText(i + 1, 2) + " - " + typeCodeOf(i)));
            g_Strm0Listed[i] = 1;
        }
        // An empty list must skip the fill, since std::stoi in DispGrid1 throws on an empty text.
        // The handler is called directly because setCurrentIndex does not trigger it.
        if (cboView->count() > 0) {
            cboView->setCurrentIndex(0);
            cboView_Click();
        }
        InitGrid();
        EnableToggleFor(true);
        EnableStreamItem(0, false);
        MarkViewPanel(0, "Stream 0", true);
        g_MultiView = 0;
    });
}

// With listedOnly, a device counts only if it was put in the list at load. The channel dialog's
// callback passes false, so a stored choice on any device enables the button.
void frmStrm0::EnableToggleFor(bool listedOnly) {
    bool any = false;
    for (int i = 0; i < kMaxQeps && !any; ++i) any = g_MultiViewQep[i] == 1 && (!listedOnly || g_Strm0Listed[i] == 1);
    cmdToggle->setEnabled(any);
}

void frmStrm0::cboView_Click() {
    Trap("frmStrm0/cboView_Click", [&] {
        DispGrid1();
        ToggleGrid(0);
        if (TopTw() + HeightTw() > ScreenHeightTw()) CentreOnScreen(this);
    });
}

// The single dummy entry takes the place of the heading row, so the entry for grid row n is found
// at index n without an offset.
void frmStrm0::resetShown() {
    g_Strm0ShownValue.assign(1, 0.0f);
    g_Strm0ShownStatus.assign(1, 0);
    rows_.assign(1, RowSource {});
}

void frmStrm0::setGridRowsAndHeight(int dataRows) {
    // A fill starts from empty cells, so no cell keeps a text of another device or layout.
    grdStrm0->setRows(1);
    // Up to 20 data rows the grid shrinks to fit and is disabled: 8 channels give a height of 9
    // rows, heading included. From 21 on it stays at kGridMaxHeight and is enabled. The step
    // before goes down to one row, not none, because only InitGrid writes the headings of columns
    // 1 to 5.
    grdStrm0->setRows(dataRows + 1);
    if (dataRows <= kVisibleDataRows) {
        grdStrm0->setHeight((dataRows + 1) * Grid::kRowHeight);
        grdStrm0->setEnabled(false);
    } else {
        grdStrm0->setHeight(kGridMaxHeight);
        grdStrm0->setEnabled(true);
    }
}

// Rows have to be filled in ascending order without gaps, as the shown values, statuses and
// sources are appended and not stored by row number. A status above 128 shows an error mnemonic in
// place of the value: 131 looks up code 3. If the code has no mnemonic, the cell stays empty. The
// raw value and status are recorded in either case.
void frmStrm0::fillRow(int row, int q, int c) {
    const QepRecord &rec = g_QepTable[q];
    const int16_t decimals = FillDecimals(typeCodeOf(q), c);
    grdStrm0->setRow(row);
    grdStrm0->setCol(1);
    if (rec.ValueStatus[c] <= 128)
        grdStrm0->setText(FormatValue(rec.Value[c], decimals));
    else if (const auto mnemonic = DispQEPErr(static_cast<int16_t>(rec.ValueStatus[c] - 128)))
        grdStrm0->setText(*mnemonic);
    g_Strm0ShownValue.push_back(rec.Value[c]);
    g_Strm0ShownStatus.push_back(rec.ValueStatus[c]);
    rows_.push_back(RowSource {static_cast<int16_t>(q), static_cast<int16_t>(c)});
    grdStrm0->setTextAt(row, 2, g_QepConfig[q].Chan[c].Label);
    grdStrm0->setTextAt(row, 3, g_QepConfig[q].Chan[c].Unit);
    // A peak still at its reset constant has had no reading since the reset and shows as blank.
    // The exact comparison works because resetPeaks stores the very same constant.
    grdStrm0->setTextAt(row, 4, rec.PeakMin[c] == kPeakMinReset ? "" : FormatValue(rec.PeakMin[c], decimals));
    grdStrm0->setTextAt(row, 5, rec.PeakMax[c] == kPeakMaxReset ? "" : FormatValue(rec.PeakMax[c], decimals));
}

void frmStrm0::DispGrid1() {
    Trap("frmStrm0/DispGrid1", [&] {
        resetShown();
        const std::string item = FromQ(cboView->currentText());
        // "05 - U1" gives 5 - 1 = 4, the table index. The range check that follows comes before
        // the first use of the index on g_QepTable.
        g_ViewQep = static_cast<int16_t>(std::stoi(item.substr(0, 2)) - 1);
        if (g_ViewQep < 0 || g_ViewQep >= kMaxQeps) RaiseError(kErrSubscript);
        lblQEP->setText(QStringLiteral("Viewing QEP:"));
        lblNum->setText(ToQ(DecText(g_ViewQep + 1, 2)));
        lblType1->setText(ToQ(item.size() > 5 ? item.substr(5) : ""));
        const int n = std::clamp<int>(g_QepTable[g_ViewQep].NumChannels, 0, kMaxChannels);
        setGridRowsAndHeight(n);
        const Grid::Batch batch(*grdStrm0);
        for (int c = 0; c < n; ++c) {
            grdStrm0->setTextAt(c + 1, 0, DecText(c + 1, 2));
            fillRow(c + 1, g_ViewQep, c);
        }
        // The number of channels may have changed the grid's height, so the bottom strip is moved
        // up or down to it and the window height follows.
        PlaceTwips(pic1Strm0, 0, grdStrm0->Top() + grdStrm0->Height() - 10, pic1Strm0->width() * 15,
                   kBottomStripHeight);
        setSizeTw(WidthTw(), pic1Strm0->y() * 15 + kBottomStripHeight + g_Strm0BottomMargin);
    });
}

void frmStrm0::DispGrid2() {
    Trap("frmStrm0/DispGrid2", [&] {
        resetShown();
        lblQEP->setText(QStringLiteral(" Multi View:"));
        lblNum->setText(QStringLiteral("ON"));
        // The channels are collected first because the grid needs its row count before a row can
        // be filled. Strip and window are left as they are here; the ToggleGrid call after this
        // one fits them.
        std::vector<RowSource> chosen;
        ForEachMultiViewChannel([&](int q, int c) {
            chosen.push_back({static_cast<int16_t>(q), static_cast<int16_t>(c)});
        });
        const int r = static_cast<int>(chosen.size());
        setGridRowsAndHeight(r);
        const Grid::Batch batch(*grdStrm0);
        for (int k = 0; k < r; ++k) {
            const int q = chosen[static_cast<std::size_t>(k)].qep, c = chosen[static_cast<std::size_t>(k)].chan;
            grdStrm0->setTextAt(k + 1, 0, DecText(q + 1, 2) + "    " + DecText(c + 1, 2));
            fillRow(k + 1, q, c);
        }
    });
}

void frmStrm0::InitGrid() {
    Trap("frmStrm0/InitGrid", [&] {
        for (int c : {1, 4, 5}) grdStrm0->setColAlignment(c, Grid::AlignRight);
        for (int c = 0; c < 6; ++c) {
            grdStrm0->setColWidth(c, kSingleWidths[c]);
            if (grdStrm0->Rows() > 0) grdStrm0->setTextAt(0, c, kHeadings[c]);
        }
        ResizeForm();
    });
}

void frmStrm0::ToggleGrid(int16_t Mode) {
    Trap("frmStrm0/ToggleGrid", [&] {
        // Column 0 is wider in the multi view because it holds device and channel together, such
        // as "05    01".
        grdStrm0->setColWidth(0, Mode == 1 ? 1000 : 555);
        if (grdStrm0->Rows() > 0) grdStrm0->setTextAt(0, 0, Mode == 1 ? "QEP  Chan" : "Chan");
        ResizeForm();
    });
}

void frmStrm0::ResizeForm() {
    Trap("frmStrm0/ResizeForm", [&] {
        int sum = 0;
        for (int c = 0; c < 6; ++c) sum += grdStrm0->ColWidth(c);
        int w = static_cast<int16_t>(sum + 130);
        // Rows() includes the heading, so this is the same limit of 20 data rows as in
        // setGridRowsAndHeight. Above it, the grid gets 220 twips more and the strips and window
        // 255 more.
        if (grdStrm0->Rows() > kVisibleDataRows + 1) {
            grdStrm0->setWidth(w + 220);
            w += 255;
        } else {
            grdStrm0->setWidth(w);
        }
        picStrm0->resize(Twips(w), picStrm0->height());
        const int bottomTop = grdStrm0->Top() + grdStrm0->Height() - 10;
        PlaceTwips(pic1Strm0, 0, bottomTop, w, kBottomStripHeight);
        // Lines the reset buttons up with the Peak Min column: 555 + 1200 + 3000 + 1000 + 65 =
        // 5820, their design position. In the multi view column 0 is 1000 wide and the result is
        // 6265.
        const int minLeft =
            grdStrm0->ColWidth(0) + grdStrm0->ColWidth(1) + grdStrm0->ColWidth(2) + grdStrm0->ColWidth(3) + 65;
        cmdMin->move(Twips(minLeft), cmdMin->y());
        cmdMax->move(cmdMin->x() + cmdMin->width(), cmdMax->y());
        cmdExit->move(cmdMin->x(), cmdExit->y());
        setSizeTw(w + 40, bottomTop + kBottomStripHeight + g_Strm0BottomMargin);
        CentreOnScreen(this);
    });
}

void frmStrm0::cmdToggle_Click() {
    Trap("frmStrm0/cmdToggle_Click", [&] {
        // These controls concern the one device in cboView and have no meaning while rows of
        // several devices are shown.
        QWidget *singleOnly[] = {cmdMin, cmdMax, cmdSelChan, lblView, cboView, lblType, lblType1};
        if (g_MultiView == 0) {
            DispGrid2();
            ToggleGrid(1);
            for (QWidget *w : singleOnly) w->setVisible(false);
            cmdToggle->setText(QStringLiteral("&Single View <--"));
            g_MultiView = 1;
        } else {
            grdStrm0->setEnabled(false);
            for (QWidget *w : singleOnly) w->setVisible(true);
            // Rereads the current cboView entry, so the single view comes back with the device
            // that was chosen before the switch.
            DispGrid1();
            ToggleGrid(0);
            cmdToggle->setText(QStringLiteral("--> &Multi View"));
            g_MultiView = 0;
        }
    });
}

// Resets every channel of the viewed device and clears the matching new-peak flag with it. The row
// test guards the grid, which may hold fewer rows than the device now has channels.
void frmStrm0::resetPeaks(bool low) {
    if (g_ViewQep < 0 || g_ViewQep >= kMaxQeps) return;
    QepRecord &rec = g_QepTable[g_ViewQep];
    const int n = std::clamp<int>(rec.NumChannels, 0, kMaxChannels);
    for (int c = 0; c < n; ++c) {
        if (low) {
            rec.PeakMin[c] = kPeakMinReset;
            rec.PeakMinNew[c] = 0;
        } else {
            rec.PeakMax[c] = kPeakMaxReset;
            rec.PeakMaxNew[c] = 0;
        }
        if (c + 1 < grdStrm0->Rows()) grdStrm0->setTextAt(c + 1, low ? 4 : 5, "");
    }
    lblUpdateNum->setText(ToQ(DecText(rec.NumChannels)));
}

void frmStrm0::cmdMin_Click() {
    Trap("frmStrm0/cmdMin_Click", [&] { resetPeaks(true); });
}

void frmStrm0::cmdMax_Click() {
    Trap("frmStrm0/cmdMax_Click", [&] { resetPeaks(false); });
}

void frmStrm0::cmdSelChan_Click() {
    Trap("frmStrm0/cmdSelChan_Click", [&] {
        // The dialog can outlive this view, so the callback captures nothing and looks the view up
        // again when OK is pressed.
        OpenMultiViewChoice(WidthTw() / 2, HeightTw() / 2, [] {
            if (frmStrm0 *view = Instance()) view->EnableToggleFor(false);
        });
    });
}

void frmStrm0::cmdExit_Click() {
    Trap("frmStrm0/cmdExit_Click", [&] { close(); });
}

void frmStrm0::Form_Unload() {
    Trap("frmStrm0/Form_Unload", [&] {
        g_StreamViewOpen[0] = 0;
        EnableStreamItem(0, false);
        MarkViewPanel(0, "", false);
        // With -1 here, resetPeaks returns at once and a channel dialog loaded afterwards offers
        // no channels.
        g_ViewQep = -1;
        // Form_Load only sets entries to 1, so without this a device listed earlier would still
        // count as listed at the next opening.
        std::fill(std::begin(g_Strm0Listed), std::end(g_Strm0Listed), int16_t {0});
        cboView->clear();
        // From here on Instance() answers null, so a late callback from the channel dialog does
        // not touch the closed view.
        g_instance = nullptr;
    });
}
