// The form kit: what every form of the viewer builds its controls with. Geometry is given in twips
// (15 a pixel); each control gets its objectName, which for elements of control arrays is name_index
// (IndexedName, controls.h).
//
//   SetUpFormLook, FormFont       the one form font (and style) every window draws its texts in
//   TextWidth                     the pixels a text takes across
//   FitPathText, ShowPath         a path that keeps its file name in the room a text has: its folders'
//                                 middle left out when the whole does not fit; a label that shows one
//   FormSpec, SetUpForm           what every form sets up alike: its name, caption, size in twips,
//                                 window flags, unload on close and place in the middle of the screen
//   Twips, PlaceTwips,            twips to pixels, a control's place and size in twips, and a
//   SetFixedSizeTwips             window's fixed size in twips
//   CentreOnScreen, ShowInFront   a window in the middle of the screen; shown and brought to the front
//   MakeLabel, MakeButton,        a label, a command button and a 3D status panel, named and placed;
//   MakePanel, MakeTipButton      a command button with a tip that takes the focus from the keyboard only
//   BusyPointer                   the hourglass pointer while a form builds itself or works
//   ShowPainted, LetWindowsPaint  windows drawn before and during work that runs no event loop
//   WorkAside                     work on a thread of its own while the windows and timers go on
//   FormTextBox                   the dialogs' text box: selects its whole text when it gets the focus
//                                 and checks its value when it loses it
//
// Controls the viewer paints itself (Panel3D, ImageBox, PictureBox in controls.h) give their caption
// or state to Qt's accessibility as standard widgets do: a panel's caption is its accessible name, an
// image's picture source its accessible description, a picture box's printed text its description.
#ifndef TELLARC_KIT_FORM_KIT_H
#define TELLARC_KIT_FORM_KIT_H

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "kit/controls.h"

// The form font: Liberation Sans, 11 pixels high (8.25 point at 15 twips a pixel), plain; the main
// window draws it bold (FormFont(true)). Liberation Sans has the character widths of the design's sans
// serif face, so the forms' twips geometry holds their texts. The viewer loads the face from its
// installed file (fonts-liberation2, else fonts-liberation), and sizes it in pixels with vertical
// hinting only, so the widths of its texts do not depend on the machine's fonts, its dots per inch or
// its desktop settings.
inline constexpr int kFormFontPixels = 11;
QFont FormFont(bool bold = false);

// Makes the form font the application's font and Fusion its style (so the controls' frames and
// margins are the same on every desktop). Runs once the QApplication exists, before any window is
// built. Answers false when no file of the face was found: then a line on standard error says so and
// the viewer draws in the nearest face the machine has.
bool SetUpFormLook();

// The pixels a one-line text takes across in a font; a fraction of a pixel counts as a whole one.
int TextWidth(const QFont &font, const QString &text);

// The text Lead + Path + Tail fitted to Room pixels in a font. The path stays whole when the whole
// text fits. Otherwise the middle of its folders gives way to "...", no more of them than the room
// asks, and its file name stays whole: ".../share/tellarc/SCANS.DAT" keeps what the user needs. Only
// a file name that does not fit even after "..." alone loses its own middle. Lead and Tail stay whole.
QString FitPathText(const QFont &font, const QString &Lead, const QString &Path, const QString &Tail, int Room);

// Shows Caption followed by a path on a label, fitted to the label's width (FitPathText), as plain
// text. The label keeps the whole path as its tip and its accessible description, and Caption with
// the whole path as its accessible name, so that a screen reader still reads the path whole. An empty
// path shows Caption alone.
void ShowPath(QLabel *label, const QString &Caption, const std::string &Path);

// Twips to pixels: 15 twips a pixel.
inline constexpr int Twips(int twips) { return twips / 15; }

// Places a control at x, y with width w and height h, all in twips.
void PlaceTwips(QWidget *control, int x, int y, int w, int h);
// Gives a window (or a control) a fixed size of w by h twips: a window's border cannot resize it.
void SetFixedSizeTwips(QWidget *widget, int w, int h);
// Places a window in the middle of the primary screen.
void CentreOnScreen(QWidget *w);
// Shows a window and brings it to the front.
void ShowInFront(QWidget *w);

// The window flags of a dialog with a fixed border, a title and a close box.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// What every form of the viewer (main window, dialog or window) sets up alike, once, as it is built.
struct FormSpec {
    QString name {};     // its objectName
    QString caption {};  // its title; empty: none yet (the form sets it when it is shown)
    // Its size in twips; 0 by 0: the form reckons its size itself (from a layout or its contents).
    int widthTw = 0, heightTw = 0;
    bool resizable = false;      // the size is the first one, which the user may change; else it is fixed
    Qt::WindowFlags flags {};    // none: the flags of the form's class
    bool unloadOnClose = false;  // deleted once it closes
    bool centred = false;        // placed in the middle of the screen with its size
};
void SetUpForm(QWidget *form, const FormSpec &spec);

// A label with its caption (an "&" marks the access key of its buddy).
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w, int h);
// A command button with its caption.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w, int h);
// A command button with its caption and, unless tip is empty, a tip; it takes the focus from the
// keyboard (Tab) only, so that a click leaves the focus where it was.
QPushButton *MakeTipButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip, int x,
                           int y, int w, int h);
// A 3D status panel with an empty caption.
Panel3D *MakePanel(QWidget *parent, const QString &name, int x, int y, int w, int h);

// The dialogs' text box. It selects its whole text when it gets the focus. When it loses the focus to
// another control of its window, other than a button captioned "&Cancel", it runs its check: a check
// that answers a message fails, and then the box beeps, shows the message (exclamation icon, OK
// button, caption "TELLARC") and takes the focus back. Without a check every value passes.
class FormTextBox : public QLineEdit {
    Q_OBJECT
public:
    // Answers nothing when the text passes, else the message to show.
    using Check = std::function<std::optional<std::string>(const QString &text)>;

    explicit FormTextBox(QWidget *parent = nullptr);
    FormTextBox(QWidget *parent, const QString &name, int x, int y, int w, int h);
    void setCheck(Check check) { check_ = std::move(check); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Check check_;
    bool checking_ = false;
};

// The hourglass pointer while an object lives; Release() shows the normal pointer earlier.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
    void Release();

private:
    bool active_ = false;
};

// Shows a window and draws it before the caller goes on with work that runs no event loop (the
// interface search): lets the window system's events through, user input excepted, until the window
// is on the screen (at most kShowPaintedLimitMs), then paints it at once.
inline constexpr int kShowPaintedLimitMs = 500;
void ShowPainted(QWidget *w);

// Lets through the events that draw windows, so that a window shown, uncovered or changed during a long
// stretch of work without an event loop is drawn: the window system's events and posted events, but no
// user input, no timer and no socket. A call made while one runs does nothing.
void LetWindowsPaint();

// Runs work on a thread of its own and lets this thread's events run until it is done (at least once),
// so that a long read of a file holds up neither the windows nor the poll tick: painting, timers and
// the end signals go on, while the user's input waits (it arrives once the work is done) under the
// busy pointer. The work touches no window and no state but its own; an exception it raises is raised
// here.
void WorkAside(const std::function<void()> &work);

#endif
