// The form kit's form set-up, its text box, the accessibility of the self-painted controls, message
// boxes and the texts of messages that name files.
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <memory>

#include "fit_check.h"
#include "kit/controls.h"
#include "kit/form_kit.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "test_support.h"

namespace {

class FormKitTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        dlg = std::make_unique<QDialog>();
        first = new FormTextBox(dlg.get(), QStringLiteral("txtFirst"), 120, 120, 1200, 300);
        second = new FormTextBox(dlg.get(), QStringLiteral("txtSecond"), 120, 600, 1200, 300);
        cancel = MakeButton(dlg.get(), QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 120, 1080, 1200, 375);
        first->setCheck([](const QString &t) -> std::optional<std::string> {
            if (t == QStringLiteral("ok")) return std::nullopt;
            return std::string("Value must be ok");
        });
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
    void TearDown() override {
        dlg.reset();
        ViewerTest::TearDown();
    }

    std::unique_ptr<QDialog> dlg;
    FormTextBox *first = nullptr;
    FormTextBox *second = nullptr;
    QPushButton *cancel = nullptr;
};

TEST_F(FormKitTest, FailedCheckBeepsTellsAndTakesTheFocusBack) {
    first->setText(QStringLiteral("bad"));
    first->setFocus();
    second->setFocus();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Value must be ok");
    EXPECT_EQ(boxes[0].caption, "TELLARC");
    EXPECT_EQ(boxes[0].flags & (mb::ButtonMask | mb::IconMask), mb::OK | mb::Exclamation);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(first->hasFocus());

    first->setText(QStringLiteral("ok"));
    second->setFocus();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(FormKitTest, MovingToCancelSkipsTheCheck) {
    first->setText(QStringLiteral("bad"));
    first->setFocus();
    cancel->setFocus();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(cancel->hasFocus());
}

TEST_F(FormKitTest, GettingTheFocusSelectsTheWholeText) {
    first->setText(QStringLiteral("ok"));
    second->setText(QStringLiteral("12.5"));
    first->setFocus();
    second->setFocus();
    QTest::qWait(1);
    EXPECT_EQ(second->selectedText(), QStringLiteral("12.5"));
}

// One set-up serves a fixed dialog that centres itself and unloads on close, a resizable window left
// where the window system puts it, and a main window that sizes itself: each gets what its spec asks
// and keeps the rest of its class's own.
TEST(FormKitForms, SetUpFormGivesEachFormWhatItsSpecAsks) {
    TestApp();
    QDialog dialog;
    SetUpForm(&dialog, {.name = "frmAny",
                        .caption = "Any Dialog",
                        .widthTw = 3735,
                        .heightTw = 2430,
                        .flags = kFixedDialogFlags,
                        .unloadOnClose = true,
                        .centred = true});
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmAny"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Any Dialog"));
    EXPECT_EQ(dialog.minimumSize(), QSize(249, 162));
    EXPECT_EQ(dialog.maximumSize(), QSize(249, 162));
    EXPECT_EQ(dialog.windowFlags() & kFixedDialogFlags, kFixedDialogFlags);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_DeleteOnClose));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(dialog.pos(), QPoint(screen.x() + (screen.width() - 249) / 2, screen.y() + (screen.height() - 162) / 2));

    QWidget window;
    window.setWindowTitle(QStringLiteral("kept"));
    const Qt::WindowFlags graphFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint;
    SetUpForm(&window,
              {.name = "frmAnyWindow", .widthTw = 10800, .heightTw = 8100, .resizable = true, .flags = graphFlags});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("kept")) << "an empty caption sets none";
    EXPECT_EQ(window.size(), QSize(720, 540));
    EXPECT_NE(window.minimumSize(), window.maximumSize()) << "the user may resize it";
    EXPECT_EQ(window.windowFlags() & graphFlags, graphFlags);
    EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(window.testAttribute(Qt::WA_Moved)) << "not centred: placed by the window system";

    QMainWindow main;
    const Qt::WindowFlags ownFlags = main.windowFlags();
    const QSize ownSize = main.size();
    SetUpForm(&main, {.name = "frmAnyMain", .caption = "ANY"});
    EXPECT_EQ(main.windowFlags(), ownFlags);
    EXPECT_EQ(main.size(), ownSize);
    EXPECT_NE(main.minimumSize(), main.maximumSize());
}

