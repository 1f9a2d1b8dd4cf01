/*
 * Runs the main window on a recording driver. SetUp puts driver, error log and pacing hook in
 * place before the window opens, and TearDown destroys the window first. Tests mark devices
 * present, select them by icon click, then read the driver's records.
 */
#include "tx_fixture.h"

#include <cstdio>

#include "core/TX.h"
#include "core/cardlink_binder.h"
#include "kit/errlog.h"
#include "shared/globals.h"

void TxTest::SetUp() {
    ViewerTest::SetUp();
    driver_.emplace();
    CreateErrLog();
    AssumeConnectedInterface();
    SetTxPacingHookForTests([this](int ms) {
        paces.push_back(ms);
        return realPacing ? ms : 1;
    });
    OpenWindow();
}

void TxTest::TearDown() {
    win.reset();
    // The hook captures this fixture, so it is removed before the fixture goes away.
    SetTxPacingHookForTests(nullptr);
    driver_.reset();
    ViewerTest::TearDown();
}

void TxTest::present(std::initializer_list<int> indexes, const char *type) {
    for (int k : indexes) {
        g_PollTab[k] = 1;
        g_QepTable[k].IconState = 0;
        g_QepTable[k].Ident = std::string(type) + "CA F V1.0";
        ++g_QepCount;
        win->img_QEP[k]->copyPictureFrom(win->img1QEP);
        win->img_QEP[k]->setVisible(true);
    }
}

void TxTest::select(std::initializer_list<int> indexes) {
    for (int k : indexes) win->img_QEP_Click(static_cast<int16_t>(k));
}

std::vector<SentUnit> TxTest::Sent() { return driver_->Sent(); }

void TxTest::ClearSent() { driver_->ClearRecords(); }

void TxTest::FailAddress(int address, bool fail) { driver_->FailAddress(address, fail); }

std::vector<TxTest::StringCall> TxTest::StringCalls() {
    std::vector<StringCall> out;
    for (const std::string &call : driver_->Calls()) {
        StringCall c {};
        // Only records with "S" and three numbers yield a StringCall; other recorded calls are
        // skipped.
        if (std::sscanf(call.c_str(), "S %d %d %d", &c.address, &c.stream, &c.numChars) == 3) out.push_back(c);
    }
    return out;
}
