// generate, preview and link: the generate command of the pickers for the home page (the whole
// site), a product (its preview page) or a link page, on the record files of the drive.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "generator/generate.hpp"
#include "store/style_ops.hpp"

namespace tarvomen::cli {
namespace {

using generator::DescribeMediaFailures;
using generator::Generate;
using generator::GenerationResult;

// The program as the pickers find it: the record files open, the page record in memory, the
// run options as the style picker sets them when it opens for the home page (Normal, From
// Profile, ShopCart Off) unless the options change them.
void prepareState(Context& context, const RunOptionFlags& options = {}) {
    context.openSiteFiles();
    AppState& state = context.state;
    state.Page = state.files.readPage(1);
    state.LinkAppearanceNormal = !options.boxed;
    state.LinkStyleFromProfile = !options.fromDetail;
    state.ShopCartOn = options.shopCart;
}

// Runs the generate command for `page` and prints the host path of the page it wrote. A message box
// that stopped it (its text is already on stderr), a page that could not be written or a medium
// that could not be copied gives status 1.
int generatePage(Context& context, const PageSelection& page, const char* command, bool open) {
    AppState& state = context.state;
    // --open: the page reaches the desktop through the preview server, so that the browser
    // resolves the pages' server-absolute addresses. This is the one place that decides how a
    // written page is shown. (tarvomen-cli hands the whole command to its transport program
    // here, before anything is written.)
    std::unique_ptr<BrowserPreview> preview;
    if (open) preview = startBrowserPreview(context);

    state.Selection = page;
    GetMediaParm(state);  // the page's style, as the pickers hold it
    GenerationResult result;
    try {
        result = Generate(state, page);
    } catch (const UsageError&) {
        throw;
    } catch (const Error& error) {
        context.err << "tarvomen-cli " << command << ": " << error.what() << "\n";
        return kExitFailure;
    }
    if (!result.complete()) {
        context.err << "tarvomen-cli " << command << ": " << DescribeMediaFailures(state, result)
                    << "\n";
    }
    if (result.copiedIntoSiteFolder) {
        context.err << "tarvomen-cli " << command << ": "
                    << generator::DescribeSiteCopy(state, result) << "\n";
    }
    if (result.shown == GenerationResult::Shown::Nothing) return kExitFailure;
    context.out << state.drive.resolve(result.shownPage).string() << "\n";
    const int status = result.complete() ? kExitOk : kExitFailure;
    if (!preview) return status;
    const int served = preview->showAndServe(context, result.shownPage);
    return status == kExitOk ? served : status;
}

}  // namespace

int runGenerate(Context& context) {
    const auto& arguments = context.arguments<GenerateArguments>();
    prepareState(context, arguments.run);
    return generatePage(context, PageSelection::HomePage(), "generate", arguments.open);
}

int runPreview(Context& context) {
    const auto& arguments = context.arguments<PreviewArguments>();
    prepareState(context);
    return generatePage(context, PageSelection::ProductPage(arguments.product), "preview",
                        arguments.open);
}

int runLink(Context& context) {
    const auto& arguments = context.arguments<LinkArguments>();
    prepareState(context);
    return generatePage(context,
                        PageSelection::LinkPage(static_cast<std::int16_t>(arguments.linkNo)),
                        "link", arguments.open);
}

}  // namespace tarvomen::cli
