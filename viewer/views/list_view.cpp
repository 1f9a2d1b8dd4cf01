/*
 * Fits a list window to its number of rows, showing a scroll bar when they exceed the visible
 * rows, and passes the bar's position on to the grid.
 */
#include "views/list_view.h"

#include <QSignalBlocker>

#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/text.h"
#include "shared/numbers.h"

void SizeListView(ViewWindow &window, Grid &grid, QScrollBar &scroll, const ListViewLayout &layout, int rows,
                  std::initializer_list<QWidget *> below) {
    const int h = layout.designGridHeight;
    const int before = grid.Height();
    if (rows > layout.visibleRows) {
        grid.setHeight(h * layout.visibleRows);
        // Changing the range can move the bar's value, which would signal a scroll in the middle
        // of the layout.
        const QSignalBlocker block(&scroll);
        scroll.setRange(0, rows - layout.visibleRows);
        PlaceTwips(&scroll, grid.Left() + grid.Width(), grid.Top(), 255, h * layout.visibleRows + layout.scrollExtra);
        scroll.setVisible(true);
    } else {
        grid.setHeight(h * rows);
    }
    const int change = grid.Height() - before;
    for (QWidget *w : below) w->move(w->x(), w->y() + Twips(change));
    // The design height already includes one row: with h at 240 and five rows shown, the window
    // grows by 960.
    window.setSizeTw(layout.designWidth, layout.designHeight + grid.Height() - h);
    CentreOnScreen(&window);
}

void ScrollListView(Grid &grid, const QScrollBar &scroll, QWidget &ok) {
    if (scroll.value() >= 0 && scroll.value() < grid.Rows()) grid.setTopRow(scroll.value());
    ok.setFocus();
}
