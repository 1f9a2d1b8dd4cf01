/*
 * Lets the user tick channels and, on OK, either sends clear-counter commands to devices or
 * records which channels of one device the multi view shows. Form_Load fixes purpose_ from
 * g_SelChanMode, so that global has to be set before a load; the OK handling afterwards looks only
 * at purpose_. cmdOK_Click branches to clearCounters or storeMultiViewChoice, and both finish by
 * closing through cmdCancel_Click, unless sending is refused. The multi-view dialog is tracked by
 * g_shared, while each call of OpenNew makes a separate dialog.
 */
#include "views/frmSelChan.h"

#include <algorithm>

#include "core/TX.h"
#include "kit/MSGBOX.h"
#include "kit/colours.h"
#include "kit/controls.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "shared/qep_commands.h"
#include "views/view_state.h"

namespace {
QPointer<frmSelChan> g_shared;

constexpr int kClearChannels = 20;
constexpr int kPerRow = 8;

// The first two characters of the status text are the type code, so q must be a valid index into
// g_QepTable.
const DeviceType &typeOf(int q) { return DeviceTypeOfCode(g_QepTable[q].Ident.left(2)); }
}  // namespace

frmSelChan *frmSelChan::Shared() { return g_shared.data(); }

frmSelChan *frmSelChan::OpenShared(int halfWidthTw, int halfHeightTw, void (*stored)()) {
    // Mode and place are set before Form_Load because it reads both. When the dialog is already
    // open, the place is ignored and the device of its load is kept; only the callback is
    // replaced.
    if (!g_shared) {
        g_SelChanMode = 0;
        g_shared = new frmSelChan();
        g_shared->place_ = {halfWidthTw, halfHeightTw};
        g_shared->Form_Load();
    }
    g_shared->stored_ = stored;
    ShowInFront(g_shared.data());
    return g_shared.data();
}

void OpenMultiViewChoice(int HalfWidthTw, int HalfHeightTw, void (*Stored)()) {
    frmSelChan::OpenShared(HalfWidthTw, HalfHeightTw, Stored);
}

frmSelChan *frmSelChan::OpenNew() {
    auto *d = new frmSelChan();
    d->Form_Load();
    ShowInFront(d);
    return d;
}

