/*
 * Holds the state the publishing window shows and turns the user's actions into uploader runs.
 * load() reads the FTP host and credentials from page 1 and checks that the site has a home page,
 * setting canStart; describeSite() and checkSite() fill the site text and the findings.
 * startPublishing and startUndoing build a SiteUploader and call beginRun, which clears what the
 * last run left. While the caller runs the uploader it reports through progressed(), and
 * finished() turns the report into status, counts, advice and kept versions, and asks about an
 * unknown server identity. undoing_ and options_ remember the last run so that startAgain and
 * startReplacing can repeat its kind.
 */
#include "publish/upload/publish_window_model.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/cp1252.hpp"
#include "publish/upload/publish_store.hpp"
#include "publish/upload/published_versions.hpp"
#include "publish/upload/site_freshness.hpp"
#include "store/own_text.hpp"

namespace tarvomen::publish {
namespace {

// Formats bytes divided by 1024 with one decimal, e.g. 1536 gives "1.5", and in French swaps the
// point for a comma, "1,5".
std::string kilobytes(std::uint64_t bytes, bool french) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1024.0);
    std::string out = text;
    if (french) std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

}  // namespace

PublishWindowModel::PublishWindowModel(AppState& state, UploaderFactory makeUploader)
    : state_(state), makeUploader_(std::move(makeUploader)) {
    // Without a factory, the default builds a real site uploader; the lambda holds the drive by
    // reference, so the AppState has to outlive this model.
    if (!makeUploader_) {
        makeUploader_ = [&drive = state_.drive](const PublishTarget& target, bool allowPlain,
                                                UploadOptions options) {
            return makeSiteUploader(drive, target, allowPlain, options);
        };
    }
}

// ownText picks the English or the French text by the language of the state.
const char* PublishWindowModel::text(const char* english, const char* french) const {
    return ownText(state_, english, french);
}

void PublishWindowModel::load() {
    // target_, host and canStart are reset first, so each early return below leaves publishing
    // disabled.
    target_.reset();
    host.clear();
    canStart = false;
    try {
        if (!state_.files.allOpen()) state_.files.openAll(state_.drive);
        const PageRecord page = state_.files.readPage(1);
        // All three fields must be non-blank; otherwise the status tells the user where to enter
        // them.
        if (page.FtpHost.trimmed().empty() || page.FtpUserName.trimmed().empty() ||
            page.FtpPassword.trimmed().empty()) {
            status = text("Enter the FTP host, user name and password in the F.T.P. dialog first.",
                          "Entrez d'abord l'hôte FTP, le nom d'utilisateur et le mot de passe "
                          "dans la boîte F.T.P.");
            return;
        }
        target_ = PublishTarget::fromPage(page);
        host = target_->host.display();
        // The checkbox shows the stored setting for this server's settings key.
        allowPlainFtp = PublishStore::forDrive(state_.drive)
                            .settings(target_->host.settingsKey())
                            .allowPlainFtp;
    } catch (const Error& e) {
        status = e.what();
        return;
    }
    // Any Error from listing the site files is shown as a missing home page, in place of the
    // error's own text.
    try {
        listSiteFiles(state_.drive);
    } catch (const Error&) {
        status = text(
            "The site folder C:\\Tarvomen\\ holds no home page (index.html): publishing "
            "it would take the site off the server. Generate the whole site first "
            "(\"Preview Web Site\" in the styles of the home page).",
            "Le dossier du site C:\\Tarvomen\\ ne contient pas de page d'accueil "
            "(index.html) : le publier retirerait le site du serveur. Générez d'abord "
            "tout le site (« Preview Web Site » dans les styles de la page d'accueil).");
        return;
    }
    // canStart is set only once both the target and the site listing succeeded.
    canStart = true;
    canUndo = PublishedVersions::forTarget(state_.drive, *target_).hasPrevious();
    status = text("Ready to publish the site to ", "Prêt à publier le site sur ") + host + ".";
    describeSite();
}

