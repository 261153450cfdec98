#include "styles/picker_common.hpp"

#include "generator/generate.hpp"
#include "handoffs/handoffs.hpp"
#include "platform/error.hpp"

namespace tarvomen::styles {

WindowId editorOfPageKind(const AppState& state) {
    switch (state.Selection.PageKind) {
        case PageType::Home:
            return WindowId::FormProfile;
        case PageType::Product:
            return WindowId::FormDetail;
        case PageType::Link:
            return WindowId::FormLink;
        default:
            return WindowId::FormStart;
    }
}

void RunGenerateCommand(AppState& state, const StyleRecord& style) {
    using generator::GenerationResult;
    GenerationResult result;
    try {
        // The home page from the profile editor's copy of the page record, the preview in the
        // picker's style; the media count goes on from the last generation of the program run.
        result =
            generator::Generate(generator::Shop{state.drive, state.files, state.Page},
                                state.Selection, state.Run, {state.LangInd, state.MediaSeq, style});
    } catch (const Error& error) {
        informUser(state, error.what(), "Tarvomen");
        return;
    }
    state.MediaSeq = result.mediaSeq;
    if (result.notice) informUser(state, result.notice->text, result.notice->title);
    // Told before the browser takes the focus.
    if (!result.complete())
        informUser(state, generator::DescribeMediaFailures(state.LangInd, result), "Tarvomen");
    if (result.copiedIntoSiteFolder)
        informUser(state, generator::DescribeSiteCopy(state.LangInd, result), "Tarvomen");
    switch (result.shown) {
        case GenerationResult::Shown::HomePage:
            handoffs::OpenHomePage(state);
            break;
        case GenerationResult::Shown::LinkPage:
            handoffs::OpenLinkPage(state, result.shownPage);
            break;
        case GenerationResult::Shown::TestPage:
            handoffs::OpenTestPage(state);
            break;
        case GenerationResult::Shown::Nothing:
            break;
    }
}

void informUser(const AppState& state, const std::string& text, const std::string& title) {
    if (state.services.messages) state.services.messages->inform(text, title);
}

}  // namespace tarvomen::styles
