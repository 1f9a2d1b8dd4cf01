/*
 * Builds the About box: two labels left empty for the caller to fill, a line between them and an
 * OK button that closes the form.
 */
#include "core/frmAbout.h"

#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "shared/numbers.h"

frmAbout::frmAbout(QWidget *parent) : QDialog(parent) {
    SetUpForm(this, {.name = "frmAbout",
                     .widthTw = 3735,
                     .heightTw = 2430,
                     .flags = kFixedDialogFlags,
                     .unloadOnClose = true,
                     .centred = true});
    setModal(false);

    lblAbout = MakeLabel(this, QStringLiteral("lblAbout"), QString(), 120, 120, 3375, 1095);
    lblAbout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Without this, Qt would guess the format and could render a text that looks like markup as
    // rich text.
    lblAbout->setTextFormat(Qt::PlainText);

    linAbout = new QFrame(this);
    linAbout->setObjectName(QStringLiteral("linAbout"));
    linAbout->setFrameShape(QFrame::HLine);
    linAbout->setFrameShadow(QFrame::Sunken);
    // Position and width are converted from twips, but the height of 2 is in pixels.
    linAbout->setGeometry(Twips(120), Twips(1320), Twips(3375), 2);

    lblDLLVers = MakeLabel(this, QStringLiteral("lblDLLVers"), QString(), 120, 1440, 3375, 495);
    lblDLLVers->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDLLVers->setTextFormat(Qt::PlainText);

    cmdOK = MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), 1320, 1920, 975, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmAbout::cmdOK_Click() {
    // Closing is enough to dispose of the form, as unloadOnClose was set in the constructor.
    Trap("frmAbout/cmdOK_Click", [&] { close(); });
}
