#include "core/frmAbout.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/runtime_error.h"
#include "core/vbtext.h"

void CentreOnScreen(QWidget *w) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    const QSize size = w->frameGeometry().size().isValid() && w->isVisible() ? w->frameGeometry().size() : w->size();
    w->move(s.x() + (s.width() - size.width()) / 2, s.y() + (s.height() - size.height()) / 2);
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(3735), Twips(2430));
    setModal(false);

    lblAbout = new QLabel(this);
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    lblAbout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblAbout->setTextFormat(Qt::PlainText);
    lblAbout->setGeometry(Twips(120), Twips(120), Twips(3375), Twips(1095));

    linAbout = new QFrame(this);
    linAbout->setObjectName(QStringLiteral("linAbout"));
    linAbout->setFrameShape(QFrame::HLine);
    linAbout->setFrameShadow(QFrame::Sunken);
    linAbout->setGeometry(Twips(120), Twips(1320), Twips(3375), 2);

    lblDLLVers = new QLabel(this);
    lblDLLVers->setObjectName(QStringLiteral("lblDLLVers"));
    lblDLLVers->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDLLVers->setTextFormat(Qt::PlainText);
    lblDLLVers->setGeometry(Twips(120), Twips(1440), Twips(3375), Twips(495));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips(1320), Twips(1920), Twips(975), Twips(375));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    Form_Load();
}

void frmAbout::Form_Load() {
    Trap("frmAbout/Form_Load", [&] { CentreOnScreen(this); });
}

void frmAbout::cmdOK_Click() {
    Trap("frmAbout/cmdOK_Click", [&] { close(); });
}
