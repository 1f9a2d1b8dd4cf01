#include "kit/icons.h"

#include <QPainter>
#include <QPainterPath>

// A device is drawn as a small upright instrument case: a body with a display window near the top and
// a row of terminals below it.
//   plain            light grey body, dark outline, grey window
//   selected         reversed: dark blue body, white outline and terminals
//   data variant     the window lit green
//   logged           a red recording dot near the foot
//   error            red body with a white cross
QPixmap DrawDevicePicture(int state, QSize size) {
    const bool logged = state >= 5 && state <= 8;
    const int base = logged ? state - 5 : state;
    const bool selected = base == 1 || base == 3;
    const bool data = base == 2 || base == 3;
    const bool error = state == 4;

    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = size.width(), h = size.height();
    const QRect body(0, 0, w - 1, h - 1);

    QColor bodyFill(0xD4, 0xD4, 0xD4), outline(0x20, 0x20, 0x20), window(0x80, 0x80, 0x80), detail(0x20, 0x20, 0x20);
    if (selected) {
        bodyFill = QColor(0x00, 0x00, 0x90);
        outline = QColor(0x00, 0x00, 0x40);
        detail = Qt::white;
        window = QColor(0x60, 0x60, 0xB0);
    }
    if (data) window = QColor(0x00, 0xD0, 0x00);
    if (error) {
        bodyFill = QColor(0xE0, 0x00, 0x00);
        outline = QColor(0x60, 0x00, 0x00);
    }

    p.setPen(outline);
    p.setBrush(bodyFill);
    p.drawRect(body);

    if (error) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPoint(3, h / 2 - (w - 6) / 2), QPoint(w - 4, h / 2 + (w - 6) / 2));
        p.drawLine(QPoint(w - 4, h / 2 - (w - 6) / 2), QPoint(3, h / 2 + (w - 6) / 2));
        return pm;
    }

    // Display window.
    const int winTop = 3, winH = h / 4;
    p.setPen(detail);
    p.setBrush(window);
    p.drawRect(QRect(3, winTop, w - 7, winH));
    // Terminals: short horizontal bars.
    p.setPen(detail);
    const int termTop = winTop + winH + 4;
    for (int y = termTop; y < h - (logged ? 10 : 4); y += 3) p.drawLine(5, y, w - 6, y);
    if (logged) {
        p.setPen(QColor(0x70, 0x00, 0x00));
        p.setBrush(QColor(0xFF, 0x20, 0x20));
        const int d = w - 8;
        p.drawEllipse(QRect((w - d) / 2, h - d - 3, d - 1, d - 1));
    }
    return pm;
}

// The interface is drawn as a plug-in card: a board with a chip and a row of contacts along its edge;
// selected, the board is reversed to dark blue.
QPixmap DrawInterfacePicture(bool selected, QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const int w = size.width(), h = size.height();
    const QColor board = selected ? QColor(0x00, 0x00, 0x90) : QColor(0x30, 0x90, 0x40);
    const QColor line = selected ? Qt::white : QColor(0x10, 0x30, 0x10);
    const int boardH = h * 3 / 4;
    p.setPen(line);
    p.setBrush(board);
    p.drawRect(QRect(0, 2, w - 1, boardH - 2));
    // Chip.
    p.setBrush(selected ? QColor(0xC0, 0xC0, 0xFF) : QColor(0x20, 0x20, 0x20));
    p.drawRect(QRect(w / 4, boardH / 3, w / 2, boardH / 3));
    // Connector on the left edge (the network side).
    p.setBrush(selected ? Qt::white : QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(QRect(2, 5, 4, boardH - 8));
    // Contacts along the bottom edge.
    p.setPen(selected ? Qt::white : QColor(0xC8, 0xA0, 0x20));
    for (int x = 4; x < w - 3; x += 4) p.drawLine(x, boardH + 1, x, h - 2);
    return pm;
}
