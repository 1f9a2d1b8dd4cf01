/*
 * Lets the user edit the set-up of one log, the scan log or the event log as g_LogSetupIndex says,
 * on working copies. Form_Load fills the copies from the stored set-up, the button and list
 * handlers change only the copies, and cmdOK_Click checks them, deletes any file at the chosen
 * name and then stores them. The index is read again at each step, so it must be set before the
 * dialog is built and stay the same until it closes. The handlers run inside Trap.
 */
#include "logging/frmLogFile.h"

#include <QAction>

#include <unistd.h>
#include <cerrno>

#include "core/room_services.h"
#include "core/window_face.h"
#include "kit/common_dialog.h"
#include "kit/form_kit.h"
#include "kit/program_folder.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "logging/LOGFILE.h"
#include "shared/files.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
constexpr int kCommentMax = 81;
const char *const kTitle = "TELLARC";

std::string trimBlanks(const std::string &s) { return std::string(TrimBlanks(s)); }

// The stored set-up being edited. It answers a reference, so what cmdOK_Click assigns through it
// goes straight into the global.
LogFileInfo &setupLog() { return g_LogSetupIndex != 0 ? g_EventLog : g_ScanLog; }

}  // namespace

bool LogIntervalOffered(int32_t interval, int32_t pollRate) {
    if (interval == 0) return true;
    // The test for a poll rate above zero comes first because it guards the remainder against
    // division by zero. At poll rate 5 an interval of 15 is offered, 12 is not (remainder 2), and
    // neither is 3, which is shorter than one poll.
    return pollRate > 0 && interval >= pollRate && interval % pollRate == 0;
}

