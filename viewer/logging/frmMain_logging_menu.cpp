// The main window's Logging menu: "&Setup Log File" (scans, events), "S&tart Logging" and "St&op Logging"
// (scans, events, both), each submenu's items offered by the logs' state when it opens.
#include <algorithm>
#include <string>

#include "core/TELLARC.h"
#include "core/frmMain.h"
#include "core/runtime_error.h"
#include "logging/LOGFILE.h"
#include "logging/frmLogFile.h"
#include "shared/globals.h"

namespace {
// The values index the menu arrays, so they must match the order of the entries there.
enum LoggingItem { kSetup = 0, kStart = 1, kStop = 2 };
// kScans and kEvents are also the numbers by which Start_Log_File, Stop_Log_File and
// g_LogSetupIndex tell the logs apart.
enum LogChoice { kScans = 0, kEvents = 1, kBoth = 2 };

bool hasFile(const LogFileInfo &log) { return !log.FileName.empty(); }
bool scanRuns() { return g_ScanLogActive == 1; }
bool eventRuns() { return g_EventLogActive == 1; }

// Only D1 and D2 devices (and devices of other codes) can be given an event log.
bool anySelectedAnalog() {
    // The code is the first two characters of Ident. One selected device with a code from this
    // list is enough to answer true, even when the others have different codes.
    static const char *const analog[] = {"K1", "K2", "K3", "K4", "U1", "U2"};
    for (int i = 0; i < kMaxQeps; ++i) {
        if (g_QepSelected[i] != 1) continue;
        const std::string code = g_QepTable[i].Ident.left(2);
        if (std::any_of(std::begin(analog), std::end(analog), [&](const char *a) { return code == a; })) return true;
    }
    return false;
}

bool anySelected() {
    return std::any_of(std::begin(g_QepSelected), std::end(g_QepSelected), [](int16_t s) { return s == 1; });
}
}  // namespace

void frmMain::mnuLoggingItem_Click(int16_t Index) {
    Trap("frmMain/mnuLoggingItem_Click", [&] {
        if (Index == kSetup) {
            const bool any = anySelected();
            for (QAction *a : mnuLoggingItemSetup) a->setEnabled(any);
            // Has to follow the loop, which has just enabled both entries. A mixed selection also
            // loses the events entry.
            if (any && anySelectedAnalog()) mnuLoggingItemSetup[kEvents]->setEnabled(false);
            return;
        }
        auto &items = Index == kStart ? mnuLoggingItemStart : mnuLoggingItemStop;
        // Everything is switched off first, then the branch for the opened submenu enables what
        // the logs' state allows.
        for (QAction *a : items) a->setEnabled(false);
        if (Index == kStart) {
            const bool both = hasFile(g_ScanLog) && hasFile(g_EventLog);
            items[kScans]->setEnabled(hasFile(g_ScanLog) && !scanRuns());
            items[kEvents]->setEnabled(hasFile(g_EventLog) && !eventRuns());
            // "Both" needs two files and two stopped logs; once one runs, the other can only be
            // started by its own entry.
            items[kBoth]->setEnabled(both && !scanRuns() && !eventRuns());
        } else if (Index == kStop) {
            items[kScans]->setEnabled(scanRuns());
            items[kEvents]->setEnabled(eventRuns());
            items[kBoth]->setEnabled(scanRuns() && eventRuns());
        }
    });
}

void frmMain::mnuLoggingItemSetup_Click(int16_t Index) {
    Trap("frmMain/mnuLoggingItemSetup_Click", [&] {
        // Must be set before the dialog is built, since its constructor already loads the set-up
        // the index selects.
        g_LogSetupIndex = Index;
        ShowLogFileSetup();
    });
}

void frmMain::mnuLoggingItemStart_Click(int16_t Index) {
    Trap("frmMain/mnuLoggingItemStart", [&] {
        if (Index == kScans || Index == kBoth) Start_Log_File(0);
        if (Index == kEvents || Index == kBoth) Start_Log_File(1);
        mnuLoggingItem[kSetup]->setEnabled(false);
        // Start is switched off when nothing is left to start: both were started, or the only log
        // with a file now runs. With two files and only the scans started it stays on for the
        // events.
        if (Index == kBoth || (!hasFile(g_EventLog) && scanRuns()) || (!hasFile(g_ScanLog) && eventRuns()))
            mnuLoggingItem[kStart]->setEnabled(false);
        mnuLoggingItem[kStop]->setEnabled(true);
    });
}

void frmMain::mnuLoggingItemStop_Click(int16_t Index) {
    Trap("frmMain/mnuLoggingItemStop", [&] {
        if (Index == kScans || Index == kBoth) Stop_Log_File(0);
        if (Index == kEvents || Index == kBoth) Stop_Log_File(1);
        // Set-up comes back even while the other log still runs; the dialog itself then refuses OK
        // for the running one.
        mnuLoggingItem[kSetup]->setEnabled(true);
        mnuLoggingItem[kStart]->setEnabled(true);
        // Tested after the stops above, so it sees the new state. Stop stays available while
        // either log runs, and ConfigItems is called only when, besides, g_ContScanActive is 0.
        if (!scanRuns() && !eventRuns()) {
            mnuLoggingItem[kStop]->setEnabled(false);
            if (g_ContScanActive == 0) ConfigItems(1);
        }
    });
}
