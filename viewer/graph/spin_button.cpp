/*
 * Builds the two arrows and sends their clicks and the Up and Down keys out through the same two
 * signals, so an owner connects once for mouse and keyboard.
 */
#include "graph/spin_button.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
QToolButton *makeArrow(QWidget *parent, Qt::ArrowType arrow, const char *name) {
    auto *b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(QString::fromLatin1(name));
    // Keeps the focus off the arrows, so the keys reach SpinButton's own keyPressEvent.
    b->setFocusPolicy(Qt::NoFocus);
    // An arrow held down repeats its click, and each repeat is one more step.
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}
}  // namespace

SpinButton::SpinButton(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    up_ = makeArrow(this, Qt::UpArrow, "Up");
    down_ = makeArrow(this, Qt::DownArrow, "Down");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { emit SpinUp(); });
    connect(down_, &QToolButton::clicked, this, [this] { emit SpinDown(); });
}

void SpinButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Up) {
        emit SpinUp();
    } else if (event->key() == Qt::Key_Down) {
        emit SpinDown();
    } else {
        // The base class ignores other keys, so they pass on to the parent.
        QWidget::keyPressEvent(event);
    }
}
