// The Publish window's model without a window: what it lets the owner do and what it says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "generator/whole_site.hpp"
#include "publish/upload/publish_store.hpp"
#include "publish/upload/publish_window_model.hpp"
#include "publish/upload/site_freshness.hpp"
#include "support/fakes.hpp"
#include "upload_test_support.hpp"

namespace tarvomen::publish {
namespace {

using namespace tarvomen::testing;

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::int16_t kFrench = 200;

// The program's state over a small site, with FTP settings in the page record.
struct Program {
    explicit Program(SmallSite& site, const std::string& host = "ftp.example.com/www",
                     const std::string& user = "shop", const std::string& password = "secret")
        : state(site.drive, Services{&messages}) {
        // The record files must be open before page record 1 can be read and written back below.
        state.files.openAll(state.drive);
        // Page record 1 carries the FTP host, user name and password that the model reads on
        // load().
        PageRecord page = state.files.readPage(1);
        page.FtpHost = host;
        page.FtpUserName = user;
        page.FtpPassword = password;
        state.files.writePage(1, page);
    }
    // The settings of a real server (below its folder "www"), unencrypted FTP allowed.
    explicit Program(SmallSite& site, const FtpTestServer& server)
        : Program(site, server.host() + "/www", server.options().user, server.options().password) {
        // Stored under the host alone, without the "/www" folder, as the no-TLS settings further
        // down are too.
        PublishStore::forDrive(site.drive).saveSettings(server.host(), {true, "", ""});
    }

    // A model whose uploader is never run against a server.
    PublishWindowModel model() {
        // The factory only counts its calls and remembers the options it got; the uploader it
        // builds has no files and a connector that yields nullptr, so a non-null start() here
        // means "a run was allowed", never that anything was sent.
        return PublishWindowModel(state, [this](const publish::PublishTarget& target, bool,
                                                publish::UploadOptions options) {
            ++uploadersMade;
            lastOptions = options;
            return std::make_unique<publish::SiteUploader>(
                std::vector<publish::LocalFile>{}, target.host.display(), "unused",
                [](std::stop_token) -> std::unique_ptr<publish::RemoteFiles> { return nullptr; },
                options);
        });
    }

