// The graph window (frmGraph.h).
#include "graph/frmGraph.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/room_services.h"
#include "core/window_face.h"
#include "graph/chart_kit.h"
#include "kit/MSGBOX.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "shared/numbers.h"

namespace {
// Keeps the single graph window from its making to its release. The constructor registers the
// window in g_graphWindow, lays out the page area and buttons, then loads; OpenGraphWindow later
// fills the page. Closing runs Form_QueryUnload, which may refuse, and then Form_Unload, which
// stops the feed before it deletes the kit's objects. The unloaded_ flag keeps the destructor from
// repeating that work.
QPointer<frmGraph> g_graphWindow;
const GraphMenuItems *g_graphMenu = nullptr;

constexpr int kGraphPanel = 4;

void setGraphPanel(bool open) { Face().MarkRoomPanel(kGraphPanel, open ? "Graph" : "", open); }
}  // namespace

frmGraph *GraphWindow() { return g_graphWindow.data(); }

// Keeps the pointer, not a copy, so the items must outlive their use here. It is null until set,
// which Form_QueryUnload tests for.
void SetGraphMenu(const GraphMenuItems *items) { g_graphMenu = items; }

const GraphMenuItems *GraphMenu() { return g_graphMenu; }

frmGraph::frmGraph(QWidget *parent) : QDialog(parent) {
    g_graphWindow = this;
    SetUpForm(this,
              {.name = "frmGraph",
               .caption = "Real Time Graph",
               .widthTw = 10800,
               .heightTw = 8100,
               .resizable = true,
               .flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint,
               .unloadOnClose = true,
               .centred = true});
    setModal(false);

    pageHost_ = new QWidget(this);
    pageHost_->setObjectName(QStringLiteral("graphPage"));
    // The row under the page places its buttons, each 1500 twips wide at least.
    cmdPrint = MakeButton(this, "cmdPrint", "&Print", 0, 0, 1500, 375);
    cmdExit = MakeButton(this, "cmdExit", "&Exit Graph", 0, 0, 1500, 375);
    for (QPushButton *b : {cmdPrint, cmdExit}) b->setMinimumWidth(Twips(1500));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdPrint);
    buttons->addSpacing(Twips(600));
    buttons->addWidget(cmdExit);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, Twips(90));
    layout->addWidget(pageHost_, 1);
    layout->addLayout(buttons);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

    Form_Load();
}

frmGraph::~frmGraph() {
    // A window deleted without closing (the program's end) still ends its graph.
    if (!unloaded_) Form_Unload();
}

void frmGraph::Form_Load() {
    Trap("frmGraph/Form_Load", [&] {
        g_GraphCounter = 1.0;
        setGraphPanel(true);
    });
}

// Only a trend graph (kind 0) asks; a bar graph closes at once. Cancel returns before the menu
// item is enabled again, because the graph is still open then.
bool frmGraph::Form_QueryUnload() {
    bool cancel = false;
    Trap("frmGraph/Form_QueryUnload", [&] {
        if (g_GraphKind == 0) {
            g_MsgBoxResult = Msg_Box("All Data will be Lost. Are you Sure you want to Exit?", 33, "TELLARC");
            if (g_MsgBoxResult == mb::IdCancel) {
                cancel = true;
                return;
            }
        }
        if (const GraphMenuItems *menu = GraphMenu()) menu->items[0]->setEnabled(true);
    });
    return cancel;
}

void frmGraph::Form_Unload() {
    Trap("frmGraph/Form_Unload", [&] {
        // Set before the rest, so the destructor that follows a normal close does not unload a
        // second time.
        unloaded_ = true;
        // Cleared only when it still points here, so another window's registration is not lost.
        if (g_graphWindow == this) g_graphWindow = nullptr;
        // No later tick feeds the graph, before its objects go.
        g_GraphActive = 0;
        SetGraphFeedSink(nullptr);
        setGraphPanel(false);
        // Only what this opening made is released; the page and the kit's state stay.
        if (g_GraphHandle != 0) WRDeleteRTGraph(g_GraphHandle);
        if (g_GraphDataSet != 0) WRFreeDynDataSet(g_GraphDataSet);
        if (g_GraphCounterSet != 0) WRFreeDynDataSet(g_GraphCounterSet);
        // With the handles at 0, a later unload finds nothing to delete twice.
        g_GraphHandle = 0;
        g_GraphDataSet = 0;
        g_GraphCounterSet = 0;
        g_GraphLastError = WGGetLastError();
    });
}

void frmGraph::cmdPrint_Click() {
    Trap("frmGraph/cmdPrint_Click", [&] {
        MessageText why;
        if (!WGPrintGraph(g_GraphHandle, &why))
            Msg_Box("The Graph could not be Printed: " + why, mb::Exclamation, "TELLARC");
    });
}

void frmGraph::cmdExit_Click() {
    Trap("frmGraph/cmdExit_Click", [&] { close(); });
}

// showNormal also brings the window back from the minimised state, which raise alone would not do.
void frmGraph::bringForward() {
    showNormal();
    raise();
    activateWindow();
}

void frmGraph::closeEvent(QCloseEvent *event) {
    if (Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// QDialog calls reject on Esc and would only hide the window. Going through close() reaches
// closeEvent, so Esc also asks the question and ends the graph.
void frmGraph::reject() { close(); }
