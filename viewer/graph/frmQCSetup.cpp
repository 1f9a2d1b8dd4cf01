// The graph set-up (frmQCSetup.h).
#include "graph/frmQCSetup.h"

#include <QCloseEvent>
#include <QPointer>

#include <cmath>
#include <cstdio>

#include "core/room_services.h"
#include "graph/chart_kit.h"
#include "kit/MSGBOX.h"
#include "kit/controls.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"
#include "shared/numbers.h"

// Edits the settings of the next graph on working copies and stores them only on OK. Form_Load
// copies each channel's On flag to Pick and fills the controls from the globals; the check boxes
// then change Pick and g_GraphSelCount together. OK runs checkEntries, writes the settings back,
// copies Pick to On and closes. Cancel just closes, and the next load overwrites the leftover
// picks. g_GraphSetupQep is the zero-based device whose channels the boxes show, so it must be set
// before a box is read into Pick.
int16_t g_GraphSelCount = 0;
int16_t g_GraphSetupQep = 0;

namespace {
QPointer<frmQCSetup> g_setupForm;

// The limit counts the picks of all devices together. It is tested on OK, not while boxes are
// being ticked, so the count on the form may pass it for a while.
constexpr int kMaxGraphChannels = 16;

// A text box of the given length, named in its window and to assistive technology by its label.
QLineEdit *makeText(QWidget *parent, const char *name, QLabel *caption, int maxLength, int x, int y, int w) {
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setMaxLength(maxLength);
    // The ampersand only marks the shortcut letter and is taken out of the spoken name: "&X Axis
    // Label:" becomes "X Axis Label:".
    t->setAccessibleName(caption->text().remove(QLatin1Char('&')));
    // As the label's buddy, the box gets the focus when the label's shortcut is pressed.
    caption->setBuddy(t);
    PlaceTwips(t, x, y, w, 315);
    return t;
}


// The number in a label or box: its leading number, 0 when there is none.
double leadingNumber(const QString &text) { return LeadingValue(FromQ(text)); }

// A spin step: the new text of a label that counts 0 to top, wrapping round without a blank.
QString spinStep(const QLabel *label, int top, int step) {
    const long long v = std::llround(leadingNumber(label->text()));
    // With top 23, a step up from 23 gives "0" and a step down from 0 gives "23". These two texts
    // have no leading blank, while 22 stepped up gives " 23" through SetupNumberText.
    if (step > 0 && v >= top) return QStringLiteral("0");
    if (step < 0 && v <= 0) return QString::number(top);
    return ToQ(SetupNumberText(static_cast<double>(v + step)));
}
}  // namespace

std::string SetupNumberText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s = buf;
    // Traced: 0.5 prints as "0.5", loses its zero and is returned as " .5"; -0.25 becomes "-.25",
    // where the zero to drop stands after the sign.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    // A negative zero prints as "-0"; it is turned into "0" so that it gets the blank like other
    // values that are not negative.
    if (s == "-0") s = "0";
    return s[0] == '-' ? s : " " + s;
}

frmQCSetup *GraphSetupForm() { return g_setupForm.data(); }

void ShowGraphSetupForm() {
    frmQCSetup *f = g_setupForm.data();
    // The constructor registers the new form in g_setupForm, so the next call finds this one
    // instead of making a second.
    if (!f) f = new frmQCSetup();
    ShowInFront(f);
}

frmQCSetup::frmQCSetup(QWidget *parent) : QDialog(parent) {
    g_setupForm = this;
    SetUpForm(this, {.name = "frmQCSetup",
                     .caption = "Graph Setup",
                     .widthTw = 7005,
                     .heightTw = 4740,
                     .unloadOnClose = true,
                     .centred = true});
    setModal(false);
    // The controls and their connections must exist before Form_Load, which fills them and relies
    // on their signals to set the rest of the form.
    buildControls();
    Form_Load();
}

frmQCSetup::~frmQCSetup() {
    // Covers a form that is deleted without having been closed; after closeEvent the flag is
    // already set.
    if (!unloaded_) Form_Unload();
}

