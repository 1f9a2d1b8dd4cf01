// dialog_bench: the device configuration dialog, offscreen, for a 32-channel switch I/O device (D2,
// every channel in use): the time to open it (build the controls, load, show) and to change the
// channel (the user picks the next channel). Each figure is also given as a ratio to its floor,
// measured in the same run: for the opening, a plain dialog with as many plain widgets, shown; for a
// channel change, refilling one list with the same entries and selecting one.
//
//   dialog_bench [rounds]   (default 30) prints min / median / max in milliseconds and as ratios.
//   Run it offscreen: QT_QPA_PLATFORM=offscreen dialog_bench
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "config_dialogs/confqep.h"
#include "config_dialogs/frmConfigQEP.h"
#include "kit/form_kit.h"
#include "kit/seams.h"
#include "shared/config_defaults.h"
#include "shared/globals.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Figures {
    double min, median, max;
};

Figures Summary(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

void Print(const char *what, const Figures &t, const Figures &floor) {
    std::printf("%-16s ms   min %8.3f  median %8.3f  max %8.3f\n", what, t.min, t.median, t.max);
    std::printf("%-16s floor min %8.3f  median %8.3f  max %8.3f\n", "", floor.min, floor.median, floor.max);
    std::printf("%-16s ratio min %8.1f  median %8.1f  max %8.1f\n", "", t.min / floor.min, t.median / floor.median,
                t.max / floor.max);
}

void ConfigureD2() {
    g_QepTable[0].Ident = "D2CA 0  V1.0";
    QepConfigRec &r = g_QepConfig[0];
    default_QEP_config(r, qep_type::D2, 1);
    r.ArmOn = 1;
    for (int c = 0; c < 32; ++c) {
        r.Chan[c].Mode = c % 2 ? 76 : 70;
        r.Chan[c].Label = "Switch " + std::to_string(c + 1);
    }
    r.Digital.HwWatchdog = r.Digital.SwWatchdog = 1;
    r.Digital.SwWatchdogTime = 30;
}

double OpenOnce() {
    g_CurQep = 0;
    const auto t0 = Clock::now();
    auto *f = new frmConfigQEP;
    f->Form_Load();
    f->show();
    QApplication::processEvents();
    const auto t1 = Clock::now();
    delete f;
    return Ms(t0, t1);
}

double PlainOpenOnce(int widgets) {
    const auto t0 = Clock::now();
    auto *d = new QDialog;
    for (int i = 0; i < widgets; ++i) new QLabel(QStringLiteral("label"), d);
    d->show();
    QApplication::processEvents();
    const auto t1 = Clock::now();
    delete d;
    return Ms(t0, t1);
}

}  // namespace

int main(int argc, char **argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetUpFormLook();
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    SetMessageBoxHandler([](const MessageBoxRequest &) { return mb::IdOK; });
    ConfigureD2();

    int widgets = 0;
    {
        frmConfigQEP probe;
        widgets = static_cast<int>(probe.findChildren<QWidget *>().size());
    }
    std::vector<double> open, plain, change, refill;
    for (int i = 0; i < rounds; ++i) {
        ResetDialogState();
        open.push_back(OpenOnce());
        plain.push_back(PlainOpenOnce(widgets));
    }

    ResetDialogState();
    g_CurQep = 0;
    frmConfigQEP f;
    f.Form_Load();
    f.show();
    QComboBox list;
    for (int i = 0; i < rounds; ++i) {
        const int next = (f.cboChannel->currentIndex() + 1) % 32;
        auto t0 = Clock::now();
        f.cboChannel->setCurrentIndex(next);
        emit f.cboChannel->activated(next);
        QApplication::processEvents();
        change.push_back(Ms(t0, Clock::now()));

        t0 = Clock::now();
        list.clear();
        for (const char *text : {"Skip", "Digital Status", "Event Capture", "Switch Output"}) {
            list.addItem(QString::fromLatin1(text), 0);
        }
        list.setCurrentIndex(next % 4);
        QApplication::processEvents();
        refill.push_back(Ms(t0, Clock::now()));
    }
    std::printf("device dialog, D2 with 32 channels, %d rounds, %d widgets\n", rounds, widgets);
    Print("open", Summary(open), Summary(plain));
    Print("channel change", Summary(change), Summary(refill));
    return 0;
}
