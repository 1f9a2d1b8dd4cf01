// The configuration file reader's load frame: open_file with its dialogs, the header check, the backup,
// the record loop, the end of the load and the configuration error log. The records themselves are
// handled in cfg_records.cpp.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "config_files/cfg_load.h"
#include "config_files/confact.h"
#include "core/TELLARC.h"
#include "kit/colours.h"
#include "kit/common_dialog.h"
#include "kit/dates.h"
#include "kit/form_kit.h"
#include "kit/program_folder.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/config_defaults.h"
#include "shared/files.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace cfgload {

void restorePrevious(const Load &L) {
    for (int i = 0; i < kMaxQeps; ++i) g_QepConfig[i] = g_QepConfigEdit[i];
    g_PollRate = L.SavedPollRate;
    g_PowerOffOnExit = L.SavedPowerOff;
}

namespace {
constexpr const char *kCfgFilter = "Config files(*.CFG)|*.CFG";
constexpr int16_t kMaxErrorCount = 32767;

// The log at name cannot be written, for the reason why: the load ends with the previous configuration
// in force.
[[noreturn]] void logUnwritable(Load &L, const std::string &name, const std::string &why) {
    restorePrevious(L);
    Beep();
    ShowMessageBox(MessageText::Naming("Errors Occurred during the Load of the Configuration File, but the Error Log "
                                       "could not be Written: ",
                                       name, ": " + why + "\n\nOriginal Configuration Restored."),
                   mb::OK | mb::Exclamation, "TELLARC");
    throw LoadEnded {};
}

}  // namespace

namespace {
// Creates the log as a new ordinary file at name, never through a link and never over anything that
// stands there; answers false when the name is taken.
bool createLog(Load &L, const std::string &name) {
    const WriteOpenResult opened = OpenFileForWriting(name, O_WRONLY | O_CREAT | O_EXCL);
    if (opened.fd < 0 && opened.err == EEXIST) return false;
    if (opened.fd < 0) logUnwritable(L, name, opened.why);
    L.Log.reset(opened.fd);
    L.LogName = name;
    return true;
}

// Chooses and creates the log at the first error line: the first free name of L00 to L99, else L01
// again when the user lets it be overwritten.
void openLog(Load &L) {
    const std::string stem = trimmedText(L.FileName);
    const std::string base = stem.size() >= 3 ? stem.substr(0, stem.size() - 3) : std::string();
    L.LogName.clear();
    for (int n = 0; n <= 99; ++n)
        if (createLog(L, base + "L" + TwoDigitText(n))) return;
    const std::string name = base + "L01";
    const int answer =
        ShowMessageBox(MessageText::Naming("Errors in the Configuration & No Free Log Files available.\n\nCan ",
                                           trimmedText(name), " be Overwritten?"),
                       mb::YesNo | mb::Question, "TELLARC");
    if (answer != mb::IdYes) {
        restorePrevious(L);
        ShowMessageBox("Previous Configuration Restored. No Log File Available", mb::OK | mb::Information, "TELLARC");
        throw LoadEnded {};
    }
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) logUnwritable(L, name, std::strerror(errno));
    if (!createLog(L, name)) logUnwritable(L, name, std::strerror(EEXIST));
}
}  // namespace

// Records one error line of the running load in the configuration error log. The log is opened once,
// at the first line, and every line goes through that descriptor: a link or another file put at the
// log's name during the load gets nothing.
void log_config_error(Load &L, const std::string &Message) {
    std::string entry;
    if (L.ErrorCount == 0) {
        openLog(L);
        entry +=
            "TELLARC QEP CONFIGURATION FILE ERROR LOG FOR " + trimmedText(L.FileName) + " " + DateTimeStamp() + "\r\n";
        entry += "\r\n";
    }
    entry += Message + "\r\n";
    entry += "\r\n";

    if (const int err = WriteAllBytes(L.Log.fd(), entry)) logUnwritable(L, L.LogName, std::strerror(err));
    // The count only tells whether anything was logged; it stops at the top of its range.
    if (L.ErrorCount < kMaxErrorCount) ++L.ErrorCount;
}

