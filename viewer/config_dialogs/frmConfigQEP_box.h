// Temporary text box of the device dialog until the form kit's box is used.
#ifndef TELLARC_CONFIG_DIALOGS_FRMCONFIGQEP_BOX_H
#define TELLARC_CONFIG_DIALOGS_FRMCONFIGQEP_BOX_H

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

#include "core/seams.h"

// Selects its whole text on gaining focus and runs the optional check when focus moves within the
// window; a message from the check is shown and focus returns to the box.
class FormTextBox : public QLineEdit {
    Q_OBJECT
public:
    using Check = std::function<std::optional<std::string>(const QString &text)>;
    using QLineEdit::QLineEdit;
    void setCheck(Check check) { check_ = std::move(check); }
protected:
    void focusInEvent(QFocusEvent *e) override {
        QLineEdit::focusInEvent(e);
        // Queued so that a mouse press that gave the focus is handled first and cannot undo the
        // selection. Focus may have moved on by then, hence the test.
        QTimer::singleShot(0, this, [this] { if (hasFocus()) selectAll(); });
    }
    void focusOutEvent(QFocusEvent *e) override {
        QLineEdit::focusOutEvent(e);
        if (!check_ || checking_) return;
        QWidget *next = QApplication::focusWidget();
        auto *b = qobject_cast<QPushButton *>(next);
        // Leaving for another window or Cancel skips the check, so an unfinished entry can be
        // abandoned. The button is recognised by its exact caption.
        if (!next || next->window() != window() || (b && b->text() == QStringLiteral("&Cancel"))) return;
        const std::optional<std::string> message = check_(text());
        if (!message) return;
        // Stops a focus loss during the message box from starting a second check.
        checking_ = true;
        Beep();
        ShowMessageBox(*message, 48, "TELLARC");
        setFocus(Qt::OtherFocusReason);
        checking_ = false;
    }
private:
    Check check_;
    bool checking_ = false;
};

#endif
