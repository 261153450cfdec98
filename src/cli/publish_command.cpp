// publish: uploads the generated site to the FTP host stored in the page record, generating it
// again first where it is not the current shop; --undo puts the version published before back,
// --test only tries the connection.
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "generator/site_fingerprint.hpp"
#include "publish/upload/connection_test.hpp"
#include "publish/upload/publish_store.hpp"
#include "publish/upload/published_versions.hpp"
#include "publish/upload/site_freshness.hpp"
#include "publish/upload/site_uploader.hpp"
#include "store/site_paths.hpp"

namespace tarvomen::cli {
namespace {

// Whether the fingerprint the user gave is the server's: certificate fingerprints compare
// without their colons and regardless of case, host keys ("SHA256:...") exactly.
bool sameFingerprint(const publish::ServerIdentity& identity, const std::string& given) {
    if (identity.kind == publish::ServerIdentity::Kind::SshHostKey) {
        return given == identity.fingerprint || "SHA256:" + given == identity.fingerprint;
    }
    auto bare = [](std::string_view text) {
        std::string out;
        for (const char c : text) {
            if (c != ':') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return out;
    };
    return bare(given) == bare(identity.fingerprint);
}

publish::PublishReport publishOnce(Context& context, const publish::PublishTarget& target,
                                   bool allowPlainFtp, const publish::UploadOptions& options,
                                   std::optional<std::vector<publish::LocalFile>> files = {}) {
    auto uploader =
        files ? publish::makeSiteUploader(context.state.drive, std::move(*files), target,
                                          allowPlainFtp, options)
              : publish::makeSiteUploader(context.state.drive, target, allowPlainFtp, options);
    std::string shown;
    uploader->onProgress = [&](const publish::PublishProgress& progress) {
        if (progress.currentFile.empty() || progress.currentFile == shown) return;
        shown = progress.currentFile;
        context.out << "[" << progress.filesStarted << "/" << progress.filesTotal << "] "
                    << progress.currentFile << std::endl;
    };
    auto report = uploader->run();
    // A version that went out whole is kept, so that the next publish can be undone.
    if (report.succeeded() && !report.dryRun) {
        try {
            publish::PublishedVersions::forTarget(context.state.drive, target)
                .keep(uploader->files());
        } catch (const Error& error) {
            report.notes.push_back("This version could not be kept for undoing: " +
                                   std::string(error.what()));
        }
    }
    return report;
}

// Where the server's certificate or host key stopped `run` and the user gave `accepted`: trusts
// it when it is the one shown and runs again.
template <typename Report, typename Run>
Report trustAndRetry(Context& context, Report report, const std::optional<std::string>& accepted,
                     const Run& run) {
    if (!report.identity || !accepted) return report;
    if (!sameFingerprint(*report.identity, *accepted)) {
        context.err << "The server shows the fingerprint " << report.identity->fingerprint
                    << ", not " << *accepted << "; it stays untrusted.\n";
        return report;
    }
    publish::PublishStore::forDrive(context.state.drive).trust(*report.identity);
    context.out << "Trusting " << report.identity->host << " with the fingerprint "
                << report.identity->fingerprint << " from now on." << std::endl;
    return run();
}

void tellHowToTrust(Context& context, const std::optional<publish::ServerIdentity>& identity,
                    const char* option) {
    if (!identity) return;
    context.err << "\nIf your hosting provider confirms this fingerprint, trust it with:\n"
                << "  tarvomen-cli publish " << option
                << "--accept-certificate=" << identity->fingerprint << "\n";
}

// --test: logs in and writes a test file, sends nothing of the site.
int testConnection(Context& context, const publish::PublishTarget& target, bool allowPlainFtp,
                   const publish::UploadOptions& options,
                   const std::optional<std::string>& accepted) {
    context.out << "Testing the connection to " << target.host.display() << std::endl;
    auto test = [&] {
        return publish::testConnection(context.state.drive, target, allowPlainFtp, options, false);
    };
    const auto report = trustAndRetry(context, test(), accepted, test);
    context.out << "\n" << publish::formatConnectionReport(report, false);
    tellHowToTrust(context, report.identity, "--test ");
    return report.succeeded() ? kExitOk : kExitFailure;
}

// --undo: the kept earlier version goes out as a publish does; then it is the current one.
int undoPublish(Context& context, const publish::PublishTarget& target, bool allowPlainFtp,
                const publish::UploadOptions& options, const std::optional<std::string>& accepted) {
    const auto versions = publish::PublishedVersions::forTarget(context.state.drive, target);
    std::vector<publish::LocalFile> files;
    try {
        files = versions.previous();
    } catch (const Error& error) {
        context.err << "tarvomen-cli publish --undo: " << error.what() << "\n";
        return kExitFailure;
    }
    context.out << (options.dryRun ? "Checking what undoing the last publish to "
                                   : "Undoing the last publish to ")
                << target.host.display() << ": the version published before goes back" << std::endl;
    // Kept by the swap below, not as a new version.
    auto run = [&] {
        return publish::makeSiteUploader(context.state.drive, files, target, allowPlainFtp, options)
            ->run();
    };
    const auto report = trustAndRetry(context, run(), accepted, run);
    context.out << "\n" << publish::formatReport(report);
    tellHowToTrust(context, report.identity, "--undo ");
    if (!report.succeeded()) return kExitFailure;
    if (!report.dryRun) {
        versions.swap();
        context.out << "The server holds the earlier version again; undo once more to return "
                       "to the newer one."
                    << std::endl;
    }
    return kExitOk;
}

// Generates the whole site again where it is not the current shop. False when that failed (told
// on stderr); `mediaMissing` when media could not be copied into it.
bool bringSiteUpToDate(Context& context, const std::optional<generator::RunOptions>& chosen,
                       bool& mediaMissing) {
    AppState& state = context.state;
    try {
        const publish::SiteUpdate update = publish::UpdateSite(state, chosen);
        if (!update.generated) return true;
        context.out << "The site folder " << paths::kSiteFolder << "\\ was "
                    << update.describe(state) << " (" << update.options.describe(state.LangInd)
                    << ")" << std::endl;
        if (update.result.shown == generator::GenerationResult::Shown::Nothing) {
            context.err << "tarvomen-cli publish: the whole site could not be generated.\n";
            return false;
        }
        // Published all the same, and the run ends with failure.
        if (!update.result.complete()) {
            context.err << "tarvomen-cli publish: "
                        << generator::DescribeMediaFailures(state.LangInd, update.result) << "\n";
            mediaMissing = true;
        }
    } catch (const Error& error) {
        context.err << "tarvomen-cli publish: " << error.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int runPublish(Context& context) {
    const auto& arguments = context.arguments<PublishArguments>();
    const bool allowPlainFtp = arguments.allowPlainFtp;
    publish::UploadOptions options;
    options.dryRun = arguments.dryRun;
    options.overwriteRemoteChanges = arguments.overwriteRemoteChanges;
    if (arguments.connections) options.connections = *arguments.connections;
    const std::optional<std::string>& accepted = arguments.acceptedFingerprint;
    const bool generate = arguments.generate;
    const bool undo = arguments.undo;
    const bool test = arguments.test;
    generator::RunOptions runOptions;  // the whole-site generation's, as `generate` takes them
    runOptions.normal = !arguments.run.boxed;
    runOptions.fromProfile = !arguments.run.fromDetail;
    runOptions.shopCart = arguments.run.shopCart;
    AppState& state = context.state;
    context.openSiteFiles();
    const auto target = publish::PublishTarget::fromPage(state.files.readPage(1));
    if (test) return testConnection(context, target, allowPlainFtp, options, accepted);
    if (undo) return undoPublish(context, target, allowPlainFtp, options, accepted);

    bool mediaMissing = false;
    if (!bringSiteUpToDate(context, generate ? std::optional(runOptions) : std::nullopt,
                           mediaMissing)) {
        return kExitFailure;
    }
    context.out << (options.dryRun ? "Checking what publishing " : "Publishing ")
                << paths::kSiteFolder << "\\ to " << target.host.display() << std::endl;

    auto publishSite = [&] { return publishOnce(context, target, allowPlainFtp, options); };
    const auto report = trustAndRetry(context, publishSite(), accepted, publishSite);
    context.out << "\n" << publish::formatReport(report);
    if (!report.remoteChanges.empty() && !options.overwriteRemoteChanges) {
        context.err << "\nFiles were changed on the server since they were published; to replace "
                       "them with the site's, publish with --overwrite-remote-changes\n";
    }
    tellHowToTrust(context, report.identity, "");
    return report.succeeded() && !mediaMissing ? kExitOk : kExitFailure;
}

}  // namespace tarvomen::cli