namespace {
void loadFile(const std::string &FileName) {
    BusyPointer busy;
    auto refuse = [&](const std::string &why) {
        busy.Release();
        Beep();
        ShowMessageBox(MessageText::Naming("Selected File could not be Read: ", FileName,
                                           "\n\n" + why + "\n\nPrevious Configuration not Overwritten."),
                       mb::OK | mb::Exclamation, "TELLARC");
    };
    // Only an ordinary file is read: a pipe or a device named like a configuration file would wait for
    // a writer or never end.
    std::string why;
    const int fd = OpenOrdinaryFile(FileName, &why);
    if (fd < 0) return refuse(why);
    FileCloser closer(fd);
    auto reader = std::make_unique<LineReader>(
        fd, [](int err) { RaiseError(kErrDeviceIO, std::string("Device I/O error (") + std::strerror(err) + ")"); });

    Load L;
    L.FileName = FileName;
    std::string first;
    bool haveFirst;
    try {
        haveFirst = reader->next(first);
    } catch (const RuntimeError &e) {
        return refuse(e.description());
    }
    std::string head = trimmedText(first).substr(0, 30);
    for (char &c : head) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (!haveFirst || head != "TELLARC QEP CONFIGURATION FILE") {
        busy.Release();
        Beep();
        ShowMessageBox(
            "Selected File is not an QEP Configuration File: Header Record missing\n\nPrevious Configuration not "
            "Overwritten.",
            mb::OK | mb::Exclamation, "TELLARC");
        return;
    }

    // Backup of every device configuration (and the run state that the file sets), then a clean
    // table: a device that the file does not mention has no configuration.
    L.SavedPollRate = g_PollRate;
    L.SavedPowerOff = g_PowerOffOnExit;
    for (int i = 0; i < kMaxQeps; ++i) {
        g_QepConfigEdit[i] = g_QepConfig[i];
        default_QEP_config(g_QepConfig[i], 0, 0);
    }

    try {
        for (;;) {
            bool more;
            try {
                more = reader->next(L.Line);
            } catch (const RuntimeError &e) {
                restorePrevious(L);
                busy.Release();
                Beep();
                ShowMessageBox(MessageText::Naming("Selected File could not be Read: ", FileName,
                                                   "\n\n" + e.description() + "\n\nPrevious Configuration Restored."),
                               mb::OK | mb::Exclamation, "TELLARC");
                return;
            }
            if (!more) break;
            // Read into the record's own text and trimmed there: most lines have no blanks at the ends.
            if (const std::string_view t = TrimBlanks(L.Line); t.size() != L.Line.size()) L.Line = std::string(t);
            dispatch(L);
        }
    } catch (const LoadEnded &) {
        return;
    }
    L.Log.reset();  // the log is complete before anyone is offered it

    if (L.ErrorCount == 0) {
        g_ConfigFileName = FileName;
        g_ConfigUnsaved = 0;
        DispMsg(" Configuration file Loaded - must be Transmitted to take Effect", kColourBlue);
        return;
    }
    restorePrevious(L);
    busy.Release();
    Beep();
    const int answer = ShowMessageBox(
        "Errors Occurred during the Load of the Configuration File. Original Configuration Restored.\n\nWould you like "
        "to View the Error Log now?",
        mb::YesNo | mb::Question, "TELLARC");
    if (answer == mb::IdYes && !StartTextViewer(PathToQ(L.LogName))) {
        Beep();
        ShowMessageBox("Configuration Log File could not be Displayed", mb::OK | mb::Exclamation, "TELLARC");
    }
}
}  // namespace
}  // namespace cfgload

void LoadConfigFile(const std::string &FileName) {
    Trap("confact/open_file", [&] { cfgload::loadFile(FileName); });
}

void open_file() {
    Trap("confact/open_file", [&] {
        ClearStatusLine();
        if (g_ConfigUnsaved == 1) {
            const int answer = ShowMessageBox(
                "Configuration changes made but not saved.\n\nSave before Opening another Configuration File?",
                mb::YesNoCancel | mb::Question, "TELLARC");
            if (answer == mb::IdCancel) return;
            if (answer == mb::IdYes) save_file(0);
        }
        std::string fileName;
        for (;;) {
            CommonDialog &dlg = SharedFileDialog();
            dlg.Filter = cfgload::kCfgFilter;
            dlg.FileName = "*.CFG";
            dlg.DefaultExt = "CFG";
            dlg.InitDir = ProgramFolder();
            dlg.DialogTitle = "Open QEP Configuration";
            dlg.Flags = 6150;
            dlg.CancelError = true;
            try {
                dlg.ShowOpen();
            } catch (const RuntimeError &e) {
                if (e.number() == kErrCancel) return;
                throw;
            }
            if (dlg.Flags == 7174) {
                const int answer = ShowMessageBox(
                    "File is not an QEP Configuration File. Please Select a File with an Extension of .CFG",
                    mb::OKCancel | mb::Exclamation, "TELLARC");
                if (answer == mb::IdOK) continue;
                return;
            }
            fileName = dlg.FileName;
            break;
        }
        cfgload::loadFile(fileName);
    });
}
