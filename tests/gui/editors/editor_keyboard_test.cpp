// The editors by keyboard alone: a record line opened with Return or Space, Return and Tab from
// box to box with the box's text selected so that typing replaces it, and the link lists' lines
// shown whole.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "support/gui_program.hpp"

using namespace tarvomen;
using Program = tarvomen::testing::GuiProgram;
using tarvomen::testing::child;

class EditorKeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void returnAndSpaceOpenTheSelectedLine_data();
    void returnAndSpaceOpenTheSelectedLine();
    void aBoxReachedByKeyHasItsTextSelected();
    void linkListLinesShowWhole();
};

void EditorKeyboardTest::returnAndSpaceOpenTheSelectedLine_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("key");
    for (const auto& [name, window] :
         {std::pair{"profile", WindowId::FormProfile}, std::pair{"detail", WindowId::FormDetail},
          std::pair{"link", WindowId::FormLink}}) {
        QTest::newRow(QByteArray(name) + " Return")
            << static_cast<int>(window) << static_cast<int>(Qt::Key_Return);
        QTest::newRow(QByteArray(name) + " Space")
            << static_cast<int>(window) << static_cast<int>(Qt::Key_Space);
    }
}

void EditorKeyboardTest::returnAndSpaceOpenTheSelectedLine() {
    QFETCH(int, window);
    QFETCH(int, key);
    Program program;
    ProductRecord first;
    first.ProductName = "Teapot";
    program.state.files.writeProduct(1, first);
    PageRecord page;
    page.DomainName = "shop.example";
    page.Link2 = "News";
    program.state.files.writePage(1, page);
    QWidget* view = program.open(static_cast<WindowId>(window));
    auto* list = child<QListWidget>(view, "List1");
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Home);  // the first line has the focus
    QCOMPARE(list->currentRow(), 0);
    QTest::keyClick(list, static_cast<Qt::Key>(key));

    auto* box = child<QLineEdit>(view, "Text1_0");
    QVERIFY(box->isEnabled());
    QVERIFY(box->hasFocus());
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->currentItem()->isSelected());
    QVERIFY(!box->text().isEmpty());
}

void EditorKeyboardTest::aBoxReachedByKeyHasItsTextSelected() {
    Program program;
    ProductRecord first;
    first.ProductName = "Teapot";
    first.UnitPrice = Currency{185000};  // 18.5
    first.QuantityPerUnit = 2;
    program.state.files.writeProduct(1, first);
    QWidget* detail = program.open(WindowId::FormDetail);
    program.clickLine(detail, "List1", 0);
    auto* price = child<QLineEdit>(detail, "Text1_3");
    QCOMPARE(price->text(), QStringLiteral("18.5"));

    // Return from box 2 to box 3: typing replaces the price.
    auto* quantity = child<QLineEdit>(detail, "Text1_2");
    quantity->setFocus(Qt::MouseFocusReason);
    quantity->deselect();
    QTest::keyClick(quantity, Qt::Key_Return);
    QVERIFY(price->hasFocus());
    QCOMPARE(price->selectedText(), QStringLiteral("18.5"));
    QTest::keyClicks(price, "19.95");
    QCOMPARE(price->text(), QStringLiteral("19.95"));

    // Tab back to box 2 and on again: the same.
    QTest::keyClick(price, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(quantity->hasFocus());
    QCOMPARE(quantity->selectedText(), QStringLiteral("2"));
    QTest::keyClick(quantity, Qt::Key_Tab);
    QCOMPARE(price->selectedText(), QStringLiteral("19.95"));
    QTest::keyClicks(price, "20");
    QCOMPARE(price->text(), QStringLiteral("20"));

    // Continue by keyboard: the price is stored.
    program.answer(MessageBox::Answer::Yes);
    auto* command2 = child<QPushButton>(detail, "Command2");
    command2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(command2, Qt::Key_Return);
    QCOMPARE(program.state.files.readProduct(1).UnitPrice.scaled, std::int64_t{200000});
}

void EditorKeyboardTest::linkListLinesShowWhole() {
    Program program;
    PageRecord page;
    page.DomainName = "harbourlight-gifts.example";
    page.Link2 = "About Our Workshop and the Harbour";
    page.Link3 = "About Our Workshop and the Town";
    program.state.files.writePage(1, page);
    QWidget* link = program.open(WindowId::FormLink);
    for (const char* name : {"List1", "List2"}) {
        auto* list = child<QListWidget>(link, name);
        QListWidgetItem* line = list->item(0);
        QVERIFY(line->text().endsWith(QStringLiteral("Harbour")) ||
                line->text().endsWith(QStringLiteral("Town")));
        QCOMPARE(line->toolTip(), line->text());
        // The line fits the list's width or wraps inside it, and shows whole.
        const QRect shown = list->visualItemRect(line);
        QVERIFY2(list->viewport()->rect().contains(shown), name);
        const QFontMetrics metrics(list->font());
        const QRect needed = metrics.boundingRect(QRect(0, 0, shown.width() - 8, 1000),
                                                  Qt::TextWordWrap, line->text());
        QVERIFY2(needed.height() <= shown.height(), name);
    }
    // The profile's list line ends with the domain name, not with an ellipsis of blanks.
    QWidget* profile = program.open(WindowId::FormProfile);
    auto* sites = child<QListWidget>(profile, "List1");
    QCOMPARE(sites->item(0)->text(), QStringLiteral("1harbourlight-gifts.example"));
}

QTEST_MAIN(EditorKeyboardTest)
#include "editor_keyboard_test.moc"
