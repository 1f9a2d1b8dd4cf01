#include "logging/LOGFILE.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "core/TELLARC.h"
#include "core/room_services.h"
#include "kit/MSGBOX.h"
#include "kit/colours.h"
#include "kit/dates.h"
#include "kit/errlog.h"
#include "kit/fatal_error.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "logging/dat_file.h"
#include "logging/dat_format.h"
#include "shared/globals.h"
#include "shared/numbers.h"

int16_t g_LogWriteBusy = 0;

namespace {

// The Logging menu's items the room was handed.
const LoggingMenuItems *g_loggingMenu = nullptr;

// A device of the running recording: its table index and the channel count its device entry gave.
struct Member {
    int16_t index;
    int16_t channels;
};

// The run state of one log while it runs.
struct LogRun {
    DatFile file;
    std::vector<float> buffer;            // g_ScanLogBuffer / g_EventLogBuffer
    int16_t index = -1;                   // g_ScanLogIndex / g_EventLogIndex
    std::vector<std::size_t> recordEnds;  // where each record in the buffer ends (bytes)
    uint32_t oldestTick = 0;              // when the oldest record in the buffer was taken
    std::string header;                   // a recording header due ahead of the records (a new file)
    std::vector<Member> members;          // the devices of the device record, in address order
    int32_t chanTotal = 0;                // ScanChanTotal
    int16_t devCount = 0;                 // ScanDevCount / EventDevCount
    std::string scratch;                  // the buffer packed little-endian on other hosts

