// Publishing against a real FTP server on 127.0.0.1.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/error.hpp"
#include "publish/upload/publish_store.hpp"
#include "publish/upload/remote_host.hpp"
#include "publish/upload/remote_listing.hpp"
#include "publish/upload/remote_paths.hpp"
#include "upload_test_support.hpp"

namespace tarvomen::publish {
namespace {

using namespace tarvomen::testing;

using ::testing::HasSubstr;

// Takes the vector by value and returns that copy sorted, so upload lists from concurrent
// connections compare regardless of order.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Each case gives what a user types, the URL expected for "Tarvomen/Data/0.GIF" and the settings
// key. The cases show that spaces around the host are trimmed and the host and scheme are
// lower-cased. A space is percent-encoded and backslashes become slashes. SFTP paths go below
// "~/". The key drops the plain ftp scheme but keeps a port or another scheme.
TEST(RemoteHostTest, ReadsHostsAsUsersWriteThem) {
    struct Case {
        const char* text;
        const char* url;  // of "Tarvomen/Data/0.GIF"
        const char* settingsKey;
    };
    const Case cases[] = {
        {"ftp.example.com", "ftp://ftp.example.com/Tarvomen/Data/0.GIF", "ftp.example.com"},
        {" FTP.Example.com/www ", "ftp://ftp.example.com/www/Tarvomen/Data/0.GIF",
         "ftp.example.com"},
        {"ftp://ftp.example.com:2121/my site/",
         "ftp://ftp.example.com:2121/my%20site/Tarvomen/Data/0.GIF", "ftp.example.com:2121"},
        {"ftp.example.com\\www\\shop", "ftp://ftp.example.com/www/shop/Tarvomen/Data/0.GIF",
         "ftp.example.com"},
        {"ftps://secure.example.com", "ftps://secure.example.com/Tarvomen/Data/0.GIF",
         "ftps://secure.example.com"},
        {"SFTP://ssh.example.com/www", "sftp://ssh.example.com/~/www/Tarvomen/Data/0.GIF",
         "sftp://ssh.example.com"},
        {"[::1]:21", "ftp://[::1]:21/Tarvomen/Data/0.GIF", "[::1]:21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const RemoteHost host = RemoteHost::parse(c.text);
        EXPECT_EQ(host.url("Tarvomen/Data/0.GIF", false), c.url);
        EXPECT_EQ(host.settingsKey(), c.settingsKey);
    }
}

// Every text here must throw Error. The list covers empty and blank text, a user part, an http
// scheme, port 0, a port above 65535, an empty port, a ".." segment, spaces in the host and an
// unclosed IPv6 bracket.
TEST(RemoteHostTest, RefusesWhatIsNoHost) {
    for (const char* text : {"", "   ", "user@ftp.example.com", "http://example.com",
                             "ftp.example.com:0", "ftp.example.com:99999", "ftp.example.com:",
                             "ftp.example.com/../etc", "ftp example com", "[::1"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(RemoteHost::parse(text), Error);
    }
}

TEST(RemoteListingTest, ReadsTheListingsServersSend) {
    using publish::RemoteEntry;
    // The listing mixes a status line, Unix long-format lines (with ".", a symlink and names with
    // spaces), DOS-style lines, leading blanks and a last line ending in LF only.
    const std::string listing =
        "213-Status follows:\r\n"  // not an entry: no mode, read as a name of unknown size
        "total 12\r\n"
        "drwxr-xr-x    2 1001     1001         4096 Dec 10 12:18 .\r\n"
        "drwxr-xr-x    2 1001     1001         4096 Dec 10 12:18 Data\r\n"
        "-rw-r--r--    1 owner    group        5000 Dec 10 12:19 my page.html\r\n"
        "lrwxrwxrwx    1 owner    group          11 Jan  1  2024 home -> index.html\r\n"
        "12-10-24  12:19PM       <DIR>          Old\r\n"
        "12-10-24  12:19PM                 1234 0.GIF\r\n"
        "  -rw-r--r--   1 root root 3 Dec 10 12:20 a b.txt\n";
    // Per the expectation, "total" and "." yield no entry and the symlink keeps only its name
    // before " -> ". A name with spaces stays whole, padded times collapse ("Jan  1  2024" becomes
    // "Jan 1 2024") and a <DIR> line has no size.
    const std::vector<RemoteEntry> expected = {
        {"213-Status follows:", false, std::nullopt},    {"Data", true, 4096, "Dec 10 12:18"},
        {"my page.html", false, 5000, "Dec 10 12:19"},   {"home", false, 11, "Jan 1 2024"},
        {"Old", true, std::nullopt, "12-10-24 12:19PM"}, {"0.GIF", false, 1234, "12-10-24 12:19PM"},
        {"a b.txt", false, 3, "Dec 10 12:20"},
    };
    EXPECT_EQ(publish::parseListing(listing), expected);
    EXPECT_TRUE(publish::parseListing("").empty());

    // The loop runs kMaxListingEntries + 1 times, so the listing has one line past the limit and
    // parsing must throw RemoteError.
    std::string endless;
    for (std::size_t i = 0; i <= publish::kMaxListingEntries; ++i) endless += "x\n";
    EXPECT_THROW(publish::parseListing(endless), publish::RemoteError);
}

// Only plain names are taken from a listing, and only paths inside the site's folders are
// acted on.
TEST(RemoteListingTest, TakesOutNamesThatAreNoPlainNames) {
    // Entries are built from a name alone. takeUnplainNames must remove and return, in their
    // order, the names with "..", a slash, a backslash or a control character, and leave "..x" and
    // ".hidden".
    std::vector<publish::RemoteEntry> entries;
    for (const char* name : {"index.html", "a b.html", "..", "../x", "a/b", "a\\b", "cr\rx",
                             "lf\nx", "bell\x07", "..x", ".hidden"}) {
        entries.push_back({name});
    }
    EXPECT_EQ(
        publish::takeUnplainNames(entries),
        (std::vector<std::string>{"..", "../x", "a/b", "a\\b", "cr\rx", "lf\nx", "bell\x07"}));
    std::vector<std::string> kept;
    for (const auto& entry : entries) kept.push_back(entry.name);
    EXPECT_EQ(kept, (std::vector<std::string>{"index.html", "a b.html", "..x", ".hidden"}));

    // Site paths are files directly below "Tarvomen/" or "tarvomen/", or below "Tarvomen/Data/".
    // The rejected cases show that the folder alone, a deeper path, upper case, a leading slash,
    // ".." and a "tarvomen/Data" path are all refused.
    for (const char* path : {"Tarvomen/index.html", "tarvomen/1.html", "Tarvomen/Data/0.GIF"})
        EXPECT_TRUE(publish::isSitePath(path)) << path;
    for (const char* path : {"etc/passwd", "Tarvomen/../x", "Tarvomen/Data/../../x", "Tarvomen",
                             "Tarvomen/", "tarvomen/Data/0.GIF", "TARVOMEN/index.html",
                             "Tarvomen/a\rb", "/Tarvomen/index.html", "Tarvomen/Data/a/b"})
        EXPECT_FALSE(publish::isSitePath(path)) << path;
}

TEST(RemoteListingTest, ComparesListedTimesAsServersShowThem) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // A time of day and a year on the same date count as the same listing. A different day, a
    // different year or a different DOS time do not. An empty first time is treated as matching.
    const Case cases[] = {
        {"Dec 10 12:19", "Dec 10 12:19", true},          {"Dec 10 12:19", "Dec 10 12:20", false},
        {"Dec 10 12:19", "Dec 10 2024", true},  // the same file, listed once it grew old
        {"Dec 10 12:19", "Dec 11 2024", false},          {"Dec 10 2023", "Dec 10 2024", false},
        {"12-10-24 12:19PM", "12-10-24 12:20PM", false}, {"", "Dec 10 12:19", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(publish::sameListedTime(c.a, c.b), c.same);
    }
}

TEST(PublishStoreTest, KeepsSettingsPrivateAndTheManifestAcrossRuns) {
    TempDrive temp;
    const Drive drive(temp.path());
    const auto store = publish::PublishStore::forDrive(drive);
    // Settings are given in brace order; the third string is the one read back as publicKeyPin.
    store.saveSettings("a.example.com", {true, "", ""});
    store.saveSettings("b.example.com:2121", {false, "AA:BB", "cGlu"});
    EXPECT_TRUE(store.settings("a.example.com").allowPlainFtp);
    EXPECT_EQ(store.settings("b.example.com:2121").publicKeyPin, "cGlu");
    // A host never saved reads back as default-constructed settings.
    EXPECT_EQ(store.settings("c.example.com"), publish::HostSettings{});
    // stat must succeed before the mode is checked. Masking with 0777 keeps only the permission
    // bits, which must allow the owner alone to read and write.
    struct stat info {};
    ASSERT_EQ(::stat((store.folder() / "settings").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto path = store.manifestPath("ftp://u@h:0/www");
    {
        // The block ends the journal's life before the manifest is loaded.
        publish::ManifestJournal journal(path);
        journal.recordUpload("Tarvomen/index.html", {10, "aa"});
        journal.recordUpload("Tarvomen/Data/0.GIF", {20, "bb"});
        // Recording a deletion after the upload of the same path leaves only index.html in the
        // loaded data.
        journal.recordDeletion("Tarvomen/Data/0.GIF");
        journal.recordCaseSensitive(true);
        // A second run on the same place waits for this one.
        EXPECT_THROW(publish::ManifestJournal second(path), Error);
    }
    const auto data = publish::ManifestData::load(path);
    EXPECT_EQ(data.files.size(), 1u);
    EXPECT_EQ(data.files.at("Tarvomen/index.html"), (publish::ManifestEntry{10, "aa"}));
    EXPECT_EQ(data.caseSensitive, true);
}

// The size and time the server listed are kept; manifests of the first version still load;
// a line that is not understood or names a path outside the site's folders is refused whole.
TEST(PublishStoreTest, KeepsWhatTheServerListedAndRefusesABadManifest) {
    TempDrive temp;
    const auto path = temp / "site.manifest";
    {
        publish::ManifestJournal journal(path);
        // A ManifestEntry lists the size first and the hash second; these two are followed here by
        // the size and time the server listed.
        journal.recordUpload("Tarvomen/my page.html", {10, "aa", 12, "Dec 10 12:19"});
        journal.recordUpload("tarvomen/1.html", {20, "bb"});
    }
    const auto data = publish::ManifestData::load(path);
    EXPECT_EQ(data.files.at("Tarvomen/my page.html"),
              (publish::ManifestEntry{10, "aa", 12, "Dec 10 12:19"}));
    EXPECT_EQ(data.files.at("tarvomen/1.html"), (publish::ManifestEntry{20, "bb"}));

    // The version-1 "put aa 10 path" line loads with size 10 and hash "aa" and no listed size or
    // time.
    writeFile(path, "tarvomen-publish-manifest 1\nput aa 10 Tarvomen/my page.html\n");
    EXPECT_EQ(publish::ManifestData::load(path).files.at("Tarvomen/my page.html"),
              (publish::ManifestEntry{10, "aa"}));

    // In the second-version lines, "- -" stands for an absent listed size and time. The bad lines
    // cover a path outside the site, ".." segments, a control character, a size that is no number,
    // missing fields and an unknown verb.
    for (const char* line : {"put aa 10 - - etc/passwd", "put aa 10 - - Tarvomen/../../etc/passwd",
                             "del Tarvomen/Data/../../x", "put aa 10 - - Tarvomen/a\rb",
                             "put aa ten - - Tarvomen/1.html", "put aa 10", "rm Tarvomen/1.html"}) {
        SCOPED_TRACE(line);
        writeFile(path, std::string("tarvomen-publish-manifest 2\n") + line + "\n");
        // If load returns, the line was wrongly accepted; if it throws, the message must give the
        // line number.
        try {
            publish::ManifestData::load(path);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("line 2"));
        }
    }
}

// With index.html removed, another page in the folder must not save it: listing the site's files
// throws.
TEST(SiteFilesTest, RefusesASiteFolderWithoutHomePage) {
    SmallSite site;
    site.remove("index.html");
    site.put("test.html", "preview");
    EXPECT_THROW(publish::listSiteFiles(site.drive), Error);
}

// Explicit TLS with a self-signed certificate: refused with its details until accepted; then
// the first upload sends everything, the second nothing, and a change only what changed.
TEST(UploadTest, PublishesOnlyWhatChangedOverExplicitTls) {
    // The TLS server's certificate is self-signed, so the first run must be refused until it is
    // accepted.
    FtpTestServer server({.tls = true});
    SmallSite site;

    const PublishReport refused = publishTo(site, server);
    EXPECT_FALSE(refused.succeeded());
    ASSERT_TRUE(refused.identity.has_value()) << refused.problem;
    EXPECT_EQ(refused.identity->fingerprint, server.certificateFingerprint());
    // The refusal shows the certificate's subject so the user can judge it.
    EXPECT_THAT(refused.problem, HasSubstr("Subject: CN = Tarvomen test server"));
    EXPECT_TRUE(refused.uploaded.empty());
    EXPECT_TRUE(server.files().empty());
    acceptIdentity(site, refused);

    const PublishReport first = publishTo(site, server);
    ASSERT_TRUE(first.succeeded()) << publish::formatReport(first);
    const auto everything = site.expectedOnServer("www", true);
    EXPECT_EQ(server.files(), everything);
    EXPECT_EQ(first.uploaded.size(), everything.size());
    EXPECT_EQ(testing::readFile(server.root() / "www/tarvomen/1.html"), site.files["1.html"]);
    // Media first, the home page last.
    EXPECT_EQ(first.uploaded.front().rfind("Tarvomen/Data/", 0), 0u);
    // The last two uploads must be the two home pages. They are sorted because the two may finish
    // in either order.
    const std::vector<std::string> lastTwo(first.uploaded.end() - 2, first.uploaded.end());
    EXPECT_EQ(sorted(lastTwo),
              (std::vector<std::string>{"Tarvomen/index.html", "tarvomen/index.html"}));

    const PublishReport second = publishTo(site, server);
    ASSERT_TRUE(second.succeeded()) << publish::formatReport(second);
    EXPECT_TRUE(second.uploaded.empty());
    EXPECT_TRUE(second.deleted.empty());
    // The unchanged site is neither sent nor deleted: every file counts as skipped.
    EXPECT_EQ(second.skipped.size(), everything.size());

    // A new generation: product 1 shows a new picture; the old one is no longer used.
    site.files["1.html"] = "<HTML><BODY>Product 1 <IMG SRC=/Tarvomen/Data/2.GIF></BODY></HTML>\r\n";
    site.files["Data/2.GIF"] = "GIF89a new picture";
    site.files.erase("Data/1.JPG");
    // site.files is the expectation and put/remove change the drive; both are changed together so
    // they stay in step.
    site.put("1.html", site.files["1.html"]);
    site.put("Data/2.GIF", site.files["Data/2.GIF"]);
    site.remove("Data/1.JPG");

    auto dry = fastOptions();
    dry.dryRun = true;
    const PublishReport plan = publishTo(site, server, dry);
    // Pages exist in both folders, but media only under "Tarvomen/Data", so the new picture
    // appears once.
    const std::vector<std::string> changed = {"Tarvomen/1.html", "Tarvomen/Data/2.GIF",
                                              "tarvomen/1.html"};
    EXPECT_EQ(sorted(plan.uploaded), changed);
    EXPECT_EQ(plan.deleted, std::vector<std::string>{"Tarvomen/Data/1.JPG"});
    // The dry run reports the plan while the server keeps every file it had.
    EXPECT_EQ(server.files(), everything) << "a dry run changes nothing";

    const PublishReport third = publishTo(site, server);
    ASSERT_TRUE(third.succeeded()) << publish::formatReport(third);
    EXPECT_EQ(sorted(third.uploaded), changed);
    EXPECT_EQ(third.deleted, std::vector<std::string>{"Tarvomen/Data/1.JPG"});
    EXPECT_EQ(server.files(), site.expectedOnServer("www", true));
    EXPECT_EQ(testing::readFile(server.root() / "www/Tarvomen/1.html"), site.files["1.html"]);
}

TEST(UploadTest, RefusesAnAcceptedServerWhoseCertificateChanged) {
    FtpTestServer server({.tls = true});
    SmallSite site;
    acceptIdentity(site, publishTo(site, server));
    ASSERT_TRUE(publishTo(site, server).succeeded());

    server.stop();
    server.renewCertificate();
    server.start();
    site.put("index.html", "changed");
    const PublishReport report = publishTo(site, server);
    // With the new certificate refused, nothing is tried: failed stays empty and both copies of
    // the changed home page count as not tried.
    EXPECT_FALSE(report.succeeded());
    ASSERT_TRUE(report.identity.has_value());
    EXPECT_EQ(report.identity->fingerprint, server.certificateFingerprint());
    EXPECT_THAT(report.problem, HasSubstr("changed since the one with the fingerprint"));
    EXPECT_TRUE(report.failed.empty());
    EXPECT_EQ(sorted(report.notTried),
              (std::vector<std::string>{"Tarvomen/index.html", "tarvomen/index.html"}));
}

TEST(UploadTest, SendsPlainFtpOnlyWhereTheUserAllowedIt) {
    FtpTestServer server({.tls = false});
    SmallSite site;

    // Without TLS and without permission, the run must stop, point to the setting that allows it
    // and send nothing.
    const PublishReport refused = publishTo(site, server);
    EXPECT_FALSE(refused.succeeded());
    EXPECT_THAT(refused.problem, HasSubstr("Allow unencrypted FTP"));
    EXPECT_TRUE(server.files().empty());

    // Allowed for this run only (the command line's --allow-plain-ftp) ...
    EXPECT_TRUE(publishTo(site, server, fastOptions(), true).succeeded());
    // ... or for the host from now on.
    const auto store = publish::PublishStore::forDrive(site.drive);
    // The settings key for this server is its host text as given.
    store.saveSettings(server.host(), {true, "", ""});
    site.put("index.html", "changed");
    const PublishReport allowed = publishTo(site, server);
    ASSERT_TRUE(allowed.succeeded()) << publish::formatReport(allowed);
    // Two uploads are the changed home page in each of its folders.
    EXPECT_EQ(allowed.uploaded.size(), 2u);
    // Found to offer no TLS: later runs do not ask for it.
    EXPECT_TRUE(store.settings(server.host()).offersNoTls);
    site.put("index.html", "changed again");
    const PublishReport known = publishTo(site, server);
    ASSERT_TRUE(known.succeeded()) << publish::formatReport(known);
    EXPECT_EQ(known.uploaded.size(), 2u);
}

TEST(UploadTest, SendsThePagesOnceWhereNamesIgnoreCase) {
    // When names ignore case, "Tarvomen" and "tarvomen" are one folder, so the expected files are
    // those for false as the second argument.
    FtpTestServer server({.tls = false, .caseInsensitive = true});
    SmallSite site;
    const PublishReport report = publishTo(site, server, fastOptions(), true);
    ASSERT_TRUE(report.succeeded()) << publish::formatReport(report);
    EXPECT_EQ(server.files(), site.expectedOnServer("www", false));
}

// Files on the server as the site would have them: "www/Tarvomen/..." without "www/".
std::vector<std::string> remotePaths(const std::vector<std::string>& served) {
    std::vector<std::string> out;
    for (const auto& path : served) out.push_back(path.substr(4));
    return sorted(out);
}

// Appends b to the copy of a and sorts, so two reports can be compared with the full set.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return sorted(a);
}

TEST(UploadTest, CompletesTheSiteAfterTheServerWentAwayMidway) {
    FtpTestServer server({.tls = false});
    SmallSite site;
    const auto everything = site.expectedOnServer("www", true);

    // The server is stopped once three files are done. The report must still account for every
    // file: each is either uploaded or not tried, and none counts as failed.
    const PublishReport broken = publishTo(site, server, fastOptions(), true, [&](auto& uploader) {
        uploader.onProgress = [&](const publish::PublishProgress& progress) {
            if (progress.filesDone == 3) server.stop();
        };
    });
    EXPECT_FALSE(broken.succeeded());
    EXPECT_THAT(broken.problem, HasSubstr("connection"));
    // At least the three files finished before the stop count as uploaded; transfers running at
    // the time may add more.
    EXPECT_GE(broken.uploaded.size(), 3u);
    EXPECT_LT(broken.uploaded.size(), everything.size());
    // The report names exactly what did not arrive.
    EXPECT_EQ(joined(broken.uploaded, broken.notTried), remotePaths(everything));
    EXPECT_TRUE(broken.failed.empty());

    server.start();
    const PublishReport resumed = publishTo(site, server, fastOptions(), true);
    ASSERT_TRUE(resumed.succeeded()) << publish::formatReport(resumed);
    EXPECT_EQ(sorted(resumed.uploaded), sorted(broken.notTried));
    // Every file confirmed by the broken run is skipped, and only the not-tried ones are sent
    // again.
    EXPECT_EQ(resumed.skipped.size(), broken.uploaded.size());
    // Nothing half-sent stays: a temporary file of the broken run is deleted.
    EXPECT_EQ(server.files(), everything);
}

// The server is the truth: what is missing there or has another size is sent again; files the
// owner put there are left alone; temporary files of an interrupted run go.
TEST(UploadTest, SendsAgainWhatTheServerLostAndKeepsFilesItDidNotSend) {
    FtpTestServer server({.tls = false});
    SmallSite site;
    ASSERT_TRUE(publishTo(site, server, fastOptions(), true).succeeded());

    // Three kinds of drift are set up: a sent file lost on the server, an owner's file unknown to
    // the site, and a leftover under the temporary suffix. Only the lost file is sent and only the
    // leftover is deleted.
    std::filesystem::remove(server.root() / "www/Tarvomen/Data/0.GIF");
    writeFile(server.root() / "www/Tarvomen/owner.txt", "the owner's own file");
    writeFile(server.root() / "www/Tarvomen/Data/9.GIF.tarvomen-upload", "half");
    const PublishReport report = publishTo(site, server, fastOptions(), true);
    ASSERT_TRUE(report.succeeded()) << publish::formatReport(report);
    EXPECT_EQ(report.uploaded, std::vector<std::string>{"Tarvomen/Data/0.GIF"});
    EXPECT_EQ(report.deleted, std::vector<std::string>{"Tarvomen/Data/9.GIF.tarvomen-upload"});
    EXPECT_EQ(server.files(),
              joined(site.expectedOnServer("www", true), {"www/Tarvomen/owner.txt"}));

    // The whole site deleted on the server: all of it again.
    std::filesystem::remove_all(server.root() / "www");
    const PublishReport again = publishTo(site, server, fastOptions(), true);
    ASSERT_TRUE(again.succeeded()) << publish::formatReport(again);
    EXPECT_EQ(server.files(), site.expectedOnServer("www", true));
}

// A file sent by an earlier run and changed on the server since (another size, or another
// time) is neither replaced nor deleted: the run fails naming it, a dry run lists it, and only
// a run that overwrites remote changes replaces it.
TEST(UploadTest, LeavesFilesChangedOnTheServerUntilTheOwnerReplacesThem) {
    FtpTestServer server({.tls = false});
    SmallSite site;
    ASSERT_TRUE(publishTo(site, server, fastOptions(), true).succeeded());

    const auto www = server.root() / "www";
    // Three kinds of remote change are made. The page gets other bytes, so its size differs. The
    // link page keeps its bytes but its time moves back 24 × 3 = 72 hours, so only the listed time
    // differs. The picture the site no longer uses gets other bytes.
    writeFile(www / "Tarvomen/1.html", "fixed by hand on the server");
    const auto link = www / "tarvomen/Link211.html";
    std::filesystem::last_write_time(
        link, std::filesystem::last_write_time(link) - std::chrono::hours(24 * 3));
    writeFile(www / "Tarvomen/Data/1.JPG", "a picture the host put in place");
    site.files["1.html"] = "<HTML><BODY>Product 1, cheaper</BODY></HTML>\r\n";
    site.put("1.html", site.files["1.html"]);
    site.files["Link211.html"] = "<HTML><BODY>Links, new</BODY></HTML>\r\n";
    site.put("Link211.html", site.files["Link211.html"]);
    site.files.erase("Data/1.JPG");
    site.remove("Data/1.JPG");
    const std::vector<std::string> changed = {"Tarvomen/1.html", "Tarvomen/Data/1.JPG",
                                              "tarvomen/Link211.html"};

    auto dry = fastOptions();
    dry.dryRun = true;
    const PublishReport plan = publishTo(site, server, dry, true);
    // The dry run must list all three remote changes.
    EXPECT_EQ(sorted(plan.remoteChanges), changed) << publish::formatReport(plan);

    const PublishReport kept = publishTo(site, server, fastOptions(), true);
    EXPECT_FALSE(kept.succeeded());
    EXPECT_EQ(sorted(kept.remoteChanges), changed);
    // The held-back files are neither replaced nor deleted. The other copies of the changed pages
    // are still sent: "Tarvomen/Link211.html" and "tarvomen/1.html".
    EXPECT_EQ(sorted(kept.uploaded),
              (std::vector<std::string>{"Tarvomen/Link211.html", "tarvomen/1.html"}));
    EXPECT_TRUE(kept.deleted.empty());
    EXPECT_EQ(testing::readFile(www / "Tarvomen/1.html"), "fixed by hand on the server");
    EXPECT_EQ(testing::readFile(www / "Tarvomen/Data/1.JPG"), "a picture the host put in place");
    EXPECT_THAT(publish::formatReport(kept), HasSubstr("Changed on the server"));

    auto overwrite = fastOptions();
    overwrite.overwriteRemoteChanges = true;
    // With overwriteRemoteChanges set, the two pages are replaced and the picture is deleted. A
    // following normal run must succeed, so the new state has been recorded.
    const PublishReport replaced = publishTo(site, server, overwrite, true);
    ASSERT_TRUE(replaced.succeeded()) << publish::formatReport(replaced);
    EXPECT_EQ(sorted(replaced.uploaded),
              (std::vector<std::string>{"Tarvomen/1.html", "tarvomen/Link211.html"}));
    EXPECT_EQ(replaced.deleted, std::vector<std::string>{"Tarvomen/Data/1.JPG"});
    EXPECT_EQ(server.files(), site.expectedOnServer("www", true));
    EXPECT_TRUE(publishTo(site, server, fastOptions(), true).succeeded());
}

// While publishing replaces the home page, the server always holds a whole one.
TEST(UploadTest, TheHomePageIsNeverMissingWhileItIsReplaced) {
    FtpTestServer server({.tls = false});
    SmallSite site;
    ASSERT_TRUE(publishTo(site, server, fastOptions(), true).succeeded());
    const auto home = server.root() / "www/Tarvomen/index.html";
    // done is atomic because the watcher thread reads it while the main thread sets it. looks and
    // missing are read only after join.
    std::atomic<bool> done{false};
    std::size_t looks = 0, missing = 0;
    // The watcher reads the home page without pause and counts every read that does not start with
    // "<HTML>" or lacks "</HTML>".
    std::thread watcher([&] {
        while (!done) {
            std::ifstream in(home, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            ++looks;
            if (bytes.rfind("<HTML>", 0) != 0 || bytes.find("</HTML>") == std::string::npos)
                ++missing;
        }
    });
    for (int run = 0; run < 5; ++run) {
        // Each run pads the page with 1000 × (run + 1) "x" characters, so every replacement has a
        // new size.
        site.put("index.html",
                 "<HTML><BODY>Home " + std::string(1000 * (run + 1), 'x') + "</BODY></HTML>\r\n");
        EXPECT_TRUE(publishTo(site, server, fastOptions(), true).succeeded());
    }
    done = true;
    watcher.join();
    // More than a hundred reads show that the watcher actually sampled while the runs replaced the
    // page.
    EXPECT_GT(looks, 100u);
    EXPECT_EQ(missing, 0u);
}

TEST(UploadTest, CancelStopsAtOnceAndTheNextRunCompletes) {
    FtpTestServer server({.tls = false});
    SmallSite site;
    const auto everything = site.expectedOnServer("www", true);
    std::vector<publish::PublishProgress> seen;
    const PublishReport cancelled =
        publishTo(site, server, fastOptions(), true, [&](auto& uploader) {
            // The hook captures the uploader by reference, so it can cancel the run from inside
            // the first progress report after a file is done.
            uploader.onProgress = [&seen, &uploader](const publish::PublishProgress& progress) {
                seen.push_back(progress);
                if (progress.filesDone == 1) uploader.cancel();
            };
        });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_GE(cancelled.uploaded.size(), 1u);
    EXPECT_LT(cancelled.uploaded.size(), everything.size());
    EXPECT_EQ(joined(cancelled.uploaded, cancelled.notTried), remotePaths(everything));
    ASSERT_FALSE(seen.empty());
    // Eight files in all. The byte total counts files at the site's root twice, because they go to
    // both folders, and files in subfolders once; a 100-byte page and a 50-byte picture would give
    // 250.
    EXPECT_EQ(seen.front().filesTotal, 8u);
    std::uint64_t bytes = 0;
    for (const auto& [relative, content] : site.files) {
        bytes += content.size() * (relative.find('/') == std::string::npos ? 2 : 1);
    }
    EXPECT_EQ(seen.front().bytesTotal, bytes);
    // The first progress names a media file, since media go first.
    EXPECT_EQ(seen.front().currentFile.rfind("Tarvomen/Data/", 0), 0u);

    const PublishReport next = publishTo(site, server, fastOptions(), true);
    ASSERT_TRUE(next.succeeded()) << publish::formatReport(next);
    EXPECT_EQ(sorted(next.uploaded), sorted(cancelled.notTried));
    EXPECT_EQ(server.files(), everything);
}

TEST(UploadTest, AFullServerIsReportedWithTheFileAndStopsTheRun) {
    // The server answers 552 for "1.JPG". The run must fail on that one file and stop.
    FtpTestServer server({.tls = false, .fullFor = "1.JPG"});
    SmallSite site;
    const PublishReport report = publishTo(site, server, fastOptions(), true);
    EXPECT_FALSE(report.succeeded());
    ASSERT_EQ(report.failed.size(), 1u) << publish::formatReport(report);
    EXPECT_EQ(report.failed[0].path, "Tarvomen/Data/1.JPG");
    EXPECT_THAT(report.failed[0].reason, HasSubstr("no room left (its reply: 552"));
    EXPECT_THAT(report.problem, HasSubstr("no room left for Tarvomen/Data/1.JPG"));
    // The pages wait for their media: none was sent.
    EXPECT_EQ(report.notTried.size(), 6u);
}

// Servers that take a transfer otherwise than most: one connection carries on after a refused
// file, a server without the extended passive mode gets the site by the classic one, and one
// that lists folders only over a data connection is listed so.
TEST(UploadTest, ARefusedFileFailsAloneAndServersOfFewerCommandsGetTheSite) {
    struct Case {
        FtpTestServer::Options server;
        std::vector<std::string> failed;
    };
    const Case cases[] = {
        {{.tls = false, .refuseFor = "1.JPG"}, {"Tarvomen/Data/1.JPG"}},
        {{.tls = false, .noEpsv = true}, {}},
        {{.tls = false, .noStat = true}, {}},
    };
    for (const auto& [options, failed] : cases) {
        // The trace label is chosen from the case's server options.
        SCOPED_TRACE(options.noEpsv ? "no EPSV" : options.noStat ? "no STAT" : "553 for 1.JPG");
        FtpTestServer server(options);
        SmallSite site;
        auto upload = fastOptions();
        upload.connections = 1;
        const PublishReport report = publishTo(site, server, upload, true);
        std::vector<std::string> failedPaths;
        for (const auto& failure : report.failed) {
            failedPaths.push_back(failure.path);
            EXPECT_THAT(failure.reason, HasSubstr("the server answered 553"));
        }
        EXPECT_EQ(failedPaths, failed) << publish::formatReport(report);
        EXPECT_TRUE(report.problem.empty()) << report.problem;
        EXPECT_EQ(report.uploaded.size(), 8u - failed.size());
        auto expected = site.expectedOnServer("www", true);
        // Failed paths are removed from the expectation with the "www/" prefix that served paths
        // carry.
        for (const auto& path : failed) std::erase(expected, "www/" + path);
        EXPECT_EQ(server.files(), expected);
    }
}

// A server in memory whose listings may leave out sizes, and whose connection breaks half-way
// through the upload of one named file, leaving what arrived.
class MemoryServer {
  public:
    // Keys are remote paths.
    std::map<std::string, std::string> files;  // "Tarvomen/Data/0.GIF" -> bytes
    // The folder set starts with "", the remote folder itself, so the first listing of it
    // succeeds.
    std::set<std::string> folders{""};
    std::vector<std::pair<std::string, bool>> uploads;  // path, whether it replaced
    // The path is cleared after its upload breaks once, so the next run's upload of it goes
    // through.
    std::string breakOn;                                // path whose upload breaks
    // Called before each upload, outside the server's lock; it may throw to refuse it.
    std::function<void(const std::string& path)> beforeUpload;
    // Each request is logged in the form shown, so tests can check the order of requests.
    std::vector<std::string> asked;  // "list F", "make F,G", "upload P"
    bool sizes = true;

    // Each call gives a new Files bound to this server; all of them share its mutex.
    std::unique_ptr<publish::RemoteFiles> connection() { return std::make_unique<Files>(*this); }

  private:
    struct Files : publish::RemoteFiles {
        explicit Files(MemoryServer& s) : server(s) {}
        void connect() override {}
        // Returns true only if the folder was not there yet.
        bool makeFolder(const std::string& path) override {
            const std::lock_guard lock(server.mutex);
            return server.folders.insert(path).second;
        }
        // Logs the batch as "make " followed by the paths joined by commas, so {"", "Tarvomen"}
        // gives "make ,Tarvomen". The lock is released before the base class's makeFolders runs,
        // since makeFolder takes the same non-recursive mutex.
        std::vector<char> makeFolders(const std::vector<std::string>& paths) override {
            std::string batch = "make";
            for (const auto& path : paths) batch += (batch == "make" ? " " : ",") + path;
            {
                const std::lock_guard lock(server.mutex);
                server.asked.push_back(batch);
            }
            return RemoteFiles::makeFolders(paths);
        }
        // An unknown folder gives nullopt. Otherwise only the folder's direct children are listed,
        // subfolders first.
        std::optional<std::vector<publish::RemoteEntry>> list(const std::string& folder) override {
            const std::lock_guard lock(server.mutex);
            server.asked.push_back("list " + folder);
            if (!server.folders.count(folder)) return std::nullopt;
            std::vector<publish::RemoteEntry> entries;
            const std::string prefix = folder.empty() ? "" : folder + "/";
            // With prefix "Tarvomen/", "Tarvomen/Data" and "Tarvomen/1.html" count as inside and
            // "Tarvomen/Data/0.GIF" does not. The size test keeps a folder out of its own listing.
            auto inside = [&](const std::string& path) {
                return path.rfind(prefix, 0) == 0 && path.size() > prefix.size() &&
                       path.find('/', prefix.size()) == std::string::npos;
            };
            for (const auto& sub : server.folders) {
                if (inside(sub)) entries.push_back({sub.substr(prefix.size()), true, {}});
            }
            for (const auto& [path, bytes] : server.files) {
                if (!inside(path)) continue;
                // With sizes off, files are listed with no size, as some servers do.
                entries.push_back(
                    {path.substr(prefix.size()), false,
                     server.sizes ? std::optional<std::uint64_t>(bytes.size()) : std::nullopt});
            }
            return entries;
        }
        void upload(const std::string& path, std::string_view bytes, const Progress&,
                    bool replaces) override {
            // The hook runs before the lock is taken, so it can block or throw without holding up
            // other connections.
            if (server.beforeUpload) server.beforeUpload(path);
            const std::lock_guard lock(server.mutex);
            server.uploads.emplace_back(path, replaces);
            server.asked.push_back("upload " + path);
            // A replacing upload writes under the temporary name and then takes the real one, so
            // the old file stays until the new one is whole.
            const std::string name = replaces ? path + publish::kTemporarySuffix : path;
            if (path == server.breakOn) {
                server.breakOn.clear();
                // The break leaves half the bytes under the name being written and then throws a
                // connection error.
                server.files[name] = std::string(bytes.substr(0, bytes.size() / 2));
                throw publish::RemoteError(publish::RemoteError::Kind::Connection,
                                           "The connection broke.");
            }
            server.files[name] = std::string(bytes);
            // Moving the node onto the real path replaces the old content, as a rename would.
            if (replaces) server.files[path] = server.files.extract(name).mapped();
        }
        void remove(const std::string& path) override {
            const std::lock_guard lock(server.mutex);
            server.files.erase(path);
        }
        std::optional<std::uint64_t> size(const std::string& path) override {
            const std::lock_guard lock(server.mutex);
            const auto file = server.files.find(path);
            if (file == server.files.end()) return std::nullopt;
            return file->second.size();
        }
        MemoryServer& server;
    };
    // Guards every field the Files methods touch, since several connections run at once.
    std::mutex mutex;
};

// One attempt means a broken transfer is not tried again within the run. The manifest lives in the
// site's temporary folder, so later calls see earlier runs.
PublishReport publishTo(const SmallSite& site, MemoryServer& server) {
    auto options = fastOptions();
    options.attempts = 1;
    publish::SiteUploader uploader(
        publish::listSiteFiles(site.drive), "memory", site.temp / "memory.manifest",
        [&server](std::stop_token) { return server.connection(); }, options);
    return uploader.run();
}

// What the site would put on the server, by remote path.
std::map<std::string, std::string> siteOnServer(const SmallSite& site) {
    std::map<std::string, std::string> out;
    for (const auto& [relative, bytes] : site.files) {
        out["Tarvomen/" + relative] = bytes;
        if (relative.find('/') == std::string::npos) out["tarvomen/" + relative] = bytes;
    }
    return out;
}

// A connection waiting to try a file again stops waiting at once when the run is cancelled, or
// when another connection stops the run; the wait before the next try is 30 s here.
TEST(UploadTest, ACancelOrAStoppedRunEndsTheWaitBeforeTheNextTry) {
    using Kind = RemoteError::Kind;
    struct Case {
        const char* name;
        bool cancel;           // else the other medium finds the server full
        const char* expected;  // in the problem; none for a cancel
    };
    const Case cases[] = {
        {"cancelled", true, ""},
        {"stopped by a full server", false, "no room left for Tarvomen/Data/1.JPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallSite site;
        MemoryServer server;
        auto options = fastOptions();
        options.connections = 2;
        options.attempts = 4;
        // The first retry waits 30 s, yet the run must end within 10 s, so the wait itself has to
        // be cut short.
        options.firstDelay = std::chrono::seconds(30);
        SiteUploader uploader(
            listSiteFiles(site.drive), "memory", site.temp / "memory.manifest",
            [&server](std::stop_token) { return server.connection(); }, options);
        // The promise is fulfilled the first time "0.GIF" fails. call_once guards it, because a
        // second set_value would throw.
        std::promise<void> failedOnce;
        // A shared future lets both the canceller thread and the upload hook wait on the same
        // event.
        auto waiting = failedOnce.get_future().share();
        std::once_flag told;
        server.beforeUpload = [&](const std::string& path) {
            if (path == "Tarvomen/Data/0.GIF") {
                std::call_once(told, [&] { failedOnce.set_value(); });
                throw RemoteError(Kind::Connection, "The connection broke.");
            }
            // In the full-server case, "1.JPG" fails only after "0.GIF" has failed once, so the
            // stop arrives while the other connection waits to retry.
            if (path == "Tarvomen/Data/1.JPG" && !c.cancel) {
                waiting.wait();
                throw RemoteError(Kind::Full, "no room left (its reply: 552)");
            }
        };
        // The jthread joins when it goes out of scope at the end of each case.
        std::jthread canceller;
        if (c.cancel) {
            canceller = std::jthread([&] {
                waiting.wait();
                uploader.cancel();
            });
        }
        const auto start = std::chrono::steady_clock::now();
        const PublishReport report = uploader.run();
        // This check runs well under the 30 s delay, so it shows that the wait was cut short.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(report.cancelled, c.cancel);
        EXPECT_THAT(report.problem, HasSubstr(c.expected));
        EXPECT_THAT(report.notTried, ::testing::Contains("Tarvomen/Data/0.GIF"));
        // The pages wait for their media: none was sent.
        EXPECT_THAT(report.notTried, ::testing::Contains("Tarvomen/index.html"));
        EXPECT_EQ(server.files.count("Tarvomen/index.html"), 0u);
    }
}

// A fault that is no refusal of the server (here an exception of the program's own) reaches the
// caller once the other connections are done; what was confirmed stays recorded, so the next run
// completes the site.
TEST(UploadTest, AnUnexpectedFaultInATransferReachesTheCallerAndTheNextRunCompletes) {
    SmallSite site;
    MemoryServer server;
    auto options = fastOptions();
    options.connections = 3;
    // Builds a new uploader on the same manifest path for each run, so the second run sees what
    // the first confirmed.
    auto uploader = [&] {
        return SiteUploader(
            listSiteFiles(site.drive), "memory", site.temp / "memory.manifest",
            [&server](std::stop_token) { return server.connection(); }, options);
    };
    server.beforeUpload = [](const std::string& path) {
        if (path == "Tarvomen/Data/1.JPG") throw std::logic_error("a fault of the program");
    };
    // The program's own exception must come out of run, not be turned into a report.
    EXPECT_THROW(uploader().run(), std::logic_error);
    EXPECT_EQ(server.files.count("Tarvomen/index.html"), 0u);

    server.beforeUpload = {};
    const PublishReport next = uploader().run();
    ASSERT_TRUE(next.succeeded()) << formatReport(next);
    EXPECT_EQ(server.files, siteOnServer(site));
}

// On a new server the remote folder is listed once and the site's folders are made in one
// batch, parents first; a folder just made is empty and not listed. A server that lists the
// site's folders gets them listed, not made.
TEST(UploadTest, MakesTheMissingFoldersInOneBatchAndListsOnlyThoseThatExisted) {
    SmallSite site;
    MemoryServer server;
    ASSERT_TRUE(publishTo(site, server).succeeded());
    // Returns the requests logged before the first upload, which covers the listing and
    // folder-making phase.
    auto beforeSending = [&] {
        const auto first =
            std::find_if(server.asked.begin(), server.asked.end(),
                         [](const std::string& a) { return a.rfind("upload", 0) == 0; });
        return std::vector<std::string>(server.asked.begin(), first);
    };
    EXPECT_THAT(beforeSending(),
                ::testing::ElementsAre("list ", "make ,Tarvomen,tarvomen,Tarvomen/Data"));
    EXPECT_EQ(server.files, siteOnServer(site));

    // The same server found anew (no record of the run): nothing made, the three listed.
    std::filesystem::remove(site.temp / "memory.manifest");
    server.asked.clear();
    ASSERT_TRUE(publishTo(site, server).succeeded());
    const auto asked = beforeSending();
    EXPECT_THAT(asked, ::testing::Not(::testing::Contains(::testing::StartsWith("make"))));
    EXPECT_THAT(asked,
                ::testing::IsSupersetOf({"list Tarvomen", "list Tarvomen/Data", "list tarvomen"}));
}

// Files the server lacks go straight under their names (no rename); files it holds, and the
// home page, go under a temporary name first.
TEST(UploadTest, SendsNewFilesUnderTheirNamesAndReplacesOthersThroughATemporaryName) {
    SmallSite site;
    MemoryServer server;
    ASSERT_TRUE(publishTo(site, server).succeeded());
    EXPECT_EQ(server.files, siteOnServer(site));
    // On a new server only the home pages go through a temporary name.
    for (const auto& [path, replaced] : server.uploads) {
        EXPECT_EQ(replaced, path.find("index.html") != std::string::npos) << path;
    }
    // The home pages last.
    ASSERT_EQ(server.uploads.size(), 8u);
    EXPECT_THAT(server.uploads[6].first, ::testing::EndsWith("/index.html"));
    EXPECT_THAT(server.uploads[7].first, ::testing::EndsWith("/index.html"));

    server.uploads.clear();
    site.files["1.html"] = "<HTML><BODY>Product 1, cheaper</BODY></HTML>\r\n";
    site.put("1.html", site.files["1.html"]);
    site.files["2.html"] = "<HTML><BODY>Product 2</BODY></HTML>\r\n";
    site.put("2.html", site.files["2.html"]);
    ASSERT_TRUE(publishTo(site, server).succeeded());
    EXPECT_EQ(server.files, siteOnServer(site));
    // The lambda runs at once and labels each upload by whether it replaced a file, so the check
    // shows the changed page was replaced and the new one sent directly.
    EXPECT_EQ(sorted([&] {
                  std::vector<std::string> out;
                  for (const auto& [path, replaced] : server.uploads)
                      out.push_back(path + (replaced ? " replaced" : " new"));
                  return out;
              }()),
              (std::vector<std::string>{"Tarvomen/1.html replaced", "Tarvomen/2.html new",
                                        "tarvomen/1.html replaced", "tarvomen/2.html new"}));
}

// A new file cut off half-way lies under its own name; the next run sends it whole, also
// where the listing gives no sizes and the manifest knew the same bytes from an earlier run.
TEST(UploadTest, ANewFileInterruptedMidwayIsCompletedByTheNextRun) {
    // The same scenario runs with listings that give sizes and with listings that give none.
    for (const bool sizes : {true, false}) {
        SCOPED_TRACE(sizes ? "listing with sizes" : "listing without sizes");
        SmallSite site;
        MemoryServer server;
        server.sizes = sizes;
        ASSERT_TRUE(publishTo(site, server).succeeded());
        // The lost file is new to the server again, so its interrupted upload writes half of it
        // under its own name.
        server.files.erase("Tarvomen/Data/1.JPG");  // lost on the server

        server.breakOn = "Tarvomen/Data/1.JPG";
        const PublishReport broken = publishTo(site, server);
        EXPECT_FALSE(broken.succeeded());
        EXPECT_EQ(broken.notTried, std::vector<std::string>{"Tarvomen/Data/1.JPG"});
        // Half the bytes were left under the file's own name.
        EXPECT_EQ(server.files["Tarvomen/Data/1.JPG"].size(), site.files["Data/1.JPG"].size() / 2);

        const PublishReport next = publishTo(site, server);
        ASSERT_TRUE(next.succeeded()) << publish::formatReport(next);
        EXPECT_EQ(next.uploaded, std::vector<std::string>{"Tarvomen/Data/1.JPG"});
        EXPECT_EQ(server.files, siteOnServer(site));
    }
}

// A manifest of the first version knows no listed sizes: the next run keeps them for files the
// server holds as they were sent, so that a later change on the server shows.
TEST(UploadTest, AnOldManifestLearnsWhatTheServerListsAndThenSeesChanges) {
    SmallSite site;
    MemoryServer server;
    ASSERT_TRUE(publishTo(site, server).succeeded());
    const auto manifest = site.temp / "memory.manifest";
    // Rewrites the manifest in the first format, with no listed size or time, from the entries the
    // run just saved.
    std::string old = "tarvomen-publish-manifest 1\ncase-sensitive yes\n";
    for (const auto& [path, entry] : publish::ManifestData::load(manifest).files) {
        old += "put " + entry.sha256 + " " + std::to_string(entry.size) + " " + path + "\n";
    }
    writeFile(manifest, old);

    const PublishReport same = publishTo(site, server);
    ASSERT_TRUE(same.succeeded()) << publish::formatReport(same);
    EXPECT_TRUE(same.uploaded.empty());
    // A change made by hand after the run that learned the listing must be reported as a remote
    // change and left in place.
    server.files["Tarvomen/1.html"] = "changed by hand";
    const PublishReport changed = publishTo(site, server);
    EXPECT_EQ(changed.remoteChanges, std::vector<std::string>{"Tarvomen/1.html"});
    EXPECT_EQ(server.files["Tarvomen/1.html"], "changed by hand");
}

// A manifest line naming a path outside the site's folders stops the run before anything is
// asked of the server.
TEST(UploadTest, ABadManifestLineIsRefusedNotObeyed) {
    SmallSite site;
    MemoryServer server;
    // The file outside the site's folders must be untouched and no upload asked for.
    server.files["etc/passwd"] = "root";
    writeFile(site.temp / "memory.manifest",
              "tarvomen-publish-manifest 2\nput aa 4 - - Tarvomen/../etc/passwd\n");
    const PublishReport report = publishTo(site, server);
    EXPECT_FALSE(report.succeeded());
    EXPECT_THAT(report.problem, HasSubstr("outside the site's folders"));
    EXPECT_TRUE(server.uploads.empty());
    EXPECT_EQ(server.files.count("etc/passwd"), 1u);
}

// A server that takes the connection and never answers: the run ends after the time its
// message names, once, for FTP and for SFTP alike.
TEST(UploadTest, ASilentServerTimesOutAsTheMessageSays) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address has port 0, so bind picks a free port. getsockname then reads the chosen
    // port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Connections complete in the kernel's backlog, but nothing ever accepts them or answers.
    ASSERT_EQ(::listen(listener, 16), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));

    SmallSite site;
    auto options = fastOptions();
    // Four attempts of 2 s each would take 8 s. A run between 1.9 s and 5 s shows that the timeout
    // happened once and was not retried.
    options.attempts = 4;
    options.connectTimeout = std::chrono::seconds(2);
    options.stallTimeout = std::chrono::seconds(2);
    // A host without a scheme is tried over FTP, and the same port is also tried over SFTP.
    for (const std::string& host : {"127.0.0.1:" + port, "sftp://127.0.0.1:" + port}) {
        SCOPED_TRACE(host);
        const auto start = std::chrono::steady_clock::now();
        const PublishReport report = publishTo(site, host, "shop", "secret", options);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_THAT(report.problem, HasSubstr("did not answer for 2 s"));
        EXPECT_THAT(report.problem, HasSubstr("Check the host name and port, and the connection"));
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_GE(took, std::chrono::milliseconds(1900));
    }
    ::close(listener);
}

}  // namespace
}  // namespace tarvomen::publish