void frmQCSetup::buildControls() {
    lblQEP = MakeLabel(this, "lblQEP", "&QEP:", 120, 150, 600, 255);
    cboQEP = new QComboBox(this);
    cboQEP->setObjectName(QStringLiteral("cboQEP"));
    cboQEP->setAccessibleName(QStringLiteral("QEP"));
    lblQEP->setBuddy(cboQEP);
    PlaceTwips(cboQEP, 720, 120, 1500, 315);

    frmChan = new QGroupBox(QStringLiteral("Chans:"), this);
    frmChan->setObjectName(QStringLiteral("frmChan"));
    PlaceTwips(frmChan, 120, 540, 4320, 1740);
    for (int k = 0; k < 32; ++k) {
        // Eight channels to a row: k = 10 is column 2 of row 1, so x = 120 + 2 * 520 = 1160 and y
        // = 300 + 345 = 645.
        const int x = 120 + (k % 8) * 520, y = 300 + (k / 8) * 345;
        chkChan[k] = new QCheckBox(frmChan);
        chkChan[k]->setObjectName(IndexedName("chkChan", k));
        chkChan[k]->setAccessibleName(QStringLiteral("Channel %1").arg(k + 1));
        PlaceTwips(chkChan[k], x, y, 240, 255);
        lblChan[k] = MakeLabel(frmChan, IndexedName("lblChan", k), QString::number(k + 1), x + 240, y, 270, 255);
        // stateChanged also fires when code sets the box, which is why cboQEP_Click raises
        // filling_ around its own changes.
        connect(chkChan[k], &QCheckBox::stateChanged, this, [this, k] { chkChan_Click(static_cast<int16_t>(k)); });
    }
    lblSelected = MakeLabel(this, "lblSelected", "Chans Selected:", 120, 2400, 1560, 255);
    lblChanNum = MakeLabel(this, "lblChanNum", "", 1740, 2400, 600, 255);

    fraGraphType = new QGroupBox(QStringLiteral("G&raph Type:"), this);
    fraGraphType->setObjectName(QStringLiteral("fraGraphType"));
    PlaceTwips(fraGraphType, 4560, 60, 2325, 960);
    optTrend = new QRadioButton(QStringLiteral("&Trend"), fraGraphType);
    optTrend->setObjectName(QStringLiteral("optTrend"));
    PlaceTwips(optTrend, 120, 300, 1800, 285);
    optBar = new QRadioButton(QStringLiteral("&Bar"), fraGraphType);
    optBar->setObjectName(QStringLiteral("optBar"));
    PlaceTwips(optBar, 120, 600, 1800, 285);
    // toggled fires for the button going off as well as the one going on; only the one going on
    // acts, so a change of type runs one handler.
    connect(optTrend, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optTrend_Click();
    });
    connect(optBar, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optBar_Click();
    });

    chkGridLines = new QCheckBox(QStringLiteral("&Add Grid Lines"), this);
    chkGridLines->setObjectName(QStringLiteral("chkGridLines"));
    PlaceTwips(chkGridLines, 4560, 1140, 2325, 285);

    lblScroll = MakeLabel(this, "lblScroll", "Graph Scroll Duration:", 4560, 1560, 2325, 255);
    lblHr = MakeLabel(this, "lblHr", "", 4560, 1920, 375, 255);
    spnHr = new SpinButton(this);
    spnHr->setObjectName(QStringLiteral("spnHr"));
    spnHr->setAccessibleName(QStringLiteral("Hours"));
    PlaceTwips(spnHr, 4950, 1860, 255, 390);
    lblHrs = MakeLabel(this, "lblHrs", "Hrs", 5250, 1920, 420, 255);
    lblMin = MakeLabel(this, "lblMin", "", 5700, 1920, 375, 255);
    spnMin = new SpinButton(this);
    spnMin->setObjectName(QStringLiteral("spnMin"));
    spnMin->setAccessibleName(QStringLiteral("Minutes"));
    PlaceTwips(spnMin, 6090, 1860, 255, 390);
    lblMins = MakeLabel(this, "lblMins", "Mins", 6390, 1920, 500, 255);
    connect(spnHr, &SpinButton::SpinUp, this, [this] { spnHr_SpinUp(); });
    connect(spnHr, &SpinButton::SpinDown, this, [this] { spnHr_SpinDown(); });
    connect(spnMin, &SpinButton::SpinUp, this, [this] { spnMin_SpinUp(); });
    connect(spnMin, &SpinButton::SpinDown, this, [this] { spnMin_SpinDown(); });

    lblYRange = MakeLabel(this, "lblYRange", "Y Axis &Range: + Val:", 120, 2850, 1800, 255);
    txtPosVal = makeText(this, "txtPosVal", lblYRange, 20, 1950, 2820, 1000);
    lblYVal = MakeLabel(this, "lblYVal", "- Val:", 3120, 2850, 600, 255);
    txtNegVal = makeText(this, "txtNegVal", lblYVal, 20, 3720, 2820, 1000);
    lblTitle = MakeLabel(this, "lblTitle", "&Graph Title:", 120, 3300, 1400, 255);
    txtTitle = makeText(this, "txtTitle", lblTitle, 60, 1560, 3270, 3165);
    lblXAxis = MakeLabel(this, "lblXAxis", "&X Axis Label:", 120, 3720, 1400, 255);
    txtXAxis = makeText(this, "txtXAxis", lblXAxis, 60, 1560, 3690, 3165);
    lblYAxis = MakeLabel(this, "lblYAxis", "&Y Axis Label:", 120, 4140, 1400, 255);
    txtYAxis = makeText(this, "txtYAxis", lblYAxis, 60, 1560, 4110, 3165);

    cmdOK = MakeButton(this, "cmdOK", "&OK", 5040, 2820, 1500, 375);
    cmdCancel = MakeButton(this, "cmdCancel", "&Cancel", 5040, 3270, 1500, 375);
    cmdPrintSetup = MakeButton(this, "cmdPrintSetup", "&Printer Setup...", 5040, 3720, 1500, 375);
    cmdViewChan = MakeButton(this, "cmdViewChan", "&View Chans...", 5040, 4170, 1500, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPrintSetup, &QPushButton::clicked, this, [this] { cmdPrintSetup_Click(); });
    connect(cmdViewChan, &QPushButton::clicked, this, [this] { cmdViewChan_Click(); });
    // The signal fires for changes made by code too. Form_Load uses this to show the first
    // device's channels without calling the handler itself.
    connect(cboQEP, &QComboBox::currentIndexChanged, this, [this] { cboQEP_Click(); });
}

