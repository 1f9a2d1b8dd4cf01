/*
 * Gives the channel detail dialogs their shared edit cycle on the working copy, which they reach
 * through g_CurQep and g_CurChan. A box's text is checked when the box is left, and SingleValue
 * turns text into the number to store. Button handlers run under Run's trap. SetDefaultButtons has
 * to be called before OkButton, which reads the flag once, while keyPressEvent reads it at every
 * key.
 */
#include "config_dialogs/detail_dialog.h"

#include <QKeyEvent>

#include "config_dialogs/confqep.h"
#include "kit/form_kit.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "shared/numbers.h"

DetailDialog::DetailDialog(const char *formName, const QString &caption, int widthTw, int heightTw, QWidget *parent)
    : QDialog(parent), formName_(formName) {
    SetUpForm(this, {.name = formName, .caption = caption, .widthTw = widthTw, .heightTw = heightTw, .centred = true});
    setModal(true);
}

void DetailDialog::ShowModal() { exec(); }

// Both indexes are looked up on each call, so a reference kept from an earlier call does not
// follow a later change of device or channel.
QepConfigRec &DetailDialog::Device() { return g_QepConfigEdit[g_CurQep]; }

ChanConfigRec &DetailDialog::Channel() { return Device().Chan[g_CurChan]; }

void DetailDialog::MarkChanged() { g_DialogChanged = 1; }

FormTextBox *DetailDialog::NumberBox(QWidget *parent, const QString &name, int x, int y, int w, int h,
                                     std::string message, bool emptyPasses, std::function<void()> onPass) {
    auto *box = new FormTextBox(parent, name, x, y, w, h);
    box->setCheck([check = NumberCheck(std::move(message), emptyPasses),
                   onPass = std::move(onPass)](const QString &text) -> std::optional<std::string> {
        // onPass also runs for an empty box when emptyPasses is set, so it must cope with a text
        // that holds no number.
        std::optional<std::string> refused = check(text);
        if (!refused && onPass) onPass();
        return refused;
    });
    return box;
}

FormTextBox::Check DetailDialog::NumberCheck(std::string message, bool emptyPasses) {
    return [message = std::move(message), emptyPasses](const QString &text) -> std::optional<std::string> {
        // Tested before the number check, which refuses an empty text.
        if (emptyPasses && text.trimmed().isEmpty()) return std::nullopt;
        if (IsNumberText(text)) return std::nullopt;
        return message;
    };
}

QPushButton *DetailDialog::OkButton(const QString &caption, int x, int y, int w, int h, std::function<void()> onOk) {
    QPushButton *ok = MakeButton(this, "cmdOK", caption, x, y, w, h);
    ok->setAutoDefault(false);
    ok->setDefault(defaultButtons_);
    connect(ok, &QPushButton::clicked, this, [this, onOk = std::move(onOk)] { Run("cmdOK_Click", onOk); });
    return ok;
}

QPushButton *DetailDialog::CancelButton(const QString &caption, int x, int y, int w, int h) {
    QPushButton *cancel = MakeButton(this, "cmdCancel", caption, x, y, w, h);
    cancel->setAutoDefault(false);
    // The qualified call bypasses any override of reject(); Escape, handled by QDialog, goes
    // through the virtual one.
    connect(cancel, &QPushButton::clicked, this, [this] { Run("cmdCancel_Click", [this] { QDialog::reject(); }); });
    return cancel;
}

bool DetailDialog::IsNumberText(const QString &text) {
    const std::string t = FromQ(text);
    float v = 0.0f;
    return IsNumeric(t) && ToSingle(NumericValue(t), v);
}

std::optional<float> DetailDialog::SingleValue(const QString &text) {
    float v = 0.0f;
    // More lenient than IsNumberText: "12abc" yields 12 here but is refused there.
    if (!ToSingle(LeadingValue(FromQ(text.trimmed())), v)) return std::nullopt;
    return v;
}

void DetailDialog::Refuse(QWidget *box, const std::string &message) {
    Beep();
    ShowMessageBox(message, 48, "TELLARC");
    box->setFocus(Qt::OtherFocusReason);
}

void DetailDialog::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // Returning before QDialog::keyPressEvent keeps its Escape handling from rejecting the dialog.
    if (key == Qt::Key_Escape && !defaultButtons_) {
        event->ignore();
        return;
    }
    // The buttons are no automatic default buttons (so none becomes the dialog's default unasked);
    // Enter on a button that has the focus presses that button, as it does in every other dialog.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // With the focus elsewhere or on a disabled button, the key falls through to QDialog,
        // which presses the default button if there is one.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
