/*
 * Gathers the files of the site folder and reads the publish target from a page record, each
 * throwing an Error with a message for the user when there is nothing to send or no credentials.
 * It then builds a SiteUploader whose factory makes an SFTP or a curl-based RemoteFiles for each
 * cancel token, and turns the PublishReport into English or French text. makeSiteUploader reads
 * the host settings and the manifest path from the drive's PublishStore before it picks the
 * protocol. SiteUploader::run hands all of it to a fresh UploadRun.
 */
#include "publish/upload/site_uploader.hpp"

#include <algorithm>
#include <mutex>

#include "platform/cp1252.hpp"
#include "platform/error.hpp"
#include "publish/upload/curl_remote_files.hpp"
#include "publish/upload/publish_store.hpp"
#include "publish/upload/sftp_remote_files.hpp"
#include "publish/upload/upload_plan.hpp"
#include "publish/upload/upload_run.hpp"
#include "store/site_paths.hpp"

namespace fs = std::filesystem;

namespace tarvomen::publish {
namespace {

constexpr const char* kDataFolder = "Data";
constexpr const char* kHomePage = "index.html";

// An empty list writes nothing, not even its title.
void appendList(std::string& out, const char* title, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    out += std::string(title) + "\n";
    for (const auto& path : paths) out += "  " + path + "\n";
}

}  // namespace

// Only the top-level files and the files directly inside a folder matching Data by sameFileName
// are taken. Entries of that folder are named "Data/" plus the file name whatever the folder's own
// spelling, e.g. folder "data" holding "a.jpg" gives "Data/a.jpg".
std::vector<LocalFile> listSiteFiles(const Drive& drive) {
    const std::string site = paths::kSiteFolder;
    std::vector<LocalFile> files;
    for (const auto& name : drive.listFolder(site, false)) {
        files.push_back({name, drive.resolve(site + "\\" + name)});
    }
    // The home page is looked for among top-level names only, after foldCase, before any Data file
    // is added.
    const bool hasHome = std::any_of(files.begin(), files.end(), [](const LocalFile& f) {
        return foldCase(f.relative) == kHomePage;
    });
    if (!hasHome) {
        throw Error(
            "The site folder C:\\Tarvomen\\ holds no home page (index.html). Generate the "
            "whole site first (\"Preview Web Site\" in the styles of the home page), then "
            "publish.");
    }
    for (const auto& folder : drive.listFolder(site, true)) {
        if (!sameFileName(folder, kDataFolder)) continue;
        for (const auto& name : drive.listFolder(site + "\\" + folder, false)) {
            files.push_back({std::string(kDataFolder) + "/" + name,
                             drive.resolve(site + "\\" + folder + "\\" + name)});
        }
    }
    return files;
}

PublishTarget PublishTarget::fromPage(const PageRecord& page) {
    PublishTarget target;
    // Every field is trimmed and converted from CP1252 to UTF-8. An empty host, user or password
    // stops with an Error before the host is parsed.
    const std::string host = cp1252::toUtf8(page.FtpHost.trimmed());
    target.user = cp1252::toUtf8(page.FtpUserName.trimmed());
    target.password = cp1252::toUtf8(page.FtpPassword.trimmed());
    if (host.empty() || target.user.empty() || target.password.empty()) {
        throw Error("Enter the FTP host, user name and password in the F.T.P. dialog first.");
    }
    target.host = RemoteHost::parse(host);
    return target;
}

std::string formatReport(const PublishReport& report, bool french) {
    auto t = [french](const char* english, const char* inFrench) {
        return std::string(french ? inFrench : english);
    };
    auto n = [](std::size_t count) { return std::to_string(count); };
    std::string out;
    // These counts serve every header except the dry run, which states its own three.
    std::string counts = n(report.uploaded.size()) + t(" uploaded, ", " envoyés, ") +
                         n(report.skipped.size()) + t(" unchanged, ", " inchangés, ") +
                         n(report.deleted.size()) + t(" deleted, ", " supprimés, ");
    // Not-tried and changed-on-server counts appear only when there are some; the other four
    // always do, e.g. "3 uploaded, 10 unchanged, 0 deleted, 0 failed."
    if (!report.notTried.empty())
        counts += n(report.notTried.size()) + t(" not tried, ", " non tentés, ");
    if (!report.remoteChanges.empty())
        counts += n(report.remoteChanges.size()) +
                  t(" changed on the server, ", " modifiés sur le serveur, ");
    counts += n(report.failed.size()) + t(" failed.", " en échec.");
    // The header is chosen in order: dry run, then success, then cancelled, otherwise incomplete.
    if (report.dryRun) {
        out += t("Dry run for ", "Essai pour ") + report.destination +
               t(", nothing was sent: ", ", rien n'a été envoyé : ") + n(report.uploaded.size()) +
               t(" to upload, ", " à envoyer, ") + n(report.skipped.size()) +
               t(" unchanged, ", " inchangés, ") + n(report.deleted.size()) +
               t(" to delete.\n", " à supprimer.\n");
    } else if (report.succeeded()) {
        out +=
            t("Published to ", "Publié sur ") + report.destination + t(": ", " : ") + counts + "\n";
    } else if (report.cancelled) {
        out += t("Publishing to ", "La publication sur ") + report.destination +
               t(" was cancelled: ", " a été annulée : ") + counts + "\n";
    } else {
        out += t("Publishing to ", "La publication sur ") + report.destination +
               t(" is incomplete: ", " est incomplète : ") + counts + "\n";
    }
    if (!report.problem.empty()) out += "\n" + report.problem + "\n";
    for (const auto& note : report.notes) out += "\n" + note + "\n";
    // One blank line separates the header, problem and notes from the lists, only when some list
    // follows.
    if (!report.uploaded.empty() || !report.deleted.empty() || !report.failed.empty() ||
        !report.notTried.empty() || !report.skipped.empty() || !report.remoteChanges.empty()) {
        out += "\n";
    }
    // In a dry run the same lists are labelled as what would be done.
    appendList(
        out, (report.dryRun ? t("To upload:", "À envoyer :") : t("Uploaded:", "Envoyés :")).c_str(),
        report.uploaded);
    appendList(out,
               (report.dryRun
                    ? t("To delete (no longer in the site):", "À supprimer (plus dans le site) :")
                    : t("Deleted (no longer in the site):", "Supprimés (plus dans le site) :"))
                   .c_str(),
               report.deleted);
    // Failures carry their reason, so they are written inline rather than through appendList.
    if (!report.failed.empty()) {
        out += t("Failed:\n", "En échec :\n");
        for (const auto& failure : report.failed) {
            out += "  " + failure.path + ": " + failure.reason + "\n";
        }
    }
    appendList(out,
               t("Changed on the server since they were published, left as they are (publish "
                 "overwriting remote changes to replace them):",
                 "Modifiés sur le serveur depuis leur publication, laissés tels quels (publier "
                 "en remplaçant les modifications du serveur pour les remplacer) :")
                   .c_str(),
               report.remoteChanges);
    appendList(out,
               t("Not tried (publishing stopped first):",
                 "Non tentés (la publication s'est arrêtée "
                 "avant) :")
                   .c_str(),
               report.notTried);
    // Unchanged files come last.
    appendList(out, t("Unchanged, not sent:", "Inchangés, non envoyés :").c_str(), report.skipped);
    return out;
}

SiteUploader::SiteUploader(std::vector<LocalFile> files, std::string destination,
                           fs::path manifestPath, RemoteFactory remote, UploadOptions options)
    : files_(std::move(files)),
      destination_(std::move(destination)),
      manifestPath_(std::move(manifestPath)),
      remote_(std::move(remote)),
      options_(options) {}

PublishReport SiteUploader::run() {
    // Each call builds a new UploadRun and passes the token of cancelled_, so stopping that source
    // cancels the run.
    return UploadRun(files_, destination_, manifestPath_, remote_, options_, cancelled_.get_token(),
                     onProgress)
        .execute();
}

std::unique_ptr<SiteUploader> makeSiteUploader(const Drive& drive, const PublishTarget& target,
                                               bool allowPlainFtp, UploadOptions options) {
    // The site folder is listed first, so a missing home page throws before the store is read.
    return makeSiteUploader(drive, listSiteFiles(drive), target, allowPlainFtp, options);
}

std::unique_ptr<SiteUploader> makeSiteUploader(const Drive& drive, std::vector<LocalFile> files,
                                               const PublishTarget& target, bool allowPlainFtp,
                                               UploadOptions options) {
    const PublishStore store = PublishStore::forDrive(drive);
    const HostSettings settings = store.settings(target.host.settingsKey());
    const auto manifest = store.manifestPath(target.host.manifestKey(target.user));
    if (target.host.protocol == RemoteHost::Protocol::Sftp) {
        // One connection keeps every request of a batch in flight.
        options.connections = 1;
        const SshLogin login{target.host,           target.user,
                             target.password,       settings.sshKeyFile,
                             settings.publicKeyPin, settings.certificateSha256,
                             options.connectTimeout};
        // The factory holds the login and stall time by value and makes a new SftpRemoteFiles for
        // each cancel token it is given.
        auto factory = [login, stall = options.stallTimeout](std::stop_token cancel) {
            return std::make_unique<SftpRemoteFiles>(login, stall, cancel);
        };
        return std::make_unique<SiteUploader>(std::move(files), target.host.display(), manifest,
                                              factory, options);
    }
    ConnectionOptions connection;
    // Plain FTP is allowed when either the caller or the saved host settings allow it.
    connection.allowPlainFtp = allowPlainFtp || settings.allowPlainFtp;
    connection.offersNoTls = settings.offersNoTls;
    // foundPlain records in the host settings that the server offers no TLS. Its once_flag is
    // shared by every copy of these options, so the save runs at most once per uploader, even
    // across connections.
    connection.foundPlain = [store, key = target.host.settingsKey(),
                             once = std::make_shared<std::once_flag>()] {
        std::call_once(*once, [&] {
            try {
                // Settings are read again just before saving, so the other saved fields keep their
                // current values and only offersNoTls changes.
                HostSettings next = store.settings(key);
                next.offersNoTls = true;
                store.saveSettings(key, next);
            } catch (const Error&) {
                // Asked again next time.
            }
        });
    };
    connection.publicKeyPin = settings.publicKeyPin;
    connection.acceptedFingerprint = settings.certificateSha256;
    connection.connectTimeout = options.connectTimeout;
    connection.stallTimeout = options.stallTimeout;
    // One CurlShare is handed to every CurlRemoteFiles this factory makes.
    auto share = std::make_shared<CurlShare>();
    auto factory = [target, connection, share](std::stop_token cancel) {
        return std::make_unique<CurlRemoteFiles>(target.host, target.user, target.password,
                                                 connection, cancel, share);
    };
    return std::make_unique<SiteUploader>(std::move(files), target.host.display(), manifest,
                                          factory, options);
}

}  // namespace tarvomen::publish
