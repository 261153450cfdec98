// The Publish window over a real FTP server, and over a server that answers only when told to.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <thread>

#include "gui/publish/gui_site_publisher.hpp"
#include "platform/stoppable_wait.hpp"
#include "publish/upload/publish_store.hpp"
#include "support/fakes.hpp"
#include "support/gui_program.hpp"
#include "support/layout_sizes.hpp"
#include "support/widget_lookup.hpp"
#include "upload_test_support.hpp"

using namespace tarvomen;
using tarvomen::testing::child;

namespace {

// The program's state over the site's drive, with the server's FTP settings in the page record.
struct Program {
    // Rewrites page record 1 so publishing goes to the host's "/www" folder with these
    // credentials. This is why the tests expect the site under "www" on the server.
    Program(testing::SmallSite& site, const std::string& host, const std::string& user,
            const std::string& password)
        : state(site.drive, Services{&messages}) {
        state.files.openAll(state.drive);
        PageRecord page = state.files.readPage(1);
        page.FtpHost = host + "/www";
        page.FtpUserName = user;
        page.FtpPassword = password;
        state.files.writePage(1, page);
    }
    // Takes host and credentials from the running test server so they match what it accepts.
    Program(testing::SmallSite& site, const testing::FtpTestServer& server)
        : Program(site, server.host(), server.options().user, server.options().password) {}

    // Declared before state, so its address is valid when state is built with it, and tests script
    // its answers to the certificate questions.
    testing::ScriptedMessageBox messages;
    AppState state;
};

// A server whose uploads wait until the run is cancelled.
class StalledServer : public publish::RemoteFiles {
  public:
    explicit StalledServer(std::stop_token cancel) : cancel_(cancel) {}
    void connect() override {}
    bool makeFolder(const std::string&) override { return true; }
    // An empty server whose names are case-sensitive: "tarvomen" is not there.
    std::optional<std::vector<publish::RemoteEntry>> list(const std::string& folder) override {
        // Any folder other than the root has no listing. The root holds only a folder entry
        // spelled "Tarvomen".
        if (!folder.empty()) return std::nullopt;
        return std::vector<publish::RemoteEntry>{{"Tarvomen", true, std::nullopt}};
    }
    // Reports zero progress so the window names the file as current, then blocks for up to 60
    // seconds until the run's stop token fires, then throws Cancelled. No upload ever completes.
    void upload(const std::string&, std::string_view, const Progress& progress, bool) override {
        progress(0);
        waitUnlessStopped(cancel_, std::chrono::seconds(60));
        throw publish::RemoteError(publish::RemoteError::Kind::Cancelled, "Cancelled.");
    }
    void remove(const std::string&) override {}

  private:
    std::stop_token cancel_;
};

// Milliseconds given to each QTRY wait for a run over the network to finish.
constexpr int kPatience = 30000;

}  // namespace

class PublishWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void theFtpDialogsPublisherSendsTheSiteBesideTheUserInterface();
    void problemsOfTheSiteAreListedAndPublishingWaitsForTheOwner();
    void cancelStopsTheTransferAndTheWindowStaysUsable();
    void anUntrustedCertificateIsShownAndTrustedOnlyWhenAccepted();
    void acceptingACertificateDuringAnUndoGoesOnWithTheUndo();
    void theWindowLooksFinishedWithEverythingShown_data();
    void theWindowLooksFinishedWithEverythingShown();
    void replaceThemIsOfferedOnlyForFilesChangedOnTheServer_data();
    void replaceThemIsOfferedOnlyForFilesChangedOnTheServer();
};