// The X axis label goes with the span, since DrawP1G2 draws no time axis to title. Disabling
// leaves the values in place, so they are still there when Trend is chosen again.
void frmQCSetup::setSpanControls(bool on) {
    spnHr->setEnabled(on);
    spnMin->setEnabled(on);
    for (QWidget *w : std::initializer_list<QWidget *> {lblHr, lblMin, lblHrs, lblMins, lblScroll, lblXAxis, txtXAxis})
        w->setEnabled(on);
}

void frmQCSetup::Form_Load() {
    Trap("frmQCSetup/Form_Load", [&] {
        // Counted afresh from the stored flags of every device, so picks dropped by an earlier
        // Cancel do not stay in the total.
        g_GraphSelCount = 0;
        for (GraphChanRec &g : g_GraphChan) {
            for (int j = 0; j < kMaxChannels; ++j) {
                g.Pick[j] = g.On[j];
                if (g.On[j] == 1) ++g_GraphSelCount;
            }
        }
        if (g_GraphKind == 1) {
            // Checking the button runs optBar_Click through toggled. The title it sets is replaced
            // further down, so the title lines must stay after this choice.
            optBar->setChecked(true);
            setSpanControls(false);
        } else {
            optTrend->setChecked(true);
        }
        chkGridLines->setEnabled(g_GraphKind == 0);
        chkGridLines->setChecked(g_GraphKind == 0 && g_GraphGrid == 1);
        // A standard title follows the graph kind: the stored trend title with kind 1 shows as the
        // bar title. Any other title is shown as stored.
        if (g_GraphTitle == kTrendGraphTitle || g_GraphTitle == kBarGraphTitle)
            txtTitle->setText(QString::fromLatin1(g_GraphKind == 1 ? kBarGraphTitle : kTrendGraphTitle));
        else
            txtTitle->setText(ToQ(g_GraphTitle));
        txtXAxis->setText(ToQ(g_GraphXTitle));
        txtYAxis->setText(ToQ(g_GraphYTitle));
        lblHr->setText(ToQ(SetupNumberText(g_GraphHours)));
        lblMin->setText(ToQ(SetupNumberText(g_GraphMinutes)));
        txtPosVal->setText(ToQ(SetupNumberText(g_GraphYMax)));
        txtNegVal->setText(ToQ(SetupNumberText(g_GraphYMin)));
        {
            // Adding the first item to an empty combo box makes it current and would fire the
            // signal in the middle of filling.
            const QSignalBlocker quiet(cboQEP);
            // Only selected devices are listed. The text starts with the index plus one, and
            // cboQEP_Click reads the device back from those first two characters, so the two must
            // keep the same form.
            for (int i = 0; i < kMaxQeps; ++i)
                if (g_QepSelected[i] == 1)
                    cboQEP->addItem(ToQ(DecText(i + 1, 2) + " - " + g_QepTable[i].Ident.left(2)), i);
            // Back to no choice, so that setting index 0 after the blocker has gone is a real
            // change and fires cboQEP_Click.
            cboQEP->setCurrentIndex(-1);
        }
        lblChanNum->setText(QString::number(g_GraphSelCount));
        if (cboQEP->count() > 0) cboQEP->setCurrentIndex(0);
    });
}

