/*
 * Keeps a table's cells, column widths, alignments and position in step with values held in twips
 * and checked indices. setRows fills each row it adds with items, and the reading, writing and
 * styling methods rely on those items being there. Text writes end in setTextAt, which skips
 * unchanged texts and, while a Batch lives, widens one rectangle of changed cells. The last Batch
 * to end reports that rectangle in a single signal.
 */
#include "views/grid.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/numbers.h"

namespace {
Qt::Alignment alignmentFlags(int alignment) {
    return alignment == Grid::AlignRight ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}
}  // namespace

Grid::Grid(QWidget *parent, const char *name, int cols)
    : QTableWidget(0, cols, parent),
      widths_(static_cast<std::size_t>(cols), 0),
      alignments_(static_cast<std::size_t>(cols), AlignLeft) {
    setObjectName(QString::fromLatin1(name));
    setAccessibleName(QString::fromLatin1(name));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum could otherwise hold rows above 240 twips, which is 16 pixels at 15
    // twips a pixel.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(Twips(kRowHeight));
    horizontalHeader()->setMinimumSectionSize(1);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by item makes the scroll bar's value a row number, which setTopRow depends on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // A grid that does not scroll is disabled, but its cells read as plainly as an enabled grid's.
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::WindowText, QPalette::Button})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    setPalette(p);
}

// Out-of-range indices raise an error here, because item() would return null for them and the
// callers dereference the result untested.
QTableWidgetItem *Grid::cell(int row, int col) const {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) RaiseError(kErrSubscript);
    return item(row, col);
}

void Grid::setRows(int rows) {
    if (rows < 0) RaiseError(kErrSubscript);
    const int old = rowCount();
    if (rows == old) return;
    setRowCount(rows);
    // Only added rows need items: going from 3 to 5 rows fills rows 3 and 4, and shrinking skips
    // the loop.
    for (int r = old; r < rows; ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            auto *it = new QTableWidgetItem();
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            it->setTextAlignment(alignmentFlags(alignments_[static_cast<std::size_t>(c)]));
            setItem(r, c, it);
        }
        // Styling comes after the items exist and overrides the column's alignment in a heading
        // row.
        styleRow(r);
    }
}

std::string Grid::TextAt(int row, int col) const { return FromQ(cell(row, col)->text()); }

void Grid::setTextAt(int row, int col, const std::string &text) {
    QTableWidgetItem *it = cell(row, col);
    const QString q = ToQ(text);
    if (it->text() == q) return;
    it->setText(q);
    ++written_;
    if (batchDepth_ > 0) {
        // -1 means no change yet, so the first write sets the top and left directly, as std::min
        // would keep the -1. Writes to rows 5 and then 2 give top 2 and bottom 5.
        changedTop_ = changedTop_ < 0 ? row : std::min(changedTop_, row);
        changedBottom_ = std::max(changedBottom_, row);
        changedLeft_ = changedLeft_ < 0 ? col : std::min(changedLeft_, col);
        changedRight_ = std::max(changedRight_, col);
    }
}

Grid::Batch::Batch(Grid &grid) : grid_(grid), blocked_(grid.model()->signalsBlocked()) {
    if (grid_.batchDepth_++ == 0) grid_.model()->blockSignals(true);
}

Grid::Batch::~Batch() {
    // Batches may nest: only the outermost restores the model's earlier signal state and reports,
    // so an inner one ending early leaves the signals blocked.
    if (--grid_.batchDepth_ > 0) return;
    grid_.model()->blockSignals(blocked_);
    if (grid_.changedTop_ < 0) return;
    QAbstractItemModel *m = grid_.model();
    emit m->dataChanged(m->index(grid_.changedTop_, grid_.changedLeft_),
                        m->index(grid_.changedBottom_, grid_.changedRight_));
    grid_.changedTop_ = grid_.changedBottom_ = grid_.changedLeft_ = grid_.changedRight_ = -1;
}

int Grid::ColWidth(int col) const {
    if (col < 0 || col >= columnCount()) RaiseError(kErrSubscript);
    // The stored twips are returned, not the column's pixel width, so rounding to pixels never
    // reaches the callers' arithmetic.
    return widths_[static_cast<std::size_t>(col)];
}

void Grid::setColWidth(int col, int twips) {
    if (col < 0 || col >= columnCount()) RaiseError(kErrSubscript);
    widths_[static_cast<std::size_t>(col)] = twips;
    setColumnWidth(col, Twips(twips));
}

int Grid::ColAlignment(int col) const {
    if (col < 0 || col >= columnCount()) RaiseError(kErrSubscript);
    return alignments_[static_cast<std::size_t>(col)];
}

void Grid::setColAlignment(int col, int alignment) {
    if (col < 0 || col >= columnCount()) RaiseError(kErrSubscript);
    alignments_[static_cast<std::size_t>(col)] = alignment == AlignRight ? AlignRight : AlignLeft;
    // Starts below the heading rows, whose texts stay left-aligned whatever their column's
    // alignment.
    for (int r = fixedRows_; r < rowCount(); ++r) item(r, col)->setTextAlignment(alignmentFlags(alignment));
}

void Grid::setFixedRows(int fixed) {
    fixedRows_ = fixed;
    for (int r = 0; r < rowCount() && r < 1; ++r) styleRow(r);
}

void Grid::styleRow(int row) {
    if (row >= fixedRows_) return;
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem *it = item(row, c);
        it->setBackground(palette().button());
        it->setTextAlignment(alignmentFlags(AlignLeft));
    }
}

int Grid::TopRow() const {
    // rowAt gives -1 when no row lies at the top edge, as in an empty grid; that reads as row 0.
    const int r = rowAt(0);
    return r < 0 ? 0 : r;
}

void Grid::setTopRow(int row) {
    if (row < 0 || row >= rowCount()) RaiseError(kErrSubscript);
    scrollToItem(item(row, 0), QAbstractItemView::PositionAtTop);
    // The bar limits the value to its own range, so a row near the end may show below the top.
    if (verticalScrollBar()) verticalScrollBar()->setValue(row);
}

void Grid::setLeft(int twips) {
    left_ = twips;
    applyGeometry();
}
void Grid::setTop(int twips) {
    top_ = twips;
    applyGeometry();
}
void Grid::setWidth(int twips) {
    width_ = twips;
    applyGeometry();
}
void Grid::setHeight(int twips) {
    height_ = twips;
    applyGeometry();
}
void Grid::setGeometryTwips(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    applyGeometry();
}

void Grid::applyGeometry() { PlaceTwips(this, left_, top_, width_, height_); }