void PublishWindowModel::describeSite() {
    // CheckSite compares the site folder with the shop: a current site is simply named so;
    // otherwise the text lists what differs and says the site will be generated before sending.
    const generator::SiteFreshness found = CheckSite(state_, std::nullopt);
    const std::string options = found.options ? found.options->describe(state_.LangInd)
                                              : text("not recorded", "non enregistrées");
    siteText = (found.current() ? text("The site folder is the current shop",
                                       "Le dossier du site est la boutique actuelle")
                                : text("The site will be generated again before it is sent: ",
                                       "Le site sera généré à nouveau avant l'envoi : ") +
                                      found.describe(state_.LangInd)) +
               text(". Run options: ", ". Options : ") + options + ".";
}

// Returns true when nothing needed generating or generation produced a site; false without
// canStart, when nothing could be shown, or on Error, with the status saying why. A partial
// generation still returns true, with its media failures added to generatedNote_.
bool PublishWindowModel::updateSite() {
    if (!canStart) return false;
    try {
        const SiteUpdate update = UpdateSite(state_, std::nullopt);
        if (!update.generated) return true;
        siteText = text("The site was ", "Le site a été ") + update.describe(state_) +
                   text(". Run options: ", ". Options : ") +
                   update.options.describe(state_.LangInd) + ".";
        // finished() puts generatedNote_ at the top of the report of the run.
        generatedNote_ = siteText;
        if (update.result.shown == generator::GenerationResult::Shown::Nothing) {
            status = text("The whole site could not be generated.",
                          "Le site entier n'a pas pu être généré.");
            return false;
        }
        if (!update.result.complete())
            generatedNote_ +=
                "\n" + generator::DescribeMediaFailures(state_.LangInd, update.result);
    } catch (const Error& e) {
        status = e.what();
        return false;
    }
    return true;
}

void PublishWindowModel::setAllowPlainFtp(bool allow) {
    // The checkbox value is taken even without a target; it is stored only when there is one.
    allowPlainFtp = allow;
    if (!target_) return;
    try {
        const PublishStore store = PublishStore::forDrive(state_.drive);
        HostSettings settings = store.settings(target_->host.settingsKey());
        settings.allowPlainFtp = allow;
        settings.offersNoTls = false;  // found out again on the next run
        store.saveSettings(target_->host.settingsKey(), settings);
    } catch (const Error& e) {
        status = e.what();
    }
}

bool PublishWindowModel::checkSite() {
    findings.clear();
    problems = 0;
    // Returns true only when no problem was found; hints alone do not hold publishing back.
    if (!canStart) return false;
    try {
        findings = check::checkSite(state_);
        for (auto& finding : check::checkRecords(state_)) findings.push_back(std::move(finding));
    } catch (const Error& e) {
        // An Error from the checks becomes one Problem finding, so it is counted and shown like
        // any other.
        findings.push_back({check::Finding::Severity::Problem, "", "", e.what()});
    }
    // Problems first, then the hints, each in the check's order.
    std::stable_partition(findings.begin(), findings.end(), [](const check::Finding& f) {
        return f.severity == check::Finding::Severity::Problem;
    });
    // Counted after the partition; e.g. Hint, Problem, Hint, Problem become Problem, Problem,
    // Hint, Hint, and problems is 2.
    problems = static_cast<std::size_t>(std::count_if(
        findings.begin(), findings.end(),
        [](const check::Finding& f) { return f.severity == check::Finding::Severity::Problem; }));
    if (problems == 0) return true;
    // The count leads the sentence, and the singular or plural text is chosen by whether it is 1.
    status = std::to_string(problems) +
             text(problems == 1 ? " problem was found in the site (see the list). Publish sends "
                                  "the site as it is; or close, mend it and publish again."
                                : " problems were found in the site (see the list). Publish sends "
                                  "the site as it is; or close, mend them and publish again.",
                  problems == 1 ? " problème a été trouvé dans le site (voir la liste). Publier "
                                  "envoie le site tel quel ; ou fermez, corrigez-le et publiez "
                                  "à nouveau."
                                : " problèmes ont été trouvés dans le site (voir la liste). "
                                  "Publier envoie le site tel quel ; ou fermez, corrigez-les et "
                                  "publiez à nouveau.");
    return false;
}

std::unique_ptr<SiteUploader> PublishWindowModel::start(bool dryRun) {
    UploadOptions options;
    options.dryRun = dryRun;
    return startPublishing(options);
}

