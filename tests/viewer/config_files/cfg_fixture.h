// Fixture of the configuration file tests: a program folder per test (from ViewerTest), interface
// C800 with handle 0 connected, every device "NC" until a test connects one, and helpers to write
// configuration files and read back the error log.
#ifndef TELLARC_TESTS_CFG_CFG_FIXTURE_H
#define TELLARC_TESTS_CFG_CFG_FIXTURE_H

#include <string>
#include <vector>

#include "config_equal.h"
#include "test_support.h"

class CfgTest : public ViewerTest {
protected:
    void SetUp() override;

    // A connected device at Address (1 to 50) reporting Type; scanPeriod and integration give the
    // "A" and "F" capability letters of its status text.
    void connect(int address, const std::string &type, bool scanPeriod = true, bool integration = true);

    // Writes a configuration file of the given lines (each ended by CR LF) into the program folder and
    // answers its full path.
    std::string writeCfg(const std::string &name, const std::vector<std::string> &lines);
    // The header line that every hand-written file starts with.
    static std::string header() { return "TELLARC QEP CONFIGURATION FILE CREATED: 05/03/2024 14:07:09"; }

    // The messages of an error log (empty when it does not exist); the header line goes to *head.
    std::vector<std::string> logMessages(const std::string &logPath, std::string *head = nullptr);

    // Loads a file with the given lines after the header, answering No to the offer to view a log, and
    // answers the error log's messages.
    std::vector<std::string> loadLines(const std::vector<std::string> &lines);

    std::string cfgPath;  // the file of loadLines
};

// A configuration file as the writer writes it: a U1 with thermocouples, user coefficients, an
// equation, alarms and both alarm groups at address 3, and a K2 with a strain channel at address 4.
const std::vector<std::string> &PlantFile();

// The lines of a text ended by CR LF (the text must end with CR LF).
std::vector<std::string> CrLfLines(const std::string &text);

#endif
