#include "shell/whole_site.hpp"

#include "generator/whole_site.hpp"
#include "store/site_paths.hpp"

namespace tarvomen::shell {

bool SiteHasHomePage(const AppState& state) {
    return state.drive.exists(paths::kHomePage);
}

std::optional<generator::GenerationResult> GenerateSiteIfMissing(AppState& state) {
    if (SiteHasHomePage(state)) return std::nullopt;
    return generator::GenerateWholeSite(state, generator::RunOptions::of(state));
}

}  // namespace tarvomen::shell