    // Declared before state so that the Services handed to state's constructor already points at a
    // built message box; members are built in declaration order, not initializer order.
    ScriptedMessageBox messages;
    AppState state;
    // Lets a test prove that a refused start never reached the factory.
    int uploadersMade = 0;
    publish::UploadOptions lastOptions;  // of the last uploader made
};

// Media that are whole: a JPEG with its start and end markers, a GIF with its trailer.
const std::string kWholeJpeg =
    std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, '\x02') + std::string("\xFF\xD9", 2);
const std::string kWholeGif = "GIF89a" + std::string(200, '\x01') + ";";

// A run that sent everything.
PublishReport published() {
    PublishReport report;
    // The destination is the text the report and status name; no problem and no failed files make
    // the run count as complete.
    report.destination = "ftp.example.com";
    return report;
}

TEST(PublishWindowModelTest, ASiteFolderWithoutHomePageCannotBePublishedAndSaysWhy) {
    // Each check runs once with LangInd 1 (English text) and once with kFrench, the same model
    // code choosing the language at load().
    for (const std::int16_t language : {std::int16_t{1}, kFrench}) {
        SCOPED_TRACE(language);
        SmallSite site;
        site.remove("index.html");  // what a product preview leaves
        Program program(site);
        program.state.LangInd = language;
        PublishWindowModel model = program.model();
        model.load();
        // With no index.html every entry point refuses: start() and checkSite() both bail out
        // before the factory or the checker runs.
        EXPECT_FALSE(model.canStart);
        EXPECT_THAT(model.status,
                    HasSubstr(language == kFrench ? "ne contient pas de page d'accueil"
                                                  : "holds no home page"));
        EXPECT_EQ(model.start(), nullptr);
        EXPECT_FALSE(model.checkSite());
        EXPECT_TRUE(model.findings.empty());
        EXPECT_EQ(program.uploadersMade, 0);

        // Putting the home page back is enough once load() re-reads the folder; canStart only
        // reflects the latest load().
        site.put("index.html", "<HTML><BODY>Home</BODY></HTML>\r\n");
        model.load();
        EXPECT_TRUE(model.canStart);
        EXPECT_NE(model.start(), nullptr);
    }
}

TEST(PublishWindowModelTest, CountsEachOutcomeApartAndShowsAnEmptyBarWithNothingToDo) {
    SmallSite site;
    Program program(site);
    PublishWindowModel model = program.model();
    model.load();
    ASSERT_NE(model.start(), nullptr);
    // No run has finished yet, so there are no counts to show at all, not a row of zeros.
    EXPECT_EQ(model.countsText(), "");

    // Nothing to send: the bar stays empty, during and after the run.
    EXPECT_EQ(model.permille(), 0);
    // A progress step with totals of zero must not divide by zero; the bar stays at 0 per mille.
    model.progressed({});
    EXPECT_EQ(model.permille(), 0);
    EXPECT_EQ(model.progressText(), "0 of 0 files, 0.0 of 0.0 KB");
    // Finishing an empty run turns the empty counts text into explicit zeros.
    model.finished(PublishReport{});
    EXPECT_EQ(model.permille(), 0);
    EXPECT_EQ(model.countsText(), "Sent 0, unchanged 0, deleted 0, not tried 0, failed 0.");

    // A run that stopped part-way: what was never tried is not counted as failed.
    PublishReport stopped;
    stopped.destination = "ftp.example.com/www";
    stopped.uploaded = {"Tarvomen/Data/0.GIF", "Tarvomen/Data/1.JPG"};
    stopped.skipped = {"Tarvomen/1.html"};
    stopped.failed = {{"Tarvomen/Link211.html", "refused."}};
    // Paths differing only in case are counted apart: three entries give "not tried 3".
    stopped.notTried = {"Tarvomen/index.html", "tarvomen/index.html", "tarvomen/1.html"};
    stopped.deleted = {"Tarvomen/old.html"};
    stopped.problem = "The connection to ftp.example.com/www failed: reset.";
    ASSERT_NE(model.start(), nullptr);
    // The bar follows bytes, not files: 50000 of 100000 gives 500 per mille, where 3 of 8 files
    // would give 375; KB divide by 1024, so 50000 shows as 48.8 and 100000 as 97.7.
    model.progressed({5, 3, 8, 50000, 100000, "Tarvomen/index.html"});
    EXPECT_EQ(model.permille(), 500);
    EXPECT_EQ(model.progressText(), "3 of 8 files, 48.8 of 97.7 KB");
    model.finished(stopped);
    // uploaded maps to "Sent", skipped to "unchanged", and each list is counted by its size: 2, 1,
    // 1, 3, 1.
    EXPECT_EQ(model.countsText(), "Sent 2, unchanged 1, deleted 1, not tried 3, failed 1.");
    EXPECT_THAT(model.reportText, HasSubstr("2 uploaded, 1 unchanged, 1 deleted, 3 not tried, "
                                            "1 failed."));

    // Texts are built from the kept report and progress in the language of the moment, so
    // finishing the same report again after switching yields French with decimal commas and "Ko".
    program.state.LangInd = kFrench;
    model.finished(stopped);
    EXPECT_EQ(model.countsText(), "Envoyés 2, inchangés 1, supprimés 1, non tentés 3, en échec 1.");
    EXPECT_EQ(model.progressText(), "3 sur 8 fichiers, 48,8 sur 97,7 Ko");
    EXPECT_THAT(model.reportText, HasSubstr("La publication sur ftp.example.com/www est "
                                            "incomplète : 2 envoyés, 1 inchangés"));
    // A report with a problem leaves the status saying the publication is unfinished.
    EXPECT_THAT(model.status, HasSubstr("La publication n'est pas terminée"));
}

TEST(PublishWindowModelTest, AFailedConnectionSaysWhatToCheck) {
    struct Case {
        std::optional<RemoteError::Kind> kind;
        bool advised;
    };
    // Only connection, time-out and fatal errors earn the login advice; a full server, a cancel or
    // a problem without a kind get none.
    const Case cases[] = {
        {RemoteError::Kind::Connection, true}, {RemoteError::Kind::TimedOut, true},
        {RemoteError::Kind::Fatal, true},      {RemoteError::Kind::Full, false},
        {RemoteError::Kind::Cancelled, false}, {std::nullopt, false},
    };
    SmallSite site;
    Program program(site);
    PublishWindowModel model = program.model();
    model.load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind ? static_cast<int>(*c.kind) : -1);
        // Starting a run clears the advice left by the previous one, which is why each case begins
        // empty.
        ASSERT_NE(model.start(), nullptr);
        EXPECT_EQ(model.advice, "");
        PublishReport report;
        report.problem = "It went wrong.";
        report.problemKind = c.kind;
        model.finished(report);
        if (c.advised) {
            for (const char* what : {"host", "user name", "password", "connection"}) {
                EXPECT_THAT(model.advice, HasSubstr(what));
            }
        } else {
            EXPECT_EQ(model.advice, "");
        }
    }
    // A server found to offer no encryption: the advice names that cause, not the login.
    HostSettings noTls;
    noTls.offersNoTls = true;
    // Settings that mark the host as offering no TLS change which advice a fatal error gets.
    publish::PublishStore::forDrive(site.drive).saveSettings("ftp.example.com", noTls);
    for (const std::int16_t language : {std::int16_t{1}, kFrench}) {
        program.state.LangInd = language;
        // load() is what picks up the stored host settings; without it the model would still hold
        // the earlier ones.
        model.load();
        ASSERT_NE(model.start(), nullptr);
        PublishReport refused;
        refused.problem = "The server does not offer encrypted FTP (FTPS).";
        refused.problemKind = RemoteError::Kind::Fatal;
        model.finished(refused);
        EXPECT_THAT(model.advice, HasSubstr("FTPS"));
        EXPECT_THAT(model.advice, HasSubstr(language == kFrench ? "« Autoriser le FTP non chiffré »"
                                                                : "\"Allow unencrypted FTP\""));
        // Neither the English nor the French general login advice, nor the Internet hint, appears
        // when the cause is known.
        for (const char* general : {"Check the host", "Vérifiez l'hôte", "Internet"}) {
            EXPECT_THAT(model.advice, Not(HasSubstr(general)));
        }
    }
    program.state.LangInd = 1;

    // An untrusted server asks a question of its own instead.
    ASSERT_NE(model.start(), nullptr);
    PublishReport untrusted;
    untrusted.problemKind = RemoteError::Kind::Fatal;
    // A report carrying a server identity makes finished() ask the owner whether to trust the
    // server, instead of giving advice.
    untrusted.identity = publish::ServerIdentity{};
    // The scripted answer is queued before the question is asked; "No" makes finished() return
    // false and leaves the advice empty.
    program.messages.answer(MessageBox::Answer::No);
    EXPECT_FALSE(model.finished(untrusted));
    EXPECT_EQ(model.advice, "");
}

