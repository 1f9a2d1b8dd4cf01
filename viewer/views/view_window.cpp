/*
 * Gives the view windows their frame, their sizes in twips, a single run of the unload handler and
 * their marks on the main window. Pixels convert at 15 twips each. The helpers that reach the main
 * window do nothing when there is none.
 */
#include "views/view_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "core/frmMain.h"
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
    if (frmMain *f = MainForm()) setWindowIcon(f->windowIcon());
}

void ViewWindow::setSizeTw(int width, int height) {
    // The given twips are kept so that WidthTw and HeightTw return them exactly, without
    // converting back from pixels.
    width_ = width;
    height_ = height;
    SetFixedSizeTwips(this, width, height);
}

int ViewWindow::TopTw() const { return y() * 15; }

int ViewWindow::ScreenWidthTw() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A screen 1920 pixels wide gives 28800; without a screen the result is 0.
    return screen ? screen->geometry().width() * 15 : 0;
}

int ViewWindow::ScreenHeightTw() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() * 15 : 0;
}

void ViewWindow::closeEvent(QCloseEvent *event) {
    if (!unloaded_) {
        // Set before the handler runs, so a second close event, even one raised from within it,
        // does not unload twice.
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

void MarkViewPanel(int index, const std::string &caption, bool open) {
    frmMain *f = MainForm();
    if (!f) return;
    Panel3D *p = f->pnlButton[static_cast<std::size_t>(index)];
    p->setEnabled(open);
    // frmMain acts on a panel's double-click only while this flag is set.
    p->setOpenFlag(open);
    p->setCaption(caption);
}

void EnableStreamItem(int stream, bool enabled) {
    if (frmMain *f = MainForm()) f->mnuViewDataItem[static_cast<std::size_t>(stream)]->setEnabled(enabled);
}
