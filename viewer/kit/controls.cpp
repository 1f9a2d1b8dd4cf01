/*
 * Draws the forms' own controls and runs their timers. The panel and the image box keep their
 * state and repaint from it, while the picture box draws at once into an image that paintEvent
 * only copies to the screen. Each timer enters itself in one list for as long as it lives, through
 * which StopAllTimers reaches them all.
 */
#include "kit/controls.h"
#include "kit/colours.h"
#include "kit/text.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <vector>


// --- Panel3D ---

Panel3D::Panel3D(QWidget *parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // Without this Qt would not fill the panel with the palette's Window colour set below.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, BgrColor(0xC0C0C0));
    setPalette(p);
}

void Panel3D::setCaption(const std::string &caption) {
    if (caption == caption_) return;
    caption_ = caption;
    setAccessibleName(ToQ(caption_));
    update();
}

void Panel3D::setForeColor(uint32_t bgr) {
    if (bgr == foreColor_) return;
    foreColor_ = bgr;
    update();
}

void Panel3D::setOpenFlag(bool open) { open_ = open; }

void Panel3D::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    if (caption_.empty()) return;
    QPainter p(this);
    p.setPen(BgrColor(foreColor_));
    p.setFont(font());
    p.drawText(contentsRect(), Qt::AlignCenter, ToQ(caption_));
}

void Panel3D::mouseDoubleClickEvent(QMouseEvent *event) {
    QFrame::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

// --- ImageBox ---

ImageBox::ImageBox(QWidget *parent) : QWidget(parent) {}

void ImageBox::setPicture(const QPixmap &picture, const QString &key) {
    picture_ = picture;
    key_ = key;
    // The picture source names what the image shows (an icon's state).
    setAccessibleDescription(key_);
    update();
}

void ImageBox::copyPictureFrom(const ImageBox *source) { setPicture(source->picture_, source->key_); }

void ImageBox::paintEvent(QPaintEvent *) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawPixmap(rect(), picture_);
}

void ImageBox::mouseReleaseEvent(QMouseEvent *event) {
    // The release must fall inside the box, so dragging off before letting go gives no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

// --- PictureBox ---

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, true); }

// Changing the colour also wipes the drawing and resets the text position, through Cls.
void PictureBox::setBackColor(uint32_t bgr) {
    backColor_ = bgr;
    Cls();
}

// Carries the old drawing over at the top left, unscaled. Growing shows background in the new
// area; shrinking loses what is cut off for good.
void PictureBox::resizeEvent(QResizeEvent *) {
    // At least one pixel each way, since an image of zero size is null and cannot be painted on.
    QImage next(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    next.fill(BgrColor(backColor_));
    if (!canvas_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, canvas_);
    }
    canvas_ = next;
}

void PictureBox::Cls() {
    if (canvas_.isNull() || canvas_.size() != size().expandedTo(QSize(1, 1)))
        canvas_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas_.fill(BgrColor(backColor_));
    CurrentX = CurrentY = 0;
    setAccessibleDescription(QString());
    update();
}

// A character cell is 8 by 16 pixels, so (2, 3) gives (16, 48); in twips (150, 300) gives (10,
// 20).
QPointF PictureBox::toPixels(double x, double y) const {
    if (scale_ == Scale::Characters) return {x * 8.0, y * 16.0};
    return {x / 15.0, y / 15.0};
}

void PictureBox::Line(double x1, double y1, double x2, double y2, uint32_t bgr) {
    // The canvas is null until the first resize or Cls, and a painter cannot work on a null image.
    if (canvas_.isNull()) Cls();
    QPainter p(&canvas_);
    p.setPen(QPen(BgrColor(bgr), 1));
    const QPointF a = toPixels(x1, y1), b = toPixels(x2, y2);
    p.drawLine(QPoint(qRound(a.x()), qRound(a.y())), QPoint(qRound(b.x()), qRound(b.y())));
    update();
}

void PictureBox::Print(const std::string &text) {
    if (canvas_.isNull()) Cls();
    // What has been printed since the last Cls, one print a line, for accessibility.
    const QString printed = accessibleDescription();
    setAccessibleDescription(printed.isEmpty() ? ToQ(text) : printed + QLatin1Char('\n') + ToQ(text));
    QPainter p(&canvas_);
    p.setFont(font());
    p.setPen(BgrColor(foreColor_));
    const QPointF at = toPixels(CurrentX, CurrentY);
    const QFontMetrics fm(font());
    // drawText takes the baseline; adding the ascent makes CurrentY the top of the text.
    p.drawText(QPointF(at.x(), at.y() + fm.ascent()), ToQ(text));
    CurrentX = 0;
    // A character row is a fixed 16 pixels whatever the font. In twips the step follows the font:
    // a height of 20 pixels moves CurrentY by 300.
    CurrentY += scale_ == Scale::Characters ? 1.0 : fm.height() * 15.0;
    update();
}

void PictureBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (canvas_.isNull())
        p.fillRect(rect(), BgrColor(backColor_));
    else
        p.drawImage(0, 0, canvas_);
}

QString IndexedName(const char *name, int i) {
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i);
}

void RestoreNormalPointer() {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// --- VbTimer ---

namespace {
// Every timer alive, windows' and others' alike.
std::vector<VbTimer *> &allTimers() {
    // Made on first use, so a timer built during static initialisation finds the list ready.
    static std::vector<VbTimer *> timers;
    return timers;
}
}  // namespace

VbTimer::VbTimer(QObject *parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &VbTimer::Timer);
    allTimers().push_back(this);
}

// Leaves the list, so that StopAllTimers never meets a destroyed timer.
VbTimer::~VbTimer() { std::erase(allTimers(), this); }

void StopAllTimers() {
    // setEnabled(false) emits nothing, so no handler can change the list during the loop.
    for (VbTimer *t : allTimers()) t->setEnabled(false);
}

void VbTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;  // enabling a running timer does not restart its count
    enabled_ = enabled;
    apply();
}

void VbTimer::setInterval(int ms) {
    interval_ = ms < 0 ? 0 : ms;
    apply();
}

// Both setters end here. An interval of 0 has to stop the timer, because a QTimer started with 0
// fires on every pass of the event loop.
void VbTimer::apply() {
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}
