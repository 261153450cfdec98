// Publishing to the servers shops use, started here on 127.0.0.1: vsftpd with explicit FTPS
// (TLS required on the data connections too) and OpenSSH's sshd for SFTP.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "publish/upload/publish_store.hpp"
#include "upload_servers.hpp"
#include "upload_test_support.hpp"

namespace tarvomen::publish {
namespace {

using namespace tarvomen::testing;

using ::testing::HasSubstr;
using ::testing::Not;

// Takes the vector by value and returns that copy sorted, so lists whose order depends on
// concurrent connections can be compared as sets.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Counts occurrences of what in text, resuming one character past each match, so overlapping
// matches count: "aa" in "aaa" gives 2. An empty what matches at every position, which gives
// text.size() + 1.
std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

constexpr const char* kUser = TestAccount::kUser;
constexpr const char* kPassword = TestAccount::kPassword;

class VsftpdTest : public ::testing::Test {
  protected:
    // A non-empty reason from realServersUnavailable skips the test instead of failing it, so
    // machines without the server binary still pass the suite.
    void SetUp() override {
        const std::string why = realServersUnavailable("/usr/sbin/vsftpd");
        if (!why.empty()) GTEST_SKIP() << why;
        // The fixture object is built anew for each test, so every test gets its own server made
        // after the skip check.
        server = std::make_unique<VsftpdServer>();
    }
    // Every call publishes the fixture's site with the correct account. Whatever the site holds,
    // such as an accepted identity, carries from one call to the next within a test.
    PublishReport publish(publish::UploadOptions options = fastOptions(),
                          std::function<void(publish::SiteUploader&)> prepare = {}) {
        return publishTo(site, server->host(), kUser, kPassword, options, std::move(prepare));
    }

    SmallSite site;
    std::unique_ptr<VsftpdServer> server;
};

// The first run must stop at the unknown certificate, report its fingerprint and send nothing.
// Once the certificate is accepted, everything is sent and a repeat sends nothing. After the
// certificate is renewed, the problem names both the accepted fingerprint and the new one.
TEST_F(VsftpdTest, PublishesOverFtpsAndRefusesAChangedCertificate) {
    const PublishReport refused = publish();
    ASSERT_TRUE(refused.identity.has_value()) << refused.problem;
    const std::string first = server->certificateFingerprint();
    EXPECT_EQ(refused.identity->fingerprint, first);
    EXPECT_TRUE(server->files().empty());
    acceptIdentity(site, refused);

    const PublishReport sent = publish();
    ASSERT_TRUE(sent.succeeded()) << publish::formatReport(sent);
    EXPECT_EQ(server->files(), site.expectedOnServer("www", true));
    // substr(9) drops "Tarvomen/" or "tarvomen/" (nine characters each), so this checks that the
    // last file sent was a home page, whichever folder it went into.
    EXPECT_EQ(sent.uploaded.back().substr(9), "index.html");
    const PublishReport again = publish();
    ASSERT_TRUE(again.succeeded()) << publish::formatReport(again);
    EXPECT_TRUE(again.uploaded.empty());

    // The certificate is renewed while the server is stopped, so the restarted server presents a
    // certificate the site has not accepted.
    server->stop();
    server->renewCertificate();
    server->start();
    const PublishReport changed = publish();
    ASSERT_TRUE(changed.identity.has_value()) << changed.problem;
    EXPECT_THAT(changed.problem, HasSubstr("fingerprint " + first + " was accepted"));
    EXPECT_THAT(changed.problem, HasSubstr(server->certificateFingerprint()));
    EXPECT_NE(server->certificateFingerprint(), first);
}

TEST_F(VsftpdTest, AWrongPasswordIsOneClearMessageAndOneTry) {
    // The first run only yields the certificate to accept; accepting it lets the next run reach
    // the login.
    acceptIdentity(site, publish());
    auto options = fastOptions();
    // With four attempts allowed, a retried login would leave more than one "FAIL LOGIN" in the
    // server log; exactly one is required, so a refused password must not be tried again.
    options.attempts = 4;
    const PublishReport report = publishTo(site, server->host(), kUser, "wrong", options);
    EXPECT_THAT(report.problem, HasSubstr("refused the user name or password"));
    EXPECT_EQ(countOf(publish::formatReport(report), "refused"), 1u);
    EXPECT_EQ(countOf(server->log(), "FAIL LOGIN"), 1u) << server->log();
    EXPECT_TRUE(server->files().empty());
}

// The progress hook stops the server once two files are done. The next run must send exactly what
// the broken run reported as not tried.
TEST_F(VsftpdTest, TheNextRunCompletesWhatADyingServerLeft) {
    acceptIdentity(site, publish());
    const auto everything = site.expectedOnServer("www", true);
    const PublishReport broken = publish(fastOptions(), [&](auto& uploader) {
        uploader.onProgress = [&](const publish::PublishProgress& progress) {
            if (progress.filesDone == 2) server->stop();
        };
    });
    EXPECT_FALSE(broken.succeeded());
    EXPECT_FALSE(broken.notTried.empty());

    server->start();
    const PublishReport resumed = publish();
    ASSERT_TRUE(resumed.succeeded()) << publish::formatReport(resumed);
    EXPECT_EQ(sorted(resumed.uploaded), sorted(broken.notTried));
    // Whole files only, and no temporary file left.
    EXPECT_EQ(server->files(), everything);
    // Compares each file's bytes under the account's home, not just the names, so a truncated copy
    // would fail here.
    for (const auto& [relative, bytes] : site.files) {
        EXPECT_EQ(testing::readFile(TestAccount::home() / ("www/Tarvomen/" + relative)), bytes);
    }
}

// Uses the same skip pattern as VsftpdTest but has no publish helper, so its tests call publishTo
// themselves.
class SshdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = realServersUnavailable("/usr/sbin/sshd");
        if (!why.empty()) GTEST_SKIP() << why;
        server = std::make_unique<SshdServer>();
    }

