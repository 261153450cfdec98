/*
 * Runs one generate command. Generate builds a GenerationRun from the shop, selection, options and
 * carry. It dispatches on the selection's PageKind to the whole-site writer, the preview writer or
 * the stand-alone link-page writer, and returns the run's result with the media sequence number
 * the run ended on. The whole-site path writes into a stage folder, commits it only after every
 * page succeeds, and discards it on any exception. The two Describe functions turn a finished
 * result into user text in the chosen language.
 */
#include "generator/generate.hpp"

#include "generator/generation_run.hpp"
#include "generator/generator.hpp"
#include "generator/site_fingerprint.hpp"
#include "generator/site_stage.hpp"
#include "store/own_text.hpp"

namespace tarvomen::generator {
namespace {

// The whole-site generation. The pages and media go into a new folder beside the site folder,
// which replaces the site folder once every page is written; the end state is that of emptying
// the site folder and writing into it.
void GenerateSite(GenerationRun& run) {
    GeneratorState& g = run.generator;
    // Clearing the copied sources and restarting MediaSeq at 0 makes every medium be copied afresh
    // into the new site, numbered from 0, rather than reusing references from an earlier
    // generation.
    ClearMediaTables(run);
    g.MediaSeq = 0;
    g.LinkPagesStandalone = false;
    // Every generation writes the site: the new folder is prepared and the pages follow at once.
    OpenSiteStage(run);
    try {
        WriteHomePage(run);

        // Link pages are written with PageKind Link so WriteLine sends their lines to file 55; a
        // blank Link2 or Link3 title means no page is written for that link.
        g.Selection.PageKind = PageType::Link;
        if (!g.Page.Link2.blank()) {
            g.Selection.LinkNo = 2;
            WriteLinkPage(run);
        }
        if (!g.Page.Link3.blank()) {
            g.Selection.LinkNo = 3;
            WriteLinkPage(run);
        }

        WriteProductPages(run);
        // The commit sits inside the try, so a failed commit also discards the stage and rethrows.
        CommitSiteStage(run);
    } catch (...) {
        DiscardSiteStage(run);
        throw;
    }
    // This is reached only when the commit succeeded; an exception skips the fingerprint and
    // leaves the result without a shown page.
    RecordSiteFingerprint(run);

    run.result.shown = GenerationResult::Shown::HomePage;
    run.result.shownPage = kHomePage;
}

}  // namespace

GenerationResult Generate(const Shop& shop, const PageSelection& page, const RunOptions& options,
                          const RunCarry& carry) {
    GenerationRun run(shop, page, options, carry);
    switch (page.PageKind) {
        case PageType::Home:
            GenerateSite(run);
            break;
        case PageType::Product:
            WritePreviewPage(run);
            break;
        case PageType::Link:
            // Marks the link page as written alone; the run's MediaSeq was seeded from
            // carry.MediaSeq, so copy numbers continue from the previous run instead of restarting
            // at 0.
            run.generator.LinkPagesStandalone = true;
            WriteLinkPage(run);
            break;
        // Any other PageKind writes nothing; the result keeps Shown::Nothing and returns the
        // carried mediaSeq.
        default:
            break;
    }
    run.result.mediaSeq = run.generator.MediaSeq;
    return std::move(run.result);
}

std::string DescribeSiteCopy(std::int16_t langInd, const GenerationResult& result) {
    if (!result.copiedIntoSiteFolder) return {};
    return std::string(ownText(langInd, "The site folder ", "Le dossier du site ")) +
           kSiteFolderPath +
           ownText(langInd,
                   " cannot be replaced as a whole (it is a mount point or lies on another file "
                   "system), so the new site was copied into it file by file.",
                   " ne peut être remplacé d'un bloc (c'est un point de montage, ou il est sur un "
                   "autre système de fichiers) : le nouveau site y a été copié fichier par "
                   "fichier.");
}

std::string DescribeMediaFailures(std::int16_t langInd, const GenerationResult& result) {
    if (result.failedMedia.empty()) return {};
    std::string text = ownText(langInd,
                               "These media files could not be copied into the site, so the pages "
                               "show them as missing:",
                               "Ces fichiers médias n'ont pas pu être copiés dans le site ; les "
                               "pages les montrent comme manquants :");
    for (const MediaFailure& failure : result.failedMedia) {
        // Each failure starts a new line. For example, source C:\a.gif with reason "not found" and
        // pages p1 and p2 gives "\nC:\a.gif (not found), used by p1, p2". A failure with no pages
        // ends after the parenthesis.
        text += "\n" + failure.source + " (" + failure.reason + ")";
        if (failure.pages.empty()) continue;
        text += ownText(langInd, ", used by ", ", utilisé par ");
        for (std::size_t i = 0; i < failure.pages.size(); ++i) {
            text += (i == 0 ? "" : ", ") + failure.pages[i];
        }
    }
    return text;
}

}  // namespace tarvomen::generator
