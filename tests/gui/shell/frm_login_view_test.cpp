// The FTP dialog's Test connection button, in English and French, against a real FTP server.
#include <QPushButton>
#include <QTest>

#include "ftp_test_server.hpp"
#include "gui/publish/gui_site_publisher.hpp"
#include "publish/upload/publish_store.hpp"
#include "support/gui_program.hpp"
#include "support/layout_sizes.hpp"

using namespace tarvomen;
using Program = tarvomen::testing::GuiProgram;

class FrmLoginViewTest : public QObject {
    Q_OBJECT

  private slots:
    void testConnectionShowsWhatTheServerOffers_data();
    void testConnectionShowsWhatTheServerOffers();
};

void FrmLoginViewTest::testConnectionShowsWhatTheServerOffers_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("found");
    QTest::newRow("English") << 1 << QStringLiteral("Test connection")
                             << QStringLiteral("works; nothing of the site was sent.");
    QTest::newRow("French") << 200 << QStringLiteral("Tester la connexion")
                            << QStringLiteral("fonctionne ; rien du site n'a été envoyé.");
}

void FrmLoginViewTest::testConnectionShowsWhatTheServerOffers() {
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, found);
    testing::FtpTestServer server({.tls = false});
    Program program(static_cast<std::int16_t>(language));
    gui::GuiSitePublisher publisher;  // as the desktop program has it
    program.state.services.publisher = &publisher;
    PageRecord page = program.state.files.readPage(1);
    page.FtpHost = server.host() + "/www";
    page.FtpUserName = server.options().user;
    page.FtpPassword = server.options().password;
    program.state.files.writePage(1, page);
    publish::HostSettings plain;
    plain.allowPlainFtp = true;
    publish::PublishStore::forDrive(program.drive).saveSettings(server.host(), plain);

    // The language, F.T.P., and the site's line.
    QWidget* start = program.open(WindowId::FormStart);
    Program::click(start, language == 1 ? QStringLiteral("Command1") : QStringLiteral("Command2"));
    Program::click(start, QStringLiteral("Command4"));
    Program::clickLine(start, QStringLiteral("List1"), 0);
    QWidget* login = program.view(WindowId::frmLogin);
    QVERIFY(login && QTest::qWaitForWindowExposed(login));
    auto* test = Program::find<QPushButton>(login, QStringLiteral("Command3"));
    QCOMPARE(test->text(), caption);
    QCOMPARE(Program::accessibleName(test), caption);
    Program::screenshot(login, QStringLiteral("ftp-dialog-") + QTest::currentDataTag());
    QCOMPARE(testing::layoutFaultsAtBothSizes(login), QStringList());

    Program::click(login, QStringLiteral("Command3"));
    QCOMPARE(program.scripted.shown.size(), std::size_t{1});
    const QString report = QString::fromStdString(program.scripted.shown[0].text);
    QVERIFY2(report.contains(found), qPrintable(report));
    QVERIFY(server.files().empty());
    QVERIFY(login->isVisible());
}

QTEST_MAIN(FrmLoginViewTest)
#include "frm_login_view_test.moc"
