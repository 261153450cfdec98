#include "generator/whole_site.hpp"

namespace tarvomen::generator {
namespace {

// Puts back what a whole-site generation changes of the editors' state.
struct Restore {
    AppState& state;
    const SelectionGuard selection{state.Selection};
    StyleRecord currentStyle = state.CurrentStyle;
    PageRecord page = state.Page;
    PageRecord linkPage = state.LinkPage;
    ProductRecord product = state.Product;
    RunOptions options = RunOptions::of(state);

    ~Restore() {
        state.CurrentStyle = currentStyle;
        state.Page = page;
        state.LinkPage = linkPage;
        state.Product = product;
        options.applyTo(state);
    }
};

}  // namespace

GenerationResult GenerateWholeSite(AppState& state, const RunOptions& options) {
    const Restore restore{state};
    options.applyTo(state);
    state.Page = state.files.readPage(1);
    state.Selection = PageSelection::HomePage();
    return Generate(state);
}

}  // namespace tarvomen::generator
