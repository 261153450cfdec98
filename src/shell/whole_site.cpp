#include "shell/whole_site.hpp"

#include "publish/upload/site_freshness.hpp"
#include "store/site_paths.hpp"

namespace tarvomen::shell {

bool SiteHasHomePage(const AppState& state) {
    return state.drive.exists(paths::kHomePage);
}

std::optional<generator::GenerationResult> GenerateSiteIfMissing(AppState& state) {
    if (SiteHasHomePage(state)) return std::nullopt;
    return publish::GenerateWholeSite(state, generator::RunOptions::of(state));
}

}  // namespace tarvomen::shell
