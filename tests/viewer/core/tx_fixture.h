// Fixture of the command transmission's widget tests: the main window offscreen, the error log open,
// and the stand-in driver library (tests/support/stand_in_cardlink.cpp), which records every unit that
// Qep_Tx is given.
// Pacing waits are recorded and shortened to 1 ms unless a test asks for real pacing.
#ifndef TELLARC_TESTS_TX_FIXTURE_H
#define TELLARC_TESTS_TX_FIXTURE_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stand_in_driver.h"
#include "test_support.h"
#include "window/frmMain.h"

class TxTest : public ViewerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes devices present (polled), their icons shown as the network diagram leaves them, with the
    // given type code.
    void present(std::initializer_list<int> indexes, const char *type = "K1");
    void select(std::initializer_list<int> indexes);

    std::vector<SentUnit> Sent();
    void ClearSent();
    void FailAddress(int address, bool fail = true);
    struct StringCall {
        int address, stream, numChars;
    };
    std::vector<StringCall> StringCalls();

    // Pacing: every pacing time asked for, in order. With realPacing set the waits are not shortened.
    std::vector<int> paces;
    bool realPacing = false;

private:
    std::optional<StandInDriver> driver_;
};

#endif
