// frmConfigQEP: the device configuration dialog (see frmConfigQEP.h): its controls, its opening, the
// choice of device, type, channel and mode with the 6-pole rule, the field editors, the strain-gauge
// initialisation button, the detail buttons and the commit.
#include "config_dialogs/frmConfigQEP.h"

#include <QApplication>
#include <QCloseEvent>
#include <QValidator>

#include <cmath>
#include <variant>

#include "config_dialogs/confqep.h"
#include "config_dialogs/detail_dialogs.h"
#include "core/TELLARC.h"
#include "core/room_services.h"
#include "core/strain_initialise.h"
#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/config_defaults.h"
#include "shared/device_types.h"
#include "shared/device_vocabulary.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {

// Names the one open dialog. The constructor sets it and closeEvent clears it, so ShowConfigQEP
// can tell whether to raise a dialog or build one.
QPointer<frmConfigQEP> g_OpenDialog;

using F = frmConfigQEP;
using Slot = std::variant<QLabel * F::*, QComboBox * F::*, QCheckBox * F::*, QRadioButton * F::*, QPushButton * F::*,
                          FormTextBox * F::*, QGroupBox * F::*>;

// One control: its member, name, caption, frame (nullptr: the dialog) and place in twips.
struct ControlSpec {
    // The variant keeps the type of the member along with the pointer to it, which lets
    // BuildControls create the right class for each row.
    Slot slot;
    const char *name;
    const char *caption;
    QGroupBox *F::*frame;
    int x, y, w, h;
};

// The controls in Tab order.
const ControlSpec kControls[] = {
    {&F::lblQEPNo, "lblQEPNo", "&QEP Num:", nullptr, 120, 180, 930, 255},
    {&F::cboQEPNo, "cboQEPNo", "", nullptr, 1080, 135, 750, 330},
    {&F::lblQEPType, "lblQEPType", "Q&EP Type:", nullptr, 2010, 180, 930, 255},
    {&F::cboQEPType, "cboQEPType", "", nullptr, 2970, 135, 2700, 330},
    {&F::lblScanPeriod, "lblScanPeriod", "&Scan Period:", nullptr, 5880, 180, 1200, 255},
    {&F::cboScanPeriod, "cboScanPeriod", "", nullptr, 7140, 135, 1650, 330},
    {&F::chkSetup, "chkSetup", "S&etup (SE)", nullptr, 120, 600, 1500, 300},
    {&F::chkArm, "chkArm", "&Arm (AR)", nullptr, 1680, 600, 1350, 300},
    {&F::chkCalOn, "chkCalOn", "C&alibration ON (KA)", nullptr, 3090, 600, 2250, 300},
    {&F::chkContScan, "chkContScan", "&Cont Scan (CO)", nullptr, 5400, 600, 1800, 300},
    {&F::cmdDefault, "cmdDefault", "&Default", nullptr, 7440, 570, 1350, 360},

    // The integration list is wide enough for its longest entry with its code, "16.67ms 60Hz (FR1)"; the
    // thermocouple frame, whose controls need less room, gives up the width.
    {&F::fmeAnalogQEPs, "fmeAnalogQEPs", " Analog QEPs: ", nullptr, 120, 1050, 3060, 1350},
    {&F::lblIntegration, "lblIntegration", "&Integration:", &F::fmeAnalogQEPs, 120, 360, 855, 255},
    {&F::cboIntegration, "cboIntegration", "", &F::fmeAnalogQEPs, 1005, 315, 1935, 330},
    {&F::chkDegF, "chkDegF", "Deg &F", &F::fmeAnalogQEPs, 120, 810, 1500, 300},

    {&F::fmeThermoQEPs, "fmeThermoQEPs", " Thermo QEPs: ", nullptr, 3270, 1050, 2640, 1350},
    {&F::optAmbTemp, "optAmbTemp", "Am&b Temp Ref", &F::fmeThermoQEPs, 120, 300, 1800, 300},
    {&F::optExtTemp, "optExtTemp", "&Ext Temp Ref:", &F::fmeThermoQEPs, 120, 630, 1500, 300},
    {&F::txtExtTemp, "txtExtTemp", "", &F::fmeThermoQEPs, 1650, 615, 900, 330},
    {&F::chkOpenTC, "chkOpenTC", "&Open TC Check", &F::fmeThermoQEPs, 120, 990, 1950, 300},

    {&F::fmeDigitalQEPs, "fmeDigitalQEPs", " Digital QEPs: ", nullptr, 6000, 1050, 2850, 1770},
    // The sample rate and time-out lists start nearer their labels, to hold "100KHz (RA4)" whole.
    {&F::lblSampleRate, "lblSampleRate", "&Sample Rate:", &F::fmeDigitalQEPs, 120, 360, 1020, 255},
    {&F::cboSampleRate, "cboSampleRate", "", &F::fmeDigitalQEPs, 1170, 315, 1560, 330},
    {&F::lblTimeout, "lblTimeout", "&Timeout:", &F::fmeDigitalQEPs, 120, 750, 1020, 255},
    {&F::cboTimeout, "cboTimeout", "", &F::fmeDigitalQEPs, 1170, 705, 1560, 330},
    {&F::chkHWWatch, "chkHWWatch", "&HW Watchdog", &F::fmeDigitalQEPs, 120, 1110, 2250, 300},
    {&F::chkSWWatch, "chkSWWatch", "&SW Watchdog (Sec)", &F::fmeDigitalQEPs, 120, 1410, 1920, 300},
    {&F::txtSWWatchTime, "txtSWWatchTime", "", &F::fmeDigitalQEPs, 2040, 1395, 690, 330},

    {&F::fmeChannels, "fmeChannels", " Channels: ", nullptr, 120, 2910, 5790, 2940},
    {&F::lblChannel, "lblChannel", "C&han:", &F::fmeChannels, 120, 360, 1200, 255},
    {&F::cboChannel, "cboChannel", "", &F::fmeChannels, 1350, 315, 900, 330},
    {&F::lblChanMode, "lblChanMode", "Cha&n Mode:", &F::fmeChannels, 120, 780, 1200, 255},
    {&F::cboChanMode, "cboChanMode", "", &F::fmeChannels, 1350, 735, 2700, 330},
    {&F::lblRange, "lblRange", "&Range:", &F::fmeChannels, 120, 1200, 1200, 255},
    {&F::cboRange, "cboRange", "", &F::fmeChannels, 1350, 1155, 2700, 330},
    {&F::lblLabel, "lblLabel", "&Label:", &F::fmeChannels, 120, 1620, 1200, 255},
    {&F::txtLabel, "txtLabel", "", &F::fmeChannels, 1350, 1575, 2700, 330},
    {&F::lblUnit, "lblUnit", "&Unit:", &F::fmeChannels, 120, 2040, 1200, 255},
    {&F::txtUnit, "txtUnit", "", &F::fmeChannels, 1350, 1995, 900, 330},
    {&F::cmdMx_c, "cmdMx_c", "&Unit Conver..", &F::fmeChannels, 4200, 300, 1470, 330},
    {&F::cmdPostLin, "cmdPostLin", "Post Linearise", &F::fmeChannels, 4200, 660, 1470, 330},
    {&F::cmdCoeff, "cmdCoeff", "User Coeff...", &F::fmeChannels, 4200, 1020, 1470, 330},
    {&F::cmdAlarm, "cmdAlarm", "Alarm Limits..", &F::fmeChannels, 4200, 1380, 1470, 330},
    {&F::cmdGroup, "cmdGroup", "Alarm Group..", &F::fmeChannels, 4200, 1740, 1470, 330},
    {&F::cmdViewChans, "cmdViewChans", "&View Chans...", &F::fmeChannels, 4200, 2100, 1470, 330},
    {&F::cmdCopyChan, "cmdCopyChan", "Cop&y Chan...", &F::fmeChannels, 4200, 2460, 1470, 330},

    {&F::fmeStrain, "fmeStrain", " Strain Gauge: ", nullptr, 6000, 2910, 2850, 1950},
    {&F::lblGaugeFactor, "lblGaugeFactor", "&Gauge Factor:", &F::fmeStrain, 120, 360, 1200, 255},
    {&F::txtGaugeFactor, "txtGaugeFactor", "", &F::fmeStrain, 1380, 315, 1350, 330},
    {&F::lblOffset, "lblOffset", "&Offset:", &F::fmeStrain, 120, 780, 1200, 255},
    {&F::txtOffset, "txtOffset", "", &F::fmeStrain, 1380, 735, 1350, 330},
    {&F::lblInitialVolt, "lblInitialVolt", "&Initial Volt:", &F::fmeStrain, 120, 1200, 1200, 255},
    {&F::txtInitialVolt, "txtInitialVolt", "", &F::fmeStrain, 1380, 1155, 1350, 330},
    {&F::cmdInitialise, "cmdInitialise", " <   &Initialise   >", &F::fmeStrain, 120, 1530, 2610, 330},

    {&F::cmdOK, "cmdOK", "&OK", nullptr, 6000, 5430, 1350, 390},
    {&F::cmdCancel, "cmdCancel", "&Cancel", nullptr, 7500, 5430, 1350, 390},
};

