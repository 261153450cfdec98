// Publishing the demo site, beside lftp's "mirror -R" on the same server in the same run:
//  - plain FTP to a local server whose every reply comes RTT late (40 ms unless --rtt MS is
//    given): the full site, nothing changed, one product changed;
//  - explicit FTPS to Debian's vsftpd on loopback (as root only): the full site;
//  - SFTP to Debian's sshd behind a proxy that holds every chunk RTT/2 each way (as root only),
//    beside "rsync -a" over ssh and lftp's "mirror -R --parallel=4" over SFTP: the full site,
//    nothing changed, one product changed.
// Run by hand: build/default/bench/publish_bench [--rtt MS] [--connections N] [--only ftp|sftp]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "ftp_test_server.hpp"
#include "publish/upload/publish_store.hpp"
#include "publish/upload/site_uploader.hpp"
#include "upload_servers.hpp"

namespace fs = std::filesystem;
using namespace tarvomen;

namespace {

// Times one call of work on the steady clock and returns the wall time in seconds, so waiting on
// the network or on child programs is counted.
double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A drive with the demo shop, its site generated.
struct DemoDrive {
    // Makes a fresh folder, fills it with the demo shop through the program's own command line and
    // generates the site once, so every later publish has a site folder to send. If mkdtemp fails,
    // it throws before any command runs.
    DemoDrive() {
        std::string pattern =
            (fs::temp_directory_path() / "tarvomen-publish-bench-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, which is why pattern is a mutable string
        // and root is taken from it afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder");
        root = pattern;
        run({"init", "--demo"});
        generate();
    }
    ~DemoDrive() {
        // Removal errors go into ec, so the destructor does not throw even when the folder is
        // already partly gone.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void run(std::vector<std::string> args) const {
        // For example, {"generate"} runs as TARVOMEN_CLI --drive <root> generate.
        args.insert(args.begin(), {TARVOMEN_CLI, "--drive", root.string()});
        testing::runProgram(args);
    }
    void generate() const { run({"generate"}); }
    fs::path site() const { return root / "Tarvomen"; }
    std::size_t siteFiles() const {
        std::size_t n = 0;
        for (const auto& entry : fs::recursive_directory_iterator(site()))
            n += entry.is_regular_file();
        return n;
    }

    fs::path root;
};

// One timed publish: the seconds taken, how many files the report lists as uploaded, and whether
// the report succeeded.
struct Run {
    double seconds = 0;
    std::size_t sent = 0;
    bool ok = false;
};

// Builds a target from host, user and password, then times the making and running of an uploader
// on the demo drive. plain is passed straight to makeSiteUploader, and connections goes in as the
// upload option. On failure the formatted report goes to stderr, and the run is still returned
// with ok false.
Run publishSite(const DemoDrive& demo, const std::string& host, const std::string& user,
                const std::string& password, int connections, bool plain) {
    const Drive drive(demo.root);
    publish::PublishTarget target;
    target.host = publish::RemoteHost::parse(host);
    target.user = user;
    target.password = password;
    publish::UploadOptions options;
    options.connections = connections;
    Run run;
    publish::PublishReport report;
    // The uploader is created inside the timed work, so its setup counts toward the figure.
    run.seconds = seconds([&] {
        auto uploader = publish::makeSiteUploader(drive, target, plain, options);
        report = uploader->run();
    });
    run.sent = report.uploaded.size();
    run.ok = report.succeeded();
    if (!run.ok) std::fprintf(stderr, "%s\n", publish::formatReport(report).c_str());
    return run;
}

// lftp's mirror of the site folder to `remote`, or a negative time when lftp is missing.
double lftpMirror(const DemoDrive& demo, const std::string& url, const std::string& user,
                  const std::string& password, const std::string& remote, const char* extra,
                  bool tls) {
    // A missing lftp gives -1, which line() prints as "not installed".
    if (::access("/usr/bin/lftp", X_OK) != 0) return -1;
    // With TLS the script forces TLS on control and data and skips certificate checks; without it,
    // TLS is turned off so a plain server is reached as is.
    std::string script = tls ? "set ftp:ssl-force yes; set ftp:ssl-protect-data yes; "
                               "set ssl:verify-certificate no; "
                             : "set ftp:ssl-allow no; ";
    // With user u, password p, extra "--parallel=4" and remote lftp, the script ends in: open -u
    // 'u','p' <url>; mirror -R --parallel=4 <site> lftp.
    script += "open -u '" + user + "','" + password + "' " + url + "; mirror -R " + extra + " " +
              demo.site().string() + " " + remote;
    return seconds([&] { testing::runProgram({"/usr/bin/lftp", "-c", script}); });
}

// How long a program took, or a negative time when it is not installed.
double timed(const std::vector<std::string>& argv) {
    // The first argument must be a full path, because access checks that exact file and does not
    // search PATH.
    if (::access(argv.front().c_str(), X_OK) != 0) return -1;
    return seconds([&] { testing::runProgram(argv); });
}

// std::to_string prints six decimals, and the first five characters are kept: 1.234567 becomes
// "1.234 s" and 12.5 becomes "12.50 s".
std::string figure(double took) {
    return took < 0 ? "not installed" : std::to_string(took).substr(0, 5) + " s";
}

void line(const char* what, const Run& ours, double lftp) {
    std::printf("  %-26s tarvomen %6.2f s (%3zu sent%s)   lftp %s\n", what, ours.seconds, ours.sent,
                ours.ok ? "" : ", FAILED",
                lftp < 0 ? "not installed" : (std::to_string(lftp).substr(0, 5) + " s").c_str());
}

// The SFTP figures: sshd behind the delaying proxy, the demo site to "ours", rsync's copy to
// "rsync", lftp's to "lftp".
void sftpFigures(const DemoDrive& demo, int rttMs) {
    // A non-empty reason means sshd cannot be used here; the SFTP figures are then skipped with
    // that reason printed.
    const std::string why = testing::realServersUnavailable("/usr/sbin/sshd");
    if (!why.empty()) {
        std::printf("SFTP to sshd: skipped (%s)\n", why.c_str());
        return;
    }
    testing::SshdServer server;
    const int port = testing::freePort();
    // The proxy listens on port and forwards to the port taken after the last ':' of the server's
    // host, holding traffic by rttMs.
    const pid_t proxy = testing::startProgram(
        {"/usr/bin/python3", TARVOMEN_DELAY_PROXY, std::to_string(port),
         server.host().substr(server.host().rfind(':') + 1), std::to_string(rttMs)});
    // This local guard kills the proxy on every way out of the function, including the throw just
    // below.
    struct Stop {
        pid_t pid;
        ~Stop() { testing::killProgram(pid); }
    } stopProxy{proxy};
    // The timed runs only start once the proxy's port accepts connections; otherwise it throws.
    if (!testing::waitForPort(port, 10))
        throw std::runtime_error("the delaying proxy did not start");
    const std::string host = "sftp://127.0.0.1:" + std::to_string(port) + "/ours";
    const std::string user = testing::TestAccount::kUser;
    const std::string password = testing::TestAccount::kPassword;
    const std::string key = server.clientKey().string();
    // One ssh command, aimed at the proxy port with the test client key and no host-key checks,
    // serves rsync directly and lftp as its connect program.
    const std::string ssh = "ssh -p " + std::to_string(port) + " -i " + key +
                            " -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null";
    // Trust the host key, as the owner would once.
    const Drive drive(demo.root);
    {
        // An untimed publish whose reported identity is stored as trusted, so the timed publishes
        // that follow are not stopped by an unknown host key.
        publish::PublishTarget target;
        target.host = publish::RemoteHost::parse(host);
        target.user = user;
        target.password = password;
        auto report = publish::makeSiteUploader(drive, target, false, {})->run();
        if (report.identity) publish::PublishStore::forDrive(drive).trust(*report.identity);
    }
    auto rsync = [&] {
        // The trailing slash on the source makes rsync put the site's contents into the remote
        // folder rsync, rather than a nested folder.
        return timed({"/usr/bin/rsync", "-a", "--delete", "-e", ssh, demo.site().string() + "/",
                      user + "@127.0.0.1:rsync/"});
    };
    auto lftp = [&] {
        return timed({"/usr/bin/lftp", "-c",
                      "set sftp:connect-program \"" + ssh + " -a -x\"; open -u " + user +
                          ",x sftp://127.0.0.1:" + std::to_string(port) + "; mirror -R " +
                          "--parallel=4 " + demo.site().string() + " lftp"});
    };
    // Each row runs our upload with one connection, then rsync, then lftp, each into its own
    // remote folder, so each tool's later rows compare against its own earlier copy.
    auto row = [&](const char* what) {
        const Run ours = publishSite(demo, host, user, password, 1, false);
        const double byRsync = rsync();
        const double byLftp = lftp();
        std::printf("  %-20s tarvomen %6.2f s (%3zu sent%s)   rsync %-13s lftp %s\n", what,
                    ours.seconds, ours.sent, ours.ok ? "" : ", FAILED", figure(byRsync).c_str(),
                    figure(byLftp).c_str());
    };
    std::printf("SFTP to sshd, %d ms round trip (a delaying proxy):\n", rttMs);
    // The order matters: "nothing changed" relies on the full site having just been sent, and the
    // change below must be generated before the last row.
    row("full site");
    row("nothing changed");
    // Sets product 2's UnitPrice and regenerates, so the third row sends only what that change
    // alters.
    demo.run({"set", "product", "2", "UnitPrice=21.5"});
    demo.generate();
    row("one product changed");
}

}  // namespace

int main(int argc, char** argv) {
    int rttMs = 40;
    int connections = 4;
    std::string only;
    // Arguments are read as flag and value pairs; an unknown flag is skipped along with its value,
    // and a last flag without a value is ignored. atoi gives 0 for a value that is not a number.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--rtt") rttMs = std::atoi(argv[i + 1]);
        if (arg == "--connections") connections = std::atoi(argv[i + 1]);
        if (arg == "--only") only = argv[i + 1];
    }
    try {
        // The demo drive lives for the whole try block, so every server below gets the same site
        // folder, and its destructor still removes it when an exception ends the run.
        DemoDrive demo;
        std::printf("Demo site: %zu files; %d connections\n", demo.siteFiles(), connections);
        // "--only sftp" runs only the SFTP figures, and "--only ftp" leaves them out at the end;
        // any other value runs everything.
        if (only == "sftp") {
            sftpFigures(demo, rttMs);
            return 0;
        }

        {
            // The delay is given in seconds, so 40 ms becomes 0.04.
            testing::FtpTestServer server({.delay = rttMs / 1000.0});
            const std::string user = server.options().user, password = server.options().password;
            const std::string url = "ftp://127.0.0.1:" + std::to_string(server.port());
            std::printf("Plain FTP, every reply %d ms late:\n", rttMs);
            const Run full =
                publishSite(demo, server.host() + "/ours", user, password, connections, true);
            const double lftpFull =
                lftpMirror(demo, url, user, password, "lftp", "--parallel=4", false);
            line("full site", full, lftpFull);
            const Run same =
                publishSite(demo, server.host() + "/ours", user, password, connections, true);
            const double lftpSame =
                lftpMirror(demo, url, user, password, "lftp", "--parallel=4", false);
            line("nothing changed", same, lftpSame);
            // Changing product 1's price and regenerating makes the third run differ from the
            // second by what that change alters.
            demo.run({"set", "product", "1", "UnitPrice=19.5"});
            demo.generate();
            const Run one =
                publishSite(demo, server.host() + "/ours", user, password, connections, true);
            const double lftpOne =
                lftpMirror(demo, url, user, password, "lftp", "--parallel=4", false);
            line("one product changed", one, lftpOne);
        }

        // If vsftpd is unusable here, the program ends with success and the SFTP figures are
        // skipped as well, even without "--only ftp".
        const std::string why = testing::realServersUnavailable("/usr/sbin/vsftpd");
        if (!why.empty()) {
            std::printf("FTPS to vsftpd: skipped (%s)\n", why.c_str());
            return 0;
        }
        testing::VsftpdServer server;
        const std::string user = testing::TestAccount::kUser;
        const std::string password = testing::TestAccount::kPassword;
        // Trust the test certificate, as the owner would once.
        const Drive drive(demo.root);
        {
            // As with SFTP, an untimed publish whose reported identity is then trusted, so the
            // timed publishes are not refused over the test certificate.
            publish::PublishTarget target;
            target.host = publish::RemoteHost::parse(server.host() + "/ours");
            target.user = user;
            target.password = password;
            auto report = publish::makeSiteUploader(drive, target, false, {})->run();
            if (report.identity) publish::PublishStore::forDrive(drive).trust(*report.identity);
        }
        std::printf("FTPS to vsftpd on loopback (TLS on control and data):\n");
        const std::string url = "ftp://127.0.0.1:" + server.host().substr(10);
        const Run full =
            publishSite(demo, server.host() + "/ours", user, password, connections, false);
        // lftp mirrors once with one transfer into lftp1 and once with four into lftp4; the same
        // run of ours is printed beside both.
        line("full site", full, lftpMirror(demo, url, user, password, "lftp1", "", true));
        line("  (lftp --parallel=4)", full,
             lftpMirror(demo, url, user, password, "lftp4", "--parallel=4", true));
        // This lftp run reuses lftp1, which the first row has already filled.
        line("nothing changed",
             publishSite(demo, server.host() + "/ours", user, password, connections, false),
             lftpMirror(demo, url, user, password, "lftp1", "", true));
        // The SFTP figures run on the site as already changed by the FTP rows.
        if (only != "ftp") sftpFigures(demo, rttMs);
    } catch (const std::exception& e) {
        // Any std::exception from setup, the servers or publishing ends the run with its message
        // on stderr and exit code 1.
        std::fprintf(stderr, "publish_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
