// Temporary text box of the device dialog until the form kit's box is used.
#ifndef TELLARC_CONFIG_DIALOGS_FRMCONFIGQEP_BOX_H
#define TELLARC_CONFIG_DIALOGS_FRMCONFIGQEP_BOX_H

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

class CheckedTextBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void leaving(QWidget *next);
protected:
    void focusInEvent(QFocusEvent *e) override {
        QLineEdit::focusInEvent(e);
        QTimer::singleShot(0, this, [this] { selectAll(); });
    }
    void focusOutEvent(QFocusEvent *e) override {
        QLineEdit::focusOutEvent(e);
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            emit leaving(QApplication::focusWidget());
    }
};

#endif
