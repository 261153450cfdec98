// generate, preview and link: the generate command of the pickers for the home page (the whole
// site), a product (its preview page) or a link page, on the record files of the drive.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "generator/generate.hpp"

namespace tarvomen::cli {
namespace {

using generator::DescribeMediaFailures;
using generator::Generate;
using generator::GenerationResult;

// The run options as the style picker sets them when it opens for the home page (Normal, From
// Profile, ShopCart Off) unless the options change them.
RunOptions runOptions(const RunOptionFlags& flags) {
    return {!flags.boxed, !flags.fromDetail, flags.shopCart};
}

// Runs the generate command for `page` and prints the host path of the page it wrote. A message
// that stopped it (told on stderr through the message box), a page that could not be written or a
// medium that could not be copied gives status 1.
int generatePage(Context& context, const PageSelection& page, const RunOptions& options,
                 const char* command, bool open) {
    context.openSiteFiles();
    AppState& state = context.state;
    // --open: the page reaches the desktop through the preview server, so that the browser
    // resolves the pages' server-absolute addresses. This is the one place that decides how a
    // written page is shown. (tarvomen-cli hands the whole command to its transport program
    // here, before anything is written.)
    std::unique_ptr<BrowserPreview> preview;
    if (open) preview = startBrowserPreview(context);

    GenerationResult result;
    try {
        // The shop as stored; a preview in the product's stored style.
        result = Generate(generator::Shop::stored(state.drive, state.files), page, options,
                          generator::RunCarry{state.LangInd, 0, std::nullopt});
    } catch (const UsageError&) {
        throw;
    } catch (const Error& error) {
        context.err << "tarvomen-cli " << command << ": " << error.what() << "\n";
        return kExitFailure;
    }
    if (result.notice && state.services.messages) {
        state.services.messages->inform(result.notice->text, result.notice->title);
    }
    if (!result.complete()) {
        context.err << "tarvomen-cli " << command << ": "
                    << DescribeMediaFailures(state.LangInd, result) << "\n";
    }
    if (result.copiedIntoSiteFolder) {
        context.err << "tarvomen-cli " << command << ": "
                    << generator::DescribeSiteCopy(state.LangInd, result) << "\n";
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
    return generatePage(context, PageSelection::HomePage(), runOptions(arguments.run), "generate",
                        arguments.open);
}

int runPreview(Context& context) {
    const auto& arguments = context.arguments<PreviewArguments>();
    return generatePage(context, PageSelection::ProductPage(arguments.product), runOptions({}),
                        "preview", arguments.open);
}

int runLink(Context& context) {
    const auto& arguments = context.arguments<LinkArguments>();
    return generatePage(context,
                        PageSelection::LinkPage(static_cast<std::int16_t>(arguments.linkNo)),
                        runOptions({}), "link", arguments.open);
}

}  // namespace tarvomen::cli
