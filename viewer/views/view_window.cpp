#include "views/view_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "core/room_services.h"
#include "core/window_face.h"
#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/text.h"
#include "shared/numbers.h"

ViewWindow::ViewWindow(const char *name, const char *caption) : QWidget(nullptr, Qt::Window) {
    SetUpForm(this, {.name = QString::fromLatin1(name),
                     .caption = QString::fromLatin1(caption),
                     .flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint,
                     .unloadOnClose = true});
}

void ViewWindow::setSizeTw(int width, int height) {
    width_ = width;
    height_ = height;
    SetFixedSizeTwips(this, width, height);
}

int ViewWindow::TopTw() const { return y() * 15; }

int ViewWindow::ScreenWidthTw() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() * 15 : 0;
}

int ViewWindow::ScreenHeightTw() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() * 15 : 0;
}

void ViewWindow::closeEvent(QCloseEvent *event) {
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
    }
    event->accept();
}

QScrollBar *MakeVScroll(QWidget *parent, const char *name, int x, int y, int w, int h) {
    auto *s = new QScrollBar(Qt::Vertical, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setAccessibleName(QString::fromLatin1(name));
    PlaceTwips(s, x, y, w, h);
    return s;
}

namespace {
const ViewMenuItems *g_viewMenu = nullptr;
}  // namespace

void SetViewMenu(const ViewMenuItems *items) { g_viewMenu = items; }

const ViewMenuItems *ViewMenu() { return g_viewMenu; }

void MarkViewPanel(int index, const std::string &caption, bool open) {
    Face().EnableRoomPanel(index, open);
    Face().MarkRoomPanel(index, caption, open);
}

void EnableStreamItem(int stream, bool enabled) {
    if (const ViewMenuItems *menu = ViewMenu()) menu->streams.at(static_cast<std::size_t>(stream))->setEnabled(enabled);
}