std::unique_ptr<SiteUploader> PublishWindowModel::startUndo() {
    return startUndoing(UploadOptions{});
}

std::unique_ptr<SiteUploader> PublishWindowModel::startReplacing() {
    // Offered only after a run that left files changed on the server; it repeats the same kind of
    // run, publish or undo, with fresh options in which only overwriteRemoteChanges is set.
    if (!canReplace) return nullptr;
    UploadOptions options;
    options.overwriteRemoteChanges = true;
    return undoing_ ? startUndoing(options) : startPublishing(options);
}

std::unique_ptr<SiteUploader> PublishWindowModel::startAgain() {
    // Repeats the last kind of run with the options beginRun stored.
    return undoing_ ? startUndoing(options_) : startPublishing(options_);
}

std::unique_ptr<SiteUploader> PublishWindowModel::startPublishing(const UploadOptions& options) {
    // Refuses while a run is going, without a target, or before load() enabled publishing; the
    // site is regenerated first when needed, so a failed generation stops before any uploader is
    // made.
    if (running || !target_ || !canStart) return nullptr;
    if (!updateSite()) return nullptr;
    std::unique_ptr<SiteUploader> uploader;
    try {
        uploader = makeUploader_(*target_, false, options);
    } catch (const Error& e) {
        status = e.what();
        return nullptr;
    }
    beginRun(false, options,
             options.dryRun ? text("Checking what publishing to ",
                                   "Vérification de ce que la publication sur ") +
                                  host + text(" would send", " enverrait")
                            : text("Publishing to ", "Publication sur ") + host);
    return uploader;
}

std::unique_ptr<SiteUploader> PublishWindowModel::startUndoing(const UploadOptions& options) {
    // Undo sends the version kept before the last publish and does not regenerate the site; it
    // builds its uploader directly rather than through makeUploader_.
    if (running || !target_ || !canStart) return nullptr;
    std::unique_ptr<SiteUploader> uploader;
    try {
        uploader = makeSiteUploader(state_.drive,
                                    PublishedVersions::forTarget(state_.drive, *target_).previous(),
                                    *target_, false, options);
    } catch (const Error& e) {
        status = e.what();
        return nullptr;
    }
    // Cleared so that a note from an earlier generation is not attached to the report of the undo.
    generatedNote_.clear();
    beginRun(true, options,
             text("Putting the version published before back on ",
                  "Remise en place de la version publiée avant sur ") +
                 host);
    return uploader;
}

// Clears what the previous run left (counts, advice, report, the replace offer) so that the window
// shows this run only; the status ends in "..." while the run is going.
void PublishWindowModel::beginRun(bool undoing, const UploadOptions& options, std::string what) {
    undoing_ = undoing;
    options_ = options;
    running = true;
    canReplace = false;
    progress = {};
    counts.reset();
    advice.clear();
    reportText.clear();
    status = std::move(what);
    if (options.overwriteRemoteChanges) {
        status += text(", replacing the files changed on the server",
                       ", en remplaçant les fichiers modifiés sur le serveur");
    }
    status += "...";
}

void PublishWindowModel::progressed(const PublishProgress& next) {
    // Each report replaces the status; with no current file it shows the general publishing line.
    progress = next;
    status = next.currentFile.empty() ? text("Publishing to ", "Publication sur ") + host + "..."
                                      : text("Sending ", "Envoi de ") + next.currentFile;
}

