/*
 * Builds the interface dialog, fills its lists from the current settings and applies the user's
 * choices. ShowConfigAdap keeps at most one tracked dialog in g_configAdap and loads it before it
 * is shown. OK hides the dialog and drops that pointer first, then reads the controls, which exist
 * until the dialog unloads. The results go to g_PowerOffOnExit, g_ScanLog and g_PollRate, and a
 * changed address goes through reconnect, which sets the rate only after a successful connection.
 */
#include "config_dialogs/frmConfigAdap.h"

#include <QCloseEvent>
#include <QPointer>

#include <algorithm>
#include <iterator>

#include "core/TELLARC.h"
#include "core/frmMain.h"
#include "core/room_services.h"
#include "core/startup.h"
#include "kit/MSGBOX.h"
#include "kit/colours.h"
#include "kit/controls.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/config_defaults.h"
#include "shared/device_selection.h"
#include "shared/globals.h"
#include "shared/interface_settings.h"
#include "shared/numbers.h"

namespace {
// A QPointer becomes null by itself when the dialog is destroyed, so it never names a deleted
// dialog.
QPointer<frmConfigAdap> g_configAdap;

// The 16-bit pattern of a card address written as hexadecimal digits ("C800"); 0 for an empty text.
int16_t AddressValue(const std::string &text) {
    // std::stoul throws on an empty text, so the leading "0" turns "" into 0 and leaves other
    // values alone. "C800" is 51200, which as a signed 16-bit number becomes -14336 with the same
    // bits.
    return static_cast<int16_t>(static_cast<uint16_t>(std::stoul("0" + text, nullptr, 16)));
}

// Gives -1 when no entry has exactly this text; passed on to setCurrentIndex, that leaves the list
// without a choice.
int ComboIndexOf(const QComboBox *box, const std::string &text) { return box->findText(ToQ(text), Qt::MatchExactly); }
}  // namespace

frmConfigAdap *ConfigAdapForm() { return g_configAdap.data(); }

void ShowConfigAdap() {
    if (!g_configAdap) {
        g_configAdap = new frmConfigAdap();
        g_configAdap->Form_Load();
    }
    ShowInFront(g_configAdap.data());
}

// Moves up a unit whenever the number passes 59: 15000 gives "15 seconds", 300000 gives 300
// seconds and then "5 minutes", and 3600000 gives 3600 seconds, 60 minutes and then "1 hour".
std::string LogIntervalWording(int32_t interval) {
    double n = RoundHalfEven(interval / 1000.0);
    std::string unit = " second";
    if (n > 59) {
        n = RoundHalfEven(n / 60);
        unit = " minute";
        if (n > 59) {
            n = 1;
            unit = " hour";
        }
    }
    if (n > 1) unit += "s";
    return PlainText(static_cast<long long>(n)) + unit;
}

// Turns the interval into a number of polls and multiplies that by the new rate. An interval of
// 10000 at a rate of 1000 is 10 polls, which at a rate of 500 makes 5000; that is kept only if
// kLogIntervals offers it.
LogIntervalRescale RescaleLogInterval(int32_t interval, int16_t oldRate, int16_t newRate) {
    // A count beyond 16 bits (an hour at 100 ms is 36000 polls), or a rate of 0, saturates rather than
    // ending the program; the product then matches no interval.
    double polls;
    if (oldRate != 0)
        polls = RoundHalfEven(static_cast<double>(interval) / oldRate);
    else
        polls = interval > 0 ? 32767 : interval < 0 ? -32768 : 0;
    const auto k = static_cast<int16_t>(std::clamp(polls, -32768.0, 32767.0));
    const int64_t scaled = static_cast<int64_t>(newRate) * k;
    // The list entry with interval 0 is left out, otherwise a product of 0 would be announced as a
    // newly derived interval.
    const auto offered = [scaled](const LogIntervalChoice &c) { return c.interval != 0 && c.interval == scaled; };
    if (std::any_of(std::begin(kLogIntervals), std::end(kLogIntervals), offered)) {
        const auto accepted = static_cast<int32_t>(scaled);
        return {accepted, "Interval for logging scans has been changed to " + LogIntervalWording(accepted) + "."};
    }
    return {0,
            "A new interval for logging scans can not be derived from the new Poll Rate.\n\nLog interval set to Poll "
            "Rate."};
}

