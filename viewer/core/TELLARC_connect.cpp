// The interface search and connection (ConnectToCard, LocateCard) and the acquisition reset
// (Initialise).
#include <QGuiApplication>

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/main_display.h"
#include "core/room_services.h"
#include "core/startup.h"
#include "kit/MSGBOX.h"
#include "kit/controls.h"
#include "kit/form_kit.h"
#include "kit/frmWinMsg.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/device_selection.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
// Addresses are compared as signed numbers: 0xDF00 is -8448, so 0xC000 (-16384) lies below it and
// is searched, while a positive address such as 0x0300 lies above it and ends the search before it
// starts.
constexpr int16_t kLastAddress = static_cast<int16_t>(0xDF00);
constexpr int16_t kAddressStep = 0x100;

bool excluded(int16_t address) {
    for (int16_t a : g_ExcludeAddresses)
        if (a == address) return true;
    return false;
}

// From 0xDF00 the step gives 0xE000 (-8192), the first value past the end, which ConnectToCard
// later recognises as a search that ran out.
int16_t nextAddress(int16_t address) { return static_cast<int16_t>(static_cast<uint16_t>(address) + kAddressStep); }
}  // namespace

void StopAcquisitionTimers() {
    MainDisplay &display = TheDisplay();
    for (VbTimer *timer : {display.PollTimer(), display.TimeOutTimer()})
        if (timer) timer->setEnabled(false);
}

// Tries addresses from Address upward until LocateCard succeeds, and answers 1 when connected,
// otherwise 0. Address is the caller's variable and moves with the search, ending at the address
// found or where the search stopped. A SingleAddress other than 0 ends the search after the first
// failed attempt.
int16_t ConnectToCard(int16_t &Address, int16_t &PollRate, int16_t &SingleAddress) {
    return TrapResult<int16_t>("TELLARC/ConnectToCard", [&]() -> int16_t {
        auto wait = std::make_unique<frmWinMsg>();
        wait->lblWinMsg->setText(
            QStringLiteral(" Searching for Interface Card and Connected QEP(s).   Please wait..."));
        ShowPainted(wait.get());

        bool found = false;
        while (Address <= kLastAddress) {
            // Each attempt blocks in the driver; between attempts the windows are drawn again.
            LetWindowsPaint();
            if (excluded(Address)) {
                Address = nextAddress(Address);
                continue;
            }
            if (LocateCard(Address) > 0) {
                found = true;
                break;
            }
            if (SingleAddress != 0) break;
            Address = nextAddress(Address);
        }
        // The wait window goes before a message box appears.
        wait.reset();

        if (found) {
            // The reset comes before the poll rate and card address are stored. It does not assign
            // g_CardHandle, which LocateCard has just set.
            Initialise();
            ClearScreen();
            if (SingleAddress == 1) g_PollRate = PollRate;
            g_CardAddress = Address;
            // The message shows the normal pointer; the pointer of the caller comes back after it.
            const QCursor *current = QGuiApplication::overrideCursor();
            // The shape is copied because the cursor pointer refers to Qt's override stack, which
            // restoring the pointer may change.
            const std::optional<Qt::CursorShape> remembered =
                current ? std::optional<Qt::CursorShape>(current->shape()) : std::nullopt;
            RestoreNormalPointer();
            ShowMessageBox("Connected to Interface Card at Address: " + HexText16(Address), mb::Information, "TELLARC");
            if (remembered) QGuiApplication::setOverrideCursor(*remembered);
            TheDisplay().ShowInterfaceIcon();
            StatusRefresh();
            return 1;
        }

        Beep();
        RestoreNormalPointer();
        // Only a search that ran out resets the acquisition state and switches the configuration
        // commands off; a failed single address just reports itself.
        if (HexText16(Address) == "E000") {
            Msg_Box("No Interface Cards were found", mb::Exclamation, "TELLARC");
            Initialise();
            ConfigItems(0);
        } else {
            Msg_Box("No Interface Card found at Address: " + HexText16(Address), mb::Exclamation, "TELLARC");
        }
        return 0;
    });
}

// Connects and initialises the interface at Address with every entry of g_PollTab set to 1. On
// success the ones stay and g_CardHandle takes the new handle; on either failure the former poll
// table is put back and g_CardHandle is unchanged.
int16_t LocateCard(int16_t &Address) {
    return TrapResult<int16_t>("TELLARC/LocateCard", [&]() -> int16_t {
        int16_t handle = -1;
        int16_t saved[kMaxQeps];
        for (int i = 0; i < kMaxQeps; ++i) {
            saved[i] = g_PollTab[i];
            g_PollTab[i] = 1;
        }
        auto restore = [&] {
            for (int i = 0; i < kMaxQeps; ++i) g_PollTab[i] = saved[i];
        };

        Cardlink::Qep_Connect(&Address, &handle);
        if (handle < 0) {
            restore();
            return 0;
        }
        // Starting at -1 means that only a 0 written by the driver counts as success.
        int16_t status = -1;
        Cardlink::Qep_Init(g_PollTab, &status, &handle);
        if (status == 0) {
            // The interface held until now is let go, unless the driver gave back that same one.
            if (g_CardHandle >= 0 && g_CardHandle != handle) {
                int16_t old = g_CardHandle;
                Cardlink::Qep_Disconnect(&old);
            }
            g_CardHandle = handle;
            return 1;
        }
        // A failed attempt never closes the interface in use.
        if (handle != g_CardHandle) Cardlink::Qep_Disconnect(&handle);
        restore();
        return 0;
    });
}

// Puts the acquisition state back to its defaults: selection, views, scan states, device records
// and configurations. The timers are stopped here and not started again, so polling needs a later
// start.
void Initialise() {
    Trap("TELLARC/Initialise", [] {
        // A running log writes from the device records reset below: it is flushed and stopped first.
        Logging().FlushAndStopLogs();
        DefaultGraphSettings();
        StopAcquisitionTimers();
        ClearSelection();
        g_QepCount = 0;
        for (auto &v : g_StreamViewOpen) v = 0;
        g_ViewQep = -1;
        g_ScreenExpanded = 0;
        g_MultiView = 0;
        g_AllSelected = 0;
        g_InterfaceSelected = 0;
        for (auto &t : g_Triggered) t = 0;
        for (auto &s : g_ScanState) s = 0;
        g_ContScanActive = 0;
        g_RxTxErrorCount = 0;
        for (auto &q : g_QepTable) {
            q = QepRecord {};
            // The peaks have starting values of their own, which must follow the assignment above
            // or it would overwrite them.
            std::fill(std::begin(q.PeakMin), std::end(q.PeakMin), kPeakMinReset);
            std::fill(std::begin(q.PeakMax), std::end(q.PeakMax), kPeakMaxReset);
        }
        for (int i = 0; i < kMaxQeps; ++i) {
            default_QEP_config(g_QepConfig[i], 0, 0);
            // Ident too is set only after the loop above has replaced the records.
            g_QepTable[i].Ident = kNoDeviceCode;
        }
        TheDisplay().DisableDeviceCommands();
        g_TxConfigReminder = 1;
    });
}
