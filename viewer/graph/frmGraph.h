// frmGraph: the graph window ("Real Time Graph"). The charting kit's page fills it above its two
// buttons, Print and Exit Graph. It is a single window: OpenGraphWindow makes it, closing it ends the
// graph (a trend graph asks first) and releases the window, so the next opening makes a new one.
#ifndef TELLARC_GRAPH_FRMGRAPH_H
#define TELLARC_GRAPH_FRMGRAPH_H

#include <QDialog>
#include <QPushButton>

class frmGraph : public QDialog {
    Q_OBJECT
public:
    explicit frmGraph(QWidget *parent = nullptr);
    ~frmGraph() override;

    // The window area the kit's page is made in.
    QWidget *pageHost() const { return pageHost_; }
    QPushButton *cmdPrint;
    QPushButton *cmdExit;

    void Form_Load();
    // Answers whether the close is cancelled.
    bool Form_QueryUnload();
    void Form_Unload();
    void cmdPrint_Click();
    void cmdExit_Click();

    // Shows the window again in front of the others.
    void bringForward();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QWidget *pageHost_;
    bool unloaded_ = false;
};

// The open graph window (nullptr when none is open).
frmGraph *GraphWindow();

#endif
