// confqep: the device dialog's set-up for a type (the channel list, the four setting frames, the
// device-level boxes, the scan period and time-out lists) and for a channel and its mode (the mode and
// range lists, the frames and detail buttons a mode uses).
#include "config_dialogs/confqep.h"

#include "config_dialogs/frmConfigQEP.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/config_defaults.h"
#include "shared/device_types.h"
#include "shared/device_vocabulary.h"
#include "shared/globals.h"
#include "shared/numbers.h"

// Set to 1 when the working copy is altered in a way that counts as an edit, as set_check_items
// does when it switches ArmOn on.
int16_t g_DialogChanged = 0;
// Counts from 0, while cboChannel shows numbers from 1: channel 29 is 28 here.
int16_t g_CurChan = 0;
// The code of the mode selected in cboChanMode, written by FillRangeList; 0 is "Skip".
int16_t g_CurChanMode = 0;
int16_t g_QepPreset = 0;
// 1 means shown and 0 means not shown. 99 means not yet known: it matches neither, so the first
// call of a frame's on or off function does its full work instead of returning early.
int16_t g_AnalogFrameOn = 99, g_DigitalFrameOn = 99, g_StrainFrameOn = 99, g_ThermoFrameOn = 99, g_NoDeviceShown = 99;
// Tells which time-out list cboTimeout holds. set_timeout edits the list by position, so this must
// agree with what is really in it.
int16_t g_TimeoutListState = 2;
// 1 while the mode list contains the switch output entry; AdaptModeList relies on it to insert or
// remove that entry just once.
int16_t g_SwitchOutputListed = 0;

// Registered by InstallConfigDialogsRoom as a state reset. The values must match the initialisers
// above, and no widget is touched.
void ResetDialogState() {
    g_DialogChanged = g_CurChan = g_CurChanMode = g_QepPreset = g_SwitchOutputListed = 0;
    g_AnalogFrameOn = g_DigitalFrameOn = g_StrainFrameOn = g_ThermoFrameOn = g_NoDeviceShown = 99;
    g_TimeoutListState = 2;
}

namespace {

// The working copy of the current device, looked up anew at each call, so it follows g_CurQep;
// that index must be valid before any function here runs.
QepConfigRec &Rec() { return g_QepConfigEdit[g_CurQep]; }
ChanConfigRec &Chan() { return Rec().Chan[g_CurChan]; }

bool IsUniversal(int16_t t) { return DeviceTypeOf(t).universal; }

// Whether the time-out list must change for a type with time-outs: the universal types list two more.
bool TimeoutListStale(const DeviceType &type) {
    // A type without time-outs leaves the list as an earlier type set it, so the state may still
    // name the universal list when the next type is chosen.
    if (type.timeouts == 0) return false;
    return g_TimeoutListState != (type.universal ? kTimeoutListUniversal : kTimeoutListBasic);
}

// Whether type t's channel-mode list offers mode m (the thermocouple frame follows the offer).
bool Offers(int16_t t, int16_t m) {
    for (int16_t code : TypeModeList(t)) {
        if (code == m) return true;
    }
    return false;
}

void SetEnabled(std::initializer_list<QWidget *> widgets, bool on) {
    for (QWidget *w : widgets) w->setEnabled(on);
}

// For settings stored as list positions. One past the end selects nothing: position 3 in a list of
// three entries becomes -1.
void Select(QComboBox *list, int position) { list->setCurrentIndex(position < list->count() ? position : -1); }

// The first entry whose item data is `code`, or -1.
int FindCode(const QComboBox *list, int code) { return list->findData(code, Qt::UserRole, Qt::MatchExactly); }

// The length is passed because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<int>(text.size())); }

// The code travels as the entry's user data, where FindCode looks it up, so a selection does not
// depend on the entry's position.
void AddEntries(QComboBox *list, std::span<const CodeText> entries) {
    for (const CodeText &e : entries) list->addItem(Text(e.text), e.code);
}

void AddModes(QComboBox *list, std::span<const int16_t> modes) {
    for (int16_t m : modes) list->addItem(Text(ModeText(m)), m);
}

// Shows a stored flag in a check box.
void ShowCheck(QCheckBox *box, int16_t value) { box->setChecked(value == 1); }

// Capability rule: a setting is unavailable only when the dialog was opened for a connected device of
// the applied type whose status text lacks the capability character.
bool Capable(bool (*has)(std::string_view)) {
    // The status text begins with the two-character device code, such as D1. Taking substr from
    // position 0 does not throw even when the text is empty.
    const std::string ident = g_QepTable[g_CurQep].Ident.str();
    const std::string code = ident.substr(0, 2);
    const bool lacking =
        g_QepPreset == 1 && DeviceTypeOf(g_CurQepType).IsDevice() && CodeIsType(code, g_CurQepType) && !has(ident);
    return !lacking;
}

}  // namespace

