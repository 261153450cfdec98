/*
 * Hands pages, folders and FTP addresses to the desktop shell in the state through handOver, which
 * does nothing without a shell; each public function only picks the target and the window mode.
 */
#include "handoffs/handoffs.hpp"

#include "platform/url.hpp"
#include "store/own_text.hpp"
#include "store/site_paths.hpp"

namespace tarvomen::handoffs {
namespace {

void handOver(AppState& state, const std::string& target,
              Shell::ShowMode mode = Shell::ShowMode::Normal) {
    if (state.services.shell) state.services.shell->open(target, mode);
}

}  // namespace

void OpenHomePage(AppState& state) {
    handOver(state, paths::kHomePage);
}

void OpenLinkPage(AppState& state, const std::string& linkPagePath) {
    handOver(state, linkPagePath);
}

void OpenTestPage(AppState& state) {
    handOver(state, paths::kTestPage);
}

void OpenAviTestPage(AppState& state) {
    // The cast is null for shells without a player of their own, and those get no text; the text
    // is set before the page opens.
    if (auto* player = dynamic_cast<MediaTestPageShell*>(state.services.shell)) {
        player->setCannotPlayText(ownText(state, "The browser cannot play files of this format: ",
                                          "Le navigateur ne sait pas lire les fichiers de ce "
                                          "format : "));
    }
    handOver(state, paths::kAviTestPage);
}

void OpenProgramFolder(AppState& state) {
    handOver(state, paths::kProgramFolderOpened);
}

std::string FtpAddress(const std::string& user, const std::string& password,
                       const std::string& host) {
    return "ftp://" + percentEncode(user) + ":" + percentEncode(password) + "@" + host;
}

void OpenFtpSite(AppState& state, const std::string& user, const std::string& password,
                 const std::string& host) {
    handOver(state, FtpAddress(user, password, host));
    // Opened after the FTP address and without focus, so the FTP window stays in front.
    handOver(state, paths::kSiteFolderOpened, Shell::ShowMode::NoFocus);
}

}  // namespace tarvomen::handoffs
