// The channel view (frmViewChan.h).
#include "views/frmViewChan.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/device_types.h"
#include "shared/device_vocabulary.h"
#include "shared/numbers.h"

namespace {
// Set by the constructor and cleared by Form_Unload; a QPointer also becomes null by itself if the
// dialog is deleted.
QPointer<frmViewChan> g_viewChan;

constexpr int kColumns = 9;
// Minimum widths in twips, one per column; columnWidth widens a column whose texts need more.
constexpr int kColumnTwips[kColumns] = {500, 1785, 855, 1845, 735, 1335, 735, 735, 710};
constexpr int kGridX = 120, kGridY = 600, kHeaderY = 120;
constexpr int kRowTwips = 285, kShownRows = 16, kHeaderInset = 30;

// The view's own texts, shorter than the device dialog's, where they differ from them.
constexpr CodeText kViewModeTexts[] = {{40, "RTD/PRT 100, 4 Term"},
                                       {41, "RTD/PRT 100, 3 Term"},
                                       {42, "RTD/PRT 10, 4 Term"},
                                       {43, "RTD/PRT 10, 3 Term"},
                                       {67, "Strain 3 Wire Brdge .8mA"}};
constexpr CodeText kViewStatus[] = {{0, "TTL Logic"}, {1, "3V/9V Logic"}, {2, "2 wire 25k Ohm"}};
constexpr CodeText kViewEdge[] = {{0, "-ve"}, {1, "+ve"}, {2, "+/-ve"}};
constexpr CodeText kViewSwitch[] = {{0, "Off"}, {1, "On"}, {2, "Trip O/P"}};
constexpr CodeText kViewPeriods[] = {{0, "1 prd"}, {1, "10 prds"}, {2, "100 prds"}, {3, "1000 prds"}};
constexpr CodeText kViewOneShot[] = {{0, "-ve"}, {1, "+ve"}};
// In this table and the next the position is the code, so entries must not be reordered: "Default"
// is code 0 here but code 6 among the time-outs.
constexpr std::string_view kViewSampleRates[] = {"Default", "20Hz", "1KHz", "10KHz", "100KHz"};
constexpr std::string_view kViewTimeouts[] = {"200ms", "2s", "20s", "50s", "70s", "130s", "Default"};

// The range texts the view shows for a mode: the dialog's lists where the view writes them alike.
std::span<const CodeText> viewRanges(int16_t mode) {
    // The range code has no meaning without the mode: the same code picks a voltage range in mode
    // 10 and a logic level in mode 70.
    if (mode == 10 || (mode >= 30 && mode <= 39)) return kRangesVolts;
    if (mode >= 20 && mode <= 22) return kRangesOhmsUniversal;
    if (mode >= 40 && mode <= 43) return kRangesRtd;
    if (mode >= 60 && mode <= 67) return kRangesStrain;
    if (mode == 50) return kRangesCurrent;
    if (mode == 70) return kViewStatus;
    if (mode >= 74 && mode <= 76) return kViewEdge;
    if (mode == 80) return kViewSwitch;
    if (mode == 90) return kRangesFrequency;
    if (mode == 91) return kViewPeriods;
    if (mode == 92) return kViewOneShot;
    // A mode not listed, such as 0, gets an empty list, which codeText turns into an empty text.
    return {};
}

// Returns the first entry with this code, or an empty text when there is none; ChannelViewModeText
// relies on the empty result to fall back to the shared texts.
std::string codeText(std::span<const CodeText> list, int16_t code) {
    for (const CodeText &e : list)
        if (e.code == code) return std::string(e.text);
    return "";
}

template <std::size_t N>
std::string indexText(const std::string_view (&texts)[N], int16_t i) {
    // The sign is tested before the cast, since a negative code would turn into a huge index. A
    // code outside the table gives an empty text rather than a read past its end.
    return i >= 0 && static_cast<std::size_t>(i) < N ? std::string(texts[i]) : "";
}

// The extra columns of a type, headers (upper and lower line of columns 6 to 8): strain-gauge values
// on a strain type's strain channels, sample rate and time-out on the channels with digital settings.
struct ExtraColumns {
    // An empty string leaves that heading line blank; the digital set uses two of the three
    // columns.
    const char *upper[3];
    const char *lower[3];
    // Tells Form_Load which settings to read for these columns: the strain records when true, the
    // digital ones when false.
    bool strain;
};
// The result points to a static table, so callers must not free it, or is nullptr when the type
// has no extra columns. A strain type gets the strain columns even if it has digital channels as
// well.
const ExtraColumns *extraColumns(const DeviceType &type) {
    static const ExtraColumns strain = {{"Gauge", "", "Initial"}, {"Factor", "Offset", "Volt"}, true};
    static const ExtraColumns digital = {{"Sample", "Time", ""}, {"Rate", "Out", ""}, false};
    if (type.strain) return &strain;
    return type.HasDigitalChannels() ? &digital : nullptr;
}

// Both the grid's size and the fill loop use this count, so they agree, and a channel count in the
// record that is negative or above kMaxChannels cannot lead past the channel arrays.
int rowCount(const QepConfigRec &r) { return std::clamp<int>(r.NumChannels, 0, kMaxChannels); }
}  // namespace

