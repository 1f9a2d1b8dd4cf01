// Grid: the table control of the data views, a QTableWidget driven the way the views address their
// tables: a number of rows and columns, a current cell chosen by row and column whose text is read and
// written, column widths in twips, a left or right alignment per column, the top row shown, and the
// enabled state (a disabled grid neither scrolls nor takes the focus).
//
// Geometry is held in twips (Left, Top, Width, Height; 15 twips a pixel) so the views can do their
// arithmetic in the units their layouts are given in; every row is 240 twips high. The grid shows no
// header of its own: a heading is row 0 of the table, painted grey when FixedRows is 1.
//
// Texts are the program's eight-bit (Latin-1) texts. Writing a cell with the text it already holds
// changes nothing on screen.
#ifndef TELLARC_VIEWS_GRID_H
#define TELLARC_VIEWS_GRID_H

#include <QTableWidget>

#include <string>
#include <vector>

class Grid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int Rows READ Rows WRITE setRows)
    Q_PROPERTY(int Cols READ Cols)
    Q_PROPERTY(int Row READ Row WRITE setRow)
    Q_PROPERTY(int Col READ Col WRITE setCol)
    Q_PROPERTY(int TopRow READ TopRow WRITE setTopRow)
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(int Height READ Height WRITE setHeight)

public:
    static constexpr int kRowHeight = 240;  // twips
    enum Alignment { AlignLeft = 0, AlignRight = 1 };

    Grid(QWidget *parent, const char *name, int cols);

    int Rows() const { return rowCount(); }
    void setRows(int rows);
    int Cols() const { return columnCount(); }

    // The current cell.
    int Row() const { return row_; }
    void setRow(int row) { row_ = row; }
    int Col() const { return col_; }
    void setCol(int col) { col_ = col; }
    std::string Text() const { return TextAt(row_, col_); }
    void setText(const std::string &text) { setTextAt(row_, col_, text); }

    // Any cell (the current cell is left where it is).
    std::string TextAt(int row, int col) const;
    void setTextAt(int row, int col, const std::string &text);

    // Column width in twips and alignment (AlignLeft, AlignRight).
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // 1: row 0 is a heading row, painted grey.
    void setFixedRows(int fixed);

    // The first row shown.
    int TopRow() const;
    void setTopRow(int row);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void setGeometryTwips(int left, int top, int width, int height);

    // How many cell writes changed a cell's text since the grid was made.
    long CellsWritten() const { return written_; }

    // Many cell writes in a row (a refresh): while a Batch lives, the cells change without a
    // notification each; when it ends the grid reports the changed area once and repaints it.
    class Batch {
    public:
        explicit Batch(Grid &grid);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Grid &grid_;
        bool blocked_;
    };

private:
    QTableWidgetItem *cell(int row, int col) const;
    void styleRow(int row);
    void applyGeometry();

    int row_ = 0, col_ = 0;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int fixedRows_ = 0;
    int batchDepth_ = 0;
    long written_ = 0;
    int changedTop_ = -1, changedBottom_ = -1, changedLeft_ = -1, changedRight_ = -1;
    std::vector<int> widths_;
    std::vector<int> alignments_;
};

#endif
