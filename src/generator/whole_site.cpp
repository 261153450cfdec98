/*
 * Starts one generation run over the records as stored, from the home page, carrying the given
 * language index.
 */
#include "generator/whole_site.hpp"

namespace tarvomen::generator {

GenerationResult GenerateWholeSite(Drive& drive, const SiteFiles& files, const RunOptions& options,
                                   std::int16_t langInd) {
    return Generate(Shop::stored(drive, files), PageSelection::HomePage(), options,
                    RunCarry{langInd, 0, std::nullopt});
}

}  // namespace tarvomen::generator