// Row r is zero-based, so r is also the one-based number of the channel before it: for r = 3 an
// unused channel after a six-pole one reads "6 Pole with Ch. 3". The test r > 0 keeps the first
// channel from looking at index -1.
std::string ChannelViewModeText(const QepConfigRec &record, int r) {
    const int16_t mode = record.Chan[r].Mode;
    if (mode == 0 && r > 0 && record.SixPole[r - 1] == 1) return "6 Pole with Ch. " + std::to_string(r);
    // The view's shorter text wins; a mode without one takes the shared ModeText.
    const std::string own = codeText(kViewModeTexts, mode);
    return own.empty() ? std::string(ModeText(mode)) : own;
}

std::string ChannelViewRangeText(int16_t mode, int16_t range) { return codeText(viewRanges(mode), range); }

// Formats the magnitude with at least two digits before the point and two after, then adds the
// sign: 2.1 gives "02.10" and -0.5 gives "-00.50". A value that rounds to zero, such as -0.001,
// gets no minus. Larger numbers simply grow wider, as 123.456 gives "123.46".
std::string TwoTwoText(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%05.2f", std::fabs(v));
    return (v < 0 && std::string(buf) != "00.00" ? "-" : "") + std::string(buf);
}

frmViewChan *ChannelViewForm() { return g_viewChan.data(); }

void ShowChannelView(const QepConfigRec &Config, int16_t, bool Modal) {
    // A view of another device replaces the open one: each view shows the record it was opened with.
    if (frmViewChan *open = g_viewChan.data()) open->close();
    // The constructor runs Form_Load, so the dialog is already filled and sized when it is shown.
    // The modal form returns to the caller only after the dialog is closed, the other at once.
    auto *view = new frmViewChan(Config);
    if (Modal)
        view->exec();
    else
        view->show();
}

// Controls are created with placeholder positions, because their places depend on texts that
// Form_Load has yet to write; layOut then sets the real geometry. Form_Load therefore has to come
// last, once all of them exist.
frmViewChan::frmViewChan(const QepConfigRec &record, QWidget *parent) : QDialog(parent), record_(record) {
    g_viewChan = this;
    // Its size follows the widths of its texts, and it is centred once they are laid out.
    SetUpForm(this, {.name = "frmViewChan", .caption = "View Channels", .unloadOnClose = true});

    static const char *const headers[6][2] = {{"lblChan", "Chan"},   {"lblMode", "Mode"},   {"lblRange", "Range"},
                                              {"lblLabel", "Label"}, {"lblUnits", "Units"}, {"lblMx_c", "Mx+C"}};
    // Pointers to the label members, in the same order as headers, let one loop create all six.
    QLabel **fixed[6] = {&lblChan, &lblMode, &lblRange, &lblLabel, &lblUnits, &lblMx_c};
    for (int c = 0; c < 6; ++c)
        *fixed[c] = MakeLabel(this, QString::fromLatin1(headers[c][0]), QString::fromLatin1(headers[c][1]), 0, 0, 0, 0);
    // The extra headings start empty and stay so for a type without extra columns. The first pass
    // makes lblExtra1A for the upper line and lblExtra1B for the lower.
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        lblExtraA[k] = MakeLabel(this, QStringLiteral("lblExtra%1A").arg(n), QString(), 0, 0, 0, 0);
        lblExtraB[k] = MakeLabel(this, QStringLiteral("lblExtra%1B").arg(n), QString(), 0, 0, 0, 0);
    }
    grdChannel = new QTableWidget(rowCount(record_), kColumns, this);
    grdChannel->setObjectName(QStringLiteral("grdChannel"));
    grdChannel->setAccessibleName(QStringLiteral("Channels"));
    grdChannel->horizontalHeader()->hide();
    grdChannel->verticalHeader()->hide();
    grdChannel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdChannel->setSelectionMode(QAbstractItemView::SingleSelection);
    // layOut computes the grid's height from the same converted row height, so the two must stay
    // equal.
    grdChannel->verticalHeader()->setDefaultSectionSize(Twips(kRowTwips));
    cmdOK = MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), 0, 0, 1200, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    Form_Load();
}

