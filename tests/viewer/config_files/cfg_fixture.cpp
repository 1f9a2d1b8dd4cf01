/*
 * Gives each test a connected interface with no devices on it, lets the test add devices, and
 * turns configuration files and error logs into lists of lines that can be compared. SetUp has to
 * run first, because the paths used by the helpers are built on the test's own folder. A load runs
 * from loadLines through writeCfg to LoadConfigFile, and its log comes back through logMessages,
 * which splits it with CrLfLines. Devices are entries of global tables at address minus one, so
 * SetUp marks them absent again before the next test.
 */
#include "cfg_fixture.h"

#include <filesystem>

#include "config_files/confact.h"
#include "shared/globals.h"

void CfgTest::SetUp() {
    ViewerTest::SetUp();
    for (auto &q : g_QepTable) q.Ident = "NC";
    AssumeConnectedInterface();
    g_CurQep = 99;
    cfgPath = home + "/PLANT.CFG";
}

void CfgTest::connect(int address, const std::string &type, bool scanPeriod, bool integration) {
    // The capability letters sit at fixed places, so an absent one is replaced by a space to keep
    // the length: a K2 with both reads "K2XA 0F 1.00", with neither "K2X  0  1.00".
    std::string ident = type + "X" + (scanPeriod ? "A" : " ") + " 0" + (integration ? "F" : " ") + " 1.00";
    g_QepTable[address - 1].Ident = ident;
    g_QepTable[address - 1].NumChannels = type == "K2" ? 10 : type == "D2" ? 32 : 20;
    g_PollTab[address - 1] = 1;
}

std::string CfgTest::writeCfg(const std::string &name, const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &l : lines) text += l + "\r\n";
    const std::string path = home + "/" + name;
    WriteFileBytes(path, text);
    return path;
}

// A last piece without CR LF gets a marker, so a comparison fails visibly: "a\r\nb" gives "a" and
// "b<no CR LF>". Empty text gives no lines.
std::vector<std::string> CrLfLines(const std::string &text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t e = text.find("\r\n", pos);
        if (e == std::string::npos) {
            out.push_back(text.substr(pos) + "<no CR LF>");
            break;
        }
        out.push_back(text.substr(pos, e - pos));
        pos = e + 2;
    }
    return out;
}

std::vector<std::string> CfgTest::logMessages(const std::string &logPath, std::string *head) {
    std::vector<std::string> messages;
    if (!FileExists(logPath)) return messages;
    const std::vector<std::string> lines = CrLfLines(ReadFileBytes(logPath));
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) return messages;
    if (head) *head = lines[0];
    EXPECT_EQ(lines[1], "");
    // After the header and an empty line, messages and empty lines alternate, hence the step of
    // two. A log of just two lines holds no messages.
    for (std::size_t i = 2; i < lines.size(); i += 2) {
        messages.push_back(lines[i]);
        EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1].empty()) << "no empty line after " << lines[i];
    }
    return messages;
}

std::vector<std::string> CfgTest::loadLines(const std::vector<std::string> &lines) {
    std::vector<std::string> all {header()};
    all.insert(all.end(), lines.begin(), lines.end());
    writeCfg("PLANT.CFG", all);
    // Logs left by an earlier load are removed, so PLANT.L00 can only come from this one. The
    // error_code form keeps a missing file from throwing.
    for (int n = 0; n < 100; ++n) {
        std::error_code ec;
        std::filesystem::remove(home + "/PLANT.L" + (n < 10 ? "0" : "") + std::to_string(n), ec);
    }
    answerBoxes({mb::IdNo});
    LoadConfigFile(cfgPath);
    // If the load raised no box, the queued No would otherwise answer a later, unrelated one.
    answers.clear();
    return logMessages(home + "/PLANT.L00");
}

const std::vector<std::string> &PlantFile() {
    // The parts depend on each other: the members of CH19GO1 (01 L, 01 H, 05 L) match the HL and
    // LL lines of channels 1 and 5, and the PL2 equation is the one channel 1 refers to.
    static const std::vector<std::string> lines = {
        "TELLARC QEP CONFIGURATION FILE CREATED: 05/03/2024 14:07:09",
        "AD0;-14336;",
        "UR500;",
        "PO1;",
        "IM03;U1;20;",
        "SE;",
        "AR;",
        "KA;",
        "CO;",
        "SP1000;",
        "FR2;",
        "UN1;",
        "TE100.5;",
        "TC1;",
        "UT1,1.5,-2.25,0.001,1E-05,3,4,0.5,0.25,0.125,-1,2.5E-07,1.234568E+07;",
        "PL2,0,0,0,0,1.5,-3;",
        "HW1;",
        "SW30;",
        "CH01MO331;'Boiler TC';'degF';{1;0}",
        "CH01PL2;",
        "CH01HL,95.5,2;",
        "CH01LL,10,0.5;",
        "CH02MO101;'Inlet';'V';{2.5;-1}",
        "CH02UC,2.5,-1,1;",
        "CH05MO391;'';'';{1;0}",
        "CH05LL,-5,0.25;",
        "CH19MO700;'Door';'';{1;0}",
        "CH19RA2;",
        "CH19TI6;",
        "CH20MO901;'Flow';'Hz';{0.5;0}",
        "CH20RA4;",
        "CH20TI3;",
        "CH20HL,1000,10;",
        "CH19GO1,01,L,01,H,05,L;",
        "CH20GO0;",
        "IM04;K2;10;",
        "KA;",
        "SP250;",
        "FR0;",
        "CH01MO602;'Strain A';'ue';{1;0}",
        "CH01GA2.1;",
        "CH01OF0.5;1.2;",
        "CH02MO103;'Bridge V';'V';{1;0}",
    };
    return lines;
}
