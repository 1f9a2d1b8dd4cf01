// The fit check itself (tests/support/fit_check.h): each kind of control it measures is reported, by
// name, when its text is cut, and nothing is reported once every text has room.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <set>

#include "fit_check.h"
#include "kit/controls.h"
#include "test_support.h"

namespace {

template <typename T>
T *named(T *control, const char *name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Lays out one set of controls twice, first too small and then with room, so the same texts must
// be reported in the first pass and pass unreported in the second.
TEST(FitCheck, ReportsTheCutTextOfEveryKindOfControl) {
    TestApp();
    QDialog window;
    window.resize(900, 700);
    auto *frame = named(new QGroupBox(QStringLiteral(" Analog QEPs: "), &window), "fmeFrame");
    auto *combo = named(new QComboBox(&window), "cboList");
    combo->addItems({QStringLiteral("Off"), QStringLiteral("16.67ms 60Hz (FR1)")});
    auto *list = named(new QListWidget(&window), "lstList");
    list->addItem(QStringLiteral("07 - U1 Universal QEP"));
    auto *table = named(new QTableWidget(1, 2, &window), "grdTable");
    // Without the row numbers the two columns have the table's width to themselves, so the widths
    // set below decide what is cut.
    table->verticalHeader()->hide();
    table->setHorizontalHeaderLabels({QStringLiteral("Chan"), QStringLiteral("Mode")});
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Strain 3 Wire Brdge .8mA")));
    auto *panel = named(new Panel3D(&window), "pnlPanel");
    panel->setCaption("CONT SCAN");
    auto *text =
        named(new QPlainTextEdit(QStringLiteral("01\tK1 Solid State 3 Pole\tDigital\tYes\tYes"), &window), "txtLines");
    // Wrapping would fold the long line into the narrow box; without it the line runs past the
    // right edge and counts as cut.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A child of the frame, so its places are relative to the frame: x 150 lies beyond the tight
    // frame's 60 pixels, while 20 to 50 lies inside the roomy frame's 200.
    auto *inner = named(new QLabel(QStringLiteral("x"), frame), "lblInner");
    // Each control, its place where its text is cut (or, for lblInner, where it leaves its frame), and
    // a place with room.
    const struct {
        QWidget *control;
        QRect tight, roomy;
    } controls[] = {
        {named(new QLabel(QStringLiteral("Sample Rate:"), &window), "lblLabel"), {0, 0, 50, 17}, {0, 0, 80, 17}},
        {named(new QPushButton(QStringLiteral("&Select/De-Select All"), &window), "cmdButton"),
         {0, 20, 90, 21},
         {0, 20, 140, 21}},
        {named(new QCheckBox(QStringLiteral("&SW Watchdog (Sec)"), &window), "chkCheck"),
         {0, 50, 90, 20},
         {0, 50, 140, 20}},
        {named(new QRadioButton(QStringLiteral("Am&b Temp Ref"), &window), "optOption"),
         {0, 80, 60, 20},
         {0, 80, 120, 20}},
        {frame, {0, 110, 60, 90}, {0, 110, 200, 90}},
        {inner, {150, 30, 30, 17}, {20, 30, 30, 17}},
        {combo, {0, 210, 100, 22}, {0, 210, 160, 22}},
        {list, {0, 240, 80, 60}, {0, 240, 180, 60}},
        {table, {0, 310, 120, 80}, {0, 310, 260, 80}},
        {panel, {300, 0, 40, 20}, {300, 0, 90, 20}},
        {text, {300, 30, 120, 60}, {300, 30, 560, 60}},
    };
    for (const auto &c : controls) c.control->setGeometry(c.tight);
    table->setColumnWidth(0, 20);  // "Chan" in the header
    table->setColumnWidth(1, 80);
    // The window is shown and its events are run before measuring, so that the controls have taken
    // their sizes.
    window.show();
    QCoreApplication::processEvents();
    std::set<std::string> reported;
    // Keeps the part of the path after the last slash; with no slash, rfind gives npos, and npos +
    // 1 wraps to 0, which keeps the whole name. The set merges several cuts in one control, such
    // as a header and a cell of grdTable, into one entry, so the count of 1 below holds for each.
    for (const CutText &cut : FindCutTexts(&window)) reported.insert(cut.control.substr(cut.control.rfind('/') + 1));
    for (const auto &c : controls)
        EXPECT_EQ(reported.count(c.control->objectName().toStdString()), 1u) << c.control->objectName().toStdString();

    for (const auto &c : controls) c.control->setGeometry(c.roomy);
    // The columns now take 60 + 170 = 230 of the table's 260 pixels, which leaves room for its
    // border.
    table->setColumnWidth(0, 60);
    table->setColumnWidth(1, 170);
    QCoreApplication::processEvents();
    // Comparing the description instead of a count makes a failure print which texts are still
    // cut.
    EXPECT_EQ(DescribeCutTexts("window", FindCutTexts(&window)), "");
}

}  // namespace
