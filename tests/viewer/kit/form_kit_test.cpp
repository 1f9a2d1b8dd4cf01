// The form kit's text box and the accessibility of the self-painted controls.
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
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
