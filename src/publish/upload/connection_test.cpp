/*
 * Tests a publish target without sending the site. testConnection connects through the site
 * uploader's remote and records the protocol, the TLS state and the stored certificate or host key
 * fingerprint. It then proves the folder writable by storing and removing a small file.
 * formatConnectionReport turns the report into English or French text. TestConnectionAndTell shows
 * that text and, when the report carries a server identity, offers to trust it and test once more.
 */
#include "publish/upload/connection_test.hpp"

#include <stop_token>

#include "publish/upload/publish_store.hpp"
#include "store/own_text.hpp"

namespace tarvomen::publish {
namespace {

constexpr const char* kTestFolder = "Tarvomen";
// The temporary suffix makes a later publish remove the file should this run stop before.
const std::string kTestFile =
    std::string(kTestFolder) + "/tarvomen-connection-test" + kTemporarySuffix;

// Shows the folder as a path: host folder parts {"www", "site"} give "/www/site/Tarvomen", and no
// parts give "/Tarvomen".
std::string folderShown(const RemoteHost& host) {
    std::string folder;
    for (const auto& part : host.folder) folder += "/" + part;
    return folder + "/" + kTestFolder;
}

}  // namespace

ConnectionReport testConnection(const Drive& drive, const PublishTarget& target, bool allowPlainFtp,
                                const UploadOptions& options, bool french) {
    auto t = [french](const char* english, const char* inFrench) {
        return std::string(french ? inFrench : english);
    };
    ConnectionReport report;
    report.destination = target.host.display();
    const PublishStore store = PublishStore::forDrive(drive);
    const std::string key = target.host.settingsKey();
    const bool sftp = target.host.protocol == RemoteHost::Protocol::Sftp;
    report.found.emplace_back(t("Protocol", "Protocole"),
                              sftp ? "SFTP"
                              : target.host.protocol == RemoteHost::Protocol::ImplicitFtps
                                  ? t("FTPS (implicit TLS)", "FTPS (TLS implicite)")
                                  : t("FTP", "FTP"));
    try {
        const auto uploader = makeSiteUploader(drive, {}, target, allowPlainFtp, options);
        const auto remote = uploader->remoteFactory()({});
        remote->connect();
        // The host settings are read only after connect has returned, so the TLS and fingerprint
        // lines describe what the store holds once connecting succeeded.
        const HostSettings settings = store.settings(key);
        if (!sftp) {
            // Plain FTP is reported only when the server offers no TLS and either this call or the
            // stored host settings allow it; otherwise TLS is reported in use.
            const bool plain = settings.offersNoTls && (allowPlainFtp || settings.allowPlainFtp);
            report.found.emplace_back(
                "TLS", plain ? t("none: the server offers no encryption, and unencrypted FTP "
                                 "is allowed for it",
                                 "aucun : le serveur n'offre pas de chiffrement, et le FTP non "
                                 "chiffré est autorisé pour lui")
                             : t("in use for the login and every transfer",
                                 "utilisé pour la connexion et chaque transfert"));
            if (!plain) {
                // With no stored fingerprint the report names the system's certificate
                // authorities; with one it shows the fingerprint the user accepted.
                report.found.emplace_back(
                    t("Certificate", "Certificat"),
                    settings.certificateSha256.empty()
                        ? t("verified by the system's certificate authorities",
                            "vérifié par les autorités de certification du système")
                        : t("accepted by you, fingerprint ", "accepté par vous, empreinte ") +
                              settings.certificateSha256);
            }
        } else {
            report.found.emplace_back(
                t("Host key", "Clé d'hôte"),
                settings.certificateSha256.empty()
                    ? t("known", "connue")
                    : t("accepted by you, fingerprint ", "acceptée par vous, empreinte ") +
                          settings.certificateSha256);
        }
        remote->makeFolder("");
        // Whether the test folder already exists only changes the wording of the Folder line; a
        // list that yields a value counts as existing.
        const bool existed = remote->list(kTestFolder).has_value();
        if (!existed) remote->makeFolder(kTestFolder);
        // A throw at any step skips the rest, so the report keeps only the lines found before it
        // and has no Folder line.
        remote->upload(kTestFile, "Tarvomen connection test\n", {}, false);
        remote->remove(kTestFile);
        report.found.emplace_back(
            t("Folder", "Dossier"),
            folderShown(target.host) +
                (existed ? t(": can be written (a test file was stored and removed)",
                             " : accessible en écriture (un fichier d'essai a été enregistré "
                             "puis supprimé)")
                         : t(": created, and can be written (a test file was stored and "
                             "removed)",
                             " : créé, et accessible en écriture (un fichier d'essai a été "
                             "enregistré puis supprimé)")));
    } catch (const RemoteError& e) {
        // RemoteError is caught before Error so that its kind and the server identity reach the
        // report; the identity is what lets the caller offer to trust the server.
        report.problem = e.what();
        report.problemKind = e.kind();
        report.identity = e.identity();
    } catch (const Error& e) {
        // Any other Error gives only its message; exceptions of other types leave this function.
        report.problem = e.what();
    }
    return report;
}

std::string formatConnectionReport(const ConnectionReport& report, bool french) {
    auto t = [french](const char* english, const char* inFrench) {
        return std::string(french ? inFrench : english);
    };
    // The headline depends on succeeded(); each found pair then follows, indented by two spaces,
    // as in "  Protocol: SFTP".
    std::string out = report.succeeded()
                          ? t("The connection to ", "La connexion à ") + report.destination +
                                t(" works; nothing of the site was sent.\n",
                                  " fonctionne ; rien du site n'a été envoyé.\n")
                          : t("The connection to ", "La connexion à ") + report.destination +
                                t(" failed: ", " a échoué : ") + report.problem + "\n";
    for (const auto& [what, value] : report.found) {
        out += "  " + what + t(": ", " : ") + value + "\n";
    }
    // A server identity, when the test returned one, is described after a blank line.
    if (report.identity) out += "\n" + report.identity->describe() + "\n";
    return out;
}

}  // namespace tarvomen::publish

