// What the channel detail dialogs of the device dialog share. Each is modal, works on the device
// g_CurQep of the working copy g_QepConfigEdit (and, where it works per channel, on channel
// g_CurChan), reads it when it opens, writes it only on OK and is discarded when it closes; the device
// dialog commits or discards the working copy as a whole.
//
// DetailDialog gives such a dialog its name, caption and fixed size and centres it on the screen (the
// form kit's SetUpForm), and gives it the working-copy access, the change mark, the error trap under the dialog's own
// name ("frmMx_c/Load"), the number boxes with their focus-out check, and the OK and Cancel buttons.
#ifndef TELLARC_CONFIG_DIALOGS_DETAIL_DIALOG_H
#define TELLARC_CONFIG_DIALOGS_DETAIL_DIALOG_H

#include <QDialog>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "shared/records.h"

class DetailDialog : public QDialog {
    Q_OBJECT
public:
    // formName is the dialog's name in error reports and its objectName; width and height in twips.
    DetailDialog(const char *formName, const QString &caption, int widthTw, int heightTw, QWidget *parent = nullptr);

    // Shows the dialog modal until OK or Cancel closes it.
    void ShowModal();

protected:
    // The device being edited in the working copy, and its channel being edited.
    static QepConfigRec &Device();
    static ChanConfigRec &Channel();
    // Marks the working copy as changed since the device dialog opened.
    static void MarkChanged();

    // Runs body under the error trap named "<formName>/<handler>".
    template <typename F>
    void Run(const char *handler, F &&body) {
        const std::string name = formName_ + "/" + handler;
        Trap(name.c_str(), std::forward<F>(body));
    }

    // A number box in parent (the dialog or one of its frames): it selects its text on entry and, when left for any
    // control but Cancel, refuses a text (trimmed of blanks) that fails the viewer's number check with message. An
    // empty box passes when emptyPasses. onPass, when given, runs each time a left box passes its check.
    FormTextBox *NumberBox(QWidget *parent, const QString &name, int x, int y, int w, int h, std::string message,
                           bool emptyPasses, std::function<void()> onPass = {});
    // That check on its own, for a box that adds a rule of its own or a step after a passed check.
    static FormTextBox::Check NumberCheck(std::string message, bool emptyPasses);
    // The OK button (named cmdOK) runs onOk under the trap "<formName>/cmdOK_Click"; the Cancel
    // button (cmdCancel) closes the dialog, storing nothing. With asDefault, Enter activates OK and
    // Escape Cancel; without it neither is the default or cancel button and Escape does nothing.
    QPushButton *OkButton(const QString &caption, int x, int y, int w, int h, std::function<void()> onOk);
    QPushButton *CancelButton(const QString &caption, int x, int y, int w, int h);
    void SetDefaultButtons(bool asDefault) { defaultButtons_ = asDefault; }

    // The number check of the boxes: the trimmed text is one number, and it fits a single (every box
    // of these dialogs holds one), so a value such as 1E+39 is refused where it is typed rather than
    // ending the program when it is stored.
    static bool IsNumberText(const QString &text);
    // The number that the trimmed text begins with, rounded to single precision, 0 when it
    // has none; nothing when it lies beyond the single range (a text that reached OK unchecked, when
    // Enter pressed OK while the box had the focus).
    static std::optional<float> SingleValue(const QString &text);
    // Beeps, shows message (exclamation icon, OK button, caption "TELLARC") and gives box the focus.
    static void Refuse(QWidget *box, const std::string &message);

    // Escape only with default buttons; Enter presses the button that has the focus.
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::string formName_;
    bool defaultButtons_ = false;
};

#endif