void PublishWindowTest::theFtpDialogsPublisherSendsTheSiteBesideTheUserInterface() {
    testing::FtpTestServer server({.tls = false});
    testing::SmallSite site;
    // Whole media: the site check finds nothing, so publishing starts at once.
    site.files["Data/0.GIF"] = "GIF89a" + std::string(2000, '\x01') + ";";
    site.files["Data/1.JPG"] =
        std::string("\xFF\xD8\xFF\xE0", 4) + std::string(3000, '\x02') + "\xFF\xD9";
    for (const auto& [relative, bytes] : site.files) site.put(relative, bytes);
    Program program(site, server);
    // The stored setting for this host has the plain-FTP flag set, which the window shows as the
    // ticked AllowPlainFtp box; the server here has no TLS.
    publish::PublishStore::forDrive(site.drive).saveSettings(server.host(), {true, "", ""});

    gui::GuiSitePublisher publisher;
    // With no findings, publish opens the window and starts the run at once, so it is already
    // running when checked below.
    publisher.publish(program.state);
    gui::PublishWindow* window = publisher.window();
    QVERIFY(window && window->isVisible());
    QVERIFY(child<QListWidget>(window, "Findings")->isHidden());
    QVERIFY(child<QCheckBox>(window, "AllowPlainFtp")->isChecked());
    QVERIFY(window->running());
    QVERIFY(!child<QPushButton>(window, "Publish")->isEnabled());
    QVERIFY(child<QPushButton>(window, "Cancel")->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), kPatience);
    const QString report = child<QPlainTextEdit>(window, "Report")->toPlainText();
    QVERIFY2(report.startsWith(QStringLiteral("Published to 127.0.0.1:")), qPrintable(report));
    // On success the bar ends at 1000 and the text counts 8 files, the whole SmallSite with its
    // two media.
    QCOMPARE(child<QProgressBar>(window, "ProgressBar")->value(), 1000);
    QCOMPARE(child<QLabel>(window, "ProgressText")->text().left(13),
             QStringLiteral("8 of 8 files,"));
    QCOMPARE(server.files(), site.expectedOnServer("www", true));
    QCOMPARE(child<QLabel>(window, "Counts")->text(),
             QStringLiteral("Sent 8, unchanged 0, deleted 0, not tried 0, failed 0."));
    QVERIFY(child<QPushButton>(window, "Publish")->isEnabled());
    QVERIFY(!child<QPushButton>(window, "Cancel")->isEnabled());
}

void PublishWindowTest::problemsOfTheSiteAreListedAndPublishingWaitsForTheOwner() {
    testing::FtpTestServer server({.tls = false});
    testing::SmallSite site;  // its media are cut short
    Program program(site, server);
    // Language 200 gives the French texts checked below ("Problème", "Publier").
    program.state.LangInd = 200;
    publish::PublishStore::forDrive(site.drive).saveSettings(server.host(), {true, "", ""});

    gui::GuiSitePublisher publisher;
    publisher.publish(program.state);
    gui::PublishWindow* window = publisher.window();
    // The two cut-short media are listed and the run does not start; nothing reaches the server
    // until the owner clicks Publish.
    QVERIFY(window && !window->running());
    auto* findings = child<QListWidget>(window, "Findings");
    QVERIFY(!findings->isHidden());
    QCOMPARE(findings->count(), 2);
    QVERIFY(findings->item(0)->text().startsWith(QStringLiteral("Problème : Data/")));
    QVERIFY(child<QLabel>(window, "Status")->text().startsWith(QStringLiteral("2 problèmes")));
    QVERIFY(server.files().empty());

    auto* publishButton = child<QPushButton>(window, "Publish");
    QCOMPARE(publishButton->text(), QStringLiteral("Publier"));
    QVERIFY(publishButton->isEnabled());
    QTest::mouseClick(publishButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), kPatience);
    QCOMPARE(server.files(), site.expectedOnServer("www", true));
    QCOMPARE(child<QLabel>(window, "Counts")->text(),
             QStringLiteral("Envoyés 8, inchangés 0, supprimés 0, non tentés 0, en échec 0."));
}

