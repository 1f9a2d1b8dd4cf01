/*
 * Draws and runs the single progress window of a conversion. ShowCSVProg replaces the window held
 * in g_progForm, Update_Progress feeds it percentages, and UnloadCSVProg takes it down. Cancel,
 * Escape and the close box only set g_CancelConversion to 1; the window stays up until
 * UnloadCSVProg is called. Opening or closing the window leaves that flag as it was.
 */
#include "conversion/frmCSVProg.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>

#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"

int16_t g_CancelConversion = 0;

namespace {
QPointer<frmCSVProg> g_progForm;
constexpr uint32_t kBarColour = 0xC00000;  // red 0, green 0, blue 192
}  // namespace

frmCSVProg *CSVProgForm() { return g_progForm.data(); }

ProgressPicture::ProgressPicture(QWidget *parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
    setFormat(QStringLiteral("%p%"));
}

void ProgressPicture::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect r = rect();
    const QString text = QString::number(value()) + QLatin1Char('%');
    // Whole-number division rounds down: 37 percent of 205 pixels gives 75.
    const int barWidth = r.width() * value() / 100;
    const QRect bar(r.left(), r.top(), barWidth, r.height());
    p.fillRect(r, Qt::white);
    p.setPen(BgrColor(kBarColour));
    p.drawText(r, Qt::AlignCenter, text);
    p.fillRect(bar, BgrColor(kBarColour));
    // The text is drawn twice at the same place, blue over the white ground and then white clipped
    // to the bar, so a digit cut by the bar's edge changes colour there.
    p.setClipRect(bar);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}

frmCSVProg::frmCSVProg(QWidget *parent) : QDialog(parent) {
    // No close box: the window goes when the conversion ends.
    SetUpForm(this,
              {.name = "frmCSVProg",
               .caption = "File Conversion",
               .widthTw = 4800,
               .heightTw = 1860,
               .flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint,
               .centred = true});
    setModal(false);

    picText = MakeLabel(this, "picText", "Conversion in progress", 120, 120, 4560, 375);
    picText->setAlignment(Qt::AlignCenter);

    picProgress = new ProgressPicture(this);
    picProgress->setObjectName(QStringLiteral("picProgress"));
    picProgress->setAccessibleName(QStringLiteral("Conversion progress"));
    PlaceTwips(picProgress, 120, 600, 4560, 375);

    cmdCancel = MakeButton(this, "cmdCancel", "&Cancel", 1800, 1140, 1200, 495);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmCSVProg::cmdCancel_Click() {
    Trap("frmCSVProg/cmdCancel_Click", [&] {
        cmdCancel->setEnabled(false);
        g_CancelConversion = 1;
    });
}

void frmCSVProg::reject() {
    // The disabled button marks a request already made, so a second Escape does nothing.
    // QDialog::reject is not called, as it would hide the window.
    if (cmdCancel->isEnabled()) cmdCancel_Click();
}

void frmCSVProg::closeEvent(QCloseEvent *event) {
    // The window goes when the conversion ends; its close box asks for that as Cancel does.
    event->ignore();
    reject();
}

void ShowCSVProg() {
    UnloadCSVProg();
    g_progForm = new frmCSVProg();
    g_progForm->show();
    g_progForm->raise();
}

void UnloadCSVProg() {
    if (!g_progForm) return;
    frmCSVProg *f = g_progForm.data();
    // The pointer is cleared first, so CSVProgForm answers nullptr at once, while deleteLater
    // keeps the object valid for handlers of its own still running.
    g_progForm = nullptr;
    f->hide();
    f->deleteLater();
}

void Update_Progress(int16_t Percent) {
    Trap("CSVPROG/Update_Progress", [&] {
        frmCSVProg *f = g_progForm.data();
        if (!f) return;
        f->picProgress->setValue(Percent < 0 ? 0 : Percent > 100 ? 100 : Percent);
        ++f->picProgress->Redraws;
        // repaint draws at once, without waiting for the event loop.
        f->repaint();
    });
}