TEST(PublishWindowModelTest, TheSiteCheckListsProblemsBeforeHintsAndPublishingStaysPossible) {
    SmallSite site;
    site.put("Data/1.JPG", kWholeJpeg);
    site.put("Data/0.GIF", kWholeGif);
    Program program(site);
    PublishWindowModel model = program.model();
    model.load();
    // With both media whole the check finds nothing; on failure the first finding's text is
    // printed to explain why.
    ASSERT_TRUE(model.checkSite())
        << (model.findings.empty() ? "" : model.findingText(model.findings[0]));
    EXPECT_EQ(model.problems, 0u);

    // A page that refers to a medium the site folder lacks, and an oversized page.
    site.put("1.html", "<HTML><BODY><IMG SRC=/Tarvomen/Data/7.GIF>" + std::string(1100000, ' ') +
                           "</BODY></HTML>\r\n");
    for (const std::int16_t language : {std::int16_t{1}, kFrench}) {
        SCOPED_TRACE(language);
        program.state.LangInd = language;
        model.load();
        EXPECT_FALSE(model.checkSite());
        // problems counts only findings of Problem severity, so two findings give 1, and problems
        // are sorted before hints.
        ASSERT_EQ(model.problems, 1u);
        ASSERT_EQ(model.findings.size(), 2u);
        EXPECT_EQ(model.findings[0].severity, check::Finding::Severity::Problem);
        EXPECT_EQ(model.findings[1].severity, check::Finding::Severity::Hint);
        const std::string problem = model.findingText(model.findings[0]);
        const std::string hint = model.findingText(model.findings[1]);
        if (language == kFrench) {
            EXPECT_THAT(problem, HasSubstr("Problème : 1.html, /Tarvomen/Data/7.GIF : "));
            EXPECT_THAT(hint, HasSubstr("Conseil : 1.html"));
            EXPECT_THAT(model.status, HasSubstr("1 problème a été trouvé"));
        } else {
            EXPECT_THAT(problem, HasSubstr("Problem: 1.html, /Tarvomen/Data/7.GIF: "));
            EXPECT_THAT(hint, HasSubstr("Hint: 1.html"));
            EXPECT_THAT(model.status, HasSubstr("1 problem was found"));
        }
        // Seen: the owner may publish all the same.
        EXPECT_TRUE(model.canStart);
        ASSERT_NE(model.start(), nullptr);
        // Each start is closed with finished() so the next pass of the loop can start again.
        model.finished(PublishReport{});
    }
}