bool IntegrationAvailable() { return Capable(CanSetIntegration); }
bool ScanPeriodAvailable() { return Capable(CanSetScanPeriod); }

// Only fills the mode list and leaves the range list empty. change_chan_no must follow to select
// the channel's mode and fill the ranges.
void set_channel_mode(frmConfigQEP &F, int16_t TypeIdx) {
    Trap("confqep/set_channel_mode", [&] {
        F.cboChanMode->clear();
        F.cboRange->clear();
        AddModes(F.cboChanMode, TypeModeList(TypeIdx));
    });
}

// Appends without clearing first, so a second call on the same dialog would double the entries.
void set_common_combo(frmConfigQEP &F) {
    Trap("confqep/set_common_combo", [&] {
        for (QComboBox *list : {F.cboIntegration, F.cboSampleRate, F.cboScanPeriod, F.cboTimeout}) {
            list->setEnabled(false);
        }
        for (std::string_view text : kIntegrationTexts) F.cboIntegration->addItem(Text(text));
        for (std::string_view text : kSampleRateTexts) F.cboSampleRate->addItem(Text(text));
        AddEntries(F.cboScanPeriod, kScanPeriods);
        AddEntries(F.cboTimeout, kTimeoutsBasic);
        // A combo box selects its first entry when it is filled from empty; this takes that
        // selection away again until a device type sets one.
        for (QComboBox *list : {F.cboIntegration, F.cboSampleRate, F.cboScanPeriod, F.cboTimeout}) {
            list->setCurrentIndex(-1);
        }
        g_TimeoutListState = kTimeoutListBasic;
    });
}

bool IsSixPoleMode(int16_t Mode) {
    for (int16_t m : kModesOddOnly) {
        if (m == Mode) return true;
    }
    return false;
}

// A six-pole channel takes the next one as well, which is set to "Skip": marking index 2 sets
// Chan[3].Mode to 0. The channel must therefore have a successor. Removing the mark does not bring
// the neighbour's earlier mode back.
void MarkSixPole(QepConfigRec &rec, int16_t ch, bool sixPole) {
    rec.SixPole[ch] = sixPole ? 1 : 0;
    if (sixPole) rec.Chan[ch + 1].Mode = 0;
}

// --- Per-type set-up ---

namespace {

void SetupAnalogType(frmConfigQEP &F, const DeviceType &type) {
    const int16_t t = type.index;
    set_check_items(F, t);
    // The frame is switched off before the channel is shown, because change_chan_no switches it on
    // again when the first channel's mode needs it.
    if (type.strain) {
        set_strain_off(F);
    } else {
        set_thermo_off(F);
    }
    set_scan_period(F);
    // These three keep their order: set_channels empties the mode list and goes to the first
    // channel, set_channel_mode fills the list, and change_chan_no selects from it.
    set_channels(F, type.channels);
    set_channel_mode(F, t);
    change_chan_no(F);
    set_analog_on(F);
    if (type.strain) {
        set_thermo_off(F);
    } else if (TimeoutListStale(type)) {
        set_timeout(F);
    }
    set_digital_off(F);
    if (!type.strain) set_strain_off(F);
}

// The digital types; the one with watchdogs (D2) shows its digital frame at once, the other (D1) by
// channel mode.
void SetupDigitalType(frmConfigQEP &F, const DeviceType &type) {
    const int16_t t = type.index;
    // Comes before change_chan_no, which may select the channel's time-out: set_timeout ends with
    // no entry selected and would wipe that choice.
    if (TimeoutListStale(type)) set_timeout(F);
    set_check_items(F, t);
    set_scan_period(F);
    set_channels(F, type.channels);
    set_channel_mode(F, t);
    change_chan_no(F);
    set_analog_off(F);
    set_thermo_off(F);
    if (type.watchdogs) set_digital_on(F, t);
    set_strain_off(F);
}

}  // namespace

