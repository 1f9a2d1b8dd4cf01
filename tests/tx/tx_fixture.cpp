/*
 * Runs transmission tests against the recording driver: it points the viewer's binding at that
 * library, opens the same file itself and looks up the recorder's functions by name. SetUp resets
 * the recorder and a few globals before it shows the main window; a test can then mark devices
 * present, select them and send. Sent and StringCalls copy out what the driver recorded, and
 * TearDown takes the setup down again, starting with the window.
 */
#include "tx_fixture.h"

#include <dlfcn.h>

#include "core/TX.h"
#include "core/cardlink_binder.h"
#include "core/errlog.h"
#include "shared/globals.h"

namespace {
template <typename F>
F lookup(void *lib, const char *name) {
    void *p = dlsym(lib, name);
    if (!p) ADD_FAILURE() << "fake driver lacks " << name;
    return reinterpret_cast<F>(p);
}
}  // namespace

std::vector<std::pair<int, std::string>> Pairs(const std::vector<SentUnit> &units) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto &u : units) out.emplace_back(u.address, u.bytes);
    return out;
}

void TxTest::SetUp() {
    ViewerTest::SetUp();
    Cardlink::SetLibraryPathForTests(FAKE_TX_CARDLINK_PATH);
    // The loader keeps one copy of a file per process, so this handle reaches the same static
    // recorder that the viewer's own driver calls fill.
    lib_ = dlopen(FAKE_TX_CARDLINK_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
    lookup<void (*)()>(lib_, "FakeTx_Reset")();
    CreateErrLog();
    g_PollRate = 1000;
    g_PollTick = 100;
    g_CardHandle = 0;
    // 0xC800 is 51200, above the int16_t maximum, so the cast stores it as -14336.
    g_CardAddress = static_cast<int16_t>(0xC800);
    // Notes each requested pause in paces and answers 1 in its place, unless realPacing asks for
    // the true length.
    SetTxPacingHookForTests([this](int ms) {
        paces.push_back(ms);
        return realPacing ? ms : 1;
    });
    win = std::make_unique<frmMain>();
    win->show();
}

// The window goes while the driver is still bound, and the hook is cleared because it holds a
// pointer to this fixture.
void TxTest::TearDown() {
    win.reset();
    SetTxPacingHookForTests(nullptr);
    Cardlink::ResetBindingForTests();
    if (lib_) dlclose(lib_);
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

std::vector<SentUnit> TxTest::Sent() {
    const int n = lookup<int (*)()>(lib_, "FakeTx_UnitCount")();
    auto get = lookup<int (*)(int, int16_t *, unsigned char *, int16_t *, double *)>(lib_, "FakeTx_Unit");
    std::vector<SentUnit> out;
    for (int i = 0; i < n; ++i) {
        int16_t address = 0, handle = 0;
        unsigned char bytes[256] = {};
        double ms = 0;
        const int len = get(i, &address, bytes, &handle, &ms);
        // The explicit length keeps zero bytes inside a command, where a plain C string would end.
        out.push_back({address, std::string(reinterpret_cast<char *>(bytes), static_cast<std::size_t>(len)), handle, ms});
    }
    return out;
}

void TxTest::ClearSent() {
    lookup<void (*)()>(lib_, "FakeTx_ClearRecords")();
}

void TxTest::FailAddress(int address, bool fail) {
    lookup<void (*)(int, int)>(lib_, "FakeTx_SetFailing")(address, fail ? 1 : 0);
}

std::vector<TxTest::StringCall> TxTest::StringCalls() {
    const int n = lookup<int (*)()>(lib_, "FakeTx_StringCallCount")();
    auto get = lookup<void (*)(int, int16_t *, int16_t *, int16_t *)>(lib_, "FakeTx_StringCall");
    std::vector<StringCall> out;
    for (int i = 0; i < n; ++i) {
        int16_t a = 0, s = 0, c = 0;
        get(i, &a, &s, &c);
        out.push_back({a, s, c});
    }
    return out;
}
