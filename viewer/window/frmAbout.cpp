/*
 * Builds a small modeless dialog that centres itself and deletes itself when closed. The
 * constructor lays out two text labels, left empty, and an OK button whose click closes the
 * window.
 */
#include "window/frmAbout.h"

#include <QGuiApplication>
#include <QScreen>

#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "shared/numbers.h"

frmAbout::frmAbout(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    // Closing destroys the object, so a plain pointer to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(3735), Twips(2430));
    setModal(false);

    lblAbout = MakeLabel(this, QStringLiteral("lblAbout"), QString(), 120, 120, 3375, 1095);
    lblAbout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblAbout->setTextFormat(Qt::PlainText);

    linAbout = new QFrame(this);
    linAbout->setObjectName(QStringLiteral("linAbout"));
    linAbout->setFrameShape(QFrame::HLine);
    linAbout->setFrameShadow(QFrame::Sunken);
    linAbout->setGeometry(Twips(120), Twips(1320), Twips(3375), 2);

    lblDLLVers = MakeLabel(this, QStringLiteral("lblDLLVers"), QString(), 120, 1440, 3375, 495);
    lblDLLVers->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDLLVers->setTextFormat(Qt::PlainText);

    cmdOK = MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), 1320, 1920, 975, 375);
    // Enter presses OK as well.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Runs last, because centring depends on the fixed size set above.
    Form_Load();
}

void frmAbout::Form_Load() {
    Trap("frmAbout/Form_Load", [&] { CentreOnScreen(this); });
}

void frmAbout::cmdOK_Click() {
    // Goes through close() rather than hiding the window, so WA_DeleteOnClose takes effect.
    Trap("frmAbout/cmdOK_Click", [&] { close(); });
}
