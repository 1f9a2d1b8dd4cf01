// Fixture of the data views' widget tests: the main window offscreen (for its panels and menu items),
// helpers that put devices into the live table, and the closing of every view a test left open.
#ifndef TELLARC_TESTS_VIEWS_VIEWS_FIXTURE_H
#define TELLARC_TESTS_VIEWS_VIEWS_FIXTURE_H

#include <QApplication>

#include <memory>
#include <string>

#include "kit/form_kit.h"
#include "kit/text.h"
#include "shared/device_selection.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "test_support.h"
#include "window/frmMain.h"

class ViewsTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        main = std::make_unique<frmMain>();
    }
    void TearDown() override {
        closeViews();
        main.reset();
        ViewerTest::TearDown();
    }
    static void closeViews() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isWindow() && !qobject_cast<frmMain *>(w)) w->close();
        settle();
    }
    // Runs the deferred deletions of closed windows.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Device index q of a type with n channels, polled and (by default) selected.
    static void device(int q, const std::string &code, int channels, bool selected = true) {
        g_PollTab[q] = 1;
        g_QepTable[q].Ident = code + "CA F V1.0";
        g_QepTable[q].NumChannels = static_cast<int16_t>(channels);
        for (int c = 0; c < kMaxChannels; ++c) {
            g_QepTable[q].PeakMin[c] = kPeakMinReset;
            g_QepTable[q].PeakMax[c] = kPeakMaxReset;
        }
        if (selected) SelectDevice(q);
    }
    std::string panel(int k) const { return main->pnlButton[static_cast<std::size_t>(k)]->caption(); }
    bool panelOpen(int k) const { return main->pnlButton[static_cast<std::size_t>(k)]->openFlag(); }

    std::unique_ptr<frmMain> main;
};

#endif