// The window says whether the site folder is the current shop and which run options it carries;
// publishing generates it again first when the shop changed, and the report says why.
TEST(PublishWindowModelTest, ShowsAndMendsAStaleSiteBeforeItIsSent) {
    SmallSite site;
    Program program(site);
    ProductRecord bun;
    bun.ProductName = "Bun";
    program.state.files.writeProduct(2, bun);
    // The site is generated from the current records with these run options, so load() finds it
    // current and shows them.
    generator::GenerateWholeSite(program.state.drive, program.state.files,
                                 {.normal = false, .fromProfile = true, .shopCart = true},
                                 program.state.LangInd);
    PublishWindowModel model = program.model();
    model.load();
    EXPECT_THAT(model.siteText, HasSubstr("is the current shop"));
    EXPECT_THAT(model.siteText, HasSubstr("Run options: Boxed, From Profile, ShopCart On."));

    // Renaming product 2 after generation makes the folder stale; load() names the changed product
    // as the reason.
    bun.ProductName = "Brioche";
    program.state.files.writeProduct(2, bun);
    model.load();
    EXPECT_THAT(model.siteText,
                HasSubstr("will be generated again before it is sent: product 2 changed"));
    // start() generates the site again before building the uploader, as the check right after
    // confirms.
    ASSERT_NE(model.start(), nullptr);
    EXPECT_TRUE(CheckSite(program.state, std::nullopt).current()) << "generated again";
    EXPECT_THAT(model.siteText, HasSubstr("generated again: product 2 changed"));
    model.finished(published());
    // The reason for generating again is carried into the finished report as well.
    EXPECT_THAT(model.reportText, HasSubstr("generated again: product 2 changed"));

    program.state.LangInd = kFrench;
    model.load();
    // The same run options read in French.
    EXPECT_THAT(model.siteText, HasSubstr("Options : Enboité, Profil, ShopCart Actif."));
}

// Undo is offered once two versions went out, and swaps them.
TEST(PublishWindowModelTest, UndoIsOfferedOnceAnEarlierVersionIsKept) {
    SmallSite site;
    Program program(site);
    PublishWindowModel model = program.model();
    model.load();
    EXPECT_FALSE(model.canUndo);
    EXPECT_EQ(model.startUndo(), nullptr);
    EXPECT_THAT(model.status, HasSubstr("no earlier published version"));

    // The file list is taken now and handed to finished(), which keeps it as the published
    // version.
    const auto files = listSiteFiles(site.drive);
    model.load();
    ASSERT_NE(model.start(), nullptr);
    model.finished(published(), files);
    // A single kept version leaves nothing earlier to go back to.
    EXPECT_FALSE(model.canUndo) << "one version only";
    // Removed before putting the newer page so it is a new file, not the old one rewritten.
    site.remove("index.html");
    site.put("index.html", "newer");
    model.load();
    ASSERT_NE(model.start(), nullptr);
    model.finished(published(), listSiteFiles(site.drive));
    EXPECT_TRUE(model.canUndo);

    // The undo run's files are the kept earlier version: its index.html still reads the first home
    // page.
    auto undo = model.startUndo();
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(readFile(std::find_if(undo->files().begin(), undo->files().end(),
                                    [](const LocalFile& f) { return f.relative == "index.html"; })
                           ->hostPath),
              "<HTML><BODY>Home</BODY></HTML>\r\n");
    // Finishing the undo with its own files swaps the versions, so the newer one becomes the one
    // to return to, and undo stays offered after the next load().
    model.finished(published(), undo->files());
    EXPECT_THAT(model.status, HasSubstr("undo again to return to the newer one"));
    model.load();
    EXPECT_TRUE(model.canUndo);
}