void frmQCSetup::Form_Unload() {
    Trap("frmQCSetup/Form_Unload", [&] {
        unloaded_ = true;
        // Another form registered since then is left alone.
        if (g_setupForm == this) g_setupForm = nullptr;
    });
}

void frmQCSetup::cboQEP_Click() {
    Trap("frmQCSetup/cboQEP_Click", [&] {
        if (cboQEP->currentIndex() < 0) return;
        // The list shows numbers from 1: a text starting with 5 gives index 4. A text without a
        // number reads as 0 and gives -1, which the next test turns away.
        g_GraphSetupQep = static_cast<int16_t>(leadingNumber(cboQEP->currentText().left(2)) - 1);
        if (g_GraphSetupQep < 0 || g_GraphSetupQep >= kMaxQeps) return;
        const int n = g_QepTable[g_GraphSetupQep].NumChannels;
        const GraphChanRec &g = g_GraphChan[g_GraphSetupQep];
        for (int k = 0; k < 32; ++k) {
            // Boxes past the device's channel count are hidden and skipped, so they keep whatever
            // state they had.
            chkChan[k]->setVisible(k < n);
            lblChan[k]->setVisible(k < n);
            if (k >= n) continue;
            // Without the flag, each box changed here would run chkChan_Click and shift
            // g_GraphSelCount, although the user picked nothing.
            filling_ = true;
            chkChan[k]->setChecked(g.Pick[k] == 1);
            filling_ = false;
        }
    });
}

void frmQCSetup::chkChan_Click(int16_t Index) {
    Trap("frmQCSetup/chkChan_Click", [&] {
        if (filling_ || g_GraphSetupQep < 0 || g_GraphSetupQep >= kMaxQeps) return;
        // A reference into the working picks, so the change is kept when another device is chosen.
        // The stored On flags are untouched until OK.
        int16_t &pick = g_GraphChan[g_GraphSetupQep].Pick[Index];
        switch (chkChan[Index]->checkState()) {
        case Qt::Checked:
            pick = 1;
            ++g_GraphSelCount;
            break;
        case Qt::Unchecked:
            pick = 0;
            --g_GraphSelCount;
            break;
        default: break;
        }
        lblChanNum->setText(QString::number(g_GraphSelCount));
    });
}

void frmQCSetup::optTrend_Click() {
    Trap("frmQCSetup/optTrend_Click", [&] {
        // Works from the stored title, not from the text in the box. An empty title or the bar
        // default becomes the trend default; any other stored title is shown again.
        txtTitle->setText(g_GraphTitle == kBarGraphTitle || g_GraphTitle.empty() ? QString::fromLatin1(kTrendGraphTitle)
                                                                                 : ToQ(g_GraphTitle));
        setSpanControls(true);
        chkGridLines->setEnabled(true);
    });
}

void frmQCSetup::optBar_Click() {
    Trap("frmQCSetup/optBar_Click", [&] {
        txtTitle->setText(g_GraphTitle == kTrendGraphTitle || g_GraphTitle.empty() ? QString::fromLatin1(kBarGraphTitle)
                                                                                   : ToQ(g_GraphTitle));
        setSpanControls(false);
        // Disabling does not clear the tick, so cmdOK_Click tests the graph kind as well before it
        // stores the grid.
        chkGridLines->setEnabled(false);
    });
}

void frmQCSetup::spnHr_SpinUp() {
    // 23 is the top because the hours run from 0 to 23 and then wrap.
    Trap("frmQCSetup/spnHr_SpinUp", [&] { lblHr->setText(spinStep(lblHr, 23, +1)); });
}

void frmQCSetup::spnHr_SpinDown() {
    Trap("frmQCSetup/spnHr_SpinDown", [&] { lblHr->setText(spinStep(lblHr, 23, -1)); });
}

