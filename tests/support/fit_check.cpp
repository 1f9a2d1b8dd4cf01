#include "fit_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "kit/controls.h"

namespace {

class Findings {
public:
    explicit Findings(std::vector<CutText> &out) : out_(out) {}
    // Records a text that needs more room than it has, across (or, with height, down).
    void need(const QWidget *w, const std::string &part, const QString &text, int needed, int room,
              bool height = false) {
        if (needed > room) out_.push_back({name(w), part, text.toStdString(), needed, room, height});
    }
    // The control's name within its named parents below the window ("fmeStrain/lblOffset").
    static std::string name(const QWidget *w) {
        std::string n;
        for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget()) {
            if (p->objectName().isEmpty()) continue;
            n = p->objectName().toStdString() + (n.empty() ? "" : "/" + n);
        }
        return n.empty() ? w->metaObject()->className() : n;
    }

private:
    std::vector<CutText> &out_;
};

// The width of a text's widest line as the font advances it (mnemonic marks dropped when the control
// shows them as underlines); a fraction of a pixel counts as a pixel.
int textWidth(const QFont &font, const QString &text, bool mnemonic) {
    QString t = text;
    if (mnemonic) t.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    const QFontMetricsF fm(font);
    qreal widest = 0;
    for (const QString &line : t.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
    return static_cast<int>(std::ceil(widest - 0.01));
}
int textHeight(const QFont &font, const QString &text) {
    return static_cast<int>(text.count(QLatin1Char('\n')) + 1) * QFontMetrics(font).height();
}

// A text in a rectangle the style draws it in: as wide as its widest line, as high as its lines.
void textInRect(Findings &f, const QWidget *w, const std::string &part, const QString &text, const QRect &room,
                bool mnemonic) {
    if (text.isEmpty()) return;
    f.need(w, part, text, textWidth(w->font(), text, mnemonic), room.width());
    f.need(w, part, text, textHeight(w->font(), text), room.height(), true);
}

void label(Findings &f, const QLabel *l) {
    if (l->text().isEmpty()) return;
    if (l->wordWrap()) {
        // The longest word on a line of its own, and the wrapped lines down the label.
        f.need(l, "longest word", l->text(), l->minimumSizeHint().width(), l->width());
        f.need(l, "lines", l->text(), l->heightForWidth(l->width()), l->height(), true);
        return;
    }
    // The label's text area: inside its frame and margin, and its indent on the side it aligns to.
    const int margin = l->margin();
    QRect area = l->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0 && (l->alignment() & (Qt::AlignLeft | Qt::AlignRight))) area.setWidth(area.width() - indent);
    textInRect(f, l, "caption", l->text(), area, l->buddy() != nullptr);
}

QStyleOptionButton buttonOption(const QAbstractButton *b) {
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    if (const auto *p = qobject_cast<const QPushButton *>(b)) {
        if (p->autoDefault()) o.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->isDefault()) o.features |= QStyleOptionButton::DefaultButton;
        if (p->isFlat()) o.features |= QStyleOptionButton::Flat;
    }
    return o;
}

void pushButton(Findings &f, const QPushButton *b) {
    const QStyleOptionButton o = buttonOption(b);
    textInRect(f, b, "caption", b->text(), b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b), true);
}

void checkable(Findings &f, const QAbstractButton *b) {
    const QStyleOptionButton o = buttonOption(b);
    const auto element =
        qobject_cast<const QRadioButton *>(b) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
    textInRect(f, b, "caption", b->text(), b->style()->subElementRect(element, &o, b), true);
}

void groupBox(Findings &f, const QGroupBox *g) {
    if (g->title().isEmpty()) return;
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.textAlignment = g->alignment();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) o.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g->isFlat()) o.features |= QStyleOptionFrame::Flat;
    const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    f.need(g, "title", g->title(), title.left() + textWidth(g->font(), g->title(), true), g->width());
}

void comboBox(Findings &f, const QComboBox *c) {
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = c->isEditable();
    o.frame = c->hasFrame();
    o.subControls = QStyle::SC_All;
    // The closed box draws its entry one pixel in from each side of its text field.
    const QRect field =
        c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).adjusted(1, 0, -1, 0);
    for (int i = 0; i < c->count(); ++i) textInRect(f, c, "entry", c->itemText(i), field, false);
}

// The font an item view draws an item in: the item's own, else the view's.
QFont itemFont(const QAbstractItemView *v, const QVariant &own) {
    return own.isValid() ? own.value<QFont>() : v->font();
}

// An item view's room for text: its cell less the style's text margin on each side.
int itemTextMargins(const QAbstractItemView *v) {
    return 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
}

void list(Findings &f, const QListWidget *l) {
    const int room = l->viewport()->width() - itemTextMargins(l);
    for (int i = 0; i < l->count(); ++i) {
        const QString t = l->item(i)->text();
        f.need(l, "entry " + std::to_string(i), t, textWidth(itemFont(l, l->item(i)->data(Qt::FontRole)), t, false),
               room);
    }
}

