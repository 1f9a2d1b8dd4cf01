// Controls of the viewer's forms that Qt has no ready equal for: the 3D status panel, the image that
// shows one of the picture sources, the picture box that keeps its drawing, and the window timer.
#ifndef TELLARC_KIT_CONTROLS_H
#define TELLARC_KIT_CONTROLS_H

#include <QFrame>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>

// A bevelled panel with a centred caption. Its open flag tells whether the window that the panel
// stands for is open; a double-click is reported whatever the flag.
class Panel3D : public QFrame {
    Q_OBJECT
public:
    explicit Panel3D(QWidget *parent = nullptr);

    void setCaption(const std::string &caption);
    std::string caption() const { return caption_; }
    void setForeColor(uint32_t bgr);
    uint32_t foreColor() const { return foreColor_; }
    void setOpenFlag(bool open);
    bool openFlag() const { return open_; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::string caption_;
    uint32_t foreColor_ = 0;
    bool open_ = false;
};

// An image control: shows a picture stretched over its area and reports clicks. The picture's key
// names the picture source it was copied from, so code can ask which picture an icon shows.
class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture, const QString &key);
    // Copies the picture of another image (as assigning its Picture property does).
    void copyPictureFrom(const ImageBox *source);
    const QPixmap &picture() const { return picture_; }
    QString pictureKey() const { return key_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap picture_;
    QString key_;
};

// A picture box that keeps what is drawn on it (drawn into a canvas that is painted on demand).
// Coordinates are in its scale: twips (15 a pixel) or character cells (120 twips across, 240 down).
class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Scale { Twips, Characters };

    explicit PictureBox(QWidget *parent = nullptr);

    void setScale(Scale scale) { scale_ = scale; }
    Scale scale() const { return scale_; }
    void setForeColor(uint32_t bgr) { foreColor_ = bgr; }
    uint32_t foreColor() const { return foreColor_; }
    void setBackColor(uint32_t bgr);
    uint32_t backColor() const { return backColor_; }

    // Clears the drawing to the background colour and moves the text position to 0, 0.
    void Cls();
    // Draws a line in the given colour between two points of the scale.
    void Line(double x1, double y1, double x2, double y2, uint32_t bgr);
    // Writes text at CurrentX, CurrentY in the fore colour and moves to the start of the next line.
    void Print(const std::string &text);
    double CurrentX = 0;
    double CurrentY = 0;

    // The drawing as it stands (for checks and pictures of the window).
    const QImage &canvas() const { return canvas_; }
    // Pixel position of a point of the scale.
    QPointF toPixels(double x, double y) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Scale scale_ = Scale::Twips;
    uint32_t foreColor_ = 0;
    uint32_t backColor_ = 0xFFFFFF;
    QImage canvas_;
};

// The object name of element i of a control array: name, "_" and i ("img_QEP_7").
QString IndexedName(const char *name, int i);

// Takes away every override of the mouse pointer (busy pointers set and not yet restored), so that the
// normal pointer shows.
void RestoreNormalPointer();

// A window timer: it ticks every Interval milliseconds while it is enabled and Interval is not 0.
// Enabling it, or changing Interval, starts the count afresh.
class VbTimer : public QObject {
    Q_OBJECT
public:
    explicit VbTimer(QObject *parent = nullptr);
    ~VbTimer() override;

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setInterval(int ms);
    int interval() const { return interval_; }
    // True while ticks are due (enabled with a non-zero interval).
    bool running() const { return timer_.isActive(); }

signals:
    void Timer();

private:
    void apply();
    QTimer timer_;
    bool enabled_ = false;
    int interval_ = 0;
};

// Switches every timer of the program off, the windows' and those of no window.
void StopAllTimers();

#endif
