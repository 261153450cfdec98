// A walk through the real start window and FTP dialog: choose English, open F.T.P., fill the
// dialog, press Ok, then leave with a backup.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <deque>
#include <string>
#include <vector>

#include "gui/services/qt_message_box.hpp"
#include "gui/shell/form_start_view.hpp"
#include "store/records.hpp"
#include "support/fakes.hpp"
#include "support/gui_program.hpp"
#include "support/temp_drive.hpp"
#include "support/widget_lookup.hpp"

using namespace tarvomen;
using tarvomen::testing::child;

namespace {

// Answers the modal message boxes as they come up, by the accessible name of a button, and
// records what they said.
class BoxAnswerer : public QObject {
  public:
    BoxAnswerer() {
        connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::poll);
        timer_.start(20);
    }
    std::deque<QString> answers;
    struct Seen {
        QString title, text, answer;
    };
    std::vector<Seen> seen;

  private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        QString wanted = answers.empty() ? QString() : answers.front();
        if (!answers.empty()) answers.pop_front();
        QAbstractButton* chosen = box->defaultButton();
        for (QAbstractButton* button : box->buttons()) {
            if (button->accessibleName() == wanted) chosen = button;
        }
        seen.push_back({box->windowTitle(), box->text(), chosen->accessibleName()});
        chosen->click();
    }
    QTimer timer_;
};

}  // namespace

class ShellWalkTest : public QObject {
    Q_OBJECT

  private slots:
    void walkThroughTheMenuTheFtpDialogAndTheExit();
    void ftpListIsLeftByKeyboardAndKeepsThePlace();
};

void ShellWalkTest::walkThroughTheMenuTheFtpDialogAndTheExit() {
    testing::TempDrive temp;
    temp.layOut();
    Drive drive(temp.path());
    gui::QtMessageBox messages;
    testing::RecordingShell shell;
    AppState state(drive, Services{&messages, &shell, &testing::testFonts(), nullptr, nullptr});
    gui::WindowRegistry windows;
    gui::GuiContext context{state, windows};
    gui::registerShellWindows(context);
    BoxAnswerer answerer;

    windows.show(WindowId::FormStart);
    auto* start = qobject_cast<gui::FormStartView*>(windows.view(WindowId::FormStart));
    QVERIFY(start && start->isVisible());
    QSignalSpy ended(start, &gui::FormStartView::programEnded);
    auto* command1 = child<QPushButton>(start, "Command1");
    QCOMPARE(command1->text(), QStringLiteral("English"));
    QCOMPARE(child<QPushButton>(start, "Command2")->text(), QStringLiteral("Français"));
    QVERIFY(!child<QPushButton>(start, "Command3")->isEnabled());
    QVERIFY(!child<QTextEdit>(start, "RichTextBox1")->isVisible());

    // English: the main menu with its welcome text.
    QTest::mouseClick(command1, Qt::LeftButton);
    QCOMPARE(command1->text(), QStringLiteral("Profile"));
    QCOMPARE(command1->accessibleName(), QStringLiteral("Profile"));
    QCOMPARE(child<QPushButton>(start, "Command5")->text(), QStringLiteral("Exit"));
    QVERIFY(!child<QPushButton>(start, "Command6")->isVisible());
    auto* welcome = child<QTextEdit>(start, "RichTextBox1");
    QVERIFY(welcome->isVisible());
    QVERIFY(welcome->toPlainText().startsWith(
        QStringLiteral("Welcome to the Tarvomen Database...\n\nThis is where")));

    // F.T.P.: the one-line list; its line opens the dialog.
    QTest::mouseClick(child<QPushButton>(start, "Command4"), Qt::LeftButton);
    auto* list = child<QListWidget>(start, "List1");
    QVERIFY(list->isVisible());
    QVERIFY(!command1->isVisible());
    QCOMPARE(list->count(), 1);
    // The line as the record gives it, shown without its padding blanks.
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(),
             QStringLiteral("1") + QString(50, QLatin1Char(' ')));
    QCOMPARE(list->item(0)->text(), QStringLiteral("1"));
    QCOMPARE(list->item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("1"));
    QCOMPARE(testing::GuiProgram::unnamedControls(start), QStringList());
    QCOMPARE(testing::GuiProgram::accessibleRole(start), QAccessible::Window);
    const QRect line = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    QWidget* login = windows.view(WindowId::frmLogin);
    QVERIFY(login && login->isVisible());
    QVERIFY(!start->isVisible());
    QCOMPARE(login->windowTitle(), QStringLiteral("Tarvomen F.T.P."));
    QCOMPARE(testing::GuiProgram::accessibleRole(login), QAccessible::Dialog);
    QCOMPARE(testing::GuiProgram::accessibleName(child<QLineEdit>(login, "TextHost")),
             QStringLiteral("FTP Host"));
    QCOMPARE(child<QPushButton>(login, "Command1")->text(), QStringLiteral("Ok"));
    QVERIFY(!child<QPushButton>(login, "Command2")->isVisible());

    // Ok with an empty box: the dialog stays.
    QTest::mouseClick(child<QPushButton>(login, "Command1"), Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), std::size_t{1});
    QCOMPARE(answerer.seen[0].text,
             QStringLiteral("You must fill ALL the boxes for F.T.P. connection!"));
    QVERIFY(login->isVisible());

    auto* pass = child<QLineEdit>(login, "TextPass");
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    QTest::keyClicks(child<QLineEdit>(login, "TextUser"), QStringLiteral("shopkeeper"));
    QTest::keyClicks(pass, QStringLiteral("p@ss word"));
    QTest::keyClicks(child<QLineEdit>(login, "TextHost"), QStringLiteral("ftp.shop.example"));
    QTest::mouseClick(child<QPushButton>(login, "Command1"), Qt::LeftButton);

    // The record on disk, the hand-offs, and the main menu again.
    PageRecord page;
    decode(testing::readFile(temp / "Program Files/Tarvomen/Qvprofile.txt")
               .substr(0, PageRecord::kLength),
           page);
    QCOMPARE(page.FtpUserName.trimmed(), std::string("shopkeeper"));
    QCOMPARE(page.FtpPassword.trimmed(), std::string("p@ss word"));
    QCOMPARE(page.FtpHost.trimmed(), std::string("ftp.shop.example"));
    QCOMPARE(shell.opened.size(), std::size_t{2});
    QCOMPARE(shell.opened[0].first, std::string("ftp://shopkeeper:p%40ss%20word@ftp.shop.example"));
    QCOMPARE(shell.opened[1].first, std::string("C:\\tarvomen\\"));
    QCOMPARE(shell.opened[1].second, Shell::ShowMode::NoFocus);
    QVERIFY(windows.view(WindowId::frmLogin) == nullptr);
    QVERIFY(start->isVisible());
    QVERIFY(command1->isVisible());
    QVERIFY(welcome->isVisible());
    QVERIFY(!list->isVisible());

    // Exit with Yes: the question, the backup message, the copies, the end of the program.
    answerer.seen.clear();
    answerer.answers = {QStringLiteral("Yes"), QStringLiteral("OK")};
    QTest::mouseClick(child<QPushButton>(start, "Command5"), Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), std::size_t{2});
    QCOMPARE(answerer.seen[0].text, QStringLiteral("Do you wish to backup your last session?"));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Tarvomen"));
    QCOMPARE(answerer.seen[1].text, QStringLiteral("Backing up files from last session!"));
    QCOMPARE(answerer.seen[1].title, QStringLiteral("Tarvomen."));
    for (const char* name : {"Qvprofile.txt", "Qvdetail.txt", "Qvmp.txt"}) {
        const auto program = temp / ("Program Files/Tarvomen/" + std::string(name));
        const auto copy = temp / ("Program Files/Tarvomen/qv/" + std::string(name));
        QVERIFY2(testing::readFile(copy) == testing::readFile(program), name);
    }
    QCOMPARE(ended.count(), 1);
    QVERIFY(!start->isVisible());
    delete start;
}