// The main window's command buttons carry their tip (none where it is empty) and take the focus from
// the keyboard only, so a click leaves the focus where it was.
TEST(FormKitForms, TipButtonsTakeTheFocusFromTheKeyboardOnly) {
    TestApp();
    QWidget parent;
    QPushButton *tipped = MakeTipButton(&parent, "cmdTrig", "&Trigger", "Start measurement", 2040, 300, 1035, 315);
    QPushButton *plain = MakeTipButton(&parent, "cmdClear", "Cl&ear", "", 7200, 0, 855, 315);
    EXPECT_EQ(tipped->objectName(), QStringLiteral("cmdTrig"));
    EXPECT_EQ(tipped->geometry(), QRect(136, 20, 69, 21));
    EXPECT_EQ(tipped->toolTip(), QStringLiteral("Start measurement"));
    EXPECT_TRUE(plain->toolTip().isEmpty());
    for (const QPushButton *b : {tipped, plain})
        EXPECT_EQ(b->focusPolicy(), Qt::TabFocus) << b->objectName().toStdString();
}

TEST(FormKitAccessibility, SelfPaintedControlsShowTheirCaptionOrState) {
    TestApp();
    Panel3D panel;
    panel.setCaption("QEP ERROR");
    EXPECT_EQ(panel.accessibleName(), QStringLiteral("QEP ERROR"));

    ImageBox source, icon;
    source.setPicture(QPixmap(4, 4), QStringLiteral("img1QEP_E"));
    icon.copyPictureFrom(&source);
    EXPECT_EQ(icon.accessibleDescription(), QStringLiteral("img1QEP_E"));

    PictureBox pic;
    pic.resize(100, 40);
    pic.Print("01");
    pic.Print("02");
    EXPECT_EQ(pic.accessibleDescription(), QStringLiteral("01\n02"));
    pic.Cls();
    EXPECT_TRUE(pic.accessibleDescription().isEmpty());
}

// Every window draws in the installed form face at its pixel size, whatever the machine's default
// font, and in the Fusion style; the main window in its bold cut.
TEST(FormKitLook, TheFormFontIsTheInstalledFaceAtElevenPixels) {
    TestApp();
    const QFontInfo used(QApplication::font());
    EXPECT_EQ(used.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(used.pixelSize(), kFormFontPixels);
    EXPECT_FALSE(used.bold());
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));

    QDialog dialog;
    QLabel *label = MakeLabel(&dialog, QStringLiteral("lblAny"), QStringLiteral("Sample Rate:"), 0, 0, 1200, 255);
    EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(TextWidth(label->font(), label->text()), 67);  // the face's own widths, not the machine's

    frmMain main;
    const QFontInfo bold(main.lblMsg->font());
    EXPECT_EQ(bold.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(bold.pixelSize(), kFormFontPixels);
    EXPECT_TRUE(bold.bold());
}

// A label that shows a path: whole when it fits; else the middle of the folders gives way to "...", the
// start of the path and the whole file name stay, and the text fits the label as the fit check
// measures it. The tip and the accessible description keep the whole path; an empty path leaves the
// caption alone.
TEST(FormKitPaths, ALabelShowsTheFileNameOfAPathTooLongForIt) {
    TestApp();
    QDialog dialog;
    QLabel *label =
        MakeLabel(&dialog, QStringLiteral("lblFileName"), QStringLiteral("Data File:"), 120, 120, 5460, 255);
    const QString caption = QStringLiteral("Data File : ");
    const std::string deep = "/home/laboratory.user/.local/share/tellarc/Boiler house trials 2024/Second week/";
    const std::string longName = std::string(90, 'N') + ".DAT";
    struct Case {
        std::string path;
        QString shownStart, shownEnd;  // how the text shown starts after the caption, and ends
    } cases[] = {
        {"/tmp/SCANS.DAT", QStringLiteral("/tmp/SCANS.DAT"), QStringLiteral("/tmp/SCANS.DAT")},
        {deep + "BOILER SCANS.DAT", QStringLiteral("/home/lab"), QStringLiteral("/BOILER SCANS.DAT")},
        {deep + "Pr\xC3\xBC"
                "fung \xE2\x84\x96 3.DAT",
         QStringLiteral("/home/lab"), QString::fromUtf8("/Pr\u00FCfung \u2116 3.DAT")},
        {deep + longName, QStringLiteral("NNNN"), QStringLiteral("NNNN.DAT")},
    };
    for (const Case &c : cases) {
        const QString whole = PathToQ(c.path);
        SCOPED_TRACE(c.path);
        ShowPath(label, caption, c.path);
        const QString shown = label->text();
        EXPECT_TRUE(shown.startsWith(caption + c.shownStart)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.shownEnd)) << shown.toStdString();
        EXPECT_EQ(shown == caption + whole, TextWidth(label->font(), caption + whole) <= label->width());
        EXPECT_EQ(shown.contains(QStringLiteral("...")), shown != caption + whole);
        EXPECT_EQ(FindCutTexts(&dialog).size(), 0u) << shown.toStdString();
        EXPECT_EQ(label->toolTip(), whole);
        EXPECT_EQ(label->accessibleDescription(), whole);
        EXPECT_EQ(label->accessibleName(), caption + whole);
    }
    ShowPath(label, QStringLiteral("Data File:"), {});
    EXPECT_EQ(label->text(), QStringLiteral("Data File:"));
    EXPECT_TRUE(label->toolTip().isEmpty());
    EXPECT_TRUE(label->accessibleDescription().isEmpty());
}