// Lists and text boxes are built from the parent alone, so the caption of their rows is left
// empty; the other classes take the caption first.
template <typename T>
T *Make(QWidget *parent, const ControlSpec &s) {
    if constexpr (std::is_same_v<T, QComboBox> || std::is_same_v<T, FormTextBox>) {
        return new T(parent);
    } else {
        return new T(QString::fromLatin1(s.caption), parent);
    }
}

// The editors work on this record in g_QepConfigEdit and not on g_QepConfig. g_CurQep must be a
// real index here; Form_Load turns 99 into 0 before the first use.
QepConfigRec &Rec() { return g_QepConfigEdit[g_CurQep]; }

// Typing may not make a box's text longer than `limit` characters. Unlike a maximum length, a longer
// text shown from the record stays whole (and its check still applies); the user can shorten it.
class TypingLimit : public QValidator {
public:
    // The box is the validator's parent and so deletes it. Following textChanged keeps shown_
    // right for texts set by code as well as typed ones.
    TypingLimit(QLineEdit *box, int limit) : QValidator(box), limit_(limit) {
        QObject::connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { shown_ = t.size(); });
    }
    State validate(QString &input, int &) const override {
        // With a limit of 5 and a loaded text of 8 characters, deleting one is accepted because 7
        // is not more than 8. Typing it back is refused, because 8 is above both the limit and the
        // 7 last shown.
        return input.size() > limit_ && input.size() > shown_ ? Invalid : Acceptable;
    }

private:
    int limit_;
    qsizetype shown_ = 0;  // length of the text as it last stood
};

void LimitTyping(QLineEdit *box, int limit) { box->setValidator(new TypingLimit(box, limit)); }

QString Text(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<int>(text.size())); }

// The position in the type list of a connected type code ("NC" is "No Device"); -1 for a code that
// names no type.
int ConnectedTypePosition(const std::string &code) {
    // A code that is neither a device nor the no-device code must not be mistaken for "No Device",
    // so it is sorted out before the position is looked up.
    const DeviceType &type = DeviceTypeOfCode(code);
    if (!type.IsDevice() && !IsNoDeviceCode(code)) return -1;
    return TypeListPosition(type.index);
}

// The type code is the first two characters of the identification held for the device in
// g_QepTable.
std::string ConnectedCode() { return g_QepTable[g_CurQep].Ident.left(2); }

std::string Trimmed(const QLineEdit *box) { return std::string(TrimBlanks(FromQ(box->text()))); }

// A number text's value rounded to a whole number ("0" format), and that number's text.
double WholeNumber(const std::string &t) { return std::round(NumericValue(t)); }
QString WholeNumberText(double v) { return QString::fromStdString(WholeText(static_cast<float>(v))); }

// The strain boxes' form: at least two integer digits, six decimals.
QString StrainText(double v) { return QString::fromStdString(PaddedFixedText(v, 2, 6)); }
// The single that a number text stands for once shown in the strain form; false beyond the single range.
bool StrainValue(const std::string &t, float &v) {
    // Goes through the shown text so that the stored single is the one the user sees: 2.12345678
    // becomes "02.123457", and that is what is converted.
    return ToSingle(DecimalValue(PaddedFixedText(NumericValue(t), 2, 6)), v);
}

}  // namespace

frmConfigQEP *OpenConfigQEP() { return g_OpenDialog.data(); }

// The controls must be built before the handlers are connected, because ConnectHandlers uses the
// member pointers that BuildControls fills in.
frmConfigQEP::frmConfigQEP(QWidget *parent) : QDialog(parent) {
    SetUpForm(this,
              {.name = "frmConfigQEP", .caption = "Configure QEP", .widthTw = 8970, .heightTw = 6030, .centred = true});
    BuildControls();
    ConnectHandlers();
    g_OpenDialog = this;
}

frmConfigQEP::~frmConfigQEP() = default;