// A column's width: its design width, or wider where a cell or one of its headers needs it. A cell's
// text keeps the style's margin on either side and the grid line on its right; a header starts
// kHeaderInset into its column.
int frmViewChan::columnWidth(int c, const QLabel *upper, const QLabel *lower) const {
    // With a style margin of 2 pixels this is 2 * (2 + 1) + 1 = 7.
    const int margins =
        2 * (grdChannel->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdChannel) + 1) + 1;
    int width = Twips(kColumnTwips[c]);
    // Cells that were never set have no item and do not affect the width.
    for (int r = 0; r < grdChannel->rowCount(); ++r)
        if (const QTableWidgetItem *item = grdChannel->item(r, c))
            width = std::max(width, TextWidth(grdChannel->font(), item->text()) + margins);
    for (const QLabel *h : {upper, lower})
        if (h) width = std::max(width, TextWidth(h->font(), h->text()) + Twips(kHeaderInset));
    return width;
}

// Each column as wide as its texts need, so every text shows whole; the headers over their columns,
// the grid wide enough for all of them beside its vertical scroll bar, the button centred below it and
// the window around them.
void frmViewChan::layOut() {
    // The first six columns have a single heading, which sits on the lower line next to the grid;
    // their upper entries are null and are skipped.
    QLabel *const upper[kColumns] = {nullptr, nullptr,      nullptr,      nullptr,     nullptr,
                                     nullptr, lblExtraA[0], lblExtraA[1], lblExtraA[2]};
    QLabel *const lower[kColumns] = {lblChan, lblMode,      lblRange,     lblLabel,    lblUnits,
                                     lblMx_c, lblExtraB[0], lblExtraB[1], lblExtraB[2]};
    // x starts at the left edge of the first cell, inside the grid's frame, and after the loop
    // stands at the right edge of the last column.
    int x = Twips(kGridX) + grdChannel->frameWidth();
    for (int c = 0; c < kColumns; ++c) {
        const int width = columnWidth(c, upper[c], lower[c]);
        grdChannel->setColumnWidth(c, width);
        // The two heading lines start at 120 and 360 twips; the lower one ends at 585, just above
        // the grid at 600.
        for (const auto &[h, y] : {std::pair {upper[c], kHeaderY}, std::pair {lower[c], kHeaderY + 240}})
            if (h) h->setGeometry(x + Twips(kHeaderInset), Twips(y), width - Twips(kHeaderInset), Twips(225));
        x += width;
    }
    const int shownRows = std::min(grdChannel->rowCount(), kShownRows);
    // Room for the scroll bar is added only when it is needed: 16 rows fit without one, while 20
    // rows show 16 and scroll.
    const int scrollBar = grdChannel->rowCount() > kShownRows
                              ? grdChannel->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdChannel)
                              : 0;
    // x already includes the left frame, so one more frame width completes the total.
    const int gridWidth = x - Twips(kGridX) + grdChannel->frameWidth() + scrollBar;
    const int gridHeight = shownRows * Twips(kRowTwips) + 2 * grdChannel->frameWidth();
    grdChannel->setGeometry(Twips(kGridX), Twips(kGridY), gridWidth, gridHeight);
    const int buttonTop = Twips(kGridY) + gridHeight + Twips(150);
    cmdOK->move(Twips(kGridX) + (gridWidth - cmdOK->width()) / 2, buttonTop);
    setFixedSize(2 * Twips(kGridX) + gridWidth, buttonTop + cmdOK->height() + Twips(225));
}