// Returns true only when the report carried an unknown identity, the user agreed to trust it and
// to publish, and the trust was stored.
bool PublishWindowModel::finished(const PublishReport& report, const std::vector<LocalFile>& sent) {
    running = false;
    // The language is read back from text() itself, which returns its French argument exactly when
    // the state is French.
    const bool french = std::string(text("en", "fr")) == "fr";
    PublishReport shown = report;
    if (!generatedNote_.empty()) shown.notes.insert(shown.notes.begin(), generatedNote_);
    generatedNote_.clear();
    // Only a real, successful run changes the kept versions: a publish keeps the files just sent,
    // an undo swaps the two versions so that undoing again returns to the newer one. A failure to
    // keep them becomes a note in the report, not a failed run.
    if (report.succeeded() && !report.dryRun && target_) {
        // Kept so that this publish can be undone; an undo swaps the two kept versions.
        try {
            const auto versions = PublishedVersions::forTarget(state_.drive, *target_);
            if (undoing_) {
                versions.swap();
            } else {
                versions.keep(sent);
            }
            canUndo = versions.hasPrevious();
        } catch (const Error& e) {
            shown.notes.push_back(e.what());
        }
    }
    reportText = formatReport(shown, french);
    // Counts keep only the sizes of the report's lists, for countsText().
    counts = Counts{report.uploaded.size(), report.skipped.size(), report.deleted.size(),
                    report.notTried.size(), report.failed.size()};
    if (report.succeeded()) {
        status = report.dryRun ? text("Dry run done; nothing was sent.",
                                      "Essai terminé ; rien n'a été envoyé.")
                 : undoing_    ? text(
                                     "The version published before is back on the server; "
                                        "undo again to return to the newer one.",
                                     "La version publiée avant est de retour sur le serveur ; "
                                        "annulez encore pour revenir à la plus récente.")
                            : text("The site is published.", "Le site est publié.");
    } else if (report.cancelled) {
        status = text("Publishing was cancelled.", "La publication a été annulée.");
    } else if (report.problem.empty() && report.failed.empty() && report.notTried.empty()) {
        status.clear();  // only files changed on the server held it back: said below
    } else {
        status = text("Publishing did not complete; see the report.",
                      "La publication n'est pas terminée ; voir le rapport.");
    }
    // Replacing is offered only for a real, uncancelled run that left files changed on the server;
    // describeRemoteChanges appends to the status chosen above.
    canReplace = !report.dryRun && !report.cancelled && !report.remoteChanges.empty();
    if (canReplace) describeRemoteChanges(report.remoteChanges.size());
    adviseOn(report);
    // Without an identity to confirm, or without a message service to ask with, nothing is trusted
    // and false is returned.
    if (!report.identity || !state_.services.messages) return false;
    const ServerIdentity& identity = *report.identity;
    const bool certificate = identity.kind == ServerIdentity::Kind::Certificate;
    const std::string question =
        identity.describe() + "\n" +
        text("Check the fingerprint with your hosting provider. Trust ",
             "Vérifiez l'empreinte auprès de votre hébergeur. Faire confiance ") +
        (certificate ? text("this certificate", "à ce certificat")
                     : text("this host key", "à cette clé d'hôte")) +
        text(" for ", " pour ") + identity.host +
        text(" from now on and publish?", " désormais et publier ?");
    // A "no" leaves the server untrusted; a failure to store the trust shows its error and also
    // returns false.
    if (!state_.services.messages->askYesNo(question, kTitle, MessageBox::Icon::Exclamation)) {
        return false;
    }
    try {
        PublishStore::forDrive(state_.drive).trust(identity);
    } catch (const Error& e) {
        status = e.what();
        return false;
    }
    return true;
}

void PublishWindowModel::describeRemoteChanges(std::size_t files) {
    const bool one = files == 1;
    // Appended after a space when a status is already there, otherwise it starts the status; the
    // text names the site or the earlier version, to match the kind of run.
    if (!status.empty()) status += " ";
    status +=
        std::to_string(files) +
        (one ? text(" file was changed on the server since it was published and was left as it "
                    "is (see the report). \"Replace them\" puts ",
                    " fichier a été modifié sur le serveur depuis sa publication et a été laissé "
                    "tel quel (voir le rapport). « Les remplacer » met ")
             : text(" files were changed on the server since they were published and were left "
                    "as they are (see the report). \"Replace them\" puts ",
                    " fichiers ont été modifiés sur le serveur depuis leur publication et ont été "
                    "laissés tels quels (voir le rapport). « Les remplacer » met ")) +
        (undoing_ ? text("the version published before", "la version publiée avant")
                  : text("the site", "le site")) +
        (one ? text(" in its place.", " à sa place.") : text(" in their place.", " à leur place."));
}

