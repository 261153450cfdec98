/*
 * Checks whether the site folder still matches the shop, and when it does not, generates the whole
 * site again with the chosen, recorded or default run options, copying the generation's media
 * sequence back into the state.
 */
#include "publish/upload/site_freshness.hpp"

#include "generator/whole_site.hpp"
#include "store/own_text.hpp"

namespace tarvomen::publish {

std::string SiteUpdate::describe(const AppState& state) const {
    if (!generated) return {};
    return ownText(state, "generated again: ", "généré à nouveau : ") +
           found.describe(state.LangInd);
}

generator::SiteFreshness CheckSite(AppState& state,
                                   const std::optional<generator::RunOptions>& chosen) {
    generator::SiteFreshness found = generator::CheckSiteFreshness(state.drive, state.files);
    // Chosen options count as a change only when the site recorded options of its own and these
    // differ; with no recorded options, nothing is added.
    if (chosen && found.options && *chosen != *found.options) {
        found.changes.push_back(
            {generator::SiteChange::Kind::Options,
             ownText(state, "changed to ", "changées en ") + chosen->describe(state.LangInd)});
    }
    return found;
}

SiteUpdate UpdateSite(AppState& state, const std::optional<generator::RunOptions>& chosen) {
    SiteUpdate update;
    update.found = CheckSite(state, chosen);
    // The chosen options win, then the recorded ones, then a default-constructed RunOptions.
    update.options = chosen.value_or(update.found.options.value_or(generator::RunOptions{}));
    // A current site is returned with generated false and result left default.
    if (update.found.current()) return update;
    update.result =
        generator::GenerateWholeSite(state.drive, state.files, update.options, state.LangInd);
    state.MediaSeq = update.result.mediaSeq;
    update.generated = true;
    return update;
}

}  // namespace tarvomen::publish
