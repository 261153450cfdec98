#include "publish/upload/site_freshness.hpp"

#include "store/own_text.hpp"

namespace tarvomen::publish {
namespace {

// Puts back what a whole-site generation changes of the editors' state.
struct Restore {
    AppState& state;
    const SelectionGuard selection{state.Selection};
    StyleRecord currentStyle = state.CurrentStyle;
    PageRecord page = state.Page;
    PageRecord linkPage = state.LinkPage;
    ProductRecord product = state.Product;
    generator::RunOptions options = generator::RunOptions::of(state);

    ~Restore() {
        state.CurrentStyle = currentStyle;
        state.Page = page;
        state.LinkPage = linkPage;
        state.Product = product;
        options.applyTo(state);
    }
};

}  // namespace

generator::GenerationResult GenerateWholeSite(AppState& state,
                                              const generator::RunOptions& options) {
    const Restore restore{state};
    options.applyTo(state);
    state.Page = state.files.readPage(1);
    state.Selection = PageSelection::HomePage();
    return generator::Generate(state);
}

std::string SiteUpdate::describe(const AppState& state) const {
    if (!generated) return {};
    return ownText(state, "generated again: ", "généré à nouveau : ") + found.describe(state);
}

generator::SiteFreshness CheckSite(AppState& state,
                                   const std::optional<generator::RunOptions>& chosen) {
    generator::SiteFreshness found = generator::CheckSiteFreshness(state);
    if (chosen && found.options && *chosen != *found.options) {
        found.changes.push_back(
            {generator::SiteChange::Kind::Options,
             ownText(state, "changed to ", "changées en ") + chosen->describe(state)});
    }
    return found;
}

SiteUpdate UpdateSite(AppState& state, const std::optional<generator::RunOptions>& chosen) {
    SiteUpdate update;
    update.found = CheckSite(state, chosen);
    update.options = chosen.value_or(update.found.options.value_or(generator::RunOptions{}));
    if (update.found.current()) return update;
    update.result = GenerateWholeSite(state, update.options);
    update.generated = true;
    return update;
}

}  // namespace tarvomen::publish
