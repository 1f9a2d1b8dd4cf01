// The status view's device lines against the status query of the stand-in driver: every column starts
// under its word of the header on every line, whatever the widths of the texts before it, as
// accessibility reads the character positions of the text.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>

#include <optional>
#include <vector>

#include "stand_in_driver.h"
#include "views/frmViewStat.h"
#include "views_fixture.h"

namespace {

class StatusViewTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        driver.emplace();
        AssumeConnectedInterface();
    }
    void TearDown() override {
        ViewsTest::TearDown();
        driver.reset();
    }
    // A selected device whose status query answers ident (12 characters).
    void answering(int q, const std::string &ident) {
        device(q, "K1", 20);
        driver->QueueString(q + 1, 3, 0, ident);
    }
    // Screen x where each word of the header starts (words are separated by two blanks or more).
    static std::vector<int> headerColumns(const QLabel *title) {
        const QString header = title->text();
        const QFontMetricsF metrics(title->font());
        const int left = title->mapToGlobal(title->contentsRect().topLeft()).x();
        std::vector<int> xs;
        for (int i = 0; i < header.size(); ++i)
            if (header[i] != ' ' && (i == 0 || (i >= 2 && header.mid(i - 2, 2) == "  ")))
                xs.push_back(left + qRound(metrics.horizontalAdvance(header.left(i))));
        return xs;
    }

    std::optional<StandInDriver> driver;
};

TEST_F(StatusViewTest, ColumnsStartUnderTheirHeaderOnEveryLine) {
    // Long and short type and connector texts, with one or two tabs after them, a wide version text,
    // an unknown type, and a device dropped from polling.
    answering(0, std::string("K1CA ") + '\x02' + "F 1.23");   // K1 Solid State 3 Pole, Digital
    answering(2, std::string("U1J  ") + '\x00' + "  WWWW");   // U1 Universal QEP, "Universal "
    answering(4, std::string("D2F  ") + '\x07' + "  0.10");   // D2 Switch I/O, Switch
    answering(9, std::string("ZZYA ") + '\x63' + "F V2.1");   // Unknown QEP, Analog Out Cal
    answering(29, std::string("U2B  ") + '\x01' + "  V9.9");  // U2 Universal QEP 500V, Strain Gage
    g_QepTable[11].RxTxFailed = 1;
    frmViewStat *v = frmViewStat::Open();
    ASSERT_NE(v, nullptr);

    const std::vector<int> columns = headerColumns(v->lblQEPTitle);
    ASSERT_EQ(columns.size(), 7u);
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(v->txtQEPStat);
    ASSERT_NE(box, nullptr);
    QAccessibleTextInterface *text = box->textInterface();
    ASSERT_NE(text, nullptr);
    const QString all = text->text(0, text->characterCount());
    ASSERT_EQ(all.count('\n'), 5) << all.toStdString();

    // Each line's texts: the first at the line's start, each next one after a run of tabs.
    int line = 0;
    std::size_t column = 0;
    for (int i = 0; i < all.size(); ++i) {
        if (all[i] == '\n') {
            ++line;
            column = 0;
            continue;
        }
        const bool startsText = all[i] != '\t' && (i == 0 || all[i - 1] == '\t' || all[i - 1] == '\n');
        if (!startsText) continue;
        SCOPED_TRACE("line " + std::to_string(line) + ", column " + std::to_string(column));
        ASSERT_LT(column, columns.size());
        EXPECT_NEAR(text->characterRect(i).x(), columns[column], 1);
        ++column;
    }
    EXPECT_EQ(line, 5);
}

}  // namespace
