/*
 * Runs the modeless dialog that sends one typed command. ShowTxCmd keeps a single form in
 * g_txCmdForm, and eventFilter turns typed letters into capitals before the text box gets them.
 * Send, Cancel, Escape and the window's close button all go through unloadForm, which gives up the
 * global pointer, and then delete the form later.
 */
#include "core/frmTxCmd.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include "core/TX.h"
#include "kit/MSGBOX.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/globals.h"

namespace {
// A QPointer turns null by itself when the form is destroyed, so TxCmdForm cannot return a
// dangling pointer.
QPointer<frmTxCmd> g_txCmdForm;
}

frmTxCmd *TxCmdForm() { return g_txCmdForm.data(); }

void ShowTxCmd() {
    if (!g_txCmdForm) g_txCmdForm = new frmTxCmd();
    frmTxCmd *f = g_txCmdForm.data();
    ShowInFront(f);
    f->txtTxCmd->setFocus();
}

frmTxCmd::frmTxCmd(QWidget *parent) : QDialog(parent) {
    SetUpForm(this, {.name = "frmTxCmd",
                     .caption = "Tx Command",
                     .widthTw = 5400,
                     .heightTw = 1800,
                     .flags = kFixedDialogFlags,
                     .centred = true});
    setModal(false);

    lblTxCmd = MakeLabel(this, QStringLiteral("lblTxCmd"), QStringLiteral("&Enter Command String to Transmit:"), 120,
                         120, 5160, 255);

    txtTxCmd = new QLineEdit(this);
    txtTxCmd->setObjectName(QStringLiteral("txtTxCmd"));
    PlaceTwips(txtTxCmd, 120, 420, 5160, 375);
    txtTxCmd->setMaxLength(32767);
    txtTxCmd->installEventFilter(this);
    lblTxCmd->setBuddy(txtTxCmd);

    cmdSend =
        MakeButton(this, QStringLiteral("cmdSend"), QStringLiteral("&Transmit Command String"), 120, 1080, 3000, 495);
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });

    cmdCancel = MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 3240, 1080, 2040, 495);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    Form_Load();
}

void frmTxCmd::Form_Load() {
    Trap("frmTxCmd/Form_Load", [&] { repaint(); });
}

void frmTxCmd::txtTxCmd_KeyPress(int16_t &KeyAscii) {
    Trap("frmTxCmd/txtTxCmd_KeyPress", [&] {
        if (KeyAscii < 0 || KeyAscii > 0xFF) return;
        const QChar upper = QChar(static_cast<char16_t>(KeyAscii)).toUpper();
        // Some Latin-1 letters have their capital outside Latin-1 and stay as typed: 0xFF would
        // become 0x178. An ordinary "a", 97, becomes 65.
        if (upper.unicode() <= 0xFF) KeyAscii = static_cast<int16_t>(upper.unicode());
    });
}

void frmTxCmd::txtTxCmd_KeyDown(int16_t KeyCode) {
    Trap("frmTxCmd/txtTxCmd_KeyDown", [&] {
        if (KeyCode == 13) cmdSend->setFocus();
    });
}

// Returning false leaves the key to the text box, returning true consumes it.
bool frmTxCmd::eventFilter(QObject *watched, QEvent *event) {
    if (watched != txtTxCmd || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        txtTxCmd_KeyDown(13);
        return true;  // Enter only moves the focus: it never presses a button from the text box
    }
    const QString typed = key->text();
    // Shortcuts such as Ctrl+C must reach the text box unchanged.
    if (typed.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    QString replaced;
    for (QChar c : typed) {
        if (c.unicode() < 0x20 || c.unicode() > 0xFF) return false;  // editing keys, characters beyond Latin-1
        int16_t code = static_cast<int16_t>(c.unicode());
        txtTxCmd_KeyPress(code);
        replaced += QChar(static_cast<char16_t>(code));
    }
    if (replaced == typed) return false;
    // insert replaces a selection just as typing does. The event is then consumed, or the original
    // letter would be added as well.
    txtTxCmd->insert(replaced);
    return true;
}

// With the pointer cleared, ShowTxCmd builds a new form even while this one still waits for its
// deletion.
void frmTxCmd::unloadForm() {
    txtTxCmd->clear();
    if (g_txCmdForm == this) g_txCmdForm = nullptr;
    hide();
}

void frmTxCmd::cmdSend_Click() {
    Trap("frmTxCmd/cmdSend_Click", [&] {
        // While another transmission runs the dialog stays open with its text, so the user can send it
        // when that one has finished.
        if (RefuseWhileTransmitting()) return;
        // Taken before unloadForm clears the box. The added semicolon makes an empty input one
        // character long, hence the test for more than 1 below: "AB" gives "AB;", size 3.
        const std::string command = FromQ(txtTxCmd->text()) + ";";
        unloadForm();
        // The form goes when this handler has finished (the transmission lets window messages run).
        QPointer<frmTxCmd> self(this);
        if (command.size() > 1) {
            TXString(command);
            for (int i = 0; i < kMaxQeps; ++i) {
                if (g_PollTab[i] == 1 && g_QepSelected[i] == 1) g_Triggered[i] = 1;
            }
        } else {
            Beep();
            g_MsgBoxResult = Msg_Box("No Command String was Entered!", mb::Information, "TELLARC");
        }
        // self is null if the form was destroyed while messages ran during the transmission or the
        // message box.
        if (self) self->deleteLater();
    });
}

void frmTxCmd::cmdCancel_Click() {
    Trap("frmTxCmd_CmdCancel_Click", [&] {
        unloadForm();
        // Deferred because this runs inside a signal or event handler of the form itself.
        deleteLater();
    });
}

// QDialog calls this on Escape; its own version would only hide the form and leave g_txCmdForm
// pointing to it.
void frmTxCmd::reject() { cmdCancel_Click(); }

void frmTxCmd::closeEvent(QCloseEvent *event) {
    event->accept();
    cmdCancel_Click();
}