    SmallSite site;
    std::unique_ptr<SshdServer> server;
};

// The site goes below the login folder; the host key is accepted once and pinned.
TEST_F(SshdTest, PublishesBelowTheLoginFolderWithPasswordOrKey) {
    // A run against an unknown server must stop at its SSH host key and send nothing.
    const PublishReport refused = publishTo(site, server->host(), kUser, kPassword);
    ASSERT_TRUE(refused.identity.has_value()) << refused.problem;
    EXPECT_EQ(refused.identity->kind, publish::ServerIdentity::Kind::SshHostKey);
    EXPECT_TRUE(server->files().empty());
    acceptIdentity(site, refused);

    const PublishReport sent = publishTo(site, server->host(), kUser, kPassword);
    ASSERT_TRUE(sent.succeeded()) << publish::formatReport(sent);
    EXPECT_EQ(server->files(), site.expectedOnServer("www", true));

    // With the key, the password is not needed.
    const auto store = publish::PublishStore::forDrive(site.drive);
    auto settings = store.settings(publish::RemoteHost::parse(server->host()).settingsKey());
    settings.sshKeyFile = server->clientKey().string();
    store.saveSettings(publish::RemoteHost::parse(server->host()).settingsKey(), settings);
    // site.put changes the page on the drive, and site.files keeps the test's expectation in step
    // with it.
    site.put("index.html", "changed");
    site.files["index.html"] = "changed";
    const PublishReport keyed = publishTo(site, server->host(), kUser, "not the password");
    ASSERT_TRUE(keyed.succeeded()) << publish::formatReport(keyed);
    // Only the changed home page is sent, once into each of its two folders.
    EXPECT_EQ(sorted(keyed.uploaded),
              (std::vector<std::string>{"Tarvomen/index.html", "tarvomen/index.html"}));
    EXPECT_EQ(testing::readFile(TestAccount::home() / "www/tarvomen/index.html"), "changed");
}

// A server that takes the password only through keyboard-interactive refuses it as a plain
// password first: the program, which asked for its channel right behind the password, logs in
// again with keyboard-interactive and publishes; a wrong password is still one clear message.
TEST(SshdKeyboardInteractiveTest, GetsThePasswordThroughKeyboardInteractive) {
    const std::string why = realServersUnavailable("/usr/sbin/sshd");
    if (!why.empty()) GTEST_SKIP() << why;
    SshdServer server("internal-sftp", true);
    SmallSite site;
    // The first run is refused and only supplies the host key to accept.
    acceptIdentity(site, publishTo(site, server.host(), kUser, kPassword));

    const PublishReport sent = publishTo(site, server.host(), kUser, kPassword);
    ASSERT_TRUE(sent.succeeded()) << publish::formatReport(sent);
    EXPECT_EQ(server.files(), site.expectedOnServer("www", true));

    const PublishReport refused = publishTo(site, server.host(), kUser, "not the password");
    // A wrong password over keyboard-interactive must still be reported with the Fatal kind and
    // the same message as a plain password refusal.
    EXPECT_EQ(refused.problemKind, publish::RemoteError::Kind::Fatal);
    EXPECT_THAT(refused.problem, HasSubstr("refused the user name or password"));
}

// After the host key is renewed, the run must refuse the server and name both fingerprints.
TEST_F(SshdTest, RefusesAChangedHostKeyNamingBoth) {
    const PublishReport refused = publishTo(site, server->host(), kUser, kPassword);
    ASSERT_TRUE(refused.identity.has_value()) << refused.problem;
    acceptIdentity(site, refused);
    ASSERT_TRUE(publishTo(site, server->host(), kUser, kPassword).succeeded());

    server->stop();
    server->renewHostKey();
    server->start();
    site.put("index.html", "changed");
    const PublishReport changed = publishTo(site, server->host(), kUser, kPassword);
    ASSERT_TRUE(changed.identity.has_value()) << changed.problem;
    EXPECT_NE(changed.identity->fingerprint, refused.identity->fingerprint);
    EXPECT_THAT(changed.problem,
                HasSubstr("fingerprint " + refused.identity->fingerprint + " was accepted"));
    EXPECT_THAT(changed.problem, HasSubstr(changed.identity->fingerprint));
    // "changed" was only put on the drive, so the home page on the server must still be the old
    // one.
    EXPECT_NE(testing::readFile(TestAccount::home() / "www/Tarvomen/index.html"), "changed");
}

}  // namespace
}  // namespace tarvomen::publish