namespace tarvomen::publish {

void TestConnectionAndTell(AppState& state, const PageRecord& settings) {
    constexpr const char* kTitle = "Tarvomen F.T.P.";
    MessageBox& messages = *state.services.messages;
    const bool french = std::string_view(ownText(state, "en", "fr")) == "fr";
    ConnectionReport found;
    try {
        const auto target = PublishTarget::fromPage(settings);
        found = testConnection(state.drive, target, false, {}, french);
        if (found.identity) {
            if (!messages.askYesNo(formatConnectionReport(found, french) +
                                       ownText(state,
                                               "\nCheck the fingerprint with your hosting "
                                               "provider. Trust it from now on and test again?",
                                               "\nVérifiez l'empreinte auprès de votre hébergeur. "
                                               "Lui faire confiance désormais et tester à "
                                               "nouveau ?"),
                                   kTitle, MessageBox::Icon::Exclamation)) {
                // Declining ends here with no further message.
                return;
            }
            // The identity is trusted in the store before a single retest; that second report is
            // shown as it stands, even if it again carries an identity.
            PublishStore::forDrive(state.drive).trust(*found.identity);
            found = testConnection(state.drive, target, false, {}, french);
        }
    } catch (const Error& error) {
        // An Error thrown here, such as from reading the target from the page or from trusting, is
        // shown as its message alone, without a report.
        messages.inform(error.what(), kTitle, MessageBox::Icon::Exclamation);
        return;
    }
    messages.inform(
        formatConnectionReport(found, french), kTitle,
        found.succeeded() ? MessageBox::Icon::Information : MessageBox::Icon::Exclamation);
}

}  // namespace tarvomen::publish