void set_QEP_type(frmConfigQEP &F) {
    Trap("confqep/set_QEP_type", [&] {
        const int16_t t = g_CurQepType;
        // Defaults are loaded only when the type really changes, so showing a stored device again
        // keeps its settings.
        if (t != Rec().QepType) default_QEP_config(Rec(), t, 0);
        // The buttons start disabled; showing the first channel enables those that its mode uses.
        SetEnabled({F.cmdCoeff, F.cmdAlarm, F.cmdGroup}, false);
        g_CurChan = 0;
        // The mode list is about to be refilled without the extra entry, so the flag has to go
        // back with it.
        g_SwitchOutputListed = 0;
        // Must come before DeviceTypeOf, which is asked only for a valid type index.
        if (!IsTypeIndex(t)) return;
        const DeviceType &type = DeviceTypeOf(t);
        if (!type.IsDevice()) {
            set_no_device(F);
            return;
        }
        // Lets the next set_no_device do its work instead of returning at once.
        g_NoDeviceShown = 0;
        if (type.digital) {
            SetupDigitalType(F, type);
        } else {
            SetupAnalogType(F, type);
        }
    });
}

void set_no_device(frmConfigQEP &F) {
    Trap("confqep/set_no_device", [&] {
        // The form is already blank and the record already holds the defaults of type 0.
        if (g_NoDeviceShown == 1) return;
        for (QComboBox *list : {F.cboChannel, F.cboChanMode, F.cboRange}) list->clear();
        F.cboScanPeriod->setCurrentIndex(-1);
        F.cboScanPeriod->setEnabled(false);
        set_analog_off(F);
        set_thermo_off(F);
        set_digital_off(F);
        set_strain_off(F);
        // Unticking an enabled box is a change of its field, as the user's would be.
        for (QCheckBox *box : {F.chkSetup, F.chkContScan, F.chkCalOn}) {
            // Has to be read before the box is disabled below, or no unticking would be reported.
            const bool wasEnabled = box->isEnabled();
            box->setChecked(false);
            if (wasEnabled) F.UntickedByCode(box);
            box->setEnabled(false);
        }
        SetEnabled({F.lblChannel, F.cboChannel, F.lblChanMode, F.cboChanMode, F.lblRange, F.cboRange, F.cmdCopyChan,
                    F.cmdViewChans, F.cmdMx_c, F.cmdPostLin, F.lblLabel, F.txtLabel, F.lblUnit, F.txtUnit},
                   false);
        F.txtLabel->clear();
        F.txtUnit->clear();
        F.fmeChannels->setEnabled(false);
        // Follows the unticking, so the record ends as the defaults leave it, whatever the boxes
        // changed on the way.
        default_QEP_config(Rec(), 0, 0);
        g_NoDeviceShown = 1;
    });
}

