#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive.hpp"
#include "store/run_options.hpp"
#include "store/site_files.hpp"

namespace tarvomen::generator {

class GenerationRun;

using tarvomen::RunOptions;

// Something that makes the site folder differ from what a whole-site generation would write
// now.
struct SiteChange {
    enum class Kind {
        SiteMissing,  // the folder holds no home page: nothing, or a preview
        PageRecord,   // the page record
        Product,      // product `subject`
        Style,        // the style of the page `subject` names
        Medium,       // the medium `subject` (a Windows path) changed or is gone
        Options,      // other run options were asked for
    };
    Kind kind;
    std::string subject;

    // "product 2 changed", in the language `langInd`.
    std::string describe(std::int16_t langInd) const;
};

// What the site folder was generated from, recorded beside it (in the program folder, not in the
// site) at the end of every whole-site generation: the run options, a hash of every record the
// generation read and the size and time of every medium it copied. A record that could not be
// written only makes the next comparison ask for a new generation.
void RecordSiteFingerprint(const GenerationRun& run) noexcept;

// The site folder compared with the shop as it is now.
struct SiteFreshness {
    // The run options of the recorded generation; nothing when no generation was recorded
    // (the site is then taken as it is, unless it lacks its home page).
    std::optional<RunOptions> options;
    std::vector<SiteChange> changes;  // empty when the site is the current shop

    bool current() const { return changes.empty(); }
    // "product 2 changed, medium C:\...\A.GIF changed"; empty when current.
    std::string describe(std::int16_t langInd) const;
};
SiteFreshness CheckSiteFreshness(const Drive& drive, const SiteFiles& files);

}  // namespace tarvomen::generator