void table(Findings &f, const QTableWidget *t) {
    const QHeaderView *header = t->horizontalHeader();
    const int headerMargins = 2 * t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // A cell's text shows left of the grid line that closes the cell.
    const int margins = itemTextMargins(t) + (t->showGrid() ? 1 : 0);
    int right = 0;
    for (int c = 0; c < t->columnCount(); ++c) {
        if (t->isColumnHidden(c)) continue;
        const int width = t->columnWidth(c);
        right += width;
        const QTableWidgetItem *h = t->horizontalHeaderItem(c);
        if (header->isVisible() && h) {
            f.need(t, "header " + std::to_string(c), h->text(),
                   textWidth(header->font(), h->text(), false) + headerMargins, width);
        }
        for (int r = 0; r < t->rowCount(); ++r) {
            const QTableWidgetItem *item = t->item(r, c);
            if (!item || item->text().isEmpty()) continue;
            const QFont font = itemFont(t, item->data(Qt::FontRole));
            const std::string cell = "cell " + std::to_string(r) + "," + std::to_string(c);
            f.need(t, cell, item->text(), textWidth(font, item->text(), false) + margins, width);
            f.need(t, cell, item->text(), textHeight(font, item->text()), t->rowHeight(r), true);
        }
    }
    f.need(t, "columns", QStringLiteral("(right edge of the last column)"), right, t->viewport()->width());
}

void panel(Findings &f, const Panel3D *p) {
    textInRect(f, p, "caption", QString::fromLatin1(p->caption()), p->contentsRect(), false);
}

void lineEdit(Findings &f, const QLineEdit *e) {
    // The box's text area: inside its frame, two pixels in from each side.
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    const QMargins m = e->textMargins();
    const QRect area =
        e->rect().adjusted(frame + 2 + m.left(), frame + m.top(), -(frame + 2 + m.right()), -(frame + m.bottom()));
    textInRect(f, e, "text", e->displayText(), area, false);
}

void plainText(Findings &f, const QPlainTextEdit *e) {
    // Lines too long for the box make it scroll sideways (its widest line is that much wider than the
    // box) or wrap onto more lines than the text has.
    const int room = e->viewport()->width();
    f.need(e, "lines", e->toPlainText().section(QLatin1Char('\n'), 0, 0), room + e->horizontalScrollBar()->maximum(),
           room);
    const int lines = e->document()->blockCount();
    f.need(e, "lines after wrapping", e->toPlainText(), e->document()->lineCount(), lines);
}

// The controls inside another control (a list's scroll bars, a combo box's parts) are that control's.
bool partOfAnotherControl(const QWidget *w) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QAbstractSpinBox *>(p)) {
            return true;
        }
    }
    return false;
}

// A control that reaches beyond its parent is cut by it.
void insideParent(Findings &f, const QWidget *w) {
    const QWidget *p = w->parentWidget();
    if (!p || w->isWindow()) return;
    const QRect g = w->geometry();
    f.need(w, "right edge in " + Findings::name(p), {}, g.right() + 1, p->width());
    f.need(w, "bottom edge in " + Findings::name(p), {}, g.bottom() + 1, p->height(), true);
}

void check(Findings &f, const QWidget *w) {
    insideParent(f, w);
    if (const auto *x = qobject_cast<const QLabel *>(w)) return label(f, x);
    if (const auto *x = qobject_cast<const QPushButton *>(w)) return pushButton(f, x);
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return checkable(f, static_cast<const QAbstractButton *>(w));
    if (const auto *x = qobject_cast<const QGroupBox *>(w)) return groupBox(f, x);
    if (const auto *x = qobject_cast<const QComboBox *>(w)) return comboBox(f, x);
    if (const auto *x = qobject_cast<const QListWidget *>(w)) return list(f, x);
    if (const auto *x = qobject_cast<const QTableWidget *>(w)) return table(f, x);
    if (const auto *x = qobject_cast<const Panel3D *>(w)) return panel(f, x);
    if (const auto *x = qobject_cast<const QLineEdit *>(w)) return lineEdit(f, x);
    if (const auto *x = qobject_cast<const QPlainTextEdit *>(w)) return plainText(f, x);
}

}  // namespace

std::vector<CutText> FindCutTexts(const QWidget *window) {
    std::vector<CutText> cuts;
    Findings f(cuts);
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || partOfAnotherControl(w)) continue;
        check(f, w);
    }
    return cuts;
}

std::vector<CutText> FindControlCutTexts(const QWidget *control) {
    std::vector<CutText> cuts;
    Findings f(cuts);
    check(f, control);
    return cuts;
}

std::string DescribeCutTexts(const std::string &window, const std::vector<CutText> &cuts) {
    std::ostringstream s;
    for (const CutText &c : cuts) {
        s << window << ": " << c.control << " " << c.part;
        if (!c.text.empty()) s << " \"" << c.text << "\"";
        s << " needs " << c.needed << " px " << (c.height ? "down" : "across") << ", has " << c.room << "\n";
    }
    return s.str();
}
