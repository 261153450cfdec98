// tarvomen-cli publish against a real FTP server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "cli/cli.hpp"
#include "upload_test_support.hpp"

namespace tarvomen::cli {
namespace {

using namespace tarvomen::testing;

using ::testing::HasSubstr;

// Keeps one drive and app state across several publish runs. The constructor opens the record
// files and stores the test server's host, user and password in page record 1, so every command
// publishes with these stored settings and not with options.
struct Console {
    explicit Console(const SmallSite& site, const FtpTestServer& server)
        : drive(site.drive), state(drive, Services{}) {
        // The record files must be open before readPage and writePage, and they are closed again
        // at the end so the first run starts like every later one.
        state.files.openAll(drive);
        PageRecord page = state.files.readPage(1);
        // The host carries a "/www" folder, so the site lands under www/Tarvomen on the server, as
        // expectedOnServer("www", ...) and the "Folder: /www/Tarvomen" lines assume.
        page.FtpHost = server.host() + "/www";
        page.FtpUserName = server.options().user;
        page.FtpPassword = server.options().password;
        state.files.writePage(1, page);
        state.files.closeAll();
    }

    int run(std::vector<std::string> args) {
        // Both streams are emptied so each assertion sees only this run's output, never text left
        // from an earlier call.
        out.str("");
        err.str("");
        // Each command starts with the record files closed, as a fresh process would.
        state.files.closeAll();
        cli::Context context{state, std::move(args), out, err};
        return cli::runPublish(context);
    }

