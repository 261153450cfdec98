#pragma once

#include "generator/generate.hpp"
#include "generator/site_fingerprint.hpp"
#include "store/app_state.hpp"

namespace tarvomen::generator {

// Generates the whole site from the record files with `options`. Nothing is handed to the
// browser; the page selection, the current style, the record copies and the run options of the
// editors are as before afterwards. Throws Error when a page cannot be written (the previous site
// is then left as it was).
GenerationResult GenerateWholeSite(AppState& state, const RunOptions& options);

}  // namespace tarvomen::generator