frmSelChan::frmSelChan() : ViewWindow("frmSelChan", "Select Channels") {
    lblChanSel = MakeLabel(this, "lblChanSel", "Select Chans to View:", 120, 120, 4800, 255);
    // Eight boxes to a row, each with its number 255 twips to the right: i = 19 falls in column 3
    // of row 2, at x = 1920, y = 1200. The fourth row ends at 1815, above the buttons at 1980.
    for (int i = 0; i < kMaxChannels; ++i) {
        const int x = 120 + (i % kPerRow) * 600, y = 480 + (i / kPerRow) * 360;
        const std::string number = DecText(i + 1);
        auto *box = new QCheckBox(this);
        box->setObjectName(IndexedName("chkChan", i));
        box->setAccessibleName(ToQ("Channel " + number));
        PlaceTwips(box, x, y, 255, 255);
        chkChan[static_cast<std::size_t>(i)] = box;
        lblChan[static_cast<std::size_t>(i)] = MakeLabel(this, "lblChan", number.c_str(), x + 255, y, 300, 255);
        lblChan[static_cast<std::size_t>(i)]->setObjectName(IndexedName("lblChan", i));
    }
    cmdSelect = MakeButton(this, "cmdSelect", "&Select All", 120, 1980, 1215, 375);
    cmdDeSelect = MakeButton(this, "cmdDeSelect", "&DeSelect All", 1440, 1980, 1215, 375);
    cmdOK = MakeButton(this, "cmdOK", "&OK", 2760, 1980, 1215, 375);
    cmdCancel = MakeButton(this, "cmdCancel", "&Cancel", 4080, 1980, 1215, 375);
    cmdOK->setDefault(true);
    setSizeTw(5400, 2520);

    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdDeSelect, &QPushButton::clicked, this, [this] { cmdDeSelect_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmSelChan::Form_Load() {
    Trap("frmSelChan/Form_Load", [&] {
        purpose_ = g_SelChanMode == 1 ? 1 : 0;
        int offered = kClearChannels;
        if (purpose_ == 0) {
            qep_ = g_ViewQep;
            const auto [x, y] = place_;
            // Pulls the dialog left when it would cross the right screen edge: with a width of
            // 5400 on a screen of 15360, x = 12000 becomes 9960.
            const int left = x + WidthTw() > ScreenWidthTw() ? ScreenWidthTw() - WidthTw() : x;
            move(Twips(left), Twips(y));
            offered = qep_ >= 0 && qep_ < kMaxQeps ? std::clamp<int>(g_QepTable[qep_].NumChannels, 0, kMaxChannels) : 0;
            // With no valid device offered is 0, and testing i < offered first keeps g_QepTable
            // from being indexed with a bad qep_.
            for (int i = 0; i < kMaxChannels; ++i)
                chkChan[static_cast<std::size_t>(i)]->setChecked(i < offered && g_QepTable[qep_].MultiViewChan[i] == 1);
        } else {
            lblChanSel->setText(QStringLiteral("Select Event Totalise Channels to Clear:"));
            CentreOnScreen(this);
        }
        for (int i = 0; i < kMaxChannels; ++i) {
            chkChan[static_cast<std::size_t>(i)]->setVisible(i < offered);
            lblChan[static_cast<std::size_t>(i)]->setVisible(i < offered);
        }
    });
}

// The clamp keeps loops over this count inside chkChan and MultiViewChan, whatever channel count
// the device record holds.
int frmSelChan::offeredCount() const {
    if (purpose_ == 1) return kClearChannels;
    if (qep_ < 0 || qep_ >= kMaxQeps) return 0;
    return std::clamp<int>(g_QepTable[qep_].NumChannels, 0, kMaxChannels);
}

void frmSelChan::cmdSelect_Click() {
    Trap("frmSelChan/cmdSelect_Click", [&] {
        for (int i = 0; i < offeredCount(); ++i) chkChan[static_cast<std::size_t>(i)]->setChecked(true);
    });
}

void frmSelChan::cmdDeSelect_Click() {
    Trap("frmSelChan/cmdDeSelect_Click", [&] {
        for (int i = 0; i < offeredCount(); ++i) chkChan[static_cast<std::size_t>(i)]->setChecked(false);
    });
}

void frmSelChan::clearCounters() {
    // A refusal leaves the dialog open with its ticks, so OK can be pressed again later.
    if (RefuseWhileTransmitting()) return;
    // The ticks are read before anything is sent: TXString lets events run, and this dialog may be
    // closed meanwhile, after which nothing of it is touched.
    bool ticked[kClearChannels];
    for (int c = 0; c < kClearChannels; ++c) ticked[c] = chkChan[static_cast<std::size_t>(c)]->isChecked();
    const QPointer<frmSelChan> self(this);
    bool told = false;
    // Builds one command text per device: ticks on 1 and 19 give "CL1;CL19;", or just "CL19;"
    // where channel 1 is a universal input. The told flag lives outside the callback, so the
    // message appears at most once for each OK. A device left without commands answers nullopt
    // instead of an empty text.
    TXStringToEach([&](int q) -> std::optional<std::string> {
        std::string command;
        for (int c = 0; c < kClearChannels; ++c) {
            if (typeOf(q).IsUniversalInput(c)) {
                if (!told) {
                    told = true;
                    Msg_Box("Channels other than 19 and 20 do not apply to QEP types U1 and U2", 0, "TELLARC");
                }
                continue;
            }
            if (ticked[c]) command += QepCmd::ClearCounter(c + 1);
        }
        if (command.empty()) return std::nullopt;
        return command;
    });
    // The QPointer turns null if the dialog was destroyed during sending, and then there is
    // nothing left to close.
    if (self) self->cmdCancel_Click();
}

void frmSelChan::storeMultiViewChoice() {
    if (qep_ >= 0 && qep_ < kMaxQeps) {
        QepRecord &rec = g_QepTable[qep_];
        bool any = false;
        for (int c = 0; c < offeredCount(); ++c) {
            const bool on = chkChan[static_cast<std::size_t>(c)]->isChecked();
            rec.MultiViewChan[c] = on ? 1 : 0;
            any = any || on;
        }
        // The device flag has to agree with its channel flags, as the stream-0 view enables its
        // multi-view button from this flag alone. Both are therefore written before stored_ runs.
        g_MultiViewQep[qep_] = any ? 1 : 0;
    }
    if (stored_) stored_();
    cmdCancel_Click();
}

void frmSelChan::cmdOK_Click() {
    Trap("frmSelChan/cmdOK_Click", [&] {
        if (purpose_ == 1)
            clearCounters();
        else
            storeMultiViewChoice();
    });
}

void frmSelChan::cmdCancel_Click() {
    Trap("frmSelChan/cmdCancel_Click", [&] { close(); });
}

void frmSelChan::Form_Unload() {
    Trap("frmSelChan/Form_Unload", [&] {
        // Closing a clear-counters dialog must not drop the pointer to a multi-view dialog that is
        // still open beside it.
        if (purpose_ == 0 && g_shared == this) g_shared = nullptr;
        g_SelChanMode = 0;
    });
}