// Fills the list with the numbers 1 to Count, makes index 0 current and records the count in the
// working copy. The mode and range lists are left empty for the caller to refill.
void set_channels(frmConfigQEP &F, int16_t Count) {
    Trap("confqep/set_channels", [&] {
        SetEnabled({F.fmeChannels, F.lblChannel, F.lblChanMode, F.cboChanMode}, true);
        F.cmdCopyChan->setEnabled(true);
        F.cmdViewChans->setEnabled(true);
        F.cboChannel->clear();
        for (int k = 1; k <= Count; ++k) F.cboChannel->addItem(QString::number(k));
        Select(F.cboChannel, 0);
        F.cboChannel->setEnabled(true);
        g_CurChan = 0;
        Rec().NumChannels = Count;
        F.cboChanMode->clear();
        F.cboRange->clear();
        F.txtLabel->clear();
        F.txtUnit->clear();
    });
}

void set_check_items(frmConfigQEP &F, int16_t TypeIdx) {
    Trap("confqep/set_check_items", [&] {
        F.chkArm->setEnabled(true);
        F.chkArm->setChecked(true);
        // Arming is forced on for each device type shown; a record that had it off thereby counts
        // as changed.
        if (Rec().ArmOn != 1) g_DialogChanged = 1;
        Rec().ArmOn = 1;
        F.chkSetup->setEnabled(true);
        ShowCheck(F.chkSetup, Rec().SetupOn);
        // Without calibration the box is only cleared and disabled; this function leaves CalOn in
        // the record alone.
        if (DeviceTypeOf(TypeIdx).calibrationOn) {
            ShowCheck(F.chkCalOn, Rec().CalOn);
            F.chkCalOn->setEnabled(true);
        } else {
            F.chkCalOn->setEnabled(false);
            F.chkCalOn->setChecked(false);
        }
        F.chkContScan->setEnabled(true);
        ShowCheck(F.chkContScan, Rec().ContScan);
        F.cmdDefault->setEnabled(true);
    });
}

void set_scan_period(frmConfigQEP &F) {
    Trap("confqep/set_scan_period", [&] {
        if (!ScanPeriodAvailable()) {
            // When the list is already disabled there is nothing left to clear.
            if (F.cboScanPeriod->isEnabled()) {
                SetEnabled({F.cboScanPeriod, F.lblScanPeriod}, false);
                F.cboScanPeriod->setCurrentIndex(-1);
            }
            return;
        }
        // ScanPeriod is a code, not a position; a code that the list lacks shows the first entry.
        const int found = FindCode(F.cboScanPeriod, Rec().ScanPeriod);
        F.cboScanPeriod->setCurrentIndex(found >= 0 ? found : 0);
        SetEnabled({F.cboScanPeriod, F.lblScanPeriod}, true);
    });
}

void set_analog_off(frmConfigQEP &F) {
    Trap("confqep/set_analog_off", [&] {
        // Returns only when the frame is known to be off; 99 passes and does the full work.
        if (g_AnalogFrameOn == 0) return;
        SetEnabled({F.lblIntegration, F.cboIntegration, F.chkDegF, F.fmeAnalogQEPs}, false);
        F.cboIntegration->setCurrentIndex(-1);
        F.chkDegF->setChecked(false);
        g_AnalogFrameOn = 0;
    });
}

void set_analog_on(frmConfigQEP &F) {
    Trap("confqep/set_analog_on", [&] {
        const bool available = IntegrationAvailable();
        // Enabling is done only when the frame comes on, but the values below are shown at each
        // call, since the record may have changed in between.
        if (g_AnalogFrameOn != 1) {
            SetEnabled({F.fmeAnalogQEPs, F.chkDegF}, true);
            if (available) {
                SetEnabled({F.lblIntegration, F.cboIntegration}, true);
            } else if (F.cboIntegration->isEnabled()) {
                F.cboIntegration->setCurrentIndex(-1);
                SetEnabled({F.lblIntegration, F.cboIntegration}, false);
            }
            g_AnalogFrameOn = 1;
        }
        // Integration is stored as a position in the list, unlike the scan period, so no code is
        // looked up.
        if (available) Select(F.cboIntegration, Rec().Analog.Integration);
        ShowCheck(F.chkDegF, Rec().Analog.DegF);
    });
}

