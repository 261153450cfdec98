#include "upload_servers.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

#include "ftp_test_server.hpp"

namespace fs = std::filesystem;

namespace tarvomen::testing {
namespace {

// A random number after the prefix keeps two servers' folders apart; only the owner may write,
// while others may read and enter.
fs::path freshFolder(const char* prefix) {
    std::random_device random;
    const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(random()));
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    return folder;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Empties the account's home folder, keeping what log-ins need.
void emptyHome() {
    // Only top-level entries are checked: a name starting with '.' stays with all its contents,
    // and anything else is removed whole.
    for (const auto& entry : fs::directory_iterator(TestAccount::home())) {
        if (entry.path().filename().string().front() != '.') fs::remove_all(entry.path());
    }
}

std::vector<std::string> filesBelow(const fs::path& root) {
    std::vector<std::string> out;
    // The dot test looks only at the first character of the whole relative path, so
    // ".ssh/authorized_keys" is left out but "www/.hidden" is listed; sorting makes the result
    // independent of directory order.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_regular_file() && relative.front() != '.') out.push_back(relative);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::string realServersUnavailable(const char* program) {
    // Root is checked before the program, and the empty string means both checks passed.
    if (::geteuid() != 0) return "needs root for a local test user and the real servers";
    if (::access(program, X_OK) != 0) return std::string(program) + " is not installed";
    return {};
}

fs::path TestAccount::home() {
    return fs::path("/home") / kUser;
}

void TestAccount::ensure() {
    if (!::getpwnam(kUser)) {
        runProgram({"/usr/sbin/useradd", "-m", "-s", "/bin/bash", kUser});
    }
    // The password is set on every call, not only when the user is made, so an account left with
    // another password is reset; chpasswd reads the "user:password" line from this file, which is
    // removed afterwards.
    const fs::path input = fs::temp_directory_path() / "tarvomen-chpasswd";
    writeText(input, std::string(kUser) + ":" + kPassword + "\n");
    runProgram({"/bin/sh", "-c", "/usr/sbin/chpasswd < " + input.string()});
    fs::remove(input);
}

VsftpdServer::VsftpdServer() {
    TestAccount::ensure();
    emptyHome();
    base_ = freshFolder("tarvomen-vsftpd-");
    fs::create_directories(base_ / "empty");
    renewCertificate();
    start();
}

VsftpdServer::~VsftpdServer() {
    stop();
    std::error_code ec;
    fs::remove_all(base_, ec);
}

void VsftpdServer::renewCertificate() {
    runProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                (base_ / "key.pem").string(), "-out", (base_ / "cert.pem").string(), "-days", "2",
                "-subj", "/CN=127.0.0.1"});
    // The certificate followed by the key in one file, which the config names for both the
    // certificate and the private key.
    std::ofstream out(base_ / "server.pem", std::ios::binary | std::ios::trunc);
    out << std::ifstream(base_ / "cert.pem").rdbuf() << std::ifstream(base_ / "key.pem").rdbuf();
}

