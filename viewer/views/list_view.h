// The sizing that the measurement and text views share: a grid of R rows of which at most V show at
// once, with an outside scroll bar that appears when R exceeds V; the window grows or shrinks with the
// grid and the controls under the grid move with it.
#ifndef TELLARC_VIEWS_LIST_VIEW_H
#define TELLARC_VIEWS_LIST_VIEW_H

#include <QScrollBar>

#include <initializer_list>

#include "views/grid.h"
#include "views/view_window.h"

struct ListViewLayout {
    int visibleRows;       // V
    int scrollExtra;       // M: the scroll bar's height beyond V rows, twips
    int designGridHeight;  // H: one row
    int designHeight;      // the window's design height, twips
    int designWidth;
};

// Sizes grid, scroll bar and window for R rows and centres the window; the controls in below are
// moved by the change of the grid's height.
void SizeListView(ViewWindow &window, Grid &grid, QScrollBar &scroll, const ListViewLayout &layout, int rows,
                  std::initializer_list<QWidget *> below);

// The outside scroll bar moved: the grid shows from the scroll bar's row on, and the focus goes to ok
// (the scroll bar never keeps it).
void ScrollListView(Grid &grid, const QScrollBar &scroll, QWidget &ok);

#endif