void set_thermo_off(frmConfigQEP &F) {
    Trap("confqep/set_thermo_off", [&] {
        if (g_ThermoFrameOn == 0) return;
        SetEnabled({F.fmeThermoQEPs, F.optAmbTemp, F.optExtTemp, F.txtExtTemp, F.chkOpenTC, F.cmdCoeff}, false);
        F.ClearReferenceOptions();
        F.txtExtTemp->clear();
        F.chkOpenTC->setChecked(false);
        g_ThermoFrameOn = 0;
    });
}

void set_thermo_on(frmConfigQEP &F) {
    Trap("confqep/set_thermo_on", [&] {
        if (g_ThermoFrameOn != 1) {
            F.fmeThermoQEPs->setEnabled(true);
            g_ThermoFrameOn = 1;
        }
        // Everything is disabled before the options are set. cmdMx_c and cmdPostLin stay disabled
        // here; for a universal type, UniversalButtons and PostLinButton decide on them
        // afterwards.
        SetEnabled({F.optAmbTemp, F.optExtTemp, F.chkOpenTC, F.txtExtTemp, F.cmdMx_c, F.cmdPostLin}, false);
        const ThermoConfigRec &th = Rec().Thermo;
        // With the ambient reference the temperature box stays empty and disabled; otherwise it
        // shows the stored external temperature and can be edited.
        if (th.AmbientRef == 1) {
            F.optAmbTemp->setChecked(true);
            F.txtExtTemp->clear();
        } else {
            F.optExtTemp->setChecked(true);
            F.txtExtTemp->setText(QString::fromStdString(WholeText(th.ExtTemp)));
            F.txtExtTemp->setEnabled(true);
        }
        ShowCheck(F.chkOpenTC, th.OpenTcCheck);
        SetEnabled({F.optAmbTemp, F.optExtTemp, F.chkOpenTC}, true);
    });
}

void set_strain_off(frmConfigQEP &F) {
    Trap("confqep/set_strain_off", [&] {
        if (g_StrainFrameOn == 0) return;
        SetEnabled({F.lblGaugeFactor, F.txtGaugeFactor, F.lblOffset, F.txtOffset, F.lblInitialVolt, F.txtInitialVolt,
                    F.cmdInitialise, F.fmeStrain},
                   false);
        for (QLineEdit *box : {F.txtGaugeFactor, F.txtInitialVolt, F.txtOffset}) box->clear();
        g_StrainFrameOn = 0;
    });
}

void set_strain_on(frmConfigQEP &F) {
    Trap("confqep/set_strain_on", [&] {
        if (g_StrainFrameOn != 1) {
            SetEnabled({F.fmeStrain, F.lblGaugeFactor, F.txtGaugeFactor, F.lblOffset, F.txtOffset, F.lblInitialVolt,
                        F.txtInitialVolt, F.cmdInitialise},
                       true);
            g_StrainFrameOn = 1;
        }
        // Runs even when the frame was already on, because the current channel may be another one.
        F.ShowStrainValues();
    });
}

namespace {

// Shows the device-wide watchdogs of the working copy (watchdog boxes enabled).
void ShowWatchdogs(frmConfigQEP &F) {
    SetEnabled({F.chkHWWatch, F.chkSWWatch}, true);
    const DigitalConfigRec &dg = Rec().Digital;
    ShowCheck(F.chkHWWatch, dg.HwWatchdog);
    // The time is shown only while the software watchdog is on, and its box can be edited only
    // then.
    if (dg.SwWatchdog == 1) {
        F.chkSWWatch->setChecked(true);
        F.txtSWWatchTime->setText(QString::fromStdString(PlainText(dg.SwWatchdogTime)));
        F.txtSWWatchTime->setEnabled(true);
    } else {
        F.chkSWWatch->setChecked(false);
        F.txtSWWatchTime->clear();
        F.txtSWWatchTime->setEnabled(false);
    }
}

// Clears and disables the watchdog boxes (display only: the working copy keeps its values).
void HideWatchdogs(frmConfigQEP &F) {
    F.chkHWWatch->setChecked(false);
    F.chkSWWatch->setChecked(false);
    F.txtSWWatchTime->clear();
    SetEnabled({F.txtSWWatchTime, F.chkSWWatch, F.chkHWWatch}, false);
}

// Leaves both lists filled but with nothing selected, so a later ShowDigitalSettings only has to
// select and enable.
void ClearDigitalLists(frmConfigQEP &F) {
    for (QComboBox *list : {F.cboSampleRate, F.cboTimeout}) {
        list->setCurrentIndex(-1);
        list->setEnabled(false);
    }
    SetEnabled({F.lblSampleRate, F.lblTimeout}, false);
}

}  // namespace

