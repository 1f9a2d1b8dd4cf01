// Start-up draws its windows while the driver holds the program: the main window and the please-wait
// window before the interface search's first attempt and again between attempts, and the windows
// during the status query's wait. The stand-in driver's hook looks at the windows from inside the
// driver calls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/startup.h"
#include "kit/errlog.h"
#include "shared/globals.h"
#include "stand_in_driver.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

// Counts the paint events of each top-level window (by its objectName), child controls included.
class PaintCounter : public QObject {
public:
    std::map<QString, int> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            if (auto *w = qobject_cast<QWidget *>(watched)) ++paints[w->window()->objectName()];
        return false;
    }
};

QWidget *topLevel(const char *name) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

class StartupPaint : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        driver.emplace();
        current = this;
        driver->SetCallHook([](const char *call) { current->heard(call); });
        qApp->installEventFilter(&counter);
        OpenWindow(false);
    }
    void TearDown() override {
        qApp->removeEventFilter(&counter);
        driver.reset();
        current = nullptr;
        ViewerTest::TearDown();
    }

    // At each call the driver makes: the paints so far; then a change of every window, which has to be
    // drawn by the next call. A status read ends the query's wait at its third call.
    void heard(const std::string &call) {
        seen.push_back({call, counter.paints["frmMain"], counter.paints["frmWinMsg"]});
        for (const char *name : {"frmMain", "frmWinMsg"})
            if (QWidget *w = topLevel(name)) w->update();
        if (call.starts_with("S ") && ++statusReads == 3) tick += 100000;
    }
    struct Seen {
        std::string call;
        int main, wait;
    };

    static inline StartupPaint *current = nullptr;
    std::optional<StandInDriver> driver;
    PaintCounter counter;
    std::vector<Seen> seen;
    int statusReads = 0;
};

TEST_F(StartupPaint, WindowsAreDrawnBeforeAndBetweenTheSearchsAttempts) {
    win->Form_Load();  // the stand-in's interface never initialises: every address is tried
    ASSERT_EQ(seen.size(), 24u);
    EXPECT_EQ(seen[0].call, "C 51200");
    EXPECT_GT(seen[0].main, 0) << "the main window is drawn before the search";
    EXPECT_GT(seen[0].wait, 0) << "the please-wait window is drawn before the first attempt";
    for (std::size_t k = 1; k < seen.size(); ++k) {
        SCOPED_TRACE(seen[k].call);
        EXPECT_GT(seen[k].main, seen[k - 1].main);
        EXPECT_GT(seen[k].wait, seen[k - 1].wait);
    }
    EXPECT_EQ(topLevel("frmWinMsg"), nullptr) << "the please-wait window is gone after the search";
}

TEST_F(StartupPaint, WindowsAreDrawnDuringTheStatusQuerysWait) {
    CreateErrLog();
    win->show();
    g_QepSelected[0] = 1;  // nothing queued: the device's text never comes
    GetStatus(1);
    std::vector<Seen> reads;
    for (const Seen &s : seen)
        if (s.call == "S 1 3 12") reads.push_back(s);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_GT(reads[1].main, reads[0].main);
    EXPECT_GT(reads[2].main, reads[1].main);
    EXPECT_EQ(g_QepTable[0].RxTxFailed, 1) << "a receive error after the time-out, as before";
}

}  // namespace
