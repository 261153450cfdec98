// Publishing to an FTP server that misbehaves on purpose (tests/publish/hostile_ftp_server.py):
// what it lists, refuses, sends without end or claims to have stored must not steer the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "upload_test_support.hpp"

namespace tarvomen::publish {
namespace {

using namespace tarvomen::testing;

using ::testing::HasSubstr;
using ::testing::Not;

class HostileFtpServer {
  public:
    explicit HostileFtpServer(const std::vector<std::string>& faults) : port_(freePort()) {
        std::filesystem::create_directories(root());
        std::vector<std::string> argv = {"/usr/bin/python3",
                                         TARVOMEN_HOSTILE_FTP_SERVER_SCRIPT,
                                         "--root",
                                         root().string(),
                                         "--port",
                                         std::to_string(port_),
                                         "--log",
                                         (temp_ / "commands.log").string()};
        for (const auto& fault : faults) argv.insert(argv.end(), {"--fault", fault});
        pid_ = startProgram(argv);
        if (!waitForPort(port_, 10)) throw std::runtime_error("the hostile server did not start");
    }
    ~HostileFtpServer() { killProgram(pid_); }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::filesystem::path root() const { return temp_ / "root"; }
    // Every command received, as Python's repr of each line.
    std::string commands() const { return readFile(temp_ / "commands.log"); }

  private:
    TempDrive temp_;
    int port_;
    pid_t pid_ = -1;
};

PublishReport publishTo(const SmallSite& site, const HostileFtpServer& server,
                        UploadOptions options = fastOptions()) {
    options.stallTimeout = std::chrono::seconds(10);
    PublishTarget target;
    target.host = RemoteHost::parse(server.host() + "/www");
    target.user = "shop";
    target.password = "secret";
    return makeSiteUploader(site.drive, target, true, options)->run();
}

std::string served(const HostileFtpServer& server, const std::string& path) {
    return readFile(server.root() / "www" / path);
}

// Names with "..", "/", "\", CR or a control character in its listings are ignored and named
// in the report: no command carries them, and nothing outside the folders is touched.
TEST(HostileServerTest, NamesThatAreNoPlainNamesAreIgnoredAndReported) {
    HostileFtpServer server({"names"});
    SmallSite site;
    auto options = fastOptions();
    const PublishReport first = publishTo(site, server, options);
    ASSERT_TRUE(first.succeeded()) << formatReport(first);
    site.files["index.html"] = "<HTML><BODY>Home, new</BODY></HTML>\r\n";
    site.put("index.html", site.files["index.html"]);
    const PublishReport second = publishTo(site, server, options);
    ASSERT_TRUE(second.succeeded()) << formatReport(second);
    EXPECT_EQ(served(server, "Tarvomen/index.html"), site.files["index.html"]);

    const std::string report = formatReport(second);
    EXPECT_THAT(report, HasSubstr("no plain file names"));
    EXPECT_THAT(report, HasSubstr("Tarvomen/../escape.tarvomen-upload"));
    EXPECT_THAT(report, HasSubstr("Tarvomen/cr\\rinside.tarvomen-upload"));
    const std::string commands = server.commands();
    for (const char* name : {"escape", "root.", "windows", "passwd", "inner", "inside"}) {
        EXPECT_THAT(commands, Not(HasSubstr(name))) << commands;
    }
    EXPECT_THAT(commands, Not(HasSubstr("DELE")));
    EXPECT_THAT(commands, Not(HasSubstr("\\r")));
}

// Where RNTO onto an existing file is refused, the live file stays, the new one keeps its
// temporary name, and the run fails naming it; nothing is deleted.
TEST(HostileServerTest, ALiveFileStaysWhereTheServerRefusesToRenameOverIt) {
    HostileFtpServer server({"no-replace"});
    SmallSite site;
    ASSERT_TRUE(publishTo(site, server).succeeded());
    const std::string old = site.files["index.html"];
    site.files["index.html"] = "<HTML><BODY>Home, new</BODY></HTML>\r\n";
    site.put("index.html", site.files["index.html"]);

    const PublishReport report = publishTo(site, server);
    EXPECT_FALSE(report.succeeded());
    std::vector<std::string> failed;
    for (const auto& failure : report.failed) {
        failed.push_back(failure.path);
        EXPECT_THAT(failure.reason, HasSubstr("stays in place"));
    }
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::string>{"Tarvomen/index.html", "tarvomen/index.html"}));
    EXPECT_EQ(served(server, "Tarvomen/index.html"), old);
    EXPECT_EQ(served(server, "Tarvomen/index.html.tarvomen-upload"), site.files["index.html"]);
    EXPECT_THAT(server.commands(), Not(HasSubstr("DELE")));

    // The next run sends it under the same temporary name again; it is not deleted.
    const PublishReport again = publishTo(site, server);
    EXPECT_EQ(again.failed.size(), 2u) << formatReport(again);
    EXPECT_EQ(served(server, "Tarvomen/index.html.tarvomen-upload"), site.files["index.html"]);
}

long peakMemoryKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Listings and replies without end stop the run with a clear error, in bounded memory.
TEST(HostileServerTest, EndlessListingsAndRepliesEndTheRunInBoundedMemory) {
    struct Case {
        const char* fault;
        const char* problem;
    };
    const Case cases[] = {
        {"endless-list", "listed more than 100000 entries"},
        {"endless-line", "sent more than 64 MiB"},
        {"endless-stat", "a reply of more than 1024 KiB"},
        {"long-line", "a reply line of more than 8 KiB"},
    };
    for (const auto& [fault, problem] : cases) {
        SCOPED_TRACE(fault);
        HostileFtpServer server({fault});
        SmallSite site;
        const auto start = std::chrono::steady_clock::now();
        const PublishReport report = publishTo(site, server);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_THAT(report.problem, HasSubstr(problem)) << formatReport(report);
        EXPECT_TRUE(report.uploaded.empty());
        EXPECT_LT(peakMemoryKiB(), 512 * 1024);
    }
}

// A server that answers 226 without storing: the files it lacks are reported failed, and the
// next run sends them again.
TEST(HostileServerTest, AFileTheServerDidNotStoreCountsAsFailed) {
    HostileFtpServer server({"drop-third"});
    SmallSite site;
    auto options = fastOptions();
    options.connections = 1;
    const PublishReport report = publishTo(site, server, options);
    EXPECT_FALSE(report.succeeded());
    ASSERT_FALSE(report.failed.empty()) << formatReport(report);
    for (const auto& failure : report.failed) {
        EXPECT_FALSE(std::filesystem::exists(server.root() / "www" / failure.path)) << failure.path;
        EXPECT_THAT(failure.reason, HasSubstr("does not list it"));
    }
    for (const auto& path : report.uploaded) {
        const std::string relative = path.substr(path.find('/') + 1);
        EXPECT_EQ(served(server, path), site.files[relative]) << path;
    }
    EXPECT_EQ(report.failed.size() + report.uploaded.size(), 8u);

    // Sent again: each stored one now counts, whichever the server drops this time.
    const PublishReport next = publishTo(site, server, options);
    for (const auto& failure : report.failed) {
        const bool sentAgain =
            std::count(next.uploaded.begin(), next.uploaded.end(), failure.path) +
            std::count_if(next.failed.begin(), next.failed.end(),
                          [&](const auto& f) { return f.path == failure.path; });
        EXPECT_TRUE(sentAgain) << failure.path;
    }
}

}  // namespace
}  // namespace tarvomen::publish
