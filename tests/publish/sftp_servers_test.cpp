// Publishing over SFTP to OpenSSH's sshd on 127.0.0.1: many files over one connection, pages
// replaced without a moment's gap, and servers that send more than any server should.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "publish/upload/publish_store.hpp"
#include "upload_servers.hpp"
#include "upload_test_support.hpp"

namespace tarvomen::publish {
namespace {

using namespace tarvomen::testing;

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr const char* kUser = TestAccount::kUser;
constexpr const char* kPassword = TestAccount::kPassword;

class SftpServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = realServersUnavailable("/usr/sbin/sshd");
        if (!why.empty()) GTEST_SKIP() << why;
    }

    // Starts sshd with `subsystem` for SFTP and accepts its host key.
    void start(const std::string& subsystem = "internal-sftp") {
        server = std::make_unique<SshdServer>(subsystem);
        acceptIdentity(site, publishTo(site, server->host(), kUser, kPassword));
    }

    std::string onServer(const std::string& path) const {
        std::ifstream in(TestAccount::home() / "www" / path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    SmallSite site;
    std::unique_ptr<SshdServer> server;
};

// More files than are open at once, and a file of many writes, arrive byte for byte; files the
// site drops are deleted; a run that changes nothing sends nothing.
TEST_F(SftpServerTest, ManyFilesArriveWholeAndDroppedOnesGo) {
    start();
    for (int i = 0; i < 150; ++i) {
        const std::string name = "Data/m" + std::to_string(i) + ".GIF";
        site.files[name] = "GIF89a" + std::string(100 + i * 37, static_cast<char>(i));
        site.put(name, site.files[name]);
    }
    std::string large(3 * 1024 * 1024 + 5, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 / 5);
    site.files["Data/big.AVI"] = large;
    site.put("Data/big.AVI", large);

    const PublishReport sent = publishTo(site, server->host(), kUser, kPassword);
    ASSERT_TRUE(sent.succeeded()) << formatReport(sent);
    EXPECT_EQ(server->files(), site.expectedOnServer("www", true));
    for (const auto& [relative, bytes] : site.files) {
        ASSERT_EQ(onServer("Tarvomen/" + relative), bytes) << relative;
    }

    for (int i = 0; i < 150; i += 2) {
        const std::string name = "Data/m" + std::to_string(i) + ".GIF";
        site.files.erase(name);
        site.remove(name);
    }
    const PublishReport pruned = publishTo(site, server->host(), kUser, kPassword);
    ASSERT_TRUE(pruned.succeeded()) << formatReport(pruned);
    EXPECT_EQ(pruned.deleted.size(), 75u);
    EXPECT_EQ(server->files(), site.expectedOnServer("www", true));

    const PublishReport same = publishTo(site, server->host(), kUser, kPassword);
    ASSERT_TRUE(same.succeeded()) << formatReport(same);
    EXPECT_THAT(same.uploaded, IsEmpty());
    EXPECT_THAT(same.deleted, IsEmpty());
}

// The home page is renamed over the old one: a reader polling it all the while finds a whole
// version every time, never a missing or empty file.
TEST_F(SftpServerTest, TheHomePageIsNeverMissingWhileItIsReplaced) {
    start();
    ASSERT_TRUE(publishTo(site, server->host(), kUser, kPassword).succeeded());
    std::atomic<bool> publishing{true};
    std::atomic<int> reads{0};
    std::atomic<int> gaps{0};
    std::thread reader([&] {
        while (publishing) {
            const std::string text = onServer("Tarvomen/index.html");
            if (text.rfind("<HTML>", 0) != 0 || text.find("</HTML>") == std::string::npos) ++gaps;
            ++reads;
        }
    });
    for (int n = 0; n < 15; ++n) {
        site.put("index.html",
                 "<HTML>version " + std::to_string(n) + std::string(5000, '.') + "</HTML>");
        const PublishReport report = publishTo(site, server->host(), kUser, kPassword);
        EXPECT_TRUE(report.succeeded()) << formatReport(report);
    }
    publishing = false;
    reader.join();
    EXPECT_EQ(gaps, 0);
    EXPECT_GT(reads, 100);
    EXPECT_THAT(onServer("Tarvomen/index.html"), HasSubstr("version 14"));
}

// A server that a run has published to before is asked about the site's files, all at once,
// instead of having its folders listed: what was changed there is left alone and reported, what
// was lost is sent again, a file left under a temporary name goes, and a file of the owner's
// own stays.
TEST_F(SftpServerTest, AKnownServerShowsWhatChangedThere) {
    const auto log = TestAccount::home() / "tap.log";
    start("/usr/bin/python3 " TARVOMEN_SFTP_TAP " " + log.string());
    ASSERT_TRUE(publishTo(site, server->host(), kUser, kPassword).succeeded());
    std::filesystem::remove(log);
    const auto www = TestAccount::home() / "www";
    writeFile(www / "Tarvomen/1.html", "fixed by hand on the server");
    std::filesystem::remove(www / "tarvomen/Link211.html");
    writeFile(www / "Tarvomen/Link211.html.tarvomen-upload", "left by a run that died");
    writeFile(www / "Tarvomen/mine.txt", "the owner's own");

    const PublishReport kept = publishTo(site, server->host(), kUser, kPassword);
    EXPECT_FALSE(kept.succeeded());
    EXPECT_EQ(kept.remoteChanges, std::vector<std::string>{"Tarvomen/1.html"});
    EXPECT_EQ(kept.uploaded, std::vector<std::string>{"tarvomen/Link211.html"});
    EXPECT_EQ(kept.deleted, std::vector<std::string>{"Tarvomen/Link211.html.tarvomen-upload"});
    EXPECT_EQ(onServer("Tarvomen/1.html"), "fixed by hand on the server");
    EXPECT_EQ(onServer("tarvomen/Link211.html"), site.files["Link211.html"]);
    EXPECT_EQ(onServer("Tarvomen/mine.txt"), "the owner's own");
    const std::string requests = readFile(log);
    EXPECT_THAT(requests, HasSubstr(" lstat "));
    EXPECT_THAT(requests, Not(HasSubstr(" opendir ")));

    auto overwrite = fastOptions();
    overwrite.overwriteRemoteChanges = true;
    const PublishReport replaced = publishTo(site, server->host(), kUser, kPassword, overwrite);
    ASSERT_TRUE(replaced.succeeded()) << formatReport(replaced);
    EXPECT_EQ(replaced.uploaded, std::vector<std::string>{"Tarvomen/1.html"});
    EXPECT_EQ(onServer("Tarvomen/1.html"), site.files["1.html"]);
}

// The files of all groups travel together, but each group takes its names only once the one
// before is on the server: no page is renamed into place while a request about a medium is
// unanswered, nor the home page while one about a page is; on a new server and on one that
// holds every file already.
TEST_F(SftpServerTest, EachGroupIsInPlaceBeforeTheNextOneTakesItsNames) {
    const auto log = TestAccount::home() / "tap.log";
    start("/usr/bin/python3 " TARVOMEN_SFTP_TAP " " + log.string());
    for (const char* version : {"first", "second"}) {
        SCOPED_TRACE(version);
        std::filesystem::remove(log);
        for (const auto& [relative, bytes] : site.files) site.put(relative, bytes + version);
        const PublishReport report = publishTo(site, server->host(), kUser, kPassword);
        ASSERT_TRUE(report.succeeded()) << formatReport(report);
        EXPECT_EQ(report.uploaded.size(), 2 * site.files.size() - 2);  // pages in both folders

        // 0 a medium, 1 a page, 2 the home page.
        auto groupOf = [](std::string path) {
            if (path.ends_with(kTemporarySuffix))
                path.resize(path.size() - std::string_view(kTemporarySuffix).size());
            return path.find("/Data/") != std::string::npos ? 0
                   : path.ends_with("/index.html")          ? 2
                                                            : 1;
        };
        std::map<std::string, int> unanswered;  // request id -> group
        int renames[3] = {0, 0, 0};
        std::ifstream in(log);
        for (std::string what, id, kind, path; in >> what >> id;) {
            if (what == "reply") {
                std::getline(in, path);
                unanswered.erase(id);
                continue;
            }
            in >> kind >> path;
            const int group = groupOf(path);
            unanswered[id] = group;
            if (kind != "rename") continue;
            ++renames[group];
            for (const auto& [other, earlier] : unanswered) {
                EXPECT_FALSE(earlier < group) << path << " renamed before request " << other
                                              << " of group " << earlier << " was answered";
            }
        }
        EXPECT_EQ(renames[1], 4);  // two pages in two folders
        EXPECT_EQ(renames[2], 2);
    }
}

TEST_F(SftpServerTest, AWrongPasswordIsOneClearMessage) {
    start();
    const PublishReport refused = publishTo(site, server->host(), kUser, "not the password");
    EXPECT_EQ(refused.problemKind, RemoteError::Kind::Fatal);
    EXPECT_THAT(refused.problem, HasSubstr("refused the user name or password"));
    EXPECT_THAT(server->files(), IsEmpty());
}

// A server whose listing never ends, or whose reply says it is 64 MiB long, ends the run at
// once with a message that says so; nothing is sent.
TEST_F(SftpServerTest, AListingOrReplyTooLargeEndsTheRun) {
    const std::string script = TARVOMEN_SFTP_HOSTILE_SERVER;
    const std::pair<const char*, const char*> cases[] = {
        {"endless-listing", "holds more than 100000 entries or 64 MiB"},
        {"huge-reply", "a reply of 67108864 bytes, more than the 1048576"},
    };
    for (const auto& [mode, message] : cases) {
        SCOPED_TRACE(mode);
        start("/usr/bin/python3 " + script + " " + mode);
        const auto began = std::chrono::steady_clock::now();
        const PublishReport report = publishTo(site, server->host(), kUser, kPassword);
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
        EXPECT_EQ(report.problemKind, RemoteError::Kind::Fatal);
        EXPECT_THAT(report.problem, HasSubstr(message));
        EXPECT_THAT(report.uploaded, IsEmpty());
        server.reset();
    }
}

// A server that refuses to rename the new home page over the old one leaves the old one: the
// page is reported as not replaced, once, without trying again; a server that holds less than
// was sent has those files reported as failed. The other files count as sent.
TEST_F(SftpServerTest, ARefusedRenameOrAShortFileIsReportedAsFailed) {
    const std::string script = TARVOMEN_SFTP_HOSTILE_SERVER;
    const auto renames = TestAccount::home() / "renames.log";
    std::filesystem::remove(renames);
    {
        start("/usr/bin/python3 " + script + " refuse-rename " + renames.string());
        const PublishReport report = publishTo(site, server->host(), kUser, kPassword);
        EXPECT_FALSE(report.succeeded());
        std::vector<std::string> failed;
        for (const auto& failure : report.failed) {
            failed.push_back(failure.path);
            EXPECT_THAT(failure.reason, HasSubstr("The file on the server is unchanged"));
        }
        EXPECT_THAT(failed,
                    ::testing::UnorderedElementsAre("Tarvomen/index.html", "tarvomen/index.html"));
        EXPECT_EQ(report.uploaded.size(), 6u);  // the other pages in both folders, and the media
        // Each home page's rename was asked once; the new pages, which the server would not
        // rename either, went under their own names.
        std::ifstream in(renames);
        int homePageRenames = 0;
        for (std::string line; std::getline(in, line);)
            homePageRenames += line.ends_with("/index.html");
        EXPECT_EQ(homePageRenames, 2);
        server.reset();
    }
    {
        start("/usr/bin/python3 " + script + " short-size");
        const PublishReport report = publishTo(site, server->host(), kUser, kPassword);
        EXPECT_FALSE(report.succeeded());
        EXPECT_THAT(report.uploaded, IsEmpty());
        ASSERT_FALSE(report.failed.empty());
        for (const auto& failure : report.failed)
            EXPECT_THAT(failure.reason, HasSubstr("the server holds"));
    }
}

}  // namespace
}  // namespace tarvomen::publish
