#pragma once

#include <optional>
#include <string>

#include "generator/generate.hpp"
#include "generator/site_fingerprint.hpp"
#include "store/app_state.hpp"

namespace tarvomen::publish {

// The site folder made the current shop before it is sent.
struct SiteUpdate {
    generator::SiteFreshness found;      // the site folder as it was found
    generator::RunOptions options;       // the run options the site carries now
    bool generated = false;              // the whole site was generated again
    generator::GenerationResult result;  // what that generation wrote

    // "generated again: product 2 changed"; empty when the site was current.
    std::string describe(const AppState& state) const;
};

// What publishing would do with the site folder now: `chosen` run options (from the command
// line) count as a change when the site carries others.
generator::SiteFreshness CheckSite(AppState& state,
                                   const std::optional<generator::RunOptions>& chosen);

// Generates the whole site again when it is not the current shop (CheckSite), with `chosen`,
// else the run options of the recorded generation, else Normal, From Profile, ShopCart Off
// (generator::GenerateWholeSite).
SiteUpdate UpdateSite(AppState& state, const std::optional<generator::RunOptions>& chosen);

}  // namespace tarvomen::publish
