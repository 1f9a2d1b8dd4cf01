// tellarc_test_child: the viewer as the program runs it (RunTellarc: its signals, its start-up, its
// event loop), with the delivered driver library, for tests that need a whole viewer process. Message
// boxes are not shown: each is written to the standard output as "box: ", its icon in brackets
// ("[Critical] ") and its text, and answered with its first button. After the start-up it may start the scan log:
//
//   tellarc_test_child                          the viewer alone
//   tellarc_test_child log FILE RECORDS [flush] the scan log on FILE with one K2 device at address 1,
//                                               RECORDS scan records in its buffer, the configuration
//                                               changed and unsaved, power-off on exit set; "flush"
//                                               then writes the buffer to the file at once
//
// It writes "ready" on a line of its own when the event loop is about to run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program.h"
#include "core/cardlink_binder.h"
#include "first_button.h"
#include "kit/seams.h"
#include "logging/LOGFILE.h"
#include "shared/globals.h"

namespace {
const char *iconName(int flags) {
    switch (flags & mb::IconMask) {
    case mb::Critical: return "Critical";
    case mb::Question: return "Question";
    case mb::Exclamation: return "Exclamation";
    case mb::Information: return "Information";
    default: return "no icon";
    }
}

int answerBox(const MessageBoxRequest &r) {
    std::printf("box: [%s] %s\n", iconName(r.flags), r.text.c_str());
    std::fflush(stdout);
    return FirstButton(r);
}

void startScanLog(const std::string &file, int records, bool flush) {
    QepRecord &q = g_QepTable[0];
    q.Ident = "K2A 0F V1.0";
    q.NumChannels = 10;
    q.InScanLog = 1;
    g_ScanLog.FileName = file;
    g_ScanLog.Comment = "child";
    Start_Log_File(0);
    for (int r = 0; r < records; ++r) {
        for (int c = 0; c < 10; ++c) {
            q.Value[c] = static_cast<float>(r * 10 + c);
            q.ValueStatus[c] = 3;
        }
        q.LogPending[0] = 1;
        Write_Log_File(0, 0, static_cast<int32_t>(GetTickCount()));
    }
    g_ConfigUnsaved = 1;
    g_PowerOffOnExit = 1;
    if (flush) FlushLogBuffer(0);
}
}  // namespace

int main(int argc, char **argv) {
    Cardlink::SetLibraryPathForTests(CARDLINK_LIBRARY_PATH);
    SetMessageBoxHandler(answerBox);
    const bool log = argc >= 4 && std::strcmp(argv[1], "log") == 0;
    const std::string file = log ? argv[2] : "";
    const int records = log ? std::atoi(argv[3]) : 0;
    const bool flush = argc >= 5 && std::strcmp(argv[4], "flush") == 0;
    return RunTellarc(1, argv, [&] {
        if (log) startScanLog(file, records, flush);
        std::printf("ready\n");
        std::fflush(stdout);
    });
}
