// Start-up: the main window's load (frmMain::Form_Load) and the exclude list of TELLARC.INI.
#include <QApplication>

#include <cstring>

#include "core/TELLARC.h"
#include "core/cardlink_binder.h"
#include "core/frmMain.h"
#include "core/startup.h"
#include "kit/errlog.h"
#include "kit/form_kit.h"
#include "kit/program_folder.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/device_selection.h"
#include "shared/globals.h"

namespace {
// Exit status of a start-up ended by a malformed exclude list.
constexpr int kExitBadSettings = 1;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int16_t hexValue(const std::string &token) {
    unsigned v = 0;
    for (char c : token) v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}
}  // namespace

bool ParseExcludeAddresses(const std::string &Text, std::vector<int16_t> &Addresses) {
    Addresses.assign(2, 0);
    if (Text.empty()) return true;
    // Positions count from 1, as the list's rules are written.
    const std::size_t L = Text.size();
    std::size_t start = 1;
    std::size_t k = 0;
    for (std::size_t i = 1; i <= L; ++i) {
        // A token ends at a comma, or at the last character unless a token would start there (so a
        // one-character final token never ends and is passed over).
        if (Text[i - 1] != ',' && !(i == L && i != start)) continue;
        if (i == L) ++i;  // the last character belongs to the token (a final comma too)
        const std::string token = Text.substr(start - 1, i - start);
        if (token.size() != 4) return false;
        bool hex = true;
        for (char c : token) hex = hex && isHexDigit(c);
        if (hex) {
            Addresses.resize(k + 1);
            Addresses[k] = hexValue(token);
            ++k;
        }
        start = i + 1;
    }
    return true;
}

void frmMain::Form_Load() {
    Trap("frmMain/Form_Load", [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);

        std::string file = ProgramFile("TELLARC.INI");
        std::string section = "Exclude Addresses";
        std::string key = "Address";
        const std::string exclude = GetINIData(file, section, key);
        if (!ParseExcludeAddresses(exclude, g_ExcludeAddresses)) {
            // Before the error log and the driver are touched.
            ShowMessageBox("Error reading 'TELLARC.INI' file. *** Exiting *** TELLARC", mb::Exclamation, "TELLARC");
            EndProgram(kExitBadSettings);
        }

        CreateErrLog();

        // The driver writes at most 34 bytes; a larger scratch buffer keeps a longer text from
        // running over the program's memory.
        char version[256] = {};
        std::memcpy(version, g_DriverVersion.data, g_DriverVersion.size());
        Cardlink::Qep_DLLVersion(version);
        g_DriverVersion.assignBytes(version, g_DriverVersion.size());

        picLORR->setScale(PictureBox::Scale::Twips);
        picQEPNum1->setScale(PictureBox::Scale::Characters);
        picQEPNum2->setScale(PictureBox::Scale::Characters);
        ClearScreen();
        CentreOnScreen(this);
        // Drawn before the interface search, which holds the program for seconds.
        ShowPainted(this);
        StatusRefresh();

        g_PollRate = 1000;
        g_PollTick = 100;

        int16_t address = static_cast<int16_t>(0xC800);
        int16_t rate = g_PollRate;
        int16_t single = 0;
        if (ConnectToCard(address, rate, single) == 1) {
            SelectPolledDevices();
            GetStatus(0);
            DispQEPS();
            ClearSelection();
        }

        RestoreNormalPointer();
    });
}
