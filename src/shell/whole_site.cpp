/*
 * Checks for the home page to tell a whole generated site from a preview's single page, and
 * regenerates only in the second case, keeping the media count the generation returns.
 */
#include "shell/whole_site.hpp"

#include "generator/whole_site.hpp"
#include "store/site_paths.hpp"

namespace tarvomen::shell {

bool SiteHasHomePage(const AppState& state) {
    return state.drive.exists(paths::kHomePage);
}

std::optional<generator::GenerationResult> GenerateSiteIfMissing(AppState& state) {
    if (SiteHasHomePage(state)) return std::nullopt;
    generator::GenerationResult result =
        generator::GenerateWholeSite(state.drive, state.files, state.Run, state.LangInd);
    state.MediaSeq = result.mediaSeq;
    return result;
}

}  // namespace tarvomen::shell