void PublishWindowTest::cancelStopsTheTransferAndTheWindowStaysUsable() {
    testing::SmallSite site;
    Program program(site, "ftp.example.com", "shop", "secret");
    // The factory builds a SiteUploader over the site's files, with its manifest kept in the temp
    // folder. Each connection is a StalledServer bound to the run's stop token, so Cancel is what
    // ends the uploads.
    auto stalled = [&site](const publish::PublishTarget& target, bool,
                           publish::UploadOptions options) {
        return std::make_unique<publish::SiteUploader>(
            publish::listSiteFiles(site.drive), target.host.display(), site.temp / "manifest",
            [](std::stop_token cancel) { return std::make_unique<StalledServer>(cancel); },
            options);
    };
    gui::PublishWindow window(program.state, stalled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Ticking the box keeps the choice for the host.
    auto* allow = child<QCheckBox>(&window, "AllowPlainFtp");
    // The click lands 8 pixels in and halfway down, on the box's indicator, so it toggles the
    // check box and the choice is saved for ftp.example.com.
    QTest::mouseClick(allow, Qt::LeftButton, {}, QPoint(8, allow->height() / 2));
    QVERIFY(publish::PublishStore::forDrive(site.drive).settings("ftp.example.com").allowPlainFtp);

    QTest::mouseClick(child<QPushButton>(&window, "Publish"), Qt::LeftButton);
    // The media first, both at once.
    QTRY_VERIFY_WITH_TIMEOUT(
        child<QLabel>(&window, "CurrentFile")->text().startsWith(QStringLiteral("Tarvomen/Data/")),
        kPatience);
    // Stalled on the first uploads, no file has finished, and the plain-FTP box is locked while
    // the run lasts.
    QCOMPARE(child<QLabel>(&window, "ProgressText")->text().left(13),
             QStringLiteral("0 of 8 files,"));
    QVERIFY(!child<QCheckBox>(&window, "AllowPlainFtp")->isEnabled());

    QTest::mouseClick(child<QPushButton>(&window, "Cancel"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatience);
    const QString report = child<QPlainTextEdit>(&window, "Report")->toPlainText();
    QVERIFY2(report.startsWith(QStringLiteral("Publishing to ftp.example.com/www was cancelled")),
             qPrintable(report));
    // All 8 files end as not tried, none as failed, because each stalled upload was stopped by the
    // cancel.
    QVERIFY2(report.contains(QStringLiteral("0 uploaded, 0 unchanged, 0 deleted, 8 not tried, "
                                            "0 failed.")),
             qPrintable(report));
    QVERIFY(report.contains(
        QStringLiteral("Not tried (publishing stopped first):\n  Tarvomen/Data/0.GIF\n")));
    QVERIFY(child<QPushButton>(&window, "Publish")->isEnabled());
}

void PublishWindowTest::anUntrustedCertificateIsShownAndTrustedOnlyWhenAccepted() {
    testing::FtpTestServer server({.tls = true});
    testing::SmallSite site;
    Program program(site, server);
    gui::PublishWindow window(program.state);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* publishButton = child<QPushButton>(&window, "Publish");

    // Refusing the certificate question ends the run with nothing sent and no key pinned for the
    // host.
    program.messages.answer(MessageBox::Answer::No);
    QTest::mouseClick(publishButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatience);
    QCOMPARE(program.messages.shown.size(), std::size_t{1});
    const std::string question = program.messages.shown[0].text;
    QVERIFY(question.find("SHA-256 fingerprint: " + server.certificateFingerprint()) !=
            std::string::npos);
    QVERIFY(question.find("Subject: CN = Tarvomen test server") != std::string::npos);
    QVERIFY(
        publish::PublishStore::forDrive(site.drive).settings(server.host()).publicKeyPin.empty());
    QVERIFY(server.files().empty());

    // The second Publish asks again, because nothing was pinned after No. Accepting lets the run
    // go through, two questions in all.
    program.messages.answer(MessageBox::Answer::Yes);
    QTest::mouseClick(publishButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPlainTextEdit>(&window, "Report")
                                 ->toPlainText()
                                 .startsWith(QStringLiteral("Published")),
                             kPatience);
    QCOMPARE(program.messages.shown.size(), std::size_t{2});
    QCOMPARE(server.files(), site.expectedOnServer("www", true));
}

void PublishWindowTest::acceptingACertificateDuringAnUndoGoesOnWithTheUndo() {
    testing::FtpTestServer server({.tls = true});
    testing::SmallSite site;
    Program program(site, server);
    gui::PublishWindow window(program.state);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto home = server.root() / "www/Tarvomen/index.html";
    // Two versions go out, the first once the certificate is accepted.
    program.messages.answer(MessageBox::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(&window, "Publish"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.running() && std::filesystem::exists(home), kPatience);
    const std::string first = testing::readFile(home);
    // The page is removed and rewritten with new bytes, so the second publish sends a different
    // index.html for Undo to take back.
    site.remove("index.html");
    site.put("index.html", "<HTML><BODY>Newer</BODY></HTML>\r\n");
    QTest::mouseClick(child<QPushButton>(&window, "Publish"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.running() && testing::readFile(home) != first, kPatience);
    auto* undo = child<QPushButton>(&window, "Undo");
    QTRY_VERIFY(undo->isEnabled());

    // The server shows a new certificate: accepted, the undo goes on.
    server.stop();
    server.renewCertificate();
    server.start();
    program.messages.answer(MessageBox::Answer::Yes);
    QTest::mouseClick(undo, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(testing::readFile(home) == first && !window.running(), kPatience);
    // Only the first publish and the undo asked; the second publish used the accepted key.
    QCOMPARE(program.messages.shown.size(), std::size_t{2});
    QVERIFY2(child<QLabel>(&window, "Status")->text().contains(QStringLiteral("undo again")),
             qPrintable(child<QLabel>(&window, "Status")->text()));
}

void PublishWindowTest::theWindowLooksFinishedWithEverythingShown_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("advice");
    // Language 1 gives the English advice and 200 the French; the text is matched as a part of the
    // label.
    QTest::newRow("English") << 1 << QStringLiteral("offers no encrypted FTP");
    QTest::newRow("French") << 200 << QStringLiteral("n'offre pas de FTP chiffré");
}

// Every line the window can show at once: the site line, the findings of the check, a failed
// run's report and advice, Undo. Nothing overlaps or is cut at the size the window opens at and
// at its smallest size; the advice follows the cause (a server without encryption).
void PublishWindowTest::theWindowLooksFinishedWithEverythingShown() {
    QFETCH(int, language);
    QFETCH(QString, advice);
    testing::FtpTestServer server({.tls = false});
    testing::SmallSite site;  // its media are cut short: the check lists them
    // Nothing is saved for this host here, so the run against the server without TLS ends with the
    // advice label shown.
    Program program(site, server);
    program.state.LangInd = static_cast<std::int16_t>(language);
    ProductRecord full;  // its name fills the field: a long hint
    // A product name that fills the field's whole width makes the longest hint line the window may
    // have to fit.
    full.ProductName = std::string(decltype(full.ProductName)::kWidth, 'N');
    program.state.files.writeProduct(1, full);

    gui::GuiSitePublisher publisher;
    publisher.publish(program.state);
    gui::PublishWindow* window = publisher.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!child<QListWidget>(window, "Findings")->isHidden());
    QVERIFY(!child<QLabel>(window, "Site")->isHidden());
    QTest::mouseClick(child<QPushButton>(window, "Publish"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), kPatience);
    auto* adviceLabel = child<QLabel>(window, "Advice");
    QVERIFY(!adviceLabel->isHidden());
    QVERIFY2(adviceLabel->text().contains(advice), qPrintable(adviceLabel->text()));
    QVERIFY(!child<QPlainTextEdit>(window, "Report")->toPlainText().isEmpty());
    QVERIFY(!child<QPushButton>(window, "Undo")->isHidden());

    // The picture is named after the data row, so each language keeps its own screenshot.
    const QString picture = QStringLiteral("publish-window-") + QTest::currentDataTag();
    testing::GuiProgram::screenshot(window, picture);
    // The faults are gathered between the two screenshots and checked only after both are taken,
    // so the pictures exist even when the check fails.
    const QStringList faults = testing::layoutFaultsAtBothSizes(window);
    testing::GuiProgram::screenshot(window, picture + QStringLiteral("-smallest"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Each finding is read whole: its lines wrap within the list.
    auto* findings = child<QListWidget>(window, "Findings");
    for (int row = 0; row < findings->count(); ++row) {
        const QRect line = findings->visualItemRect(findings->item(row));
        // The line's right edge must stay inside the viewport, and the tooltip repeats the full
        // text.
        QVERIFY2(line.right() < findings->viewport()->width(),
                 qPrintable(findings->item(row)->text()));
        QCOMPARE(findings->item(row)->toolTip(), findings->item(row)->text());
    }
}

void PublishWindowTest::replaceThemIsOfferedOnlyForFilesChangedOnTheServer_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("changed");
    QTest::newRow("English") << 1 << QStringLiteral("Replace them")
                             << QStringLiteral("1 file was changed on the server");
    QTest::newRow("French") << 200 << QStringLiteral("Les remplacer")
                            << QStringLiteral("1 fichier a été modifié sur le serveur");
}

// A file mended by hand on the server stops the next publish, which names it and shows "Replace
// them" (laid out whole at the window's size and at its smallest); the button replaces it and
// goes away.
void PublishWindowTest::replaceThemIsOfferedOnlyForFilesChangedOnTheServer() {
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, changed);
    testing::FtpTestServer server({.tls = false});
    testing::SmallSite site;
    Program program(site, server);
    program.state.LangInd = static_cast<std::int16_t>(language);
    // Plain FTP is allowed for this host, so both runs reach the server without TLS.
    publish::PublishStore::forDrive(site.drive).saveSettings(server.host(), {true, "", ""});
    gui::PublishWindow window(program.state);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* replace = child<QPushButton>(&window, "Replace");
    auto* publishButton = child<QPushButton>(&window, "Publish");
    QCOMPARE(replace->text(), caption);
    // The caption is set in the chosen language even while the button is hidden.
    QVERIFY(replace->isHidden());

    QTest::mouseClick(publishButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatience);
    QCOMPARE(server.files(), site.expectedOnServer("www", true));
    QVERIFY(replace->isHidden());

    const auto onServer = server.root() / "www/Tarvomen/1.html";
    // Changing a published file on the server makes the next publish stop at it instead of
    // overwriting it.
    testing::writeFile(onServer, "mended by hand");
    QTest::mouseClick(publishButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatience);
    QVERIFY(!replace->isHidden());
    const QString status = child<QLabel>(&window, "Status")->text();
    // The status begins with the count of changed files. Only the French status quotes the
    // caption, with an opening «.
    QVERIFY2(status.startsWith(changed) &&
                 status.contains(QStringLiteral("« ") + caption) == (language == 200),
             qPrintable(status));
    QVERIFY(child<QPlainTextEdit>(&window, "Report")
                ->toPlainText()
                .contains(QStringLiteral(":\n  Tarvomen/1.html\n")));
    // The stopped run has left the file as mended on the server.
    QCOMPARE(testing::readFile(onServer), std::string("mended by hand"));

    const QString picture = QStringLiteral("publish-window-replace-") + QTest::currentDataTag();
    testing::GuiProgram::screenshot(&window, picture);
    const QStringList faults = testing::layoutFaultsAtBothSizes(&window);
    testing::GuiProgram::screenshot(&window, picture + QStringLiteral("-smallest"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The button hides at once on the click, before the run it starts has ended.
    QTest::mouseClick(replace, Qt::LeftButton);
    QVERIFY(replace->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatience);
    QCOMPARE(testing::readFile(onServer), site.files["1.html"]);
    QVERIFY(replace->isHidden());
    // The prefixes are 10 characters in French ("Envoyés 1,") and 6 in English ("Sent 1"); either
    // way one file was sent, the replaced page.
    QCOMPARE(child<QLabel>(&window, "Counts")->text().left(language == 200 ? 10 : 6),
             language == 200 ? QStringLiteral("Envoyés 1,") : QStringLiteral("Sent 1"));
}

// Runs every private slot of PublishWindowTest, with each _data function giving its test's rows.
QTEST_MAIN(PublishWindowTest)
#include "publish_window_test.moc"
