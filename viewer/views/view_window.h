// What the data views' windows share: a top-level window with a fixed border and a minimise box whose
// size and the places of its controls are given in twips, deleted once closed, the main window's icon,
// the unload handler run by every way of closing it, and its mark on the main window's status panel
// and View menu item.
#ifndef TELLARC_VIEWS_VIEW_WINDOW_H
#define TELLARC_VIEWS_VIEW_WINDOW_H

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <string>

#include "kit/form_kit.h"

class ViewWindow : public QWidget {
    Q_OBJECT
public:
    ViewWindow(const char *name, const char *caption);

    // Client size in twips.
    int WidthTw() const { return width_; }
    int HeightTw() const { return height_; }
    void setSizeTw(int width, int height);
    // The window's top and the screen's size, in twips.
    int TopTw() const;
    static int ScreenWidthTw();
    static int ScreenHeightTw();

protected:
    // Runs when the window closes, whichever way; the window is then deleted.
    virtual void Form_Unload() {}
    void closeEvent(QCloseEvent *event) override;

private:
    int width_ = 0, height_ = 0;
    bool unloaded_ = false;
};

// Opens a single-instance view: builds it and runs its Form_Load when it is not open, then shows it
// and brings it to the front. The view clears instance when it unloads.
template <class Form>
Form *OpenSingleView(QPointer<Form> &instance) {
    if (!instance) {
        instance = new Form();
        instance->Form_Load();
    }
    ShowInFront(instance.data());
    return instance.data();
}

// A vertical scroll bar named for its objectName, placed in twips (labels and buttons come from the
// form kit, kit/form_kit.h).
QScrollBar *MakeVScroll(QWidget *parent, const char *name, int x, int y, int w, int h);

// The main window's status panel of a view (0 to 3 the stream views, 5 the status view): on with the
// caption, or off with an empty caption. And the View menu's stream item k enabled or not.
void MarkViewPanel(int index, const std::string &caption, bool open);
void EnableStreamItem(int stream, bool enabled);

#endif
