#include "logging/logging_menu.h"

#include <QAction>

#include <algorithm>
#include <string>

#include "core/TELLARC.h"
#include "core/room_services.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "logging/LOGFILE.h"
#include "logging/frmLogFile.h"
#include "shared/device_types.h"
#include "shared/files.h"
#include "shared/globals.h"

namespace {
enum LoggingItem { kSetup = 0, kStart = 1, kStop = 2 };
enum LogChoice { kScans = 0, kEvents = 1, kBoth = 2 };

bool hasFile(const LogFileInfo &log) { return !log.FileName.empty(); }
bool scanRuns() { return g_ScanLogActive == 1; }
bool eventRuns() { return g_EventLogActive == 1; }

// Only digital devices (and devices of codes of no type) can be given an event log.
bool anySelectedAnalog() {
    for (int i = 0; i < kMaxQeps; ++i) {
        if (g_QepSelected[i] != 1) continue;
        const DeviceType &type = DeviceTypeOfCode(g_QepTable[i].Ident.left(2));
        if (type.IsDevice() && !type.digital) return true;
    }
    return false;
}

bool anySelected() {
    return std::any_of(std::begin(g_QepSelected), std::end(g_QepSelected), [](int16_t s) { return s == 1; });
}

// A log that is set up and stopped but none of whose devices is left (a reconnection rebuilt the device
// table): starting it would record nothing.
bool deviceless(int16_t LogNo) {
    const LogFileInfo &log = LogNo == 0 ? g_ScanLog : g_EventLog;
    const bool runs = LogNo == 0 ? scanRuns() : eventRuns();
    return hasFile(log) && !runs && !LogHasDevices(LogNo);
}

// Shows why the deviceless logs asked for are not started.
void refuseDeviceless(bool scans, bool events) {
    const std::string which = scans && events ? "Scans and Events logs have"
                              : scans         ? "Scans log has"
                                              : "Events log has";
    Beep();
    ShowMessageBox(
        "Logging not started: the " + which + " no QEP left to log. Use 'Setup Log File' to choose the QEPs again.",
        mb::Exclamation, "TELLARC");
}

// The logs that would run after this start write into one file under two names (a folder link, a
// hard link): says so, naming the file, and answers true; nothing is started then.
bool refuseSharedFile(bool scans, bool events) {
    if (!(scans || scanRuns()) || !(events || eventRuns()) || !hasFile(g_ScanLog) || !hasFile(g_EventLog)) return false;
    if (!SameFile(g_ScanLog.FileName, g_EventLog.FileName)) return false;
    Beep();
    ShowMessageBox(MessageText::Naming("Logging not started: the Scans log file ", g_ScanLog.FileName,
                                       " and the Events log file ") +
                       MessageText::Naming({}, g_EventLog.FileName,
                                           " are the same file. Use 'Setup Log File' to choose another file."),
                   mb::Exclamation, "TELLARC");
    return true;
}
}  // namespace

void mnuLoggingItem_Click(int16_t Index) {
    Trap("frmMain/mnuLoggingItem_Click", [&] {
        const LoggingMenuItems *menu = LoggingMenu();
        if (!menu) return;
        if (Index == kSetup) {
            const bool any = anySelected();
            for (QAction *a : menu->setup) a->setEnabled(any);
            if (any && anySelectedAnalog()) menu->setup[kEvents]->setEnabled(false);
            return;
        }
        const auto &items = Index == kStart ? menu->start : menu->stop;
        for (QAction *a : items) a->setEnabled(false);
        if (Index == kStart) {
            const bool both = hasFile(g_ScanLog) && hasFile(g_EventLog);
            items[kScans]->setEnabled(hasFile(g_ScanLog) && !scanRuns());
            items[kEvents]->setEnabled(hasFile(g_EventLog) && !eventRuns());
            items[kBoth]->setEnabled(both && !scanRuns() && !eventRuns());
        } else if (Index == kStop) {
            items[kScans]->setEnabled(scanRuns());
            items[kEvents]->setEnabled(eventRuns());
            items[kBoth]->setEnabled(scanRuns() && eventRuns());
        }
    });
}

void mnuLoggingItemSetup_Click(int16_t Index) {
    Trap("frmMain/mnuLoggingItemSetup_Click", [&] {
        g_LogSetupIndex = Index;
        ShowLogFileSetup();
    });
}

void mnuLoggingItemStart_Click(int16_t Index) {
    Trap("frmMain/mnuLoggingItemStart", [&] {
        const LoggingMenuItems *menu = LoggingMenu();
        const bool scans = Index == kScans || Index == kBoth, events = Index == kEvents || Index == kBoth;
        if (refuseSharedFile(scans, events)) return;
        const bool scanRefused = scans && deviceless(0), eventRefused = events && deviceless(1);
        if (scanRefused || eventRefused) refuseDeviceless(scanRefused, eventRefused);
        const int running = scanRuns() + eventRuns();
        if (scans && !scanRefused) Start_Log_File(0);
        if (events && !eventRefused) Start_Log_File(1);
        // A log asked for that did not start shows no device as logged by it.
        if ((scans && !scanRuns()) || (events && !eventRuns())) ShowIconsAsLogsRun();
        // Nothing started: the menu stays as it was, still offering set-up while no log runs.
        if (!menu || scanRuns() + eventRuns() == running) return;
        menu->items[kSetup]->setEnabled(false);
        if (Index == kBoth || (!hasFile(g_EventLog) && scanRuns()) || (!hasFile(g_ScanLog) && eventRuns()))
            menu->items[kStart]->setEnabled(false);
        menu->items[kStop]->setEnabled(true);
    });
}

void mnuLoggingItemStop_Click(int16_t Index) {
    Trap("frmMain/mnuLoggingItemStop", [&] {
        if (Index == kScans || Index == kBoth) Stop_Log_File(0);
        if (Index == kEvents || Index == kBoth) Stop_Log_File(1);
        LoggingMenuAfterStop();
    });
}
