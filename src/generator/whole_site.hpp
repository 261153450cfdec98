#pragma once

#include <cstdint>

#include "generator/generate.hpp"

namespace tarvomen::generator {

// Generates the whole site from the record files as stored, with `options`; the texts of the
// result in the language `langInd`. Nothing is handed to the browser. Throws Error when a page
// cannot be written (the previous site is then left as it was).
GenerationResult GenerateWholeSite(Drive& drive, const SiteFiles& files, const RunOptions& options,
                                   std::int16_t langInd);

}  // namespace tarvomen::generator