void PublishWindowModel::adviseOn(const PublishReport& report) {
    using Kind = RemoteError::Kind;
    // Advice is given only for connection, timeout and fatal problems, and never while an identity
    // waits to be confirmed.
    if (!report.problemKind || report.identity ||
        (*report.problemKind != Kind::Connection && *report.problemKind != Kind::TimedOut &&
         *report.problemKind != Kind::Fatal)) {
        return;
    }
    // A server that refused encryption was reached and asked for nothing else yet: its host,
    // password and connection are not the cause.
    bool offersNoTls = false;
    // Only for FTP with plain FTP not allowed and a Fatal problem does the stored offersNoTls flag
    // decide between the TLS advice and the general one; an Error reading it leaves the general
    // advice.
    if (target_ && *report.problemKind == Kind::Fatal && !allowPlainFtp &&
        target_->host.protocol == RemoteHost::Protocol::Ftp) {
        try {
            offersNoTls = PublishStore::forDrive(state_.drive)
                              .settings(target_->host.settingsKey())
                              .offersNoTls;
        } catch (const Error&) {
            // The general advice then.
        }
    }
    advice = offersNoTls
                 ? text(
                       "The server offers no encrypted FTP (FTPS). Ask your hosting provider "
                       "for FTPS or SFTP, or tick \"Allow unencrypted FTP\" to send the "
                       "password and the site unencrypted; then publish again.",
                       "Le serveur n'offre pas de FTP chiffré (FTPS). Demandez le FTPS ou le "
                       "SFTP à votre hébergeur, ou cochez « Autoriser le FTP non chiffré » pour "
                       "envoyer le mot de passe et le site sans chiffrement ; puis publiez à "
                       "nouveau.")
                 : text(
                       "Check the host (its name and port), the user name and the password in "
                       "the F.T.P. dialog, and the connection to the Internet; then publish "
                       "again.",
                       "Vérifiez l'hôte (son nom et son port), le nom d'utilisateur et le mot "
                       "de passe dans la boîte F.T.P., et la connexion à Internet ; puis "
                       "publiez à nouveau.");
}

int PublishWindowModel::permille() const {
    // Progress in thousandths, by bytes when their total is known, else by files; e.g. 300 of 1200
    // bytes gives 250, and zero totals give 0.
    if (progress.bytesTotal > 0) {
        return static_cast<int>(progress.bytesDone * 1000 / progress.bytesTotal);
    }
    if (progress.filesTotal > 0)
        return static_cast<int>(progress.filesDone * 1000 / progress.filesTotal);
    return 0;
}

std::string PublishWindowModel::progressText() const {
    // Gives, e.g., "3 of 10 files, 1.5 of 12.0 KB", with commas for decimal points in French.
    const bool french = std::string(text("en", "fr")) == "fr";
    return std::to_string(progress.filesDone) + text(" of ", " sur ") +
           std::to_string(progress.filesTotal) + text(" files, ", " fichiers, ") +
           kilobytes(progress.bytesDone, french) + text(" of ", " sur ") +
           kilobytes(progress.bytesTotal, french) + text(" KB", " Ko");
}

std::string PublishWindowModel::countsText() const {
    // Empty until a run has finished and set the counts.
    if (!counts) return {};
    return text("Sent ", "Envoyés ") + std::to_string(counts->sent) +
           text(", unchanged ", ", inchangés ") + std::to_string(counts->unchanged) +
           text(", deleted ", ", supprimés ") + std::to_string(counts->deleted) +
           text(", not tried ", ", non tentés ") + std::to_string(counts->notTried) +
           text(", failed ", ", en échec ") + std::to_string(counts->failed) + ".";
}

std::string PublishWindowModel::findingText(const check::Finding& finding) const {
    // Builds "Problem: page, reference: message", leaving out the page, the reference, or both
    // along with their colon when they are empty; e.g. a hint with only a reference gives "Hint:
    // ref: message".
    std::string out = finding.severity == check::Finding::Severity::Problem
                          ? text("Problem: ", "Problème : ")
                          : text("Hint: ", "Conseil : ");
    if (!finding.page.empty()) out += finding.page;
    if (!finding.reference.empty()) out += (finding.page.empty() ? "" : ", ") + finding.reference;
    if (!finding.page.empty() || !finding.reference.empty()) out += text(": ", " : ");
    return out + finding.message;
}

}  // namespace tarvomen::publish