    void put(float v) { buffer[static_cast<std::size_t>(++index)] = v; }
    void release() {
        buffer.clear();
        buffer.shrink_to_fit();
        recordEnds.clear();
        members.clear();
        header.clear();
        index = -1;
    }
    // Before a record is put: the first record in an empty buffer starts its wait.
    void beginRecord() {
        if (index < 0) oldestTick = GetTickCount();
    }
};

LogRun g_run[2];

// LogClock: the time of day of the scan records, advanced by the tick counts alone.
struct LogClock {
    int32_t ClockHours = 0, ClockMinutes = 0, ClockSeconds = 0, ClockMillis = 0;
    uint32_t LastTick = 0;  // 0 = not set
} g_clock;

LogRun &runOf(int16_t LogNo) { return g_run[LogNo == 0 ? 0 : 1]; }
LogFileInfo &infoOf(int16_t LogNo) { return LogNo == 0 ? g_ScanLog : g_EventLog; }
int16_t &activeOf(int16_t LogNo) { return LogNo == 0 ? g_ScanLogActive : g_EventLogActive; }
bool inLog(const QepRecord &q, int16_t LogNo) { return (LogNo == 0 ? q.InScanLog : q.InEventLog) == 1; }

void syncClock() {
    g_clock.LastTick = GetTickCount();
    const QTime t = Now().time();
    g_clock.ClockHours = t.hour();
    g_clock.ClockMinutes = t.minute();
    g_clock.ClockSeconds = t.second();
    g_clock.ClockMillis = 500;  // the middle of the current second, which the wall clock gives no finer
}

void advanceClock(uint32_t tick) {
    if (g_clock.LastTick == 0 || tick == 0) {
        syncClock();
        return;
    }
    const uint32_t d = tick - g_clock.LastTick;  // modulo 2^32: the counter's wrap gives the true time
    uint32_t secs = d / 1000;
    const uint32_t rem = d % 1000;
    const uint32_t mins = secs / 60;
    secs %= 60;
    const uint32_t hrs = mins / 60;
    LogClock &c = g_clock;
    c.ClockMillis += static_cast<int32_t>(rem);
    if (c.ClockMillis >= 1000) ++c.ClockSeconds, c.ClockMillis -= 1000;
    c.ClockSeconds += static_cast<int32_t>(secs);
    if (c.ClockSeconds >= 60) ++c.ClockMinutes, c.ClockSeconds -= 60;
    c.ClockMinutes += static_cast<int32_t>(mins % 60);
    if (c.ClockMinutes >= 60) ++c.ClockHours, c.ClockMinutes -= 60;
    c.ClockHours = static_cast<int32_t>((static_cast<uint32_t>(c.ClockHours) + hrs) % 24);
    c.LastTick = tick;
}

// The devices of log LogNo in address order, with their channel counts by type code.
std::vector<Member> membersOf(int16_t LogNo) {
    std::vector<Member> out;
    for (int16_t i = 0; i < kMaxQeps; ++i) {
        if (!inLog(g_QepTable[i], LogNo)) continue;
        const std::string code = g_QepTable[i].Ident.left(2);
        out.push_back({i, LogNo == 0 ? dat::ScanChannelCount(code) : dat::EventChannelCount(code)});
    }
    return out;
}

std::string headerOf(int16_t LogNo, const std::vector<Member> &members) {
    std::vector<dat::DeviceEntry> entries;
    for (const Member &m : members) {
        dat::DeviceEntry e;
        e.address = static_cast<int16_t>(m.index + 1);
        e.typeCode = g_QepTable[m.index].Ident.left(2);
        for (int c = 0; c < m.channels; ++c) {
            e.labels.push_back(g_QepConfig[m.index].Chan[c].Label);
            e.units.push_back(g_QepConfig[m.index].Chan[c].Unit);
        }
        entries.push_back(std::move(e));
    }
    const QDate today = Now().date();
    const int32_t date = today.year() * 10000 + today.month() * 100 + today.day();
    return dat::RecordingHeader(LogNo, infoOf(LogNo).Comment, date, entries);
}

// Icon switching at start (to the logging picture) and at stop (back), for every device of either log.
void switchIcons(bool logging) {
    for (int i = 0; i < kMaxQeps; ++i) {
        QepRecord &q = g_QepTable[i];
        if (q.InScanLog != 1 && q.InEventLog != 1) continue;
        const int16_t from = logging ? ICON_PLAIN : ICON_LOG_PLAIN;
        if (q.IconState < from || q.IconState > from + 3) continue;
        SetQepIcon(static_cast<int16_t>(i), static_cast<int16_t>(q.IconState + (logging ? 5 : -5)));
    }
}

// Why a log may not append to its file: it holds bytes from `at` on that no walk over records can
// follow (an older recording damaged, or no log file at all), or someone else writes into it.
std::string noRecordsFrom(int64_t at) { return " holds no Log Records from byte " + std::to_string(at) + " on"; }
constexpr const char *kOtherWriter = " is written by another Log or Program";

// Says on the status line, in red, what became of log LogNo's file: " Log File <name>" and what.
void tellAboutFile(int16_t LogNo, const std::string &what) {
    DispMsg(FileMessage(" Log File ", infoOf(LogNo).FileName, what), kColourRed);
}

// Appends a recording's header after the last whole record of the log's file just opened: its records
// are walked from its beginning on a thread of its own while the window goes on, and a torn piece at
// its end is cut away first, which the status line tells. Answers why the log may not append to the
// file (the file then left as it is), or nothing.
std::string headerAfterWholeRecords(LogRun &run, int16_t LogNo) {
    switch (run.file.CheckEnding(WorkAside)) {
    case DatFile::Ending::Whole: break;
    case DatFile::Ending::CutShort:
        tellAboutFile(LogNo, " was cut short - Logging starts after its last whole Record");
        break;
    case DatFile::Ending::Unfollowable: return noRecordsFrom(run.file.RecordsEnd());
    case DatFile::Ending::Grown: return kOtherWriter;
    }
    const std::string header = headerOf(LogNo, run.members);
    std::size_t kept = 0;
    return run.file.Append(header, {header.size()}, &kept) ? std::string() : kOtherWriter;
}

// A start refused because the log may not append to its file: a box says why, naming the file.
void refuseStart(int16_t LogNo, const std::string &why) {
    Beep();
    Msg_Box(
        MessageText::Naming("Logging not started: the " + std::string(LogNo == 0 ? "Scans" : "Events") + " log file ",
                            infoOf(LogNo).FileName, why + ". Use 'Setup Log File' to choose another file."),
        mb::Exclamation, "TELLARC");
}

// Starts the recording of log LogNo; false when it was refused.
bool startRecording(int16_t LogNo, std::vector<Member> members) {
    LogFileInfo &log = infoOf(LogNo);
    LogRun &run = runOf(LogNo);
    log.Comment = std::string(TrimBlanks(log.Comment));
    run.file.Open(log.FileName);
    run.members = std::move(members);
    std::string refusal;
    try {
        refusal = headerAfterWholeRecords(run, LogNo);
    } catch (...) {
        run.file.CloseQuietly();
        run.members.clear();
        throw;
    }
    if (!refusal.empty()) {
        run.file.CloseQuietly();
        run.members.clear();
        refuseStart(LogNo, refusal);
        return false;
    }
    run.devCount = static_cast<int16_t>(run.members.size());
    run.chanTotal = 0;
    for (const Member &m : run.members) run.chanTotal += m.channels;
    run.buffer.assign(kLogBufferSingles, 0.0f);
    run.index = -1;
    run.recordEnds.clear();
    log.EffInterval = log.Interval > 0 ? log.Interval : g_PollRate;
    log.FileNum = static_cast<int16_t>(LogNo + 1);
    if (LogNo == 0) g_clock.LastTick = 0;  // each scan recording starts on the wall clock's time of day
    activeOf(LogNo) = 1;
    static const bool closerRegistered = [] {
        RegisterFatalEndCloser(FlushAndStopLogs);
        return true;
    }();
    (void)closerRegistered;
    return true;
}

// A line in ERR_LOG.TXT, which then stays at exit; a log that cannot take it keeps what it has.
void noteInErrLog(const std::string &line) {
    ++g_SessionErrorCount;
    if (!ErrLogIsOpen()) return;
    try {
        WriteErrLog(line);
    } catch (const RuntimeError &) {
    }
}

// What the boxes waiting to be shown belong to: a reset of the logger drops them.
std::unique_ptr<QObject> g_boxesDue;

// A message box shown once the work at hand is done, so that the poll tick that found the cause
// goes on (and with it the other log) while the box waits for the user.
void showWhenIdle(const MessageText &text) {
    if (!QCoreApplication::instance()) return;
    if (!g_boxesDue) g_boxesDue = std::make_unique<QObject>();
    QTimer::singleShot(0, g_boxesDue.get(),
                       [text] { Trap("LOGFILE/ShowLogStopped", [&] { Msg_Box(text, mb::Exclamation, "TELLARC"); }); });
}

// A log that stops on its own, not by the user's Stop (another writer in its file, a file it may not
// append to): it stops as at a Stop, leaving the file as it stands with every whole record already in
// it (the records still in the buffer cannot go there), and says why where it stays seen: on the status
// line, in ERR_LOG.TXT and in a message box.
void stopUnasked(LogRun &run, int16_t LogNo, const std::string &why) {
    activeOf(LogNo) = 0;
    run.file.CloseQuietly();
    run.release();
    switchIcons(false);
    LoggingMenuAfterStop();
    const std::string stopped = std::string(LogNo == 0 ? "Scan" : "Event") + " Logging stopped";
    const std::string path = infoOf(LogNo).FileName;
    tellAboutFile(LogNo, why + " - " + stopped);
    noteInErrLog(DateTimeStamp() + " " + stopped + ": Log File " + path + why);
    showWhenIdle(
        MessageText::Naming(stopped + ": the Log File ", path, why + ". Use 'Setup Log File' to choose another file."));
}

// The file of a running log is no longer at its name (deleted, or another file put there): the records
// go on in the file now opened at the name, after its last whole record, behind a recording header of
// their own so that they still convert, and the user is told on the status line. The walk over the
// new file's records runs at once: a flush runs where no other event may come between. False when
// the log stopped, as it may not append to that file.
bool reopenAtName(LogRun &run, int16_t LogNo) {
    run.file.Open(infoOf(LogNo).FileName);
    switch (run.file.CheckEnding([](const std::function<void()> &work) { work(); })) {
    case DatFile::Ending::Whole:
    case DatFile::Ending::CutShort: break;
    case DatFile::Ending::Unfollowable: stopUnasked(run, LogNo, noRecordsFrom(run.file.RecordsEnd())); return false;
    case DatFile::Ending::Grown: stopUnasked(run, LogNo, kOtherWriter); return false;
    }
    run.header = headerOf(LogNo, run.members);
    tellAboutFile(LogNo, " was deleted or replaced - Logging continues in a new File");
    return true;
}

// The file was cut short in place: it is cut back to the last whole record the cut left (to where the
// recording began when the cut fell inside its header), so that a piece of a record never stands
// before the records that follow, behind a recording header of their own. False when the log stopped,
// as the records before the cut cannot be followed.
bool goOnAfterCut(LogRun &run, int16_t LogNo) {
    if (!run.file.CutBackToWholeRecord()) {
        stopUnasked(run, LogNo, noRecordsFrom(run.file.RecordsEnd()));
        return false;
    }
    run.header = headerOf(LogNo, run.members);
    tellAboutFile(LogNo, " was cut short - Logging continues after its last whole Record");
    return true;
}

// Looks at the log's file before a write, as it must be for the records to follow what the log wrote;
// false when the log stopped.
bool readyToWrite(LogRun &run, int16_t LogNo) {
    switch (run.file.Look()) {
    case DatFile::Found::AsWritten: return true;
    case DatFile::Found::Gone: return reopenAtName(run, LogNo);
    case DatFile::Found::CutShort: return goOnAfterCut(run, LogNo);
    case DatFile::Found::Grown: break;
    }
    stopUnasked(run, LogNo, kOtherWriter);
    return false;
}

// The first `singles` singles of the buffer as the file takes them: little-endian.
std::string_view packedRecords(LogRun &run, std::size_t singles) {
    if constexpr (std::endian::native == std::endian::little) {
        return std::string_view(reinterpret_cast<const char *>(run.buffer.data()), 4 * singles);
    } else {
        run.scratch.clear();
        dat::PutSingles(run.scratch, run.buffer.data(), singles);
        return run.scratch;
    }
}

// After a failed write: the records whose `kept` bytes reached the file leave the buffer, so that a
// later flush (the fatal-error report's) never writes them twice.
void dropWritten(LogRun &run, std::size_t kept, std::size_t singles) {
    const std::size_t keptSingles = kept / 4;
    std::copy(run.buffer.begin() + static_cast<std::ptrdiff_t>(keptSingles),
              run.buffer.begin() + static_cast<std::ptrdiff_t>(singles), run.buffer.begin());
    run.index = static_cast<int16_t>(singles - keptSingles - 1);
    std::vector<std::size_t> rest;
    for (std::size_t end : run.recordEnds)
        if (end > kept) rest.push_back(end - kept);
    run.recordEnds = std::move(rest);
}

// Writes the buffer's records at the file's end, with one write, and empties it; a header that is due
// goes ahead of them in the same write. When the write fails, what reached the file leaves the buffer
// before the error is raised.
void flushBuffer(LogRun &run, int16_t LogNo) {
    if (run.index < 0 || !run.file.IsOpen() || !readyToWrite(run, LogNo)) return;
    const std::size_t singles = static_cast<std::size_t>(run.index) + 1;
    std::string_view bytes = packedRecords(run, singles);
    const std::size_t head = run.header.size();
    std::string joined;
    std::vector<std::size_t> joinedEnds;
    if (head > 0) {
        joined = run.header;
        joined.append(bytes);
        bytes = joined;
        joinedEnds.push_back(head);
        for (std::size_t end : run.recordEnds) joinedEnds.push_back(head + end);
    }
    std::size_t kept = 0;
    bool placed = false;
    try {
        placed = run.file.Append(bytes, head > 0 ? joinedEnds : run.recordEnds, &kept);
    } catch (...) {
        if (kept >= head) run.header.clear();
        dropWritten(run, kept >= head ? kept - head : 0, singles);
        throw;
    }
    // Someone else wrote into the file at the same moment: the records follow their bytes.
    if (!placed) {
        stopUnasked(run, LogNo, kOtherWriter);
        return;
    }
    run.header.clear();
    run.index = -1;
    run.recordEnds.clear();
}

// Flushes a full buffer ahead of the next record; false when that stopped the log.
bool flushedAndRunning(int16_t LogNo) {
    FlushLogBuffer(LogNo);
    return activeOf(LogNo) == 1;
}

void endRecord(LogRun &run, int placeholder) {
    run.buffer[static_cast<std::size_t>(placeholder)] = static_cast<float>(run.index - placeholder);
    run.recordEnds.push_back(4 * (static_cast<std::size_t>(run.index) + 1));
}

void appendScanRecord(uint32_t tick) {
    LogRun &run = g_run[0];
    advanceClock(tick);
    const LogClock &c = g_clock;
    const auto time =
        static_cast<float>(dat::TimeOfDayField(c.ClockHours, c.ClockMinutes, c.ClockSeconds, c.ClockMillis));
    if (run.index + run.chanTotal + run.devCount + 3 >= kLogBufferLastIndex && !flushedAndRunning(0)) return;
    run.beginRecord();
    run.put(dat::kTagData);
    run.put(time);
    run.put(0.0f);
    const int placeholder = run.index;
    for (const Member &m : run.members) {
        QepRecord &q = g_QepTable[m.index];
        if (q.LogPending[0] != 1 || q.InScanLog != 1) continue;
        run.put(static_cast<float>(m.index + 1));
        for (int ch = 0; ch < m.channels; ++ch) run.put(dat::ScanSingle(q.Value[ch], q.ValueStatus[ch]));
        q.LogPending[0] = 0;
    }
    endRecord(run, placeholder);
}

// The index of a device's last event, held to the event table.
int lastEventOf(int16_t i) { return std::clamp<int>(g_EventCount[i], -1, kMaxEvents - 1); }
bool eventsWaiting(const Member &m) {
    const QepRecord &q = g_QepTable[m.index];
    return q.LogPending[2] == 1 && q.InEventLog == 1;
}

void appendEventRecord() {
    LogRun &run = g_run[1];
    int waiting = 0;
    for (const Member &m : run.members)
        if (eventsWaiting(m)) waiting += lastEventOf(m.index) + 1;
    if (run.index + 2 * run.devCount + 3 * waiting + 3 >= kLogBufferLastIndex && !flushedAndRunning(1)) return;
    run.beginRecord();
    run.put(dat::kTagData);
    run.put(0.0f);
    run.put(0.0f);
    const int placeholder = run.index;
    for (const Member &m : run.members) {
        if (!eventsWaiting(m)) continue;
        const int last = lastEventOf(m.index);
        run.put(static_cast<float>(m.index + 1));
        run.put(static_cast<float>(last));
        for (int e = 0; e <= last; ++e) {
            const dat::EventSingles s = dat::EncodeEvent(g_EventTable[m.index], e);
            run.put(s.v1);
            run.put(s.v2);
            run.put(s.v3);
        }
        g_QepTable[m.index].LogPending[2] = 0;
    }
    endRecord(run, placeholder);
}

// A log stopping with nothing more to write (a flush looks at the file itself) whose file was cut short
// meanwhile: the file is cut back to its last whole record, so that it ends as a reader (or the next
// recording appended to it) needs.
void endAtWholeRecord(LogRun &run, int16_t LogNo) {
    if (!run.file.IsOpen() || run.file.Look() != DatFile::Found::CutShort) return;
    if (run.file.CutBackToWholeRecord())
        tellAboutFile(LogNo, " was cut short - it ends at its last whole Record");
    else
        tellAboutFile(LogNo, noRecordsFrom(run.file.RecordsEnd()) + " - it is left as it stands");
}

// Stops a running log: flushes, closes and releases (the file is closed even when the flush fails).
void stopRun(int16_t LogNo) {
    LogRun &run = runOf(LogNo);
    activeOf(LogNo) = 0;
    try {
        if (run.index >= 0)
            flushBuffer(run, LogNo);
        else
            endAtWholeRecord(run, LogNo);
        run.file.Close();
    } catch (...) {
        run.file.CloseQuietly();
        run.release();
        throw;
    }
    run.release();
}
}  // namespace

