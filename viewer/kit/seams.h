// The viewer's contact points with the outside world that tests replace: message boxes, the file
// dialog, the beep, the millisecond tick count, the wall clock, starting the desktop's text viewer and
// the end of the program. Each has a default that does the real thing; Set...Handler(nullptr) restores
// the default.
//
// Every other hook a test uses lives beside the code it serves:
//   core/state_reset.h       ResetAllState: all state as at program start (the one reset)
//   core/room_services.h     Set...Room, SetGraphFeedSink: a recorder in place of a room
//   core/cardlink_binder.h   SetLibraryPathForTests, ResetBindingForTests: which driver library is bound
//   core/TX.h                SetTxPacingHookForTests: the transmission's pacing waits
//   views/frmViewStat.h      SetAvailableMemoryForTests: the memory figure of the status view
//   graph/chart_kit.h        SetPrinterDialogHandler: the print and page set-up dialogs
//   logging/LOGFILE.h        LogBufferIndex: how far a log's buffer is filled
//   app/program.h            RunTellarc's `loaded`: a test's work once the main window has loaded
//   kit/program_folder.h     SetLockFileCallsForTests: the program folder lock file's opens and locks
//   shared/files.h           SetFlushHookForTests: a flush to the disk that fails
// The settings of the platform layers (TELLARC_HOME and the driver's CARDLINK_ variables) point the
// program at a test's own folders.
#ifndef TELLARC_KIT_SEAMS_H
#define TELLARC_KIT_SEAMS_H

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "kit/text.h"

// Exit status of a program ended by a fatal run-time error (the fatal-error report).
inline constexpr int kExitFatalError = 70;

// Message box style flags and results, as every caller of a message box spells them.
namespace mb {
inline constexpr int OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
inline constexpr int ButtonMask = 0x0F;
inline constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
inline constexpr int IconMask = 0xF0;
inline constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
inline constexpr int DefaultMask = 0xF00;
inline constexpr int TaskModal = 0x2000, SystemModal = 0x1000;
inline constexpr int IdOK = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7;
}  // namespace mb

// One message box: its text and caption as the program's eight-bit texts (Latin-1; a file named in the
// text keeps its own bytes), its style flags, and the text as the box shows it (MessageText).
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    int flags = 0;
    QString shown;
};
using MessageBoxHandler = std::function<int(const MessageBoxRequest &)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
// Shows a message box (no owner window, application-modal, non-native) and answers the pressed
// button's code (mb::IdOK ...). Msg_Box adds its modality flags before it calls this.
int ShowMessageBox(const MessageText &text, int flags, const std::string &caption);

// One file dialog. filter uses the "Description|pattern|Description|pattern" form.
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;
    QString initialDir;
    QString fileName;
    QString defaultExt;
};
// Answers the chosen full path, or nothing when the user cancelled.
using FileDialogHandler = std::function<std::optional<QString>(const FileDialogRequest &)>;
void SetFileDialogHandler(FileDialogHandler handler);
std::optional<QString> ShowFileDialog(const FileDialogRequest &request);

// The standard beep.
void SetBeepHandler(std::function<void()> handler);
void Beep();

// The millisecond tick count: unsigned 32-bit, wrapping; take differences modulo 2^32.
void SetTickCountHandler(std::function<uint32_t()> handler);
uint32_t GetTickCount();

// The wall clock (local time).
void SetClockHandler(std::function<QDateTime()> handler);
QDateTime Now();

// Starts the desktop's text viewer on a file without waiting for it; answers whether it started.
void SetTextViewerHandler(std::function<bool(const QString &path)> handler);
bool StartTextViewer(const QString &path);

// Ends the program at once with the given exit status. A test's replacement must not return (it
// throws ProgramEnded, which every trap lets pass).
void SetProgramEndHandler(std::function<void(int status)> handler);
[[noreturn]] void EndProgram(int status);

#endif
