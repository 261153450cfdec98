#pragma once

#include <string>

#include "platform/window_manager.hpp"
#include "store/app_state.hpp"

namespace tarvomen::styles {

// The editor that works on pages of the current `PageKind`: FormProfile (0), FormDetail (1) or
// FormLink (2); the start window for any other value.
WindowId editorOfPageKind(const AppState& state);

// Runs the generate command for the page of the page selection and opens the page it wrote in
// the browser: the shop as the record files and the profile editor's page record hold it, the
// run options of the program state, a product preview in `style` (the picker's current style).
// The media count goes on from `MediaSeq`, which keeps the number the run returns. A generation
// that fails (a page that cannot be written) is reported to the user in a message box, and so are
// a message that stopped it and media that could not be copied. The caller loads the page's style
// again (GetMediaParm).
void RunGenerateCommand(AppState& state, const StyleRecord& style);

// An OK box, when the program has a message box service.
void informUser(const AppState& state, const std::string& text, const std::string& title);

}  // namespace tarvomen::styles