// A message box stays within the screen: a path too long for a line (a log named with 255 bytes) loses
// its middle and keeps its file name's end, and the box's details hold the whole text; a text that
// fits is shown as it is, with no details, its file named as the file dialog shows it.
TEST(FormKitBoxes, ABoxWithALongPathStaysWithinTheScreen) {
    TestApp();
    SetMessageBoxHandler(nullptr);
    const std::string folder = "/home/laboratory.user/.local/share/tellarc/Boiler trials/";
    const std::string longPath = folder + std::string(251, 'L') + ".CSV";
    for (const std::string &path : {longPath, std::string("/tmp/\u03bb\u03bf\u03b3\u03bf\u03c2.CSV")}) {
        SCOPED_TRACE(path);
        const MessageText text = MessageText::Naming("The file ", path, " could not be written: Permission denied");
        QRect frame, screen;
        QString shown, details;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            frame = box->frameGeometry();
            screen = box->screen()->availableGeometry();
            shown = box->text();
            details = box->detailedText();
            box->close();
        });
        ShowMessageBox(text, mb::Exclamation, "TELLARC");
        ASSERT_FALSE(shown.isEmpty()) << "no box came up";
        EXPECT_LE(frame.width(), screen.width());
        if (path == longPath) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("The file /home/"))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QStringLiteral("...")));
            EXPECT_TRUE(shown.endsWith(QStringLiteral("LLLL.CSV could not be written: Permission denied")));
            EXPECT_EQ(details, ToQ(text.Bytes()));
        } else {
            EXPECT_EQ(shown, QString::fromUtf8(text.Bytes()));
            EXPECT_TRUE(details.isEmpty());
        }
    }
}

// A message about a file that a lower layer's reason names shows every place that names the file, else
// the deepest of its folders named, as the file dialog shows it, and the program's words (Latin-1) as
// they are; a text that names neither is the program's words alone.
TEST(MessageTexts, ShowingNamesTheFileOrItsDeepestFolderNamed) {
    const std::string folder = "/tmp/\u03c6\u03ac\u03ba\u03b5\u03bb\u03bf\u03c2";
    const std::string path = folder + "/\u03b3\u03c1\u03ac\u03c6\u03b7\u03bc\u03b1.pdf";
    const QString shownFolder = QString::fromUtf8(folder), shownPath = QString::fromUtf8(path);
    const QString degree = QString::fromUtf16(u"\u00b0");
    const struct {
        std::string text;
        QString shown;
    } cases[] = {
        {"Saved: " + path + "\n\n" + path + ": x", "Saved: " + shownPath + "\n\n" + shownPath + ": x"},
        {"At 20\xB0: " + folder + ": No such file", "At 20" + degree + ": " + shownFolder + ": No such file"},
        {"At 20\xB0: the page could not be drawn", "At 20" + degree + ": the page could not be drawn"},
    };
    for (const auto &c : cases) {
        const MessageText text = MessageText::Showing(c.text, path);
        EXPECT_EQ(text.Bytes(), c.text);
        EXPECT_EQ(text.Shown(), c.shown) << c.text;
    }
}

}  // namespace