// A run started again once its server is trusted is the same run: a dry run stays one, and a run
// replacing files changed on the server still replaces them.
TEST(PublishWindowModelTest, ARunStartedAgainAfterTrustingItsServerKeepsItsOptions) {
    SmallSite site;
    Program program(site);
    PublishWindowModel model = program.model();
    PublishReport untrusted;
    untrusted.problemKind = RemoteError::Kind::Fatal;
    untrusted.identity = ServerIdentity{};
    // An identity with a host marks the server as not yet trusted; finished() then asks the owner.
    untrusted.identity->host = "ftp.example.com";
    PublishReport leftChanges = published();
    leftChanges.remoteChanges = {"Tarvomen/1.html"};

    model.load();
    // start(true) asks for a dry run, recorded in the options the factory receives.
    ASSERT_NE(model.start(true), nullptr);
    program.messages.answer(MessageBox::Answer::Yes);
    // Answering Yes trusts the server and finished() returns true, so the same run may be started
    // again.
    ASSERT_TRUE(model.finished(untrusted));
    // startAgain() rebuilds the interrupted run with its options, so the dry run stays a dry run.
    ASSERT_NE(model.startAgain(), nullptr);
    EXPECT_TRUE(program.lastOptions.dryRun);

    PublishReport planned = leftChanges;
    planned.dryRun = true;
    model.finished(planned);
    // Remote changes listed by a dry run are only reported; replacing needs a real run that left
    // them.
    EXPECT_FALSE(model.canReplace) << "a dry run only lists them";
    ASSERT_NE(model.start(), nullptr);
    model.finished(leftChanges);
    ASSERT_TRUE(model.canReplace);
    // Replacing overwrites the changed files and is never a dry run.
    ASSERT_NE(model.startReplacing(), nullptr);
    EXPECT_TRUE(program.lastOptions.overwriteRemoteChanges);
    EXPECT_FALSE(program.lastOptions.dryRun);
    program.messages.answer(MessageBox::Answer::Yes);
    ASSERT_TRUE(model.finished(untrusted));
    // The overwrite option survives a trust question just as the dry run did.
    ASSERT_NE(model.startAgain(), nullptr);
    EXPECT_TRUE(program.lastOptions.overwriteRemoteChanges);

    // A plain publish after it no longer replaces anything.
    model.finished(published());
    // A fresh start() after a finished run goes back to the plain options.
    ASSERT_NE(model.start(), nullptr);
    EXPECT_FALSE(program.lastOptions.overwriteRemoteChanges);
}