void frmQCSetup::spnMin_SpinUp() {
    // The minutes wrap from 59 to 0 by themselves; nothing is carried into the hours.
    Trap("frmQCSetup/spnMin_SpinUp", [&] { lblMin->setText(spinStep(lblMin, 59, +1)); });
}

void frmQCSetup::spnMin_SpinDown() {
    Trap("frmQCSetup/spnMin_SpinDown", [&] { lblMin->setText(spinStep(lblMin, 59, -1)); });
}

// Reports the first failed test only and returns false after the message. The order matters: both
// Y entries must be finite numbers before they are compared.
bool frmQCSetup::checkEntries() {
    const char *refusal = nullptr;
    const std::string pos = FromQ(txtPosVal->text()), neg = FromQ(txtNegVal->text());
    // 16 picks pass and 17 are refused.
    if (g_GraphSelCount > kMaxGraphChannels)
        refusal = "Maximum of 16 Channels Exceeded - De-Select Channel(s)";
    else if (std::llround(leadingNumber(lblHr->text())) == 0 && std::llround(leadingNumber(lblMin->text())) == 0)
        refusal = "ERROR:  - A Time Period must be Entered";
    else if (!IsNumeric(pos) || !IsNumeric(neg) || !std::isfinite(NumericValue(pos)) ||
             !std::isfinite(NumericValue(neg)))
        refusal = "Y Axis Range ERROR:  + Val and - Val must be Numbers";
    else if (NumericValue(neg) >= NumericValue(pos))
        refusal = "Y Axis Range ERROR:  + Val must be GREATER than - Val";
    // Every refusal goes through this one message, so the user never gets two for one press of OK.
    if (refusal) Msg_Box(refusal, 48, "TELLARC");
    return refusal == nullptr;
}

void frmQCSetup::cmdOK_Click() {
    Trap("frmQCSetup/cmdOK_Click", [&] {
        // A refusal returns before anything is stored, and the form stays open with the user's
        // entries.
        if (!checkEntries()) return;
        g_GraphHours = static_cast<int32_t>(std::llround(leadingNumber(lblHr->text())));
        g_GraphMinutes = static_cast<int32_t>(std::llround(leadingNumber(lblMin->text())));
        if (optBar->isChecked())
            g_GraphKind = 1;
        else if (optTrend->isChecked())
            g_GraphKind = 0;
        // Uses the kind stored just above, so it must come after it: a bar graph stores no grid
        // even when the disabled box is still ticked.
        g_GraphGrid = chkGridLines->isChecked() && g_GraphKind == 0 ? 1 : 0;
        g_GraphTitle = FromQ(txtTitle->text());
        g_GraphXTitle = FromQ(txtXAxis->text());
        g_GraphYTitle = FromQ(txtYAxis->text());
        g_GraphYMin = leadingNumber(txtNegVal->text());
        g_GraphYMax = leadingNumber(txtPosVal->text());
        // From here the picks are the stored choice: markGraphedDevices reads On, and the next
        // Form_Load starts from it.
        for (GraphChanRec &g : g_GraphChan)
            for (int j = 0; j < kMaxChannels; ++j) g.On[j] = g.Pick[j];
        // GraphMenu_Opening offers the graph only when this is 1, so OK with no channel picked
        // withdraws the offer.
        g_GraphReady = g_GraphSelCount > 0 ? 1 : 0;
        close();
    });
}

void frmQCSetup::cmdCancel_Click() {
    // No setting was written before this point, so closing is enough. Changed picks stay in Pick
    // but are overwritten from On at the next load.
    Trap("frmQCSetup/cmdCancel_Click", [&] { close(); });
}

void frmQCSetup::cmdPrintSetup_Click() {
    Trap("frmQCSetup/cmdPrintSetup_Click", [&] { WGPrinterSetup(0); });
}

void frmQCSetup::cmdViewChan_Click() {
    Trap("frmQCSetup/cmdViewChan_Click", [&] {
        // The view shows its own copy of the chosen device's master record: the device dialog's
        // working copy and g_CurQep, which that dialog may be using now, are left alone.
        if (g_GraphSetupQep >= 0 && g_GraphSetupQep < kMaxQeps)
            Views().ShowChannelView(g_QepConfig[g_GraphSetupQep], g_GraphSetupQep, false);
    });
}

void frmQCSetup::closeEvent(QCloseEvent *event) {
    // Closing never asks here; the unload only marks the form and clears its registration.
    Form_Unload();
    event->accept();
}
