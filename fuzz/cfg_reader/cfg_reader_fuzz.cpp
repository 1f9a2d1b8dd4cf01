// Loads any bytes as a configuration file against a fixed set of connected devices (the eight types at
// addresses 1 to 8, a K1 without settable scan period or integration time at 9) and a configuration
// in force, then checks the outcome: either a clean load of records that stay within their tables, or
// an error log and exactly the previous configuration, poll rate and power-off option back in force.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config_equal.h"
#include "config_files/confact.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"

namespace {

// Each run puts the program's global tables into one known state, snapshots the configuration
// records, writes the input to a file in a temporary folder and hands it to LoadConfigFile.
// Handlers installed once per process answer in place of a user and note in g_boxes and g_errorBox
// what the load reported. These two and the log file in g_dir decide which checks follow: state
// equal to the snapshot, or state within its limits. A failed check aborts the process.
std::string g_dir;
int g_boxes = 0;
bool g_errorBox = false;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "cfg_reader fuzz: %s\n", what);
        std::abort();
    }
}

void setUpOnce() {
    // mkdtemp replaces the X characters in place, so the path is complete only after the call and
    // is copied to g_dir then.
    std::string tmpl = (std::filesystem::temp_directory_path() / "cfg-fuzz-XXXXXX").string();
    check(mkdtemp(tmpl.data()) != nullptr, "no temporary folder");
    g_dir = tmpl;
    setenv("TELLARC_HOME", g_dir.c_str(), 1);
    // Registered after g_dir was constructed, so it runs before g_dir is destroyed and can still
    // read the path.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    SetMessageBoxHandler([](const MessageBoxRequest &r) {
        ++g_boxes;
        // rfind with position 0 matches only at the start of the text; whatever follows the prefix
        // may vary.
        if (r.text.rfind("Errors Occurred during the Load", 0) == 0) g_errorBox = true;
        return (r.flags & mb::ButtonMask) == mb::YesNo ? mb::IdNo : mb::IdOK;
    });
    SetBeepHandler([] {});
    SetClockHandler([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    SetTextViewerHandler([](const QString &) { return true; });
    SetFileDialogHandler([](const FileDialogRequest &) { return std::optional<QString>(); });
    SetProgramEndHandler([](int) { check(false, "the load ended the program"); });
}

void connectedNetwork() {
    ResetProgramState();
    static const char *const kIdents[9] = {"K1XA 0F 1.00", "K2XA 0F 1.00", "K3XA 0F 1.00",
                                           "K4XA 0F 1.00", "D1XA 0F 1.00", "D2XA 0F 1.00",
                                           "U1XA 0F 1.00", "U2XA 0F 1.00", "K1X  0  1.00"};
    for (auto &q : g_QepTable) q.Ident = "NC";
    for (int i = 0; i < 9; ++i) {
        g_QepTable[i].Ident = kIdents[i];
        g_PollTab[i] = 1;
    }
    g_CardHandle = 0;
    g_CardAddress = -14336;
    // The checks after a failed load compare with this 2000 and the 0 below; change them together.
    g_PollRate = 2000;
    g_PowerOffOnExit = 0;
    // The configuration in force: every connected device at its type's default modes, one label set.
    for (int16_t t = 1; t <= 8; ++t) default_QEP_config(g_QepConfig[t - 1], t, 1);
    default_QEP_config(g_QepConfig[8], qep_type::K1, 0);
    // Sets this record apart from plain defaults, so a load that falls back to defaults is not
    // mistaken for one that restores.
    g_QepConfig[6].Chan[0].Label = "in force";
    g_QepConfig[6].Chan[0].HighAlarmLimit = 12.5f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool once = (setUpOnce(), true);
    (void)once;
    connectedNetwork();
    static QepConfigRec before[kMaxQeps];
    for (int i = 0; i < kMaxQeps; ++i) before[i] = g_QepConfig[i];

    std::error_code ec;
    // Emptied before each run, or a log left by an earlier input would count as this one's.
    for (const auto &e : std::filesystem::directory_iterator(g_dir, ec)) std::filesystem::remove_all(e.path(), ec);
    const std::string path = g_dir + "/FUZZ.CFG";
    {
        // The enclosing block closes the stream, so all bytes are in the file before the load
        // opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    g_boxes = 0;
    g_errorBox = false;
    LoadConfigFile(path);

    const bool logged = std::filesystem::exists(g_dir + "/FUZZ.L00");
    check(logged == g_errorBox, "an error log without the error message, or the message without a log");
    // A box without a log also counts as a failed load: one question answered No gives g_boxes 1,
    // and everything must be as before.
    if (logged || g_boxes > 0) {
        for (int i = 0; i < kMaxQeps; ++i)
            check(cfgtest::SameConfig(g_QepConfig[i], before[i]), "previous configuration not restored");
        check(g_PollRate == 2000 && g_PowerOffOnExit == 0, "poll rate or power-off option not restored");
        check(g_ConfigFileName.empty(), "a failed load became the current file");
        return 0;
    }
    check(g_ConfigFileName == path, "a clean load did not become the current file");
    for (int i = 0; i < kMaxQeps; ++i) {
        const QepConfigRec &r = g_QepConfig[i];
        check(r.QepType >= 0 && r.QepType <= 8, "type index out of range");
        check(r.NumChannels >= 0 && r.NumChannels <= kMaxChannels, "channel count beyond the tables");
        if (r.QepType != 0) check(r.NumChannels == ConfigChannelCount(r.QepType), "channel count not the type's own");
        // Type 0 is exempt. Otherwise the first two characters decide: at index 6, "U1XA 0F 1.00"
        // gives "U1", whose code must equal the record's type.
        check(r.QepType == 0 || GetQEPTypeCode(g_QepTable[i].Ident.left(2)) == r.QepType,
              "a configuration for another type");
        // Covers the whole channel array, also entries past NumChannels.
        for (const ChanConfigRec &c : r.Chan)
            check(c.Label.size() <= 15 && c.Unit.size() <= 5, "label or unit too long");
    }
    // Cleared so that the name check after a failed load does not meet this run's path.
    g_ConfigFileName.clear();
    return 0;
}