void frmConfigQEP::BuildControls() {
    for (const ControlSpec &s : kControls) {
        // Reads the frame's member pointer, so a frame's row must come before the rows of the
        // controls inside it; moving it after them would use a pointer not yet set.
        QWidget *parent = s.frame ? static_cast<QWidget *>(this->*s.frame) : this;
        // The visitor gets the control's class from the member pointer's type, creates the control
        // and stores it in that member, so a new row in the table needs no extra code here.
        QWidget *w = std::visit(
            [&](auto member) -> QWidget * {
                using T = std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
                T *control = Make<T>(parent, s);
                this->*member = control;
                return control;
            },
            s.slot);
        w->setObjectName(QString::fromLatin1(s.name));
        PlaceTwips(w, s.x, s.y, s.w, s.h);
    }
    // The letter after & in a label's caption moves the focus to its buddy, which is how the lists
    // and boxes, having no caption, get a shortcut key.
    const std::pair<QLabel *, QWidget *> buddies[] = {
        {lblQEPNo, cboQEPNo},
        {lblQEPType, cboQEPType},
        {lblScanPeriod, cboScanPeriod},
        {lblIntegration, cboIntegration},
        {lblSampleRate, cboSampleRate},
        {lblTimeout, cboTimeout},
        {lblChannel, cboChannel},
        {lblChanMode, cboChanMode},
        {lblRange, cboRange},
        {lblLabel, txtLabel},
        {lblUnit, txtUnit},
        {lblGaugeFactor, txtGaugeFactor},
        {lblOffset, txtOffset},
        {lblInitialVolt, txtInitialVolt},
    };
    for (const auto &[label, control] : buddies) label->setBuddy(control);
    txtExtTemp->setAccessibleName(QStringLiteral("Ext Temp Ref"));
    txtSWWatchTime->setAccessibleName(QStringLiteral("SW Watchdog (Sec)"));
    // These limits match the maximum lengths that txtLabel_LostFocus and txtUnit_LostFocus check,
    // 15 and 5.
    LimitTyping(txtLabel, 15);
    LimitTyping(txtUnit, 5);
    // Push buttons in a QDialog are auto-default unless told otherwise; switching this off keeps
    // Enter in a text box from pressing one of them.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// --- Wiring: user signals only ---

void frmConfigQEP::ConnectHandlers() {
    const std::pair<QComboBox *, void (F::*)()> lists[] = {
        {cboQEPNo, &F::cboQEPNo_Click},           {cboQEPType, &F::cboQEPType_Click},
        {cboChannel, &F::cboChannel_Click},       {cboChanMode, &F::cboChanMode_Click},
        {cboScanPeriod, &F::cboScanPeriod_Click}, {cboIntegration, &F::cboIntegration_Click},
        {cboSampleRate, &F::cboSampleRate_Click}, {cboTimeout, &F::cboTimeout_Click},
        {cboRange, &F::cboRange_Click},
    };
    for (const auto &entry : lists) {
        QComboBox *list = entry.first;
        const auto handler = entry.second;
        // activated fires only when the user picks an entry, not on setCurrentIndex. Code that
        // selects an entry and wants the handler's effect has to call the handler itself, as
        // cmdDefault_Click does.
        connect(list, &QComboBox::activated, this, [this, list, handler] {
            UserAction(
                list, [this, handler] { (this->*handler)(); }, [this] { ReshowAll(); });
        });
    }
    const std::pair<QAbstractButton *, void (F::*)()> buttons[] = {
        {chkSetup, &F::chkSetup_Click},         {chkArm, &F::chkArm_Click},
        {chkCalOn, &F::chkCalOn_Click},         {chkContScan, &F::chkContScan_Click},
        {chkDegF, &F::chkDegF_Click},           {chkOpenTC, &F::chkOpenTC_Click},
        {chkHWWatch, &F::chkHWWatch_Click},     {chkSWWatch, &F::chkSWWatch_Click},
        {optAmbTemp, &F::optAmbTemp_Click},     {optExtTemp, &F::optExtTemp_Click},
        {cmdDefault, &F::cmdDefault_Click},     {cmdOK, &F::cmdOK_Click},
        {cmdCancel, &F::cmdCancel_Click},       {cmdInitialise, &F::cmdInitialise_Click},
        {cmdMx_c, &F::cmdMx_c_Click},           {cmdPostLin, &F::cmdPostLin_Click},
        {cmdCoeff, &F::cmdCoeff_Click},         {cmdAlarm, &F::cmdAlarm_Click},
        {cmdGroup, &F::cmdGroup_Click},         {cmdCopyChan, &F::cmdCopyChan_Click},
        {cmdViewChans, &F::cmdViewChans_Click},
    };
    for (const auto &entry : buttons) {
        QAbstractButton *button = entry.first;
        const auto handler = entry.second;
        // clicked is likewise not emitted by setChecked, so the handlers that tick chkArm in code
        // call chkArm_Click afterwards.
        connect(button, &QAbstractButton::clicked, this, [this, button, handler] {
            UserAction(
                button, [this, handler] { (this->*handler)(); }, [this] { ReshowAll(); });
        });
    }
    const std::pair<FormTextBox *, CheckResult (F::*)()> boxes[] = {
        {txtExtTemp, &F::txtExtTemp_LostFocus},
        {txtSWWatchTime, &F::txtSWWatchTime_LostFocus},
        {txtLabel, &F::txtLabel_LostFocus},
        {txtUnit, &F::txtUnit_LostFocus},
        {txtGaugeFactor, &F::txtGaugeFactor_LostFocus},
        {txtOffset, &F::txtOffset_LostFocus},
        {txtInitialVolt, &F::txtInitialVolt_LostFocus},
    };
    for (const auto &[box, check] : boxes) ConnectBox(box, check);
}

void frmConfigQEP::ConnectBox(FormTextBox *box, CheckResult (F::*check)()) {
    // The text passed in is ignored, because each check reads its own box. Going through BoxLeft
    // adds the exemptions and the record of a failed box.
    box->setCheck([this, box, check](const QString &) { return BoxLeft(box, check); });
}

// g_CurQep and g_CurQepType are globals that code outside a modeless dialog can change between two
// actions, so the dialog puts its own device back before it works on a record.
void frmConfigQEP::EnterDevice() {
    g_CurQep = device_;
    g_CurQepType = type_;
}

// Every list, button and Escape action passes through here: it is held back while a box is
// refused, otherwise it runs on the dialog's own device, and the device and type it leaves are
// remembered for the next one.
void frmConfigQEP::UserAction(QWidget *from, const std::function<void()> &action, const std::function<void()> &reshow) {
    const bool cancel = from == cmdCancel;
    // While a box holds a refused text, other controls do nothing. Qt has already changed the tick
    // or the selection by then, so reshow puts the record's values back on screen.
    if (failedBox_ && from != failedBox_ && !cancel) {
        if (reshow) reshow();
        return;
    }
    // Cancel gives up the refused text, so it must not be blocked by it.
    if (cancel) failedBox_ = nullptr;
    EnterDevice();
    action();
    // After an action that closed the dialog there is no later action to remember a device for.
    if (closing_) return;
    device_ = g_CurQep;
    type_ = g_CurQepType;
}

// A refused action may have left a box ticked, an option chosen or an entry selected: show the
// working copy's values again in the controls that the user can change without a text box.
void frmConfigQEP::ReshowAll() {
    // The globals must name this dialog's device before Rec() is taken, as the reshow also runs
    // for an action that was held back before UserAction set them.
    EnterDevice();
    const QepConfigRec &r = Rec();
    const std::pair<QCheckBox *, int16_t> checks[] = {
        {chkSetup, r.SetupOn},
        {chkArm, r.ArmOn},
        {chkCalOn, r.CalOn},
        {chkContScan, r.ContScan},
        {chkDegF, r.Analog.DegF},
        {chkOpenTC, r.Thermo.OpenTcCheck},
        {chkHWWatch, r.Digital.HwWatchdog},
        {chkSWWatch, r.Digital.SwWatchdog},
    };
    for (const auto &[box, value] : checks) {
        // setChecked emits no clicked, so showing the values again runs no handler and marks no
        // change.
        if (box->isEnabled()) box->setChecked(value == 1);
    }
    // Ticking one option unticks the other, so only the one that the record names is set.
    if (optAmbTemp->isEnabled()) (r.Thermo.AmbientRef == 1 ? optAmbTemp : optExtTemp)->setChecked(true);
    cboQEPNo->setCurrentIndex(g_CurQep);
    SelectTypeEntry(r.QepType);
    // A list with fewer entries than the current channel index shows no choice instead of a wrong
    // channel.
    cboChannel->setCurrentIndex(g_CurChan < cboChannel->count() ? g_CurChan : -1);
    // Two kinds of list are used: those whose entries carry a code as data, found with findData,
    // and those whose position is itself the stored code, such as the integration and sample rate
    // lists.
    const auto reselect = [](QComboBox *list, int code, bool byData) {
        if (!list->isEnabled()) return;
        list->setCurrentIndex(byData ? list->findData(code) : code);
    };
    reselect(cboChanMode, r.Chan[g_CurChan].Mode, true);
    reselect(cboRange, r.Chan[g_CurChan].Range, true);
    reselect(cboScanPeriod, r.ScanPeriod, true);
    reselect(cboIntegration, r.Analog.Integration, false);
    reselect(cboSampleRate, r.Digital.SampleRate[g_CurChan], false);
    reselect(cboTimeout, r.Digital.Timeout[g_CurChan], true);
}

// --- Opening ---

void frmConfigQEP::Form_Load() {
    Trap("frmConfigQEP/Load", [&] {
        BusyPointer busy;
        // The whole device table is copied, so edits to several devices can be made in one session
        // and are kept or dropped together.
        std::copy(std::begin(g_QepConfig), std::end(g_QepConfig), std::begin(g_QepConfigEdit));
        g_CurChan = 0;
        g_DialogChanged = 0;
        // Starts with every child disabled. The type list, OK and Cancel are enabled below
        // whatever the type, the device list only when no device was chosen beforehand. Many
        // handlers return at once when their control is disabled.
        for (QWidget *w : findChildren<QWidget *>()) w->setEnabled(false);
        for (int n = 1; n <= kMaxQeps; ++n) cboQEPNo->addItem(QString::number(n));
        for (const TypeListEntry &e : kTypeList) cboQEPType->addItem(Text(e.text), e.typeIndex);
        // Must be worked out before g_CurQep is changed from 99 to 0 below, or a dialog opened
        // without a device would look as if device 1 had been chosen.
        g_QepPreset = g_CurQep == 99 ? 0 : 1;
        if (g_CurQep == 99) {
            cboQEPNo->setEnabled(true);
            g_CurQep = 0;
        }
        cboQEPNo->setCurrentIndex(g_CurQep);
        set_common_combo(*this);
        // These flags are globals that outlive a dialog, so each new dialog resets them before
        // set_QEP_type runs.
        g_AnalogFrameOn = g_DigitalFrameOn = g_StrainFrameOn = g_ThermoFrameOn = g_NoDeviceShown = 99;
        // SelectTypeEntry leaves the list alone when it finds no entry, so the first entry is
        // selected beforehand as the fallback for that case.
        cboQEPType->setCurrentIndex(0);
        SelectLoadedType();
        g_CurQepType = static_cast<int16_t>(cboQEPType->currentData().toInt());
        for (QWidget *w :
             {static_cast<QWidget *>(cboQEPType), static_cast<QWidget *>(lblQEPNo), static_cast<QWidget *>(lblQEPType),
              static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(cmdOK)}) {
            w->setEnabled(true);
        }
        set_QEP_type(*this);
        // Taken last, because the steps above can still change both globals; EnterDevice restores
        // these values before each action.
        device_ = g_CurQep;
        type_ = g_CurQepType;
    });
}

// A device chosen on the main window whose working record has no type yet opens with its connected
// type, every channel skipped; otherwise the record's own type shows.
void frmConfigQEP::SelectLoadedType() {
    const std::string code = ConnectedCode();
    // All three conditions are needed: a device is connected, the working record names no device
    // type, and the main window chose the device. Otherwise the record decides.
    if (!IsNoDeviceCode(code) && !DeviceTypeOf(Rec().QepType).IsDevice() && g_QepPreset == 1) {
        const int16_t t = GetQEPTypeCode(code);
        SelectTypeEntry(t);
        // Only a record without channels gets the defaults. Marking it changed lets OK commit it
        // even if the user edits nothing further.
        if (Rec().NumChannels == 0) {
            default_QEP_config(Rec(), t, 0);
            g_DialogChanged = 1;
        }
    } else {
        SelectTypeEntry(Rec().QepType);
    }
}

void frmConfigQEP::SelectTypeEntry(int16_t TypeIdx) {
    // A type without an entry in the list leaves the selection as it was.
    const int found = cboQEPType->findData(TypeIdx);
    if (found >= 0) cboQEPType->setCurrentIndex(found);
}

// --- Device, type, channel and mode ---

void frmConfigQEP::cboQEPNo_Click() {
    Trap("frmConfigQEP/cboQEPNo_Click", [&] {
        const int pos = cboQEPNo->currentIndex();
        // The list is disabled when the main window chose the device, and picking the device
        // already shown is ignored.
        if (!cboQEPNo->isEnabled() || pos < 0 || pos == g_CurQep) return;
        g_CurQep = static_cast<int16_t>(pos);
        // Back to the first channel, because the new device may have fewer channels than the index
        // left over from the old one. Edits to the old device stay in the working copy.
        g_CurChan = 0;
        SelectTypeEntry(Rec().QepType);
        g_CurQepType = Rec().QepType;
        set_QEP_type(*this);
    });
}

void frmConfigQEP::cboQEPType_Click() {
    Trap("frmConfigQEP/cbolQEPType_Click", [&] {
        if (!cboQEPType->isEnabled() || cboQEPType->currentIndex() < 0) return;
        const int16_t t = static_cast<int16_t>(cboQEPType->currentData().toInt());
        // Picking the type that the record already has must not rebuild the device's settings, so
        // it ends here.
        if (t == Rec().QepType) return;
        g_CurQepType = t;
        const DeviceType &connected = DeviceTypeOfCode(ConnectedCode());
        // This is a warning only: the chosen type is applied even when it differs from the
        // connected device, so a configuration can be prepared for another type.
        if (connected.IsDevice() && !CodeIsType(ConnectedCode(), t)) {
            Beep();
            ShowMessageBox("Warning. QEP number " + DecText(g_CurQep + 1, 2) + " has an QEP of type " +
                               std::string(TypeListText(connected.index)) + " connected.",
                           mb::Information, "TELLARC");
        }
        g_DialogChanged = 1;
        g_AnalogFrameOn = g_DigitalFrameOn = g_StrainFrameOn = g_ThermoFrameOn = g_NoDeviceShown = 99;
        // g_CurQepType was set above and has to hold the new type before this call.
        set_QEP_type(*this);
    });
}

void frmConfigQEP::cboChannel_Click() {
    Trap("frmConfigQEP/cboChannel_Click", [&] {
        const int pos = cboChannel->currentIndex();
        if (!cboChannel->isEnabled() || pos < 0 || pos == g_CurChan) return;
        g_CurChan = static_cast<int16_t>(pos);
        const int16_t t = Rec().QepType;
        if (DeviceTypeOf(t).universal) {
            // Linearisation and alarms are offered only on the channels of a universal device that
            // count as inputs.
            const bool inputs = DeviceTypeOf(t).IsUniversalInput(g_CurChan);
            cmdPostLin->setEnabled(inputs);
            cmdAlarm->setEnabled(inputs);
            // Channel indexes start at 0, so an odd index is an even-numbered channel. Index 3 is
            // channel 4, and SixPole[2], the flag of channel 3, tells whether that neighbour has
            // taken it. The return skips the normal channel display.
            if (g_CurChan % 2 == 1 && Rec().SixPole[g_CurChan - 1] == 1) {
                ShowChannelInUse();
                return;
            }
        }
        change_chan_no(*this);
    });
}

// An even-numbered universal channel taken by its 6-pole neighbour: one entry, nothing to edit.
void frmConfigQEP::ShowChannelInUse() {
    cboChanMode->clear();
    // The zero-based index of this channel equals the number of the one before it: at index 3 the
    // text names channel 3. The entry carries no data, which is how cboChanMode_Click recognises
    // it.
    cboChanMode->addItem(QStringLiteral("In Use (Channel %1 is 6 pole)").arg(g_CurChan));
    cboChanMode->setCurrentIndex(0);
    for (QWidget *w : std::initializer_list<QWidget *> {cmdMx_c, cmdPostLin, cmdAlarm, cmdCoeff, cboRange, lblRange,
                                                        txtLabel, lblLabel, txtUnit, lblUnit}) {
        w->setEnabled(false);
    }
    // Only the display is emptied; the channel's own range, label and unit stay in the working
    // record.
    cboRange->clear();
    txtLabel->clear();
    txtUnit->clear();
}

void frmConfigQEP::cboChanMode_Click() {
    Trap("frmConfigQEP/cboChanMode_Click", [&] {
        if (!cboChanMode->isEnabled() || cboChanMode->currentIndex() < 0) return;
        const QVariant data = cboChanMode->currentData();
        if (!data.isValid()) return;  // the in-use entry of a 6-pole neighbour
        const int16_t m = static_cast<int16_t>(data.toInt());
        const int16_t ch = g_CurChan;
        if (m == Rec().Chan[ch].Mode) return;
        g_DialogChanged = 1;
        Rec().Chan[ch].Mode = m;
        // The range code belonged to the old mode, so the new mode starts with range 0.
        Rec().Chan[ch].Range = 0;
        change_channel_mode(*this);
        const int16_t t = Rec().QepType;
        // Only an odd-numbered channel, with an even index, can take its neighbour, and the
        // neighbour must lie inside the channel array.
        if (DeviceTypeOf(t).universal && ch % 2 == 0 && ch + 1 < kConfigChannels) ApplySixPoleRule(ch);
    });
}

// Runs after each mode change on an odd-numbered universal channel: a mode that is not 6 pole
// clears the mark, and a 6-pole mode sets it once the user agrees to overwrite a neighbour in use.
void frmConfigQEP::ApplySixPoleRule(int16_t ch) {
    if (!IsSixPoleMode(g_CurChanMode)) {
        MarkSixPole(Rec(), ch, false);
        return;
    }
    // The question is asked only when the neighbour has a mode above 0. For ch = 2 it speaks of
    // overwriting channel 4 and of setting channel 3.
    if (Rec().Chan[ch + 1].Mode > 0) {
        const std::string question =
            "Setting this channel to 6 pole mode will overwrite the current settings for channel " + DecText(ch + 2) +
            ". Are you sure you wish to set channel " + DecText(ch + 1) + " to 6 pole mode?";
        if (ShowMessageBox(question, mb::YesNo | mb::Question, "6 Pole Setup") != mb::IdYes) {
            MarkSixPole(Rec(), ch, false);
            // A refusal goes to the first entry of the mode list, not back to the mode held
            // before. The handler is called directly because setCurrentIndex does not emit
            // activated.
            cboChanMode->setCurrentIndex(0);
            cboChanMode_Click();
            Rec().Chan[ch].Mode = 0;
            return;
        }
    }
    MarkSixPole(Rec(), ch, true);
}

void frmConfigQEP::cmdDefault_Click() {
    Trap("frmConfigQEP/cmdDefault_Click", [&] {
        default_QEP_config(Rec(), 0, 0);
        const int position = ConnectedTypePosition(ConnectedCode());
        // A connected type other than the one shown is selected and handled as if the user had
        // picked it. For an unknown code the position is -1 and the shown type stays.
        if (position >= 0 && position != cboQEPType->currentIndex()) {
            cboQEPType->setCurrentIndex(position);
            cboQEPType_Click();
        }
        // Needed when the type handler did not run, because the type was already shown or the code
        // is unknown: the type is then taken from the list.
        g_CurQepType = static_cast<int16_t>(cboQEPType->currentData().toInt());
        set_QEP_type(*this);
        g_DialogChanged = 1;
    });
}

// --- Commit ---

void frmConfigQEP::CommitWorkingCopy() {
    // This flag makes the interface dialog offer to save before it connects to another card.
    g_ConfigUnsaved = 1;
    // Copies every device, not only the one shown.
    std::copy(std::begin(g_QepConfigEdit), std::end(g_QepConfigEdit), std::begin(g_QepConfig));
}

void frmConfigQEP::cmdOK_Click() {
    Trap("frmConfigQEP/cmdOK_Click", [&] {
        if (g_DialogChanged == 1) {
            CommitWorkingCopy();
            // Has to be cleared before close(), because closing runs Form_QueryUnload, which would
            // otherwise ask whether to keep changes that are already committed.
            g_DialogChanged = 0;
        }
        DispMsg(" Configuration Changed - must be Transmitted to take Effect", kColourBlue);
        close();
        // The reminder comes after close(), so it is not shown over the dialog.
        if (g_TxConfigReminder == 1) {
            ShowMessageBox(
                "The new configuration must now be transmitted to the QEP by clicking the 'Transmit' "
                "button. To disable this reminder toggle 'Transmit Config Reminder' in the 'Options' menu.",
                mb::OK | mb::Information, "Configuration Changed");
        }
    });
}

void frmConfigQEP::cmdCancel_Click() {
    Trap("frmConfigQEP/cmdCancel_Click", [&] { close(); });
}

// Escape is passed on as if it came from the Cancel button, so it works even while a box holds a
// refused text. No reshow is given, since Cancel is never held back.
void frmConfigQEP::reject() {
    UserAction(cmdCancel, [this] { cmdCancel_Click(); });
}

void frmConfigQEP::Form_QueryUnload(bool &Cancel) {
    Trap("frmConfigQEP/QueryUnload", [&] {
        // Yes commits the working copy, No closes and leaves the committed configuration as it
        // was, and Cancel keeps the dialog open. Without changes no question is asked.
        if (g_DialogChanged != 1) return;
        const int answer =
            ShowMessageBox("Configuration changed.\n\nKeep changes?", mb::YesNoCancel | mb::Exclamation, "TELLARC");
        if (answer == mb::IdYes) {
            CommitWorkingCopy();
        } else if (answer == mb::IdCancel) {
            Cancel = true;
        }
    });
}

void frmConfigQEP::closeEvent(QCloseEvent *event) {
    bool cancel = false;
    // The window's own close button does not pass through UserAction, so the device is put back
    // here too.
    EnterDevice();
    Form_QueryUnload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    // From here on BoxLeft accepts whatever a box holds, so losing the focus while closing raises
    // no message. It is set only after the user had the chance to cancel.
    closing_ = true;
    if (g_OpenDialog == this) g_OpenDialog = nullptr;
    event->accept();
    // Ends the event loop of exec() when the dialog was opened modal; accepting the event alone is
    // not what makes exec() return.
    QDialog::done(QDialog::Rejected);
}

// --- Field editors: lists, check boxes, options ---

void frmConfigQEP::CheckHandler(QCheckBox *box, int16_t &field, const char *trapName,
                                const std::function<void()> &followUp) {
    Trap(trapName, [&] {
        if (!box->isEnabled()) return;
        const int16_t value = box->isChecked() ? 1 : 0;
        // Handlers can be called without a real change, for example chkArm_Click on a device
        // already armed, and must not mark the configuration as changed then.
        if (value == field) return;
        g_DialogChanged = 1;
        // Stored before the follow-up runs, because the follow-ups read the record to see whether
        // the box was ticked or cleared.
        field = value;
        if (followUp) followUp();
    });
}

void frmConfigQEP::ListHandler(QComboBox *list, int16_t &field, int16_t value, const char *trapName) {
    Trap(trapName, [&] {
        // The caller works out value before this test, so with nothing selected it is meaningless;
        // the index test keeps it out of the record.
        if (!list->isEnabled() || list->currentIndex() < 0 || value == field) return;
        g_DialogChanged = 1;
        field = value;
    });
}

// For code that clears one of these three ticks itself: setChecked emits no clicked, so the
// matching handler is run here to bring the record in line. Other boxes are ignored.
void frmConfigQEP::UntickedByCode(QCheckBox *box) {
    if (box == chkSetup) chkSetup_Click();
    if (box == chkContScan) chkContScan_Click();
    if (box == chkCalOn) chkCalOn_Click();
}

namespace {
// Without a selection the data is invalid and converts to 0, which ListHandler then does not
// store.
int16_t ItemCode(const QComboBox *list) { return static_cast<int16_t>(list->currentData().toInt()); }
int16_t Position(const QComboBox *list) { return static_cast<int16_t>(list->currentIndex()); }
}  // namespace

void frmConfigQEP::cboScanPeriod_Click() {
    ListHandler(cboScanPeriod, Rec().ScanPeriod, ItemCode(cboScanPeriod), "frmConfigQEP/cboScanPeriod_Click");
}
void frmConfigQEP::cboIntegration_Click() {
    // The position in the integration list is the stored code, so the order of its entries must
    // not change. The sample rate list works the same way.
    ListHandler(cboIntegration, Rec().Analog.Integration, Position(cboIntegration),
                "frmConfigQEP/cboIntegration_Click");
}
void frmConfigQEP::cboSampleRate_Click() {
    ListHandler(cboSampleRate, Rec().Digital.SampleRate[g_CurChan], Position(cboSampleRate),
                "frmConfigQEP/cboSampleRate_Click");
}
void frmConfigQEP::cboTimeout_Click() {
    // Time-out and sample rate are kept for each channel, so the field depends on g_CurChan as
    // well as on the device.
    ListHandler(cboTimeout, Rec().Digital.Timeout[g_CurChan], ItemCode(cboTimeout), "frmConfigQEP/cboTimeOut_Click");
}
void frmConfigQEP::cboRange_Click() {
    ListHandler(cboRange, Rec().Chan[g_CurChan].Range, ItemCode(cboRange), "frmConfigQEP/cboRange_Click");
}

void frmConfigQEP::chkSetup_Click() {
    CheckHandler(chkSetup, Rec().SetupOn, "frmConfigQEP/chkSetup_Click", [this] {
        // Clearing the tick only stores the field; the settings made when it was ticked are not
        // undone.
        if (Rec().SetupOn != 1) return;
        default_QEP_config(Rec(), g_CurQepType, 1);
        // The defaults have just rewritten the record, so the field that CheckHandler stored is
        // set once more before the controls are filled from it.
        Rec().SetupOn = 1;
        set_QEP_type(*this);
        // Picks the second entry of the mode list and runs its handler directly, then arms the
        // device in the same way.
        cboChanMode->setCurrentIndex(1);
        cboChanMode_Click();
        chkArm->setChecked(true);
        chkArm_Click();
    });
}
void frmConfigQEP::chkArm_Click() { CheckHandler(chkArm, Rec().ArmOn, "frmConfigQEP/chkArm_Click", {}); }
void frmConfigQEP::chkCalOn_Click() { CheckHandler(chkCalOn, Rec().CalOn, "frmConfigQEP/chkCalOn_Click", {}); }
void frmConfigQEP::chkContScan_Click() {
    CheckHandler(chkContScan, Rec().ContScan, "frmConfigQEP/chkContScan_Click", [this] {
        if (Rec().ContScan != 1) return;
        // Continuous scanning also arms the device. If it is armed already, chkArm_Click finds the
        // same value and returns. Clearing the tick leaves the arming as it is.
        chkArm->setChecked(true);
        chkArm_Click();
    });
}
void frmConfigQEP::chkDegF_Click() { CheckHandler(chkDegF, Rec().Analog.DegF, "frmConfigQEP/chkDegF_Click", {}); }
void frmConfigQEP::chkOpenTC_Click() {
    CheckHandler(chkOpenTC, Rec().Thermo.OpenTcCheck, "frmConfigQEP/chkOpenTC_Click", {});
}
void frmConfigQEP::chkHWWatch_Click() {
    CheckHandler(chkHWWatch, Rec().Digital.HwWatchdog, "frmConfigQEP/chkHWWatch_Click", {});
}
void frmConfigQEP::chkSWWatch_Click() {
    CheckHandler(chkSWWatch, Rec().Digital.SwWatchdog, "frmConfigQEP/chkSWWatch_Click", [this] {
        if (Rec().Digital.SwWatchdog == 1) {
            // Enabled before setFocus, because Qt does not give the focus to a disabled widget.
            txtSWWatchTime->setEnabled(true);
            txtSWWatchTime->setFocus();
            txtSWWatchTime->setText(WholeNumberText(Rec().Digital.SwWatchdogTime));
        } else {
            // Only the box is emptied; the stored time stays in the record and is shown again at
            // the next tick.
            txtSWWatchTime->clear();
            txtSWWatchTime->setEnabled(false);
        }
    });
}

void frmConfigQEP::optAmbTemp_Click() {
    Trap("frmConfigQEP/optAmbTemp_Click", [&] {
        if (!optAmbTemp->isEnabled() || Rec().Thermo.AmbientRef == 1) return;
        g_DialogChanged = 1;
        Rec().Thermo.AmbientRef = 1;
        // The box is emptied and disabled, but ExtTemp keeps its value in the record.
        txtExtTemp->clear();
        txtExtTemp->setEnabled(false);
    });
}

void frmConfigQEP::optExtTemp_Click() {
    Trap("frmConfigQEP/optExtTemp_Click", [&] {
        if (!optExtTemp->isEnabled()) return;
        // Clicking the option that is already chosen marks no change, yet still moves the focus to
        // the temperature box below.
        if (Rec().Thermo.AmbientRef != 0) {
            g_DialogChanged = 1;
            Rec().Thermo.AmbientRef = 0;
            txtExtTemp->setEnabled(true);
        }
        txtExtTemp->setFocus();
    });
}

void frmConfigQEP::ClearReferenceOptions() {
    for (QRadioButton *o : {optAmbTemp, optExtTemp}) {
        // Qt keeps one button of an auto-exclusive group checked, so setChecked(false) on the
        // chosen one has no effect until the exclusivity is switched off for a moment.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

// Shows the three strain values of the current channel in the same form that StrainBoxLeft gives a
// typed number, so 2.1 appears as "02.100000".
void frmConfigQEP::ShowStrainValues() {
    const StrainConfigRec &s = Rec().Strain[g_CurChan];
    txtGaugeFactor->setText(StrainText(s.GaugeFactor));
    txtOffset->setText(StrainText(s.Offset));
    txtInitialVolt->setText(StrainText(s.InitialVolt));
}

// --- Field editors: text boxes ---

// The box runs this when it loses the focus to another control than Cancel.
frmConfigQEP::CheckResult frmConfigQEP::BoxLeft(FormTextBox *box, CheckResult (F::*check)()) {
    // Moving from the temperature box to the ambient option is let through, because that option
    // empties and disables the box and the text no longer matters.
    const bool exempt = box == txtExtTemp && QApplication::focusWidget() == optAmbTemp;
    if (closing_ || !box->isEnabled() || exempt) {
        // A box that is exempt or disabled must not go on blocking the other controls, so its mark
        // is taken away.
        if (failedBox_ == box) failedBox_ = nullptr;
        return std::nullopt;
    }
    // The focus can leave at a time when the globals name another device, and the check below
    // writes to Rec().
    EnterDevice();
    CheckResult message = (this->*check)();
    if (!message && failedBox_ == box) failedBox_ = nullptr;
    return message;
}

// Besides returning the message it marks the box, which makes UserAction hold back other actions
// until the box passes its check or the user cancels.
frmConfigQEP::CheckResult frmConfigQEP::FailCheck(FormTextBox *box, const char *message) {
    failedBox_ = box;
    return std::string(message);
}

frmConfigQEP::CheckResult frmConfigQEP::TextFieldLeft(FormTextBox *box, std::string &field, size_t maxLength,
                                                      const char *tooLong, const char *badChar, const char *trapName) {
    return TrapResult<CheckResult>(trapName, [&] {
        const std::string t = Trimmed(box);
        // A text equal to the stored one passes before the other tests, so a longer text that came
        // with the record is not refused as long as it is left alone.
        if (t == field) return CheckResult();
        if (t.find_first_of("';") != std::string::npos) return FailCheck(box, badChar);
        if (t.size() > maxLength) return FailCheck(box, tooLong);
        g_DialogChanged = 1;
        field = t;
        return CheckResult();
    });
}

frmConfigQEP::CheckResult frmConfigQEP::txtLabel_LostFocus() {
    return TextFieldLeft(txtLabel, Rec().Chan[g_CurChan].Label, 15, "Label too long: Max 15 characters",
                         "Label cannot contain ' or ;", "frmConfigQEP/txtLabel_LostFocus");
}

frmConfigQEP::CheckResult frmConfigQEP::txtUnit_LostFocus() {
    return TextFieldLeft(txtUnit, Rec().Chan[g_CurChan].Unit, 5, "Unit too long - Max 5 Characters",
                         "Unit cannot contain ' or ;", "frmConfigQEP/txtUnit_LostFocus");
}

frmConfigQEP::CheckResult frmConfigQEP::StrainBoxLeft(FormTextBox *box, float &field, const char *emptyMessage,
                                                      const char *numberMessage, const char *trapName) {
    return TrapResult<CheckResult>(trapName, [&] {
        const std::string t = Trimmed(box);
        if (t.empty()) return FailCheck(box, emptyMessage);
        float v = 0.0f;
        // IsNumeric comes first, so StrainValue converts only a text that is a number; it fails in
        // turn for a number beyond the single range.
        if (!IsNumeric(t) || !StrainValue(t, v)) return FailCheck(box, numberMessage);
        // Compared as the rounded single, so retyping "2.1" for a stored 2.1 marks no change.
        if (v == field) return CheckResult();
        box->setText(StrainText(v));
        g_DialogChanged = 1;
        field = v;
        return CheckResult();
    });
}

frmConfigQEP::CheckResult frmConfigQEP::txtGaugeFactor_LostFocus() {
    return StrainBoxLeft(txtGaugeFactor, Rec().Strain[g_CurChan].GaugeFactor, "Gauge Factor must be a entered",
                         "Gauge Factor must be a number", "frmConfigQEP/txtGauge_LostFocus");
}

frmConfigQEP::CheckResult frmConfigQEP::txtOffset_LostFocus() {
    return StrainBoxLeft(txtOffset, Rec().Strain[g_CurChan].Offset, "Offset must be entered", "Offset must be a number",
                         "frmConfigQEP/txtOffset_LostFocus");
}

frmConfigQEP::CheckResult frmConfigQEP::txtInitialVolt_LostFocus() {
    return StrainBoxLeft(txtInitialVolt, Rec().Strain[g_CurChan].InitialVolt, "Initial Volt must be a entered",
                         "Initial Volt must be a number", "frmConfigQEP/txtInitial_LostFocus");
}

namespace {

// The range message of an external temperature, or nullptr when v lies in the range of the unit.
const char *ExtTempRangeMessage(double v, bool degF) {
    // The limits themselves pass: -30 and 80 are accepted in Centigrade, -31 and 81 are not. The
    // lower limits agree, as -30 Centigrade is -22 Fahrenheit.
    if (degF) {
        if (v < -22) return "External temperature too low. For Fahrenheit must be -22 or above.";
        if (v > 177) return "External temperature too high. For Fahrenheit must be 177 or below.";
    } else {
        if (v < -30) return "External temperature too low. For Centigrade must be -30 or above.";
        if (v > 80) return "External temperature too high. For Centigrade must be 80 or below.";
    }
    return nullptr;
}

}  // namespace

frmConfigQEP::CheckResult frmConfigQEP::txtExtTemp_LostFocus() {
    return TrapResult<CheckResult>("frmConfigQEP/txtExtTemp_LostFocus", [&] {
        const std::string t = Trimmed(txtExtTemp);
        if (!IsNumeric(t)) return FailCheck(txtExtTemp, "External temperature must be a numeric value.");
        // Rounded before the range test, so in Centigrade 80.4 counts as 80 and passes, while 80.5
        // becomes 81 and is refused.
        const double v = WholeNumber(t);
        float &stored = Rec().Thermo.ExtTemp;
        // The range is tested only for a value that differs from the stored one.
        if (v != stored) {
            g_DialogChanged = 1;
            if (const char *message = ExtTempRangeMessage(v, chkDegF->isChecked()))
                return FailCheck(txtExtTemp, message);
            stored = static_cast<float>(v);
        }
        // Replaces what was typed with the whole number, so "20.6" shows as 21.
        txtExtTemp->setText(WholeNumberText(v));
        return CheckResult();
    });
}

frmConfigQEP::CheckResult frmConfigQEP::txtSWWatchTime_LostFocus() {
    return TrapResult<CheckResult>("frmConfigQEP/txtSWWatch_LostFocus", [&] {
        const std::string t = Trimmed(txtSWWatchTime);
        if (!IsNumeric(t)) return FailCheck(txtSWWatchTime, "Software Watch-Dog Timeout must be a number");
        const double v = WholeNumber(t);
        int16_t &stored = Rec().Digital.SwWatchdogTime;
        // The stored time passes untouched, and the range below applies only to a new value.
        if (v == stored) return CheckResult();
        if (v < 1) return FailCheck(txtSWWatchTime, "Software Watch-Dog Timeout value too low: Range = 1 or above");
        // The value is already rounded: 255.4 counts as 255 and passes, 255.5 becomes 256 and is
        // refused. What remains, 1 to 255, fits the 16-bit field.
        if (v > 255) return FailCheck(txtSWWatchTime, "Software Watch-Dog Timeout value too high: Range = 255 or less");
        txtSWWatchTime->setText(WholeNumberText(v));
        g_DialogChanged = 1;
        stored = static_cast<int16_t>(v);
        return CheckResult();
    });
}

// --- Strain-gauge initialisation and the detail buttons ---

namespace {

// The message shown for a strain initialise that brought no answer.
const char *strainInitMessage(StrainInitResult result) {
    // Answered has no message and leaves the switch for the empty text; cmdInitialise_Click does
    // not ask for a message in that case.
    switch (result) {
    case StrainInitResult::NotK2: return "The QEP connected is not of type 'K2'.";
    case StrainInitResult::ReceiveError: return "Receive Error from QEP. 'Initial volt' and 'offset' not set";
    case StrainInitResult::TransmitError: return "Transmit Error. 'Initial volt' and 'offset' not set";
    case StrainInitResult::NotResponding: return "QEP not responding. 'Initial volt' and 'offset' not set";
    case StrainInitResult::Answered: break;
    }
    return "";
}

}  // namespace

// Asks the connected device for the channel's offset and initial voltage and keeps them in the working
// copy; stale stream-1 data is read the working record's channel count at a time.
void frmConfigQEP::cmdInitialise_Click() {
    Trap("frmConfigQEP/cmdInitialise_Click", [&] {
        const StrainInitAnswer answer = RequestStrainInitialise(g_CurQep, g_CurChan, Rec().NumChannels);
        // Without an answer, the record and both boxes keep their values and the dialog is not
        // marked as changed.
        if (answer.result != StrainInitResult::Answered) {
            Beep();
            ShowMessageBox(strainInitMessage(answer.result), mb::OK | mb::Exclamation, "TELLARC");
            return;
        }
        StrainConfigRec &s = Rec().Strain[g_CurChan];
        s.Offset = answer.Offset;
        s.InitialVolt = answer.InitialVolt;
        // Both boxes are filled from the record after it is stored, so they show the new values in
        // the strain form.
        txtOffset->setText(StrainText(s.Offset));
        txtInitialVolt->setText(StrainText(s.InitialVolt));
        g_DialogChanged = 1;
    });
}

namespace {

// Joins a button to the detail it opens and to the name given to Trap, so the detail handlers
// share one method.
struct DetailButton {
    QPushButton *F::*button;
    ChannelDetail detail;
    const char *trapName;
};

const DetailButton kDetailButtons[] = {
    {&F::cmdMx_c, ChannelDetail::UnitConversion, "frmConfigQEP/cmdMx_c_Click"},
    {&F::cmdPostLin, ChannelDetail::PostLinearise, "frmConfigQEP/cmdPostLin_Click"},
    {&F::cmdCoeff, ChannelDetail::UserThermocouple, "frmConfigQEP/cmdCoeff"},
    {&F::cmdAlarm, ChannelDetail::AlarmLimits, "frmConfigQEP/cmdAlarm"},
    {&F::cmdGroup, ChannelDetail::AlarmGroup, "frmConfigQEP/cmdGroup"},
    {&F::cmdCopyChan, ChannelDetail::CopyChannels, "frmConfigQEP/cmdCopyChan_Click"},
};

}  // namespace

void frmConfigQEP::ShowDetail(QPushButton *button) {
    for (const DetailButton &d : kDetailButtons) {
        // Each button occurs once in the table, so at most one dialog opens. cmdViewChans is not
        // in it, because its handler opens a view of the record instead.
        if (this->*d.button == button) Trap(d.trapName, [&] { ShowChannelDetail(d.detail); });
    }
}

void frmConfigQEP::cmdMx_c_Click() { ShowDetail(cmdMx_c); }
void frmConfigQEP::cmdPostLin_Click() { ShowDetail(cmdPostLin); }
void frmConfigQEP::cmdCoeff_Click() { ShowDetail(cmdCoeff); }
void frmConfigQEP::cmdAlarm_Click() { ShowDetail(cmdAlarm); }
void frmConfigQEP::cmdGroup_Click() { ShowDetail(cmdGroup); }
void frmConfigQEP::cmdCopyChan_Click() { ShowDetail(cmdCopyChan); }
void frmConfigQEP::cmdViewChans_Click() {
    // Passes the record of the working copy, so the view shows edits that are not yet committed.
    Trap("frmConfigQEP/cmdViewChans", [&] { Views().ShowChannelView(g_QepConfigEdit[g_CurQep], g_CurQep, true); });
}

// --- The service of the main window ---

void ShowConfigQEP(bool modal) {
    // An open dialog is brought forward whatever modal says, and it keeps the device it was
    // showing: g_CurQep is set back to that device and not the other way round.
    if (frmConfigQEP *open = OpenConfigQEP()) {
        g_CurQep = open->Device();
        open->raise();
        open->activateWindow();
        return;
    }
    auto *dialog = new frmConfigQEP;
    // Qt deletes the dialog once it has closed; closeEvent has by then cleared g_OpenDialog, so
    // the next call builds a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Loading reads g_CurQep to decide whether a device was chosen, so it runs before the dialog
    // is shown and the user can act.
    dialog->Form_Load();
    if (modal) {
        // Returns only after the dialog has closed, and the dialog may be deleted by then, so
        // nothing may use the pointer after this.
        dialog->exec();
    } else {
        dialog->show();
    }
}
