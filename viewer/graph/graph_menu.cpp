// The Graph menu (graph_menu.h).
#include "graph/graph_menu.h"

#include <algorithm>

#include "core/frmMain.h"
#include "graph/frmGraph.h"
#include "graph/frmQCSetup.h"
#include "graph/open_graph_window.h"
#include "kit/MSGBOX.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "shared/globals.h"

namespace {
// Marks the selected devices on the graph and starts their sample state from the current readings;
// false (after the message) when a selected device has no graphed channel.
bool markGraphedDevices() {
    std::fill(std::begin(g_GraphQep), std::end(g_GraphQep), int16_t {0});
    for (int i = 0; i < kMaxQeps; ++i) {
        GraphChanRec &g = g_GraphChan[i];
        if (g_QepSelected[i] == 1) {
            if (std::find(std::begin(g.On), std::end(g.On), int16_t {1}) == std::end(g.On)) {
                Beep();
                Msg_Box("One or more Selected QEP(s) have no Channels Selected to Graph", 48, "TELLARC");
                return false;
            }
            g_GraphQep[i] = 1;
        }
        for (int j = 0; j < kMaxChannels; ++j) {
            g.RefValue[j] = 0.0f;
            g.MaxDev[j] = 0.0f;
            g.PlotValue[j] = g_QepTable[i].Value[j];
        }
    }
    return true;
}
}  // namespace

void GraphMenu_Opening() {
    Trap("frmMain/mnuTrend_Click", [&] {
        if (frmMain *m = MainForm()) m->mnuTrendItem[1]->setEnabled(g_GraphReady == 1);
    });
}

void GraphMenu_Item(int16_t Index) {
    Trap("frmMain/mnuTrendItem_Click", [&] {
        if (Index == 0) {
            ShowGraphSetupForm();
        } else if (Index == 1) {
            // The open graph keeps its channels and samples: it is only brought forward.
            if (frmGraph *open = GraphWindow()) {
                open->bringForward();
                return;
            }
            if (!markGraphedDevices()) return;
            if (frmMain *m = MainForm()) m->mnuTrendItem[0]->setEnabled(false);
            OpenGraphWindow();
        }
    });
}
