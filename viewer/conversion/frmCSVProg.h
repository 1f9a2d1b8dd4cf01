// frmCSVProg: the progress window of a conversion, caption "File Conversion": "Conversion in progress",
// a bar with the share of the log file read so far, and Cancel. It stays above all other windows while
// it is up; every conversion gets a fresh one.
#ifndef TELLARC_CONVERSION_FRMCSVPROG_H
#define TELLARC_CONVERSION_FRMCSVPROG_H

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cstdint>

// 1 once the user pressed Cancel in the progress window; the conversion reads it after each record.
extern int16_t g_CancelConversion;

// The bar: the percentage in plain decimal with "%" centred on a white ground, covered from the left
// by a dark blue box up to the percentage; the text shows white where the box covers it.
class ProgressPicture : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressPicture(QWidget *parent = nullptr);
    int Redraws = 0;  // how often the bar was drawn anew (Update_Progress)

protected:
    void paintEvent(QPaintEvent *event) override;
};

class frmCSVProg : public QDialog {
    Q_OBJECT
public:
    explicit frmCSVProg(QWidget *parent = nullptr);

    QLabel *picText;
    ProgressPicture *picProgress;
    QPushButton *cmdCancel;

    void cmdCancel_Click();

protected:
    void reject() override;  // Escape presses Cancel
    void closeEvent(QCloseEvent *event) override;
};

// The progress window while a conversion runs, nullptr otherwise.
frmCSVProg *CSVProgForm();
// Shows a fresh progress window (modeless, above all windows).
void ShowCSVProg();
// Closes the progress window and releases it.
void UnloadCSVProg();
// Draws Percent (0 to 100) in the progress window's bar and repaints the window.
void Update_Progress(int16_t Percent);

#endif