std::string VsftpdServer::certificateFingerprint() const {
    std::string text = runProgram({"/usr/bin/openssl", "x509", "-in", (base_ / "cert.pem").string(),
                                   "-noout", "-fingerprint", "-sha256"});
    // openssl prints a line such as "SHA256 Fingerprint=AA:BB\n"; keeping what follows the first
    // '=' and dropping newlines gives "AA:BB".
    text = text.substr(text.find('=') + 1);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

void VsftpdServer::start() {
    // A port of 0 means not yet chosen; a restart keeps the first one, while the passive range, a
    // free port and the 40 above it, is picked anew.
    if (!port_) port_ = freePort();
    const int passive = freePort();
    writeText(
        base_ / "vsftpd.conf",
        "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" + std::to_string(port_) +
            "\nbackground=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\n"
            "local_umask=022\npam_service_name=vsftpd\nseccomp_sandbox=NO\n"
            "secure_chroot_dir=" +
            (base_ / "empty").string() +
            "\nssl_enable=YES\nforce_local_logins_ssl=YES\nforce_local_data_ssl=YES\n"
            "rsa_cert_file=" +
            (base_ / "server.pem").string() +
            "\nrsa_private_key_file=" + (base_ / "server.pem").string() +
            "\npasv_enable=YES\npasv_address=127.0.0.1\npasv_min_port=" + std::to_string(passive) +
            "\npasv_max_port=" + std::to_string(passive + 40) +
            "\nxferlog_enable=YES\nvsftpd_log_file=" + (base_ / "vsftpd.log").string() + "\n");
    pid_ = startProgram({"/usr/sbin/vsftpd", (base_ / "vsftpd.conf").string()});
    if (!waitForPort(port_, 10)) throw std::runtime_error("vsftpd did not start");
}

void VsftpdServer::stop() {
    // With the processes of its log-ins, as a dying server would.
    killProgram(pid_);
    pid_ = -1;
}

std::string VsftpdServer::log() const {
    std::ifstream in(base_ / "vsftpd.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> VsftpdServer::files() const {
    return filesBelow(TestAccount::home());
}

SshdServer::SshdServer(std::string sftpSubsystem, bool keyboardInteractiveOnly)
    : sftpSubsystem_(std::move(sftpSubsystem)), keyboardInteractiveOnly_(keyboardInteractiveOnly) {
    TestAccount::ensure();
    emptyHome();
    base_ = freshFolder("tarvomen-sshd-");
    // OpenSSH's sshd refuses to start without its privilege separation folder.
    fs::create_directories("/run/sshd");
    renewHostKey();
    // The client key has an empty passphrase; its public half replaces authorized_keys, which
    // emptyHome left because .ssh starts with a dot.
    runProgram(
        {"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", clientKey().string()});
    const fs::path ssh = TestAccount::home() / ".ssh";
    fs::create_directories(ssh);
    fs::copy_file(clientKey().string() + ".pub", ssh / "authorized_keys",
                  fs::copy_options::overwrite_existing);
    runProgram({"/bin/chown", "-R", std::string(TestAccount::kUser) + ":", ssh.string()});
    // Owner-only permissions on .ssh, with ownership given to the account above, as sshd's strict
    // modes require before it accepts the key.
    fs::permissions(ssh, fs::perms::owner_all, fs::perm_options::replace);
    start();
}

SshdServer::~SshdServer() {
    stop();
    std::error_code ec;
    fs::remove_all(base_, ec);
}

void SshdServer::renewHostKey() {
    std::error_code ec;
    fs::remove(base_ / "host_key", ec);
    fs::remove(base_ / "host_key.pub", ec);
    runProgram({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f",
                (base_ / "host_key").string()});
}

void SshdServer::start() {
    if (!port_) port_ = freePort();
    writeText(base_ / "sshd_config",
              "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\nHostKey " +
                  (base_ / "host_key").string() + "\nPidFile " + (base_ / "sshd.pid").string() +
                  (keyboardInteractiveOnly_
                       ? "\nPasswordAuthentication no\nKbdInteractiveAuthentication yes\n"
                       : "\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\n") +
                  "UsePAM yes\n"
                  "PubkeyAuthentication yes\nAllowUsers " +
                  TestAccount::kUser + "\nSubsystem sftp " + sftpSubsystem_ + "\n");
    // With -D, sshd stays in the foreground, so pid_ is the server itself; -e sends its log to
    // standard error.
    pid_ = startProgram({"/usr/sbin/sshd", "-D", "-e", "-f", (base_ / "sshd_config").string()});
    if (!waitForPort(port_, 10)) throw std::runtime_error("sshd did not start");
}

void SshdServer::stop() {
    killProgram(pid_);
    pid_ = -1;
}

std::vector<std::string> SshdServer::files() const {
    return filesBelow(TestAccount::home());
}

}  // namespace tarvomen::testing