void set_digital_off(frmConfigQEP &F) {
    Trap("confqep/set_digital_off", [&] {
        if (g_DigitalFrameOn == 0) return;
        ClearDigitalLists(F);
        HideWatchdogs(F);
        F.fmeDigitalQEPs->setEnabled(false);
        g_DigitalFrameOn = 0;
    });
}

void set_digital_on(frmConfigQEP &F, int16_t TypeIdx) {
    Trap("confqep/set_digital_on", [&] {
        if (g_DigitalFrameOn != 1) {
            F.fmeDigitalQEPs->setEnabled(true);
            g_DigitalFrameOn = 1;
        }
        // The other types get just the frame here; their settings depend on the channel and come
        // from ShowDigitalSettings.
        if (!DeviceTypeOf(TypeIdx).watchdogs) return;
        ClearDigitalLists(F);
        ShowWatchdogs(F);
    });
}

// Converts the list in place, so it must run only when TimeoutListStale says so: a second
// universal call would insert the extra entries twice.
void set_timeout(frmConfigQEP &F) {
    Trap("confqep/set_timeout", [&] {
        F.cboTimeout->setEnabled(false);
        if (IsUniversal(g_CurQepType)) {
            // The extra entries go in at positions 5 and 6, and whatever stood at 5 moves to 7.
            int position = 5;
            for (const CodeText &e : kTimeoutsUniversal) F.cboTimeout->insertItem(position++, Text(e.text), e.code);
            g_TimeoutListState = kTimeoutListUniversal;
        } else {
            // The higher position goes first: removing 5 first would move the entry at 6 into its
            // place, and the second call would miss it.
            F.cboTimeout->removeItem(6);
            F.cboTimeout->removeItem(5);
            g_TimeoutListState = kTimeoutListBasic;
        }
        F.cboTimeout->setCurrentIndex(-1);
    });
}

// --- Channel mode and range ---

namespace {

// The universal types' inputs and outputs have lists of their own; the D2 channels from 29 on add switch
// output at the end of the list.
void AdaptModeList(frmConfigQEP &F, int16_t t) {
    const DeviceType &type = DeviceTypeOf(t);
    if (type.universal) {
        // Inputs and outputs offer different modes, so the list is rebuilt for each channel shown.
        F.cboChanMode->clear();
        AddModes(F.cboChanMode, type.ChannelModes(g_CurChan));
        g_SwitchOutputListed = type.IsUniversalOutput(g_CurChan) ? 1 : 0;
    } else if (type.upperModesFrom >= 0) {
        const bool upper = g_CurChan >= type.upperModesFrom;
        // The flag limits the insertion to the crossing of the border: going from channel 28 to 29
        // adds the entry, 29 to 30 changes nothing, and returning to 28 removes it.
        if (upper && g_SwitchOutputListed == 0) {
            F.cboChanMode->insertItem(3, Text(ModeText(kSwitchOutputMode)), kSwitchOutputMode);
            g_SwitchOutputListed = 1;
        } else if (!upper && g_SwitchOutputListed == 1) {
            F.cboChanMode->removeItem(3);
            g_SwitchOutputListed = 0;
        }
    }
}

}  // namespace

