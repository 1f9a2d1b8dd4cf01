#include "kit/frmWinMsg.h"

#include "kit/form_kit.h"

frmWinMsg::frmWinMsg(QWidget *parent) : QWidget(parent) {
    // A title bar with no buttons: the window cannot be closed while it stands.
    SetUpForm(this, {.name = "frmWinMsg",
                     .caption = "TELLARC",
                     .widthTw = 5400,
                     .heightTw = 1200,
                     .flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint,
                     .centred = true});
    lblWinMsg = MakeLabel(this, "lblWinMsg", QString(), 120, 120, 5160, 960);
    lblWinMsg->setAlignment(Qt::AlignCenter);
    lblWinMsg->setWordWrap(true);
    lblWinMsg->setTextFormat(Qt::PlainText);
    QFont f = lblWinMsg->font();
    f.setBold(true);
    lblWinMsg->setFont(f);
}