void ShellWalkTest::ftpListIsLeftByKeyboardAndKeepsThePlace() {
    for (const std::int16_t language : {1, 200}) {
        testing::GuiProgram program(0);
        PageRecord page;
        page.DomainName = "harbourlight-gifts.example";
        program.state.files.writePage(1, page);
        QWidget* start = program.open(WindowId::FormStart);
        auto* choice = child<QPushButton>(start, language == 1 ? "Command1" : "Command2");
        choice->setFocus(Qt::TabFocusReason);
        QTest::keyClick(choice, Qt::Key_Return);
        auto* ftp = child<QPushButton>(start, "Command4");
        auto* list = child<QListWidget>(start, "List1");
        auto* back = child<QPushButton>(start, "Command7");
        const QRect place = start->geometry();
        for (int round = 0; round < 3; ++round) {
            // F.T.P., then Escape (first round trips) or the Back button by keyboard.
            ftp->setFocus(Qt::TabFocusReason);
            QTest::keyClick(ftp, Qt::Key_Return);
            QVERIFY(list->isVisible());
            QVERIFY(back->isVisible());
            QCOMPARE(back->text(),
                     language == 1 ? QStringLiteral("Back") : QStringLiteral("Retour"));
            QCOMPARE(start->geometry(), place);
            if (round < 2) {
                QTest::keyClick(start->focusWidget(), Qt::Key_Escape);
            } else {
                back->setFocus(Qt::TabFocusReason);
                QTest::keyClick(back, Qt::Key_Return);
            }
            QVERIFY(!list->isVisible());
            QVERIFY(!back->isVisible());
            QVERIFY(child<QPushButton>(start, "Command1")->isVisible());
            QCOMPARE(start->geometry(), place);
        }
        QVERIFY(!program.view(WindowId::frmLogin) ||
                !program.view(WindowId::frmLogin)->isVisible());
        start->hide();
    }
}

QTEST_MAIN(ShellWalkTest)
#include "shell_walk_test.moc"