void Start_Log_File(int16_t LogNo) {
    Trap("LOGFILE/Start_Log_File", [&] {
        if (activeOf(LogNo) != 1 && !infoOf(LogNo).FileName.empty()) {
            std::vector<Member> members = membersOf(LogNo);
            // A recording without devices could not be read back: nothing is started. A start refused
            // leaves the icons as they are.
            if (!members.empty() && !startRecording(LogNo, std::move(members))) return;
        }
        switchIcons(true);
    });
}

bool LogHasDevices(int16_t LogNo) { return !membersOf(LogNo).empty(); }

void Stop_Log_File(int16_t LogNo) {
    Trap("LOGFILE/Stop_Log_File", [&] {
        while (g_LogWriteBusy == 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (activeOf(LogNo) == 1) Write_Log_File(LogNo, 1, 0);
        if (activeOf(LogNo) == 1) stopRun(LogNo);
        switchIcons(false);
    });
}

void Write_Log_File(int16_t LogNo, int16_t Flush, int32_t Tick) {
    Trap("LOGFILE/Write_Log_File", [&] {
        if (activeOf(LogNo) != 1) return;
        if (Flush == 1) {
            FlushLogBuffer(LogNo);
            g_LogWriteBusy = 0;
            return;
        }
        struct Busy {
            Busy() { g_LogWriteBusy = 1; }
            ~Busy() { g_LogWriteBusy = 0; }
        } busy;
        if (LogNo == 0)
            appendScanRecord(static_cast<uint32_t>(Tick));
        else
            appendEventRecord();
    });
}

void FlushLogBuffer(int16_t LogNo) {
    Trap("LOGFILE/FlushLogBuffer", [&] { flushBuffer(runOf(LogNo), LogNo); });
}

void FlushAgedLogBuffers() {
    const uint32_t now = GetTickCount();
    for (int16_t LogNo : {int16_t {0}, int16_t {1}}) {
        const LogRun &run = runOf(LogNo);
        if (activeOf(LogNo) == 1 && run.index >= 0 && now - run.oldestTick >= kLogFlushAgeMs) FlushLogBuffer(LogNo);
    }
}

void SetLoggingMenu(const LoggingMenuItems *items) { g_loggingMenu = items; }

const LoggingMenuItems *LoggingMenu() { return g_loggingMenu; }

void FlushAndStopLogs() {
    g_LogWriteBusy = 0;
    for (int16_t LogNo : {int16_t {0}, int16_t {1}}) {
        if (activeOf(LogNo) != 1) continue;
        try {
            stopRun(LogNo);
        } catch (...) {
            // The file keeps every whole record that reached it; nothing more can be done here.
        }
    }
    LoggingMenuAfterStop();
}

void LoggingMenuAfterStop() {
    const LoggingMenuItems *menu = LoggingMenu();
    if (!menu) return;
    menu->items[0]->setEnabled(true);
    menu->items[1]->setEnabled(true);
    if (g_ScanLogActive != 1 && g_EventLogActive != 1) {
        menu->items[2]->setEnabled(false);
        if (g_ContScanActive == 0) ConfigItems(1);
    }
}

void ShowIconsAsLogsRun() {
    for (int i = 0; i < kMaxQeps; ++i) {
        const QepRecord &q = g_QepTable[i];
        const bool logged = (q.InScanLog == 1 && g_ScanLogActive == 1) || (q.InEventLog == 1 && g_EventLogActive == 1);
        if (logged && q.IconState >= ICON_PLAIN && q.IconState <= ICON_PLAIN + 3)
            SetQepIcon(static_cast<int16_t>(i), static_cast<int16_t>(q.IconState + 5));
        else if (!logged && q.IconState >= ICON_LOG_PLAIN && q.IconState <= ICON_LOG_PLAIN + 3)
            SetQepIcon(static_cast<int16_t>(i), static_cast<int16_t>(q.IconState - 5));
    }
}

int16_t LogBufferIndex(int16_t LogNo) { return runOf(LogNo).index; }

void ResetLoggerState() {
    for (LogRun &run : g_run) {
        run.file.CloseQuietly();
        run.release();
        run.chanTotal = 0;
        run.devCount = 0;
    }
    g_clock = LogClock {};
    g_LogWriteBusy = 0;
    g_boxesDue.reset();
}