// Files changed on the server since they were published hold a run back and are named; "Replace
// them" runs the same publish or undo again overwriting them, for that run only.
TEST(PublishWindowModelTest, ReplacesFilesChangedOnTheServerOnlyWhenAsked) {
    // A real local FTP server without TLS, matching the "unencrypted allowed" settings the second
    // Program constructor stores.
    FtpTestServer server({.tls = false});
    SmallSite site;
    Program program(site, server);
    // Built with the default uploader, which really talks to the server.
    PublishWindowModel model(program.state);
    // Runs the uploader as the window's worker thread does, and hands its report back.
    auto run = [&model](std::unique_ptr<SiteUploader> uploader) {
        PublishReport report;
        // A refused start yields no uploader; the report then carries the status that says why.
        if (!uploader) {
            report.problem = "not started: " + model.status;
            return report;
        }
        report = uploader->run();
        // The uploader's files go to finished() so a completed run can be kept for undo.
        model.finished(report, uploader->files());
        return report;
    };
    const auto onServer = server.root() / "www/Tarvomen/1.html";
    // Kept to check later that undo brings this first page back.
    const std::string first = site.files["1.html"];
    model.load();
    ASSERT_TRUE(run(model.start()).succeeded()) << model.reportText;
    EXPECT_FALSE(model.canReplace);
    EXPECT_EQ(model.startReplacing(), nullptr);

    // Mended by hand on the server; the site has a newer page (a new file, as a generation
    // writes it).
    writeFile(onServer, "mended by hand");
    const std::string newer = "<HTML><BODY>Product 1, cheaper</BODY></HTML>\r\n";
    site.remove("1.html");
    site.put("1.html", newer);

    // A dry run lists it and offers nothing.
    model.load();
    // A dry run reports the hand-made change without sending or offering to replace.
    const PublishReport plan = run(model.start(true));
    EXPECT_EQ(plan.remoteChanges, std::vector<std::string>{"Tarvomen/1.html"});
    EXPECT_FALSE(model.canReplace);

    for (const std::int16_t language : {kFrench, std::int16_t{1}}) {
        SCOPED_TRACE(language);
        program.state.LangInd = language;
        model.load();
        const PublishReport kept = run(model.start());
        EXPECT_EQ(kept.remoteChanges, std::vector<std::string>{"Tarvomen/1.html"});
        // The lower-case folder's copy is still sent; only the file changed by hand in Tarvomen is
        // left alone.
        EXPECT_EQ(readFile(server.root() / "www/tarvomen/1.html"), newer) << "the mirror is sent";
        EXPECT_TRUE(model.canReplace);
        EXPECT_EQ(readFile(onServer), "mended by hand");
        if (language == kFrench) {
            EXPECT_EQ(model.status,
                      "1 fichier a été modifié sur le serveur depuis sa publication et a été "
                      "laissé tel quel (voir le rapport). « Les remplacer » met le site à sa "
                      "place.");
            EXPECT_THAT(model.reportText, HasSubstr("Modifiés sur le serveur"));
        } else {
            EXPECT_EQ(model.status,
                      "1 file was changed on the server since it was published and was left as "
                      "it is (see the report). \"Replace them\" puts the site in its place.");
            EXPECT_THAT(model.reportText, HasSubstr("remote changes to replace them):\n"
                                                    "  Tarvomen/1.html\n"));
        }
    }
    // A run that left a changed file behind is not kept as a version, so undo has nothing yet.
    EXPECT_FALSE(model.canUndo) << "a run that left files out is not kept";

    model.load();
    auto replacing = model.startReplacing();
    ASSERT_NE(replacing, nullptr);
    // Starting to replace withdraws the offer at once, so it cannot be started twice.
    EXPECT_FALSE(model.canReplace);
    EXPECT_THAT(model.status, HasSubstr("replacing the files changed on the server..."));
    const PublishReport replaced = run(std::move(replacing));
    ASSERT_TRUE(replaced.succeeded()) << model.reportText;
    // Only the file left out before is sent; the rest are already up to date.
    EXPECT_EQ(replaced.uploaded, std::vector<std::string>{"Tarvomen/1.html"});
    EXPECT_EQ(readFile(onServer), newer);
    EXPECT_EQ(model.status, "The site is published.");
    // The completed replacing run is kept, and with the first publish there are now two versions.
    EXPECT_TRUE(model.canUndo);

    // For that run only: changed again, the next run (an undo) leaves it, and replacing goes on
    // with the undo.
    writeFile(onServer, "mended again");
    model.load();
    const PublishReport undoKept = run(model.startUndo());
    EXPECT_EQ(undoKept.remoteChanges, std::vector<std::string>{"Tarvomen/1.html"});
    EXPECT_EQ(readFile(onServer), "mended again");
    EXPECT_THAT(model.status, HasSubstr("puts the version published before in its place."));
    model.load();
    // Replacing now repeats the undo with overwriting, bringing back the first page and leaving
    // the server exactly as the site expects.
    ASSERT_TRUE(run(model.startReplacing()).succeeded()) << model.reportText;
    EXPECT_EQ(readFile(onServer), first);
    EXPECT_EQ(server.files(), site.expectedOnServer("www", true));
    EXPECT_THAT(model.status, HasSubstr("undo again to return to the newer one"));
    EXPECT_FALSE(model.canReplace);
}

}  // namespace
}  // namespace tarvomen::publish
