// The user thermocouple dialog and the post-linearisation dialog offscreen: the polynomial text, the
// boxes' check when they are left, what OK stores and Cancel keeps, the refusal to open the user
// thermocouple dialog on any other channel mode, and their buttons in the device dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <memory>

#include "config_dialogs/coefficient_dialog.h"
#include "config_dialogs/detail_dialogs.h"
#include "config_dialogs/frmCoeff.h"
#include "config_dialogs/frmPost.h"
#include "device_dialog_fixture.h"
#include "shared/device_types.h"

namespace {

TEST(PolynomialText, TermsHighestPowerFirst) {
    using Boxes = std::array<std::string, 6>;
    const struct {
        Boxes boxes;  // a0 .. a5
        const char *text;
    } cases[] = {
        {{"0", "0", "0", "0", "0", "0"}, ""},
        {{"273.15", "0", "0", "0", "0", "0"}, "273.15"},
        {{"0", "1", "0", "0", "0", "0"}, "1.x^1"},
        {{"0", "0", "1000", "0", "0", "0"}, "1.0E3x^2"},
        {{"0", "0", "999.5", "0", "0", "0"}, "999.5x^2"},
        {{"0", "0", "0.01", "0", "0", "0"}, ".01x^2"},
        {{"0", "0", "0.009", "0", "0", "0"}, "9.0E-3x^2"},
        {{"1", "-1.5", "0", "0.25", "0", "0.001"}, "1.0E-3x^5+.25x^3+-1.5x^1+1."},
        {{"32", "1.8", "0", "0", "0", "0"}, "1.8x^1+32."},
        {{"-0.25", "0", "0", "0", "0", "-1500000"}, "-1.5E6x^5+-.25"},
        // Each box is read as its leading number; one beyond the single range has no term.
        {{" 12.345678 degC", "abc", "-0", "", "1E+39", "2.5E-07"}, "2.5E-7x^5+12.3457"},
    };
    for (const auto &c : cases) EXPECT_EQ(PolynomialText(c.boxes), c.text) << c.text;
}

// Everything the two dialogs may write: both user thermocouple definitions and both equations.
std::vector<float> Definitions(const QepConfigRec &r) {
    std::vector<float> v;
    for (int k = 1; k <= 2; ++k) {
        const UserThermoRec &u = r.UserThermo[k];
        const PostLinRec &p = r.PostLin[k];
        v.insert(v.end(), {float(u.Enabled), float(p.Enabled)});
        v.insert(v.end(), std::begin(u.Poly), std::end(u.Poly));
        v.insert(v.end(), std::begin(u.InvPoly), std::end(u.InvPoly));
        v.insert(v.end(), std::begin(p.Coef), std::end(p.Coef));
    }
    return v;
}

// A U1 device at index 0 of the working copy, being edited.
class CoefficientDialogTest : public DeviceDialogTest {
protected:
    void SetUp() override {
        DeviceDialogTest::SetUp();
        g_CurQep = 0;
        default_QEP_config(g_QepConfigEdit[0], qep_type::U1, 1);
    }
    // A dialog loaded and shown as the device dialog opens it (but not modal, so the test drives it).
    template <typename Dialog>
    std::unique_ptr<Dialog> Load() {
        auto d = std::make_unique<Dialog>();
        d->Form_Load();
        Activate(d.get());
        return d;
    }
};

TEST_F(CoefficientDialogTest, UserThermocoupleOpensOnTheDefinitionOfTheChannelMode) {
    const struct { int16_t mode, definition; } cases[] = {{39, 1}, {30, 2}};
    for (const auto &c : cases) {
        UserThermoRec &u = Edit().UserThermo[c.definition];
        u.Poly[0] = 2.5e-7f;
        u.Poly[1] = 1.8f;
        u.InvPoly[5] = -1.5f;
        g_CurChanMode = c.mode;
        const auto d = Load<frmCoeff>();
        EXPECT_EQ(d->windowTitle(), "User Thermocouple Linearisation");
        EXPECT_EQ(d->UserThermoNo, c.definition);
        EXPECT_EQ(d->frmUserTherm->title(), QStringLiteral("User Thermocouple: %1").arg(c.definition));
        EXPECT_EQ(d->Box(0, 0)->text(), "2.5E-07");
        EXPECT_EQ(d->Box(0, 1)->text(), "1.8");
        EXPECT_EQ(d->Box(1, 5)->text(), "-1.5");
        EXPECT_EQ(d->Box(1, 0)->text(), "0");
        EXPECT_EQ(d->PolynomialLabel(0)->text(), "1.8x^1+2.5E-7");
        EXPECT_EQ(d->PolynomialLabel(1)->text(), "-1.5x^5");
        u = UserThermoRec {};
    }
}

// Opened on any mode but its two user thermocouples the dialog does not open (it would edit whichever
// definition a former opening left) and stores nothing.
TEST_F(CoefficientDialogTest, UserThermocoupleRefusesOtherModes) {
    const std::vector<float> before = Definitions(Edit());
    for (int16_t mode : {0, 10, 31, 38}) {
        g_CurChanMode = mode;
        bool opened = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        guard.start(0);
        ShowChannelDetail(ChannelDetail::UserThermocouple);
        EXPECT_FALSE(opened) << mode;
        EXPECT_FALSE(frmCoeff().Form_Load()) << mode;
    }
    EXPECT_EQ(Definitions(Edit()), before);
    EXPECT_EQ(g_DialogChanged, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CoefficientDialogTest, ControlsAndKeyboardOrder) {
    g_CurChanMode = 39;
    const struct {
        std::unique_ptr<CoefficientDialog> dialog;
        const char *caption, *frame, *columns[2], *powers[2];
    } cases[] = {
        {Load<frmCoeff>(),
         "User Thermocouple Linearisation",
         "User Thermocouple: 1",
         {"Polynomial", "Inverse Poly"},
         {"a", "b"}},
        {Load<frmPost>(),
         "Post Linearisation Equations",
         "Post Linearisation Equations",
         {"Equation 1", "Equation 2"},
         {"a", "a"}},
    };
    for (const auto &c : cases) {
        CoefficientDialog &d = *c.dialog;
        EXPECT_EQ(d.windowTitle(), c.caption);
        EXPECT_EQ(d.frmUserTherm->title(), c.frame);
        auto *ok = d.findChild<QPushButton *>("cmdOK");
        auto *cancel = d.findChild<QPushButton *>("cmdCancel");
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->text(), "&Ok");
        EXPECT_EQ(cancel->text(), "&Cancel");
        EXPECT_FALSE(ok->isDefault());
        std::vector<std::string> order, expected;
        for (int col = 0; col < 2; ++col) {
            for (int i = 5; i >= 0; --i) {
                FormTextBox *box = d.Box(col, i);
                EXPECT_EQ(box->objectName(), IndexedName(col == 0 ? "txtCoeff" : "txtbCoeff", i));
                EXPECT_EQ(box->accessibleName(), QStringLiteral("%1 %2%3").arg(c.columns[col], c.powers[col]).arg(i));
                expected.push_back(box->objectName().toStdString());
            }
            EXPECT_EQ(d.PolynomialLabel(col)->objectName(), col == 0 ? "lblapoly" : "lblbpoly");
        }
        expected.insert(expected.end(), {"cmdOK", "cmdCancel"});
        QWidget *w = d.Box(0, 5);
        for (std::size_t k = 0; k < expected.size(); ++k, w = w->nextInFocusChain()) {
            while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
            order.push_back(w->objectName().toStdString());
        }
        EXPECT_EQ(order, expected);
        // Escape is not a cancel button.
        d.Box(0, 5)->setFocus();
        QTest::keyClick(d.Box(0, 5), Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
    }
}

// Left for another control a box must hold a number; a number rebuilds its column's polynomial text
// (from every box's leading number, as OK would store it); nothing is tested when the focus moves to
// Cancel.
TEST_F(CoefficientDialogTest, LeavingABoxChecksItAndRebuildsThePolynomial) {
    g_CurChanMode = 30;
    const struct {
        std::unique_ptr<CoefficientDialog> dialog;
        int column;
    } cases[] = {{Load<frmCoeff>(), 0}, {Load<frmCoeff>(), 1}, {Load<frmPost>(), 0}, {Load<frmPost>(), 1}};
    for (const auto &c : cases) {
        CoefficientDialog &d = *c.dialog;
        Activate(&d);
        QLabel *poly = d.PolynomialLabel(c.column);
        Type(d.Box(c.column, 2), "1000", d.Box(c.column, 1));
        EXPECT_EQ(poly->text(), "1.0E3x^2");
        boxes.clear();
        beeps = 0;
        for (const char *bad : {"", "  ", "1.5x", "1E+39"}) {
            Type(d.Box(c.column, 3), bad, d.Box(c.column, 4));
            ASSERT_EQ(boxes.size(), 1u) << bad;
            EXPECT_EQ(boxes[0].text, "Coefficient must be a number");
            EXPECT_EQ(boxes[0].caption, "TELLARC");
            EXPECT_EQ(boxes[0].flags, 48);
            EXPECT_EQ(beeps, 1);
            EXPECT_TRUE(d.Box(c.column, 3)->hasFocus());
            boxes.clear();
            beeps = 0;
        }
        Type(d.Box(c.column, 3), "abc", d.findChild<QPushButton *>("cmdCancel"));
        EXPECT_TRUE(boxes.empty());
        Type(d.Box(c.column, 3), " -0.25 ", d.Box(c.column, 0));
        EXPECT_EQ(poly->text(), "-.25x^3+1.0E3x^2");
        EXPECT_TRUE(d.PolynomialLabel(1 - c.column)->text().isEmpty());
    }
}

// OK stores all twelve coefficients of the definition when any differs and defines it; with none
// changed it writes nothing, so an undefined definition stays undefined.
TEST_F(CoefficientDialogTest, UserThermocoupleOkStoresTheWholeDefinition) {
    g_CurChanMode = 30;
    Edit().UserThermo[2].Poly[0] = 1.5f;
    {
        auto d = Load<frmCoeff>();
        d->findChild<QPushButton *>("cmdOK")->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(Edit().UserThermo[2].Enabled, 0);
        EXPECT_EQ(g_DialogChanged, 0);
    }
    auto d = Load<frmCoeff>();
    Type(d->Box(1, 3), "0.1", d->Box(1, 2));
    Type(d->Box(0, 0), "1.5abc", d->Box(0, 1));  // the same leading number
    d->findChild<QPushButton *>("cmdOK")->click();
    EXPECT_FALSE(d->isVisible());
    const UserThermoRec &u = Edit().UserThermo[2];
    EXPECT_EQ(u.Enabled, -1);
    EXPECT_EQ(g_DialogChanged, 1);
    EXPECT_EQ(std::vector<float>(u.Poly, u.Poly + 6), std::vector<float>({1.5f, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(u.InvPoly, u.InvPoly + 6), std::vector<float>({0, 0, 0, 0.1f, 0, 0}));
    EXPECT_EQ(Edit().UserThermo[1].Enabled, 0);
}

// Each equation is stored and defined on its own.
TEST_F(CoefficientDialogTest, PostLinearisationOkStoresEachChangedEquation) {
    PostLinRec &eq1 = Edit().PostLin[1];
    PostLinRec &eq2 = Edit().PostLin[2];
    eq1.Coef[0] = 32.0f;
    eq1.Coef[1] = 1.8f;
    {
        auto d = Load<frmPost>();
        EXPECT_EQ(d->PolynomialLabel(0)->text(), "1.8x^1+32.");
        EXPECT_TRUE(d->PolynomialLabel(1)->text().isEmpty());
        d->findChild<QPushButton *>("cmdOK")->click();
        EXPECT_EQ(eq1.Enabled, 0);
        EXPECT_EQ(eq2.Enabled, 0);
        EXPECT_EQ(g_DialogChanged, 0);
    }
    auto d = Load<frmPost>();
    Type(d->Box(1, 4), "-2E-5", d->Box(1, 3));
    d->findChild<QPushButton *>("cmdOK")->click();
    EXPECT_EQ(eq2.Enabled, -1);
    EXPECT_EQ(eq2.Coef[4], -2e-5f);
    EXPECT_EQ(eq1.Enabled, 0);
    EXPECT_EQ(eq1.Coef[1], 1.8f);
    EXPECT_EQ(g_DialogChanged, 1);
}

// A text that reached OK without its check (OK pressed by its access key while the box had the
// focus) and lies beyond the single range is refused as the box would be: nothing stored, the dialog
// stays open with the focus in the box. Cancel stores nothing whatever the boxes hold.
TEST_F(CoefficientDialogTest, OkRefusesAnOutOfRangeBoxAndCancelStoresNothing) {
    g_CurChanMode = 39;
    Edit().PostLin[1].Coef[2] = 7.0f;
    const std::vector<float> before = Definitions(Edit());
    for (bool ok : {true, false}) {
        std::unique_ptr<CoefficientDialog> dialogs[] = {Load<frmCoeff>(), Load<frmPost>()};
        for (auto &d : dialogs) {
            Activate(d.get());
            Type(d->Box(0, 2), "5", d->Box(0, 1));
            d->Box(1, 1)->setFocus();
            d->Box(1, 1)->setText("1E+39");
            boxes.clear();
            d->findChild<QPushButton *>(ok ? "cmdOK" : "cmdCancel")->click();
            EXPECT_EQ(d->isVisible(), ok);
            if (ok) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, "Coefficient must be a number");
                EXPECT_TRUE(d->Box(1, 1)->hasFocus());
            } else {
                EXPECT_TRUE(boxes.empty());
            }
        }
    }
    EXPECT_EQ(Definitions(Edit()), before);
    EXPECT_EQ(g_DialogChanged, 0);
}

// The device dialog offers the user thermocouple dialog on a channel in a user thermocouple mode and
// the post-linearisation dialog on a universal device's channels 1 to 18; each button opens its dialog.
TEST_F(CoefficientDialogTest, DeviceDialogButtonsOpenTheDialogs) {
    Configure(0, qep_type::U1);
    Connect(0, Ident("U1"));
    frmConfigQEP &f = Open(0);
    PickCode(f.cboChanMode, 10);
    EXPECT_FALSE(f.cmdCoeff->isEnabled());
    EXPECT_TRUE(f.cmdPostLin->isEnabled());
    PickCode(f.cboChanMode, 30);
    EXPECT_TRUE(f.cmdCoeff->isEnabled());
    QString frame, caption;
    EXPECT_TRUE(InModalDialog<frmCoeff>(f.cmdCoeff, [&](frmCoeff &d) { frame = d.frmUserTherm->title(); }));
    EXPECT_EQ(frame, "User Thermocouple: 2");
    EXPECT_TRUE(InModalDialog<frmPost>(f.cmdPostLin, [&](frmPost &d) { caption = d.windowTitle(); }));
    EXPECT_EQ(caption, "Post Linearisation Equations");
    PickChannel(f, 19);
    EXPECT_FALSE(f.cmdPostLin->isEnabled());
}

}  // namespace
