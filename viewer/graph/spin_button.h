// SpinButton: a pair of arrow buttons, up over down, that report SpinUp and SpinDown and hold no value
// of their own (the owner keeps the number, usually in a label beside it). Reached from the keyboard:
// it takes the focus, and the Up and Down keys step it as the arrows do. Switched off it is greyed
// and reports nothing.
#ifndef TELLARC_GRAPH_SPIN_BUTTON_H
#define TELLARC_GRAPH_SPIN_BUTTON_H

#include <QToolButton>
#include <QWidget>

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);

    QToolButton *upArrow() const { return up_; }
    QToolButton *downArrow() const { return down_; }

signals:
    void SpinUp();
    void SpinDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *up_;
    QToolButton *down_;
};

#endif