frmConfigAdap::frmConfigAdap(QWidget *parent) : QDialog(parent) {
    SetUpForm(this, {.name = "frmConfigAdap",
                     .caption = "Configure Interface",
                     .widthTw = 3870,
                     .heightTw = 2460,
                     .flags = kFixedDialogFlags,
                     .unloadOnClose = true,
                     .centred = true});
    setModal(false);

    lblBaseAddr = MakeLabel(this, QStringLiteral("lblBaseAddr"), QStringLiteral("&Base Addr:"), 240, 240, 1815, 285);
    cboBaseAddr = new QComboBox(this);
    cboBaseAddr->setObjectName(QStringLiteral("cboBaseAddr"));
    PlaceTwips(cboBaseAddr, 2160, 195, 1455, 315);
    lblBaseAddr->setBuddy(cboBaseAddr);

    lblScanRate =
        MakeLabel(this, QStringLiteral("lblScanRate"), QStringLiteral("&Poll Rate (ms):"), 240, 720, 1815, 285);
    cboUserPollRate = new QComboBox(this);
    cboUserPollRate->setObjectName(QStringLiteral("cboUserPollRate"));
    PlaceTwips(cboUserPollRate, 2160, 675, 1455, 315);
    lblScanRate->setBuddy(cboUserPollRate);

    chkPower = new QCheckBox(QStringLiteral("Power OFF on E&xit"), this);
    chkPower->setObjectName(QStringLiteral("chkPower"));
    PlaceTwips(chkPower, 240, 1170, 3375, 315);

    cmdOK = MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), 240, 1710, 1575, 435);
    // Enter presses OK; Escape goes through reject to the Cancel handler.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    cmdCancel = MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 2040, 1710, 1575, 435);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmConfigAdap::Form_Load() {
    Trap("frmConfigAdap/Form_Load", [&] {
        BusyPointer busy;
        cboUserPollRate->clear();
        for (int16_t rate : kPollRates) cboUserPollRate->addItem(ToQ(PlainText(rate)));
        cboBaseAddr->clear();
        for (int16_t address : kCardAddresses) cboBaseAddr->addItem(ToQ(HexText16(address)));
        cboUserPollRate->setCurrentIndex(ComboIndexOf(cboUserPollRate, PlainText(g_PollRate)));
        // Excluded addresses are searched by text, because each removal shifts the positions of
        // the entries after it. One that is not in the list is skipped.
        for (int16_t excluded : g_ExcludeAddresses) {
            const int at = ComboIndexOf(cboBaseAddr, HexText16(excluded));
            if (at >= 0) cboBaseAddr->removeItem(at);
        }
        // Looked up after the removals, so the position counts only the entries that are left. A
        // current address that is not among them leaves the list without a choice.
        cboBaseAddr->setCurrentIndex(ComboIndexOf(cboBaseAddr, HexText16(g_CardAddress)));
        chkPower->setChecked(g_PowerOffOnExit == 1);
    });
}

void frmConfigAdap::cmdOK_Click() {
    Trap("frmConfigAdap/cmdOK_Click", [&] {
        // Off the screen before anything is applied; an opening from now on loads a new dialog.
        hide();
        g_configAdap = nullptr;
        // repaint draws at once instead of waiting for the event loop to get control back.
        if (frmMain *f = MainForm()) f->repaint();
        StatusRefresh();

        g_PowerOffOnExit = chkPower->isChecked() ? 1 : 0;

        // With no rate chosen (the lists only ever hold one) the rate stays as it is.
        const std::string rateText =
            cboUserPollRate->currentIndex() < 0 ? PlainText(g_PollRate) : FromQ(cboUserPollRate->currentText());
        const auto rate = static_cast<int16_t>(std::stoi(rateText));
        const bool rateChanged = rateText != PlainText(g_PollRate);
        // An interval of 0 means a record at every poll and does not depend on the rate, so it
        // needs neither rescaling nor a message. The rescaling needs the old g_PollRate and so has
        // to run before the rate is replaced below.
        if (rateChanged && g_ScanLog.Interval != 0) {
            const LogIntervalRescale r = RescaleLogInterval(g_ScanLog.Interval, g_PollRate, rate);
            g_ScanLog.Interval = r.interval;
            ShowMessageBox(r.message, mb::OK | mb::Information, "TELLARC");
        }

        const std::string addressText = cboBaseAddr->currentIndex() < 0 ? "" : FromQ(cboBaseAddr->currentText());
        // With the same address there is no reconnection, and the rate is stored here; otherwise
        // reconnect stores it.
        if (addressText == HexText16(g_CardAddress)) {
            if (rateChanged) g_PollRate = rate;
        } else {
            reconnect(addressText, rate);
        }
        // Closing comes last because it unloads the dialog, whose controls are still read above.
        close();
    });
}

void frmConfigAdap::reconnect(const std::string &addressText, int16_t rate) {
    BusyPointer busy;
    // Each way out of this method calls this, so the busy pointer does not remain after a
    // cancelled or failed attempt.
    auto normalPointer = [&busy] {
        busy.Release();
        RestoreNormalPointer();
    };
    bool giveUpChanges = false;
    if (g_ConfigUnsaved == 1) {
        const int16_t answer = Msg_Box(
            "Changes to the Configuration made but not Saved.\n\nSave Changes before Connecting to new Interface?",
            mb::YesNoCancel | mb::Question, "TELLARC");
        if (answer == mb::IdYes) {
            // A result of 1 from save_file abandons the move, and the old interface stays in use.
            if (ConfigFiles().save_file(0) == 1) return normalPointer();
        } else if (answer == mb::IdNo) {
            // The changes are given up only once the new interface is in use: a failed attempt keeps
            // them marked unsaved, so the exit still offers to save them.
            giveUpChanges = true;
        } else {
            return normalPointer();
        }
    }

    int16_t address = AddressValue(addressText);
    int16_t single = 1;
    if (ConnectToCard(address, rate, single) != 1) return normalPointer();
    if (giveUpChanges) g_ConfigUnsaved = 0;

    normalPointer();
    DispMsg(" Polling Stopped", kColourBlue);
    // The records describe the devices of the old network, so every one is reset before the new
    // network is polled and its status read.
    for (QepConfigRec &config : g_QepConfig) default_QEP_config(config, 0, 0);
    SelectPolledDevices();
    GetStatus(0);
    DispQEPS();
    ClearSelection();
    // Reached only past all the early returns, so a cancelled or failed move keeps the old rate.
    g_PollRate = rate;
}

void frmConfigAdap::cmdCancel_Click() {
    Trap("frmConfigAdap/cmdCancel", [&] { close(); });
}

// Does not call QDialog's own reject, so Escape takes the same close() path as the Cancel button.
void frmConfigAdap::reject() { cmdCancel_Click(); }

// Every way out ends here. The dialog unloads (it deletes itself), so the next opening loads afresh;
// QDialog's own handler is not run, as it would run reject again.
void frmConfigAdap::closeEvent(QCloseEvent *event) {
    // After OK the pointer is already empty, or names a newer dialog opened meanwhile, so it is
    // cleared only while it still names this one.
    if (g_configAdap == this) g_configAdap = nullptr;
    event->accept();
}
