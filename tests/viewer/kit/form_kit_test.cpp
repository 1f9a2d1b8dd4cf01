// The form kit's form set-up, its text box and the accessibility of the self-painted controls.
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <memory>

#include "kit/controls.h"
#include "kit/form_kit.h"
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

}  // namespace