frmLogFile::frmLogFile(QWidget *parent) : QDialog(parent) {
    SetUpForm(this, {.name = "frmLogFile",
                     .caption = "Log File",
                     .widthTw = 5700,
                     .heightTw = 3000,
                     .flags = kFixedDialogFlags,
                     .centred = true});
    setModal(true);

    lblFileName = MakeLabel(this, QStringLiteral("lblFileName"), QStringLiteral("Data File: "), 120, 120, 5460, 255);
    cmdFile = MakeButton(this, QStringLiteral("cmdFile"), QStringLiteral("&Select Data File..."), 120, 480, 2400, 375);
    lblInterval =
        MakeLabel(this, QStringLiteral("lblInterval"), QStringLiteral("&Log Interval:"), 120, 1080, 1320, 255);
    cboInterval = new QComboBox(this);
    cboInterval->setObjectName(QStringLiteral("cboInterval"));
    PlaceTwips(cboInterval, 1500, 1020, 1800, 315);
    lblFileComment =
        MakeLabel(this, QStringLiteral("lblFileComment"), QStringLiteral("&File Comment:"), 120, 1560, 1500, 255);
    txtFileComment = new FormTextBox(this, QStringLiteral("txtFileComment"), 120, 1860, 5460, 315);
    cmdClear = MakeButton(this, QStringLiteral("cmdClear"), QStringLiteral("Clear &Details"), 120, 2460, 1560, 375);
    cmdOK = MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), 2700, 2460, 1320, 375);
    cmdCancel = MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 4140, 2460, 1440, 375);

    lblInterval->setBuddy(cboInterval);
    lblFileComment->setBuddy(txtFileComment);
    cboInterval->setAccessibleName(QStringLiteral("Log Interval"));
    txtFileComment->setAccessibleName(QStringLiteral("File Comment"));
    txtFileComment->setMaxLength(kCommentMax);
    // This check never returns a message; it serves only to copy the typed text into EditComment.
    txtFileComment->setCheck([this](const QString &) -> std::optional<std::string> {
        txtFileComment_LostFocus();
        return std::nullopt;
    });
    cmdOK->setDefault(true);
    setTabOrder(cmdFile, cboInterval);
    setTabOrder(cboInterval, txtFileComment);
    setTabOrder(txtFileComment, cmdClear);
    setTabOrder(cmdClear, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // Qt emits activated only for a choice made by the user, not for setCurrentIndex. Code that
    // moves the list itself must therefore set EditInterval too, as chooseFileOnce and
    // cmdClear_Click do.
    connect(cboInterval, &QComboBox::activated, this, [this] { cboInterval_Click(); });
    connect(cmdFile, &QPushButton::clicked, this, [this] { cmdFile_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Comes last because it fills and enables the widgets created above.
    Form_Load();
}

bool frmLogFile::scans() const { return g_LogSetupIndex == 0; }

void frmLogFile::showFile() { ShowPath(lblFileName, QStringLiteral("Data File : "), trimBlanks(EditFileName)); }

// Switches everything that has a meaning only once a file is chosen. The file button, OK and
// Cancel are left alone: a file can still be picked, and an emptied set-up can still be stored.
// The enabled state of lblFileName also tells chooseFileOnce whether a file was set before.
void frmLogFile::setDetailsEnabled(bool on) {
    lblFileName->setEnabled(on);
    if (scans()) {
        lblInterval->setEnabled(on);
        cboInterval->setEnabled(on);
    }
    lblFileComment->setEnabled(on);
    txtFileComment->setEnabled(on);
    cmdClear->setEnabled(on);
}

void frmLogFile::Form_Load() {
    Trap("frmLogFile/Form_Load", [&] {
        const LogFileInfo &log = setupLog();
        EditFileName = log.FileName;
        EditInterval = log.Interval;
        EditComment = log.Comment;
        setWindowTitle(scans() ? QStringLiteral("Scan Log File") : QStringLiteral("Event Log File"));
        lblInterval->setVisible(scans());
        cboInterval->setVisible(scans());
        if (scans()) {
            for (const LogIntervalChoice &c : kLogIntervals) {
                // The offer depends on the poll rate at the moment of opening; the interval is
                // kept as the item's data, from which cboInterval_Click reads it back.
                if (LogIntervalOffered(c.interval, g_PollRate))
                    cboInterval->addItem(QString::fromLatin1(c.text), c.interval);
            }
            // Index -1 shows no choice. It is used when there is no file, and findData also
            // answers it when the stored interval is not among those offered.
            cboInterval->setCurrentIndex(EditFileName.empty() ? -1 : cboInterval->findData(EditInterval));
        }
        const bool hasFile = !EditFileName.empty();
        setDetailsEnabled(hasFile);
        if (hasFile) {
            showFile();
            txtFileComment->setText(ToQ(trimBlanks(EditComment)));
        }
    });
}

void frmLogFile::cboInterval_Click() {
    Trap("frmLogFile/cboInterval_Click", [&] {
        // Without a current item the data would convert to 0, which is itself a valid interval, so
        // index -1 must not get through.
        if (cboInterval->isEnabled() && cboInterval->currentIndex() >= 0)
            EditInterval = cboInterval->currentData().toInt();
    });
}

// The result is meant for chooseFileOnce to pass on: OK answers false, so the file dialog comes up
// again; anything else answers true and ends the choosing with the earlier file kept.
bool frmLogFile::refuse(const std::string &text) {
    Beep();
    return ShowMessageBox(text, mb::OKCancel | mb::Exclamation, kTitle) != mb::IdOK;
}

bool frmLogFile::chooseFileOnce() {
    CommonDialog &d = SharedFileDialog();
    d.Filter = "Log files(*.DAT)|*.DAT;*.dat";
    const std::string current = trimBlanks(EditFileName);
    if (current.empty()) {
        d.FileName = "*.DAT";
        d.InitDir = ProgramFolder();
    } else if (const auto slash = current.rfind('/'); slash != std::string::npos) {
        d.FileName = current.substr(slash + 1);
        // "/data/run.DAT" is split into folder "/data" and name "run.DAT". For a file directly
        // under the root the part before the slash is empty, so "/" is given instead.
        d.InitDir = slash == 0 ? "/" : current.substr(0, slash);
    }
    // Makes a cancelled dialog raise kErrCancel. The handler below takes that as giving up and
    // leaves the working copies as they were; other errors go on to the Trap in cmdFile_Click.
    d.CancelError = true;
    d.DefaultExt = "DAT";
    d.DialogTitle = "Log File";
    d.Flags = 2054;  // prompt before overwriting, no read-only box, the path must exist
    try {
        d.ShowSave();
    } catch (const RuntimeError &e) {
        if (e.number() == kErrCancel) return true;
        throw;
    }
    const std::string chosen = trimBlanks(d.FileName);
    // The flags are read again after ShowSave because the dialog reports a differing extension in
    // them.
    if (d.Flags & CommonDialog::kExtensionDifferent)
        return refuse("Selected file is not a Log file. Please select a file with an extension of .DAT");
    // This compares only the text of the names. The same file reached under another name is found
    // later, by sharesTheOtherLogsFile when OK is pressed.
    if (scans() && chosen == g_EventLog.FileName)
        return refuse("Selected file has also been specified for the Events file. Please select a different file.");
    if (!scans() && chosen == g_ScanLog.FileName)
        return refuse("Selected file has also been specified for the Scans file. Please select a different file.");
    EditFileName = chosen;
    showFile();
    // A disabled label means no file was set until now: the details become available and the
    // interval starts at the first entry with 0. When one file replaces another, the interval and
    // comment already entered stay.
    if (!lblFileName->isEnabled()) {
        setDetailsEnabled(true);
        if (scans()) {
            cboInterval->setCurrentIndex(0);
            EditInterval = 0;
        }
    }
    return true;
}

void frmLogFile::cmdFile_Click() {
    Trap("frmLogFile/cmdFile_Click", [&] {
        // Asks again after each refusal the user answers with OK; the body is empty because
        // chooseFileOnce does all the work.
        while (!chooseFileOnce()) {
        }
    });
}

// Empties the working copies only. The stored set-up changes when OK follows, and with an empty
// name OK deletes no file, so the log loses its file setting but the recorded data stays on disk.
void frmLogFile::cmdClear_Click() {
    Trap("frmLogFile/cmdClear_Click", [&] {
        EditFileName.clear();
        EditComment.clear();
        EditInterval = 0;
        ShowPath(lblFileName, QStringLiteral("Data File:"), {});
        if (scans()) cboInterval->setCurrentIndex(-1);
        txtFileComment->clear();
        setDetailsEnabled(false);
    });
}

void frmLogFile::txtFileComment_LostFocus() {
    Trap("frmLogFile/txtFileComment_LostFocus",
         [&] { EditComment = trimBlanks(FromQ(txtFileComment->text())).substr(0, kCommentMax); });
}

// The chosen file is the other log's file under another name (a folder link, a hard link): both logs
// would write into it, and the deletion below could take the other log's records. Says so and answers
// true.
bool frmLogFile::sharesTheOtherLogsFile() {
    const LogFileInfo &other = scans() ? g_EventLog : g_ScanLog;
    // An empty name on either side means that log has no file, so there is nothing to share.
    if (EditFileName.empty() || other.FileName.empty() || !SameFile(EditFileName, other.FileName)) return false;
    Beep();
    const std::string otherLog = scans() ? "Events" : "Scans";
    ShowMessageBox(
        MessageText::Naming("Selected file ", EditFileName, " is the same file as the " + otherLog + " file ") +
            MessageText::Naming({}, other.FileName, ". Please select a different file."),
        mb::Exclamation, kTitle);
    return true;
}

// The order matters: every check and the deletion come before the first change to the menu or the
// stored set-up, so a refusal or a failed deletion leaves both unchanged and the dialog open.
void frmLogFile::cmdOK_Click() {
    Trap("frmLogFile/cmdOK_Click", [&] {
        const bool running = scans() ? g_ScanLogActive == 1 : g_EventLogActive == 1;
        if (running) {
            Beep();
            ShowMessageBox(std::string(scans() ? "Scans" : "Events") +
                               " are being Logged. Please stop Logging before changing the Log File Setup.",
                           mb::Exclamation, kTitle);
            return;
        }
        bool anySelected = false;
        for (int16_t s : g_QepSelected) anySelected = anySelected || s == 1;
        // An empty file name passes without a selected device, so that a log's file can be taken
        // away at any time while it is stopped.
        if (!EditFileName.empty() && !anySelected) {
            Beep();
            ShowMessageBox("No QEP Selected for Logging. Please select the QEP(s) to Log before selecting OK.",
                           mb::Exclamation, kTitle);
            return;
        }
        if (txtFileComment->isEnabled()) txtFileComment_LostFocus();  // OK by the Enter key keeps the focus
        if (sharesTheOtherLogsFile()) return;
        // DatFile appends to what it finds, so an old file left here would have the new recording
        // added behind its records. A file that does not exist (ENOENT) is as good as deleted; any
        // other failure raises an error.
        if (!EditFileName.empty() && ::unlink(EditFileName.c_str()) != 0 && errno != ENOENT)
            RaiseError(kErrPathFileAccess, ErrorDescription(kErrPathFileAccess) + " (" + EditFileName + ")");
        if (const LoggingMenuItems *menu = LoggingMenu()) {
            QAction *entry = menu->setup[static_cast<std::size_t>(scans() ? 0 : 1)];
            entry->setCheckable(true);
            // The check mark on the set-up entry shows that this log has a file.
            entry->setChecked(!EditFileName.empty());
        }
        LogFileInfo &log = setupLog();
        log.FileName = EditFileName;
        log.Comment = EditComment;
        if (scans()) log.Interval = EditInterval;
        // Membership is written afresh for every device, so one that is no longer selected drops
        // out of this log. The other log's membership is not touched.
        for (int i = 0; i < kMaxQeps; ++i) {
            int16_t &member = scans() ? g_QepTable[i].InScanLog : g_QepTable[i].InEventLog;
            member = g_QepSelected[i] == 1 ? 1 : 0;
        }
        // Enables the Start entry as soon as either log has a file. It tests the stored names, so
        // it has to follow the assignments above.
        if (const LoggingMenuItems *menu = LoggingMenu())
            menu->items[1]->setEnabled(!g_ScanLog.FileName.empty() || !g_EventLog.FileName.empty());
        accept();
    });
}

void frmLogFile::cmdCancel_Click() {
    Trap("frmLogFile/cmdCancel_Click", [&] { reject(); });
}

void ShowLogFileSetup() {
    frmLogFile dialog(Face().DialogParent());
    dialog.exec();
}