void change_chan_no(frmConfigQEP &F) {
    Trap("confqep/change_chan_no", [&] {
        const int16_t t = Rec().QepType;
        AdaptModeList(F, t);
        if (F.cboChanMode->count() > 0) {
            // The mode is found by its code, since positions differ between lists; a mode that the
            // list lacks shows the first entry.
            const int found = FindCode(F.cboChanMode, Chan().Mode);
            F.cboChanMode->setCurrentIndex(found >= 0 ? found : 0);
            change_channel_mode(F);
        }
        // An odd index is the second channel of a pair, which a six-pole mode on the channel
        // before it would occupy, so it cannot offer such a mode itself.
        if (IsUniversal(t) && g_CurChan % 2 == 1) {
            // A record that breaks the 6-pole pairing holds such a mode here: its entry goes, and the
            // list shows no mode rather than the entry that moves into its place; the record keeps its
            // mode until the user chooses one.
            const bool selectedGoes = IsSixPoleMode(static_cast<int16_t>(F.cboChanMode->currentData().toInt()));
            // Runs backwards so that a removal does not shift entries still to be checked; entry 0
            // always stays.
            for (int i = F.cboChanMode->count() - 1; i >= 1; --i) {
                if (IsSixPoleMode(F.cboChanMode->itemData(i).toInt())) F.cboChanMode->removeItem(i);
            }
            if (selectedGoes) F.cboChanMode->setCurrentIndex(-1);
        }
    });
}