    // Declared before state so it is built first; state's constructor is given this member.
    Drive drive;
    AppState state;
    std::ostringstream out;
    std::ostringstream err;
};

TEST(PublishCommandTest, PublishesWithTheStoredSettingsAndSaysWhenItFailed) {
    FtpTestServer server({.tls = false});
    SmallSite site;
    Console console(site, server);

    // A dry run only lists the files and leaves the server empty.
    EXPECT_EQ(console.run({"--dry-run"}), cli::kExitOk);
    EXPECT_THAT(console.out.str(), HasSubstr("To upload:\n  Tarvomen/Data/0.GIF\n"));
    EXPECT_TRUE(server.files().empty());

    // A server without TLS is refused unless plain FTP is allowed, and the output names that
    // choice.
    EXPECT_EQ(console.run({}), cli::kExitFailure);
    EXPECT_THAT(console.out.str(), HasSubstr("Allow unencrypted FTP"));
    EXPECT_TRUE(server.files().empty());

    EXPECT_EQ(console.run({"--allow-plain-ftp"}), cli::kExitOk) << console.out.str();
    // "[1/8]" counts the eight files the small site uploads.
    EXPECT_THAT(console.out.str(), HasSubstr("[1/8] Tarvomen/Data/0.GIF\n"));
    EXPECT_THAT(console.out.str(), HasSubstr("Published to 127.0.0.1:"));
    EXPECT_EQ(server.files(), site.expectedOnServer("www", true));

    // An option publish does not know surfaces as a thrown UsageError, not as a returned exit
    // code.
    EXPECT_THROW(console.run({"--force"}), cli::UsageError);
}

TEST(PublishCommandTest, TrustsACertificateOnlyWithItsFingerprint) {
    FtpTestServer server({.tls = true});
    SmallSite site;
    Console console(site, server);
    const std::string fingerprint = server.certificateFingerprint();

    // An unknown certificate fails the run; its fingerprint is shown, and stderr gives the option
    // that would accept it.
    EXPECT_EQ(console.run({}), cli::kExitFailure);
    EXPECT_THAT(console.out.str(), HasSubstr("SHA-256 fingerprint: " + fingerprint));
    EXPECT_THAT(console.err.str(), HasSubstr("--accept-certificate=" + fingerprint));

    // A fingerprint that does not match leaves the certificate untrusted and sends nothing.
    EXPECT_EQ(console.run({"--accept-certificate=00:11:22"}), cli::kExitFailure);
    EXPECT_THAT(console.err.str(), HasSubstr("stays untrusted"));
    EXPECT_TRUE(server.files().empty());

    // The fingerprint is retyped without colons and in lower case, so "AB:CD" becomes "abcd"; it
    // is still accepted.
    std::string typed = fingerprint;
    typed.erase(std::remove(typed.begin(), typed.end(), ':'), typed.end());
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(console.run({"--accept-certificate=" + typed}), cli::kExitOk) << console.out.str();
    EXPECT_EQ(server.files(), site.expectedOnServer("www", true));
    // Trusted from now on.
    EXPECT_EQ(console.run({}), cli::kExitOk);
    // The second run needs no option and re-sends nothing, since all eight files are unchanged.
    EXPECT_THAT(console.out.str(), HasSubstr("0 uploaded, 8 unchanged"));
}

// Undo puts the version published before back on the server byte for byte; undoing again returns
// to the newer one. Nothing to undo before a second version went out.
TEST(PublishCommandTest, UndoSwapsTheTwoLastPublishedVersions) {
    FtpTestServer server({.tls = false});
    SmallSite site;
    Console console(site, server);
    const std::filesystem::path home = server.root() / "www/Tarvomen/index.html";

    ASSERT_EQ(console.run({"--allow-plain-ftp"}), cli::kExitOk) << console.out.str();
    // After one publish there is no earlier version to return to, so undo fails.
    EXPECT_EQ(console.run({"--undo", "--allow-plain-ftp"}), cli::kExitFailure);
    EXPECT_THAT(console.err.str(), HasSubstr("no earlier published version"));

    // A new generation writes new files; it never rewrites one in place.
    const std::string older = site.files["index.html"];
    // Files are removed before being put again, so the new generation gets new files rather than
    // ones rewritten in place.
    site.remove("index.html");
    site.put("index.html", "<HTML><BODY>Wrong price</BODY></HTML>\r\n");
    // The newer version drops Data/1.JPG, so undo must bring that file back too.
    site.remove("Data/1.JPG");
    site.remove("1.html");
    site.put("1.html", "<HTML><BODY>Product 1</BODY></HTML>\r\n");
    ASSERT_EQ(console.run({"--allow-plain-ftp"}), cli::kExitOk) << console.out.str();
    ASSERT_EQ(readFile(home), "<HTML><BODY>Wrong price</BODY></HTML>\r\n");
    ASSERT_FALSE(std::filesystem::exists(server.root() / "www/Tarvomen/Data/1.JPG"));

    // Undo restores the first version byte for byte, the JPEG included.
    EXPECT_EQ(console.run({"--undo", "--allow-plain-ftp"}), cli::kExitOk) << console.err.str();
    EXPECT_EQ(readFile(home), older);
    EXPECT_EQ(server.files(), site.expectedOnServer("www", true)) << "the JPEG is back";
    EXPECT_EQ(readFile(server.root() / "www/Tarvomen/Data/1.JPG"), site.files["Data/1.JPG"]);

    // Undoing again swaps back to the newer version, which again has no JPEG.
    EXPECT_EQ(console.run({"--undo", "--allow-plain-ftp"}), cli::kExitOk) << console.out.str();
    EXPECT_EQ(readFile(home), "<HTML><BODY>Wrong price</BODY></HTML>\r\n");
    EXPECT_FALSE(std::filesystem::exists(server.root() / "www/Tarvomen/Data/1.JPG"));

    // --undo together with --test is refused as a usage error.
    EXPECT_THROW(console.run({"--undo", "--test"}), cli::UsageError);
}

// A kept version whose files changed since is refused, not sent.
TEST(PublishCommandTest, ADamagedKeptVersionIsNotSent) {
    FtpTestServer server({.tls = false});
    SmallSite site;
    Console console(site, server);
    ASSERT_EQ(console.run({"--allow-plain-ftp"}), cli::kExitOk);
    site.remove("index.html");
    site.put("index.html", "newer");
    ASSERT_EQ(console.run({"--allow-plain-ftp"}), cli::kExitOk);
    // Finds the kept copy of 1.html under a path containing "previous" and replaces it with other
    // content.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(site.temp.path())) {
        if (entry.path().filename() == "1.html" &&
            entry.path().string().find("previous") != std::string::npos) {
            std::filesystem::remove(entry.path());
            writeFile(entry.path(), "changed");
        }
    }
    // The changed kept copy makes undo refuse; the server keeps the newer home page.
    EXPECT_EQ(console.run({"--undo", "--allow-plain-ftp"}), cli::kExitFailure);
    EXPECT_THAT(console.err.str(), HasSubstr("damaged (1.html"));
    EXPECT_EQ(readFile(server.root() / "www/Tarvomen/index.html"), "newer");
}

// A file changed on the server since it was published is left and named (exit 1), and a dry run
// names it too; --overwrite-remote-changes replaces it.
TEST(PublishCommandTest, LeavesAFileChangedOnTheServerUnlessToldToOverwriteIt) {
    FtpTestServer server({.tls = false});
    SmallSite site;
    Console console(site, server);
    ASSERT_EQ(console.run({"--allow-plain-ftp"}), cli::kExitOk) << console.out.str();
    const auto onServer = server.root() / "www/Tarvomen/Link211.html";
    // The file is altered on the server after it was published.
    writeFile(onServer, "mended by hand");

    // The dry run ends as the run would.
    EXPECT_EQ(console.run({"--dry-run", "--allow-plain-ftp"}), cli::kExitFailure);
    EXPECT_THAT(console.out.str(),
                HasSubstr("left as they are (publish overwriting remote "
                          "changes to replace them):\n  Tarvomen/Link211.html\n"));

    EXPECT_EQ(console.run({"--allow-plain-ftp"}), cli::kExitFailure);
    EXPECT_THAT(console.out.str(), HasSubstr("1 changed on the server"));
    EXPECT_THAT(console.out.str(), HasSubstr("remote changes to replace them):\n"
                                             "  Tarvomen/Link211.html\n"));
    EXPECT_THAT(console.err.str(), HasSubstr("publish with --overwrite-remote-changes"));
    // The hand-made change survives a normal publish.
    EXPECT_EQ(readFile(onServer), "mended by hand");

    // With the overwrite option only the changed file is uploaded and nothing is written to
    // stderr.
    EXPECT_EQ(console.run({"--overwrite-remote-changes", "--allow-plain-ftp"}), cli::kExitOk)
        << console.out.str();
    EXPECT_THAT(console.out.str(), HasSubstr("Uploaded:\n  Tarvomen/Link211.html\n"));
    EXPECT_EQ(console.err.str(), "");
    EXPECT_EQ(readFile(onServer), site.files["Link211.html"]);
    // A plain run succeeds again once the server matches what was published.
    EXPECT_EQ(console.run({"--allow-plain-ftp"}), cli::kExitOk) << console.out.str();
}

// --test logs in, writes and removes a file, and sends nothing of the site; an untrusted
// certificate is shown with the way to trust it.
TEST(PublishCommandTest, TestLogsInAndWritesWithoutSendingTheSite) {
    FtpTestServer plain({.tls = false});
    SmallSite site;
    Console console(site, plain);
    EXPECT_EQ(console.run({"--test", "--allow-plain-ftp"}), cli::kExitOk) << console.err.str();
    EXPECT_THAT(console.out.str(), HasSubstr("works; nothing of the site was sent"));
    EXPECT_THAT(console.out.str(), HasSubstr("TLS: none"));
    EXPECT_THAT(console.out.str(), HasSubstr("Folder: /www/Tarvomen: created, and can be written"));
    // --test removes the file it wrote, so the server ends empty.
    EXPECT_TRUE(plain.files().empty());

    FtpTestServer tls({.tls = true});
    SmallSite other;
    Console secure(other, tls);
    // With TLS and no accepted certificate, --test fails and stderr gives the complete command to
    // run with the fingerprint.
    EXPECT_EQ(secure.run({"--test"}), cli::kExitFailure);
    EXPECT_THAT(secure.err.str(),
                HasSubstr("publish --test --accept-certificate=" + tls.certificateFingerprint()));
    EXPECT_EQ(secure.run({"--test", "--accept-certificate=" + tls.certificateFingerprint()}),
              cli::kExitOk)
        << secure.out.str();
    EXPECT_THAT(secure.out.str(), HasSubstr("TLS: in use"));
    EXPECT_THAT(secure.out.str(), HasSubstr("Certificate: accepted by you, fingerprint"));
    EXPECT_THAT(secure.out.str(), HasSubstr("Folder: /www/Tarvomen: created, and can be written"));
    // The secure test also leaves nothing of the site on the server.
    EXPECT_TRUE(tls.files().empty());
}

}  // namespace
}  // namespace tarvomen::cli
