#include "kit/frmWinMsg.h"

#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "shared/numbers.h"

frmWinMsg::frmWinMsg(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmWinMsg"));
    setFixedSize(Twips(5400), Twips(1200));
    lblWinMsg = new QLabel(this);
    lblWinMsg->setObjectName(QStringLiteral("lblWinMsg"));
    lblWinMsg->setAlignment(Qt::AlignCenter);
    lblWinMsg->setWordWrap(true);
    lblWinMsg->setTextFormat(Qt::PlainText);
    lblWinMsg->setGeometry(Twips(120), Twips(120), Twips(5160), Twips(960));
    QFont f = lblWinMsg->font();
    f.setBold(true);
    lblWinMsg->setFont(f);
    Form_Load();
}

void frmWinMsg::Form_Load() {
    Trap("frmWinMsg/Form_Load", [&] {
        setWindowTitle(QStringLiteral("TELLARC"));
        CentreOnScreen(this);
    });
}