frmViewChan::~frmViewChan() {
    // Covers a dialog destroyed without having been unloaded; the flag keeps the unload from
    // running twice.
    if (!unloaded_) Form_Unload();
}

void frmViewChan::setCell(int r, int c, const std::string &text) {
    auto *item = new QTableWidgetItem(ToQ(text));
    // The table takes ownership of the item and deletes any it replaces.
    grdChannel->setItem(r, c, item);
}

std::string frmViewChan::cell(int r, int c) const {
    const QTableWidgetItem *item = grdChannel->item(r, c);
    return item ? FromQ(item->text()) : "";
}

// Headings and cells are written first, then measured and laid out, and the window is centred
// last, because its position depends on the final size.
void frmViewChan::Form_Load() {
    Trap("frmViewChan/Form_Load", [&] {
        BusyPointer busy;
        const DeviceType &type = DeviceTypeOf(record_.QepType);
        const ExtraColumns *extra = extraColumns(type);
        if (extra) {
            for (int k = 0; k < 3; ++k) {
                lblExtraA[k]->setText(QString::fromLatin1(extra->upper[k]));
                lblExtraB[k]->setText(QString::fromLatin1(extra->lower[k]));
            }
        }
        // Column names for assistive technology, though the grid shows no header row.
        QStringList names = {QStringLiteral("Chan"),  QStringLiteral("Mode"),  QStringLiteral("Range"),
                             QStringLiteral("Label"), QStringLiteral("Units"), QStringLiteral("Mx+C")};
        // Joins both heading lines into one name, such as "Gauge Factor"; trimming turns a blank
        // upper line plus "Offset" into plain "Offset". The labels must already have their texts.
        for (int k = 0; k < 3; ++k) names << (lblExtraA[k]->text() + QLatin1Char(' ') + lblExtraB[k]->text()).trimmed();
        grdChannel->setHorizontalHeaderLabels(names);

        const int rows = rowCount(record_);
        for (int r = 0; r < rows; ++r) {
            const ChanConfigRec &ch = record_.Chan[r];
            setCell(r, 0, DecText(r + 1, 2));
            setCell(r, 1, ChannelViewModeText(record_, r));
            setCell(r, 2, ChannelViewRangeText(ch.Mode, ch.Range));
            setCell(r, 3, ch.Label);
            setCell(r, 4, ch.Unit);
            // A scaling of exactly 1x+0 changes nothing, so its cell is left empty.
            if (!(ch.M == 1.0f && ch.C == 0.0f)) setCell(r, 5, RealText(ch.M) + "x+" + RealText(ch.C));
            if (!extra) continue;
            if (extra->strain) {
                // Other channels of a strain type keep the three extra cells empty.
                if (!IsStrainMode(ch.Mode)) continue;
                const StrainConfigRec &s = record_.Strain[r];
                setCell(r, 6, TwoTwoText(s.GaugeFactor));
                setCell(r, 7, TwoTwoText(s.Offset));
                setCell(r, 8, TwoTwoText(s.InitialVolt));
            } else if (type.HasDigitalSettings(r) && ch.Mode != 0) {
                // Both codes are positions in the text tables: rate 0 reads "Default" and time-out
                // 0 reads "200ms". Column 8 is not used for digital settings.
                setCell(r, 6, indexText(kViewSampleRates, record_.Digital.SampleRate[r]));
                setCell(r, 7, indexText(kViewTimeouts, record_.Digital.Timeout[r]));
            }
        }
        // Needs every cell in place, since a text written later would not widen its column.
        layOut();
        CentreOnScreen(this);
        busy.Release();
        update();
    });
}

void frmViewChan::cmdOK_Click() {
    Trap("frmViewChan/cmdOK_Click", [&] { close(); });
}

void frmViewChan::Form_Unload() {
    Trap("frmViewChan/Form_Unload", [&] {
        unloaded_ = true;
        // The pointer is cleared only if it still refers to this dialog, so the late unload of an
        // old view cannot hide a newer one.
        if (g_viewChan == this) g_viewChan = nullptr;
    });
}