namespace {

void FillRangeList(frmConfigQEP &F) {
    F.cboRange->clear();
    F.cboRange->setEnabled(false);
    F.lblRange->setEnabled(false);
    // With no entry selected the data is invalid and toInt gives 0, so the channel is treated as
    // "Skip".
    g_CurChanMode = static_cast<int16_t>(F.cboChanMode->currentData().toInt());
    AddEntries(F.cboRange, RangeList(g_CurChanMode, g_CurQepType, g_CurChan));
    // A mode without ranges leaves the list empty and disabled.
    if (F.cboRange->count() == 0) return;
    SetEnabled({F.cboRange, F.lblRange}, true);
    const int found = FindCode(F.cboRange, Chan().Range);
    F.cboRange->setCurrentIndex(found >= 0 ? found : 0);
}

// "Skip": the channel's fields are cleared and its record reset (not counted as a change).
void SkipChannel(frmConfigQEP &F) {
    SetEnabled(
        {F.txtLabel, F.txtUnit, F.cmdMx_c, F.cmdPostLin, F.cmdCoeff, F.cmdAlarm, F.cmdGroup, F.lblLabel, F.lblUnit},
        false);
    F.txtLabel->clear();
    F.txtUnit->clear();
    ChanConfigRec &c = Chan();
    c.HighAlarmOn = c.LowAlarmOn = 0;
    c.Mode = c.Range = 0;
    c.Label.clear();
    c.Unit.clear();
    c.M = 1.0f;
    c.C = 0.0f;
    c.PostLinEq = 0;
    // Strain and digital settings are kept in arrays of the device record, outside the channel's
    // own record, so they are reset separately.
    Rec().Strain[g_CurChan] = StrainConfigRec {};
    Rec().Digital.SampleRate[g_CurChan] = 0;
    Rec().Digital.Timeout[g_CurChan] = 6;
}

void ShowChannelTexts(frmConfigQEP &F) {
    SetEnabled({F.txtLabel, F.txtUnit, F.lblLabel, F.lblUnit}, true);
    F.txtLabel->setText(ToQ(std::string(TrimBlanks(Chan().Label))));
    F.txtUnit->setText(ToQ(std::string(TrimBlanks(Chan().Unit))));
    // set_thermo_on disables this button again, so it has to run after this function.
    F.cmdMx_c->setEnabled(true);
}

void UniversalButtons(frmConfigQEP &F, int16_t t, int m) {
    // Analog settings and alarms apply to a universal input in use; an output or a skipped channel
    // switches the analog frame off.
    if (m != 0 && DeviceTypeOf(t).IsUniversalInput(g_CurChan)) {
        set_analog_on(F);
        for (QPushButton *b : {F.cmdAlarm, F.cmdMx_c}) b->setEnabled(true);
    } else {
        set_analog_off(F);
    }
    F.cmdCoeff->setEnabled(m == 39 || m == 30);
    // Enabled in each mode, "Skip" included, although SkipChannel has just disabled it; this
    // function must therefore run later.
    F.cmdGroup->setEnabled(true);
    // "Digital Status" has no alarms: besides disabling the button, this clears both alarm flags
    // in the working copy.
    if (m == 70) {
        SetEnabled({F.cmdAlarm, F.cmdMx_c}, false);
        Chan().HighAlarmOn = Chan().LowAlarmOn = 0;
    }
}

// The post-linearisation equations belong to universal devices: the button is offered on their
// channels 1 to 18 in a mode other than "Skip" and "Digital Status", and nowhere else, whatever
// device, type or channel the dialog showed before.
void PostLinButton(frmConfigQEP &F, int16_t t, int m) {
    F.cmdPostLin->setEnabled(DeviceTypeOf(t).IsUniversalInput(g_CurChan) && m != 0 && m != 70);
}

void ShowDigitalSettings(frmConfigQEP &F, int16_t t) {
    SetEnabled({F.fmeDigitalQEPs, F.cboSampleRate, F.cboTimeout, F.lblSampleRate, F.lblTimeout}, true);
    // SampleRate is a list position, while Timeout below is a code that is looked up.
    Select(F.cboSampleRate, Rec().Digital.SampleRate[g_CurChan]);
    const int found = FindCode(F.cboTimeout, Rec().Digital.Timeout[g_CurChan]);
    F.cboTimeout->setCurrentIndex(found >= 0 ? found : 0);
    if (IsUniversal(t)) ShowWatchdogs(F);
    g_DigitalFrameOn = 1;
}

// The types with per-channel digital settings: every channel of the digital type (D1), the channels of
// a digital mode on the universal types.
void DigitalFrameForMode(frmConfigQEP &F, int16_t t, int m) {
    const DeviceType &type = DeviceTypeOf(t);
    // Types without per-channel digital settings keep the frame as their set-up left it.
    if (!type.HasDigitalChannels()) return;
    const bool digitalMode = m == 70 || m == 74 || m == 75 || m == 80 || m == 90 || m == 91;
    if (m != 0 && (type.digital || digitalMode)) {
        ShowDigitalSettings(F, t);
    } else if (g_DigitalFrameOn != 0) {
        // The same steps as set_digital_off, and skipped likewise when the frame is known to be
        // off.
        ClearDigitalLists(F);
        F.fmeDigitalQEPs->setEnabled(false);
        HideWatchdogs(F);
        g_DigitalFrameOn = 0;
    }
    // Runs after either branch, because another type shown before may have left the watchdog boxes
    // filled.
    if (type.digital) HideWatchdogs(F);
}

}  // namespace

void change_channel_mode(frmConfigQEP &F) {
    Trap("confqep/change_channel_mode", [&] {
        // Must come first: it sets g_CurChanMode, which the rest of this function and the choice
        // of frames depend on.
        FillRangeList(F);
        const int m = g_CurChanMode;
        const int16_t t = Rec().QepType;
        if (m == 0) {
            SkipChannel(F);
        } else {
            ShowChannelTexts(F);
        }
        if (IsStrainMode(m)) {
            set_strain_on(F);
        } else {
            set_strain_off(F);
        }
        // The frame needs both a thermocouple mode and a type whose own list offers that mode.
        if (IsThermocoupleMode(m) && Offers(t, m)) {
            set_thermo_on(F);
        } else {
            set_thermo_off(F);
        }
        // The button rules come after the frame functions, so that their decision overrides what
        // set_thermo_on or SkipChannel disabled.
        if (IsUniversal(t)) UniversalButtons(F, t, m);
        PostLinButton(F, t, m);
        DigitalFrameForMode(F, t, m);
    });
}
