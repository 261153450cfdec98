/*
 * Implements GenerationRun's per-run caches and media bookkeeping, and maps the Windows paths the
 * generator writes to host paths. Records and media sources are read through the shop at most once
 * and kept in maps whose references stay valid while later entries are added. A refused media
 * source is remembered with its message, so later lookups fail the same way without resolving
 * again. The note functions build the result's lists of copied and failed media, tagging each
 * failure with currentPage.
 */
#include "generator/generation_run.hpp"

#include <algorithm>

#include "generator/generator.hpp"
#include "platform/cp1252.hpp"
#include "platform/error.hpp"
#include "store/site_paths.hpp"

namespace tarvomen::generator {

GenerationRun::GenerationRun(const Shop& shopIn, const PageSelection& selection,
                             const RunOptions& optionsIn, const RunCarry& carryIn)
    : shop(shopIn), options(optionsIn), carry(carryIn) {
    generator.Selection = selection;
    generator.Page = shop.page;
    // The carried MediaSeq seeds the run; GenerateSite resets it to 0, while the stand-alone link
    // page continues from it.
    generator.MediaSeq = carry.MediaSeq;
}

const ProductRecord& GenerationRun::product(std::int64_t recordNo) {
    auto it = products_.find(recordNo);
    if (it == products_.end()) {
        // The returned reference stays valid after later reads because std::map never moves its
        // elements on insertion.
        it = products_.emplace(recordNo, shop.files.readProduct(recordNo)).first;
    }
    return it->second;
}

const StyleRecord& GenerationRun::style(std::int32_t key) {
    auto it = styles_.find(key);
    if (it == styles_.end()) it = styles_.emplace(key, shop.files.readStyle(key)).first;
    return it->second;
}

const PageRecord& GenerationRun::page(std::int64_t recordNo) {
    auto it = pages_.find(recordNo);
    if (it == pages_.end()) it = pages_.emplace(recordNo, shop.files.readPage(recordNo)).first;
    return it->second;
}

const std::filesystem::path& GenerationRun::mediaSource(const std::string& windowsPath) {
    if (const auto it = sources_.find(windowsPath); it != sources_.end()) return it->second;
    if (const auto it = refusedSources_.find(windowsPath); it != refusedSources_.end()) {
        // A source refused once is refused again with the same message, without calling resolve a
        // second time. Only PathError is remembered; other exceptions pass through uncached.
        throw PathError(it->second);
    }
    try {
        return sources_.emplace(windowsPath, shop.drive.resolve(windowsPath)).first->second;
    } catch (const PathError& error) {
        refusedSources_.emplace(windowsPath, error.what());
        throw;
    }
}

void GenerationRun::noteCopied(const std::string& windowsDest) {
    result.media.push_back(windowsDest);
}

void GenerationRun::noteFailed(const std::string& source, const std::string& url,
                               std::string reason) {
    MediaFailure failure{source, url, std::move(reason), {}};
    // A failure noted while no page is current starts with an empty page list; noteUse can add
    // pages later.
    if (!currentPage.empty()) failure.pages.push_back(currentPage);
    result.failedMedia.push_back(std::move(failure));
}

void GenerationRun::noteUse(std::string_view url) {
    // Without a current page there is nothing to add. Each matching failure gains the page at most
    // once, so reusing a reference on one page does not repeat the page.
    if (currentPage.empty()) return;
    for (MediaFailure& failure : result.failedMedia) {
        if (failure.url != url) continue;
        if (std::find(failure.pages.begin(), failure.pages.end(), currentPage) ==
            failure.pages.end()) {
            failure.pages.push_back(currentPage);
        }
    }
}

std::filesystem::path SiteHostPath(const GenerationRun& run, std::string_view windowsPath) {
    const std::string_view site = paths::kSiteFolderPath;  // "C:\Tarvomen\"
    // The stage applies only to paths strictly inside the site folder. The prefix before the site
    // folder's trailing backslash is compared with sameFileName, and the next character must be a
    // backslash.
    if (!run.stage.empty() && windowsPath.size() > site.size() &&
        sameFileName(windowsPath.substr(0, site.size() - 1), site.substr(0, site.size() - 1)) &&
        windowsPath[site.size() - 1] == '\\') {
        std::filesystem::path host = run.stage;
        std::string_view rest = windowsPath.substr(site.size());
        // Each backslash-separated piece is converted from CP1252 to UTF-8 and appended; with
        // stage /s, C:\Tarvomen\Data\x.gif becomes /s/Data/x.gif. The last piece has no backslash
        // after it, so cut is npos and rest becomes empty.
        while (!rest.empty()) {
            const std::size_t cut = rest.find('\\');
            host /= cp1252::toUtf8(std::string(rest.substr(0, cut)));
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        }
        return host;
    }
    // With no stage, or for a path outside the site folder, the whole path is converted and
    // resolved through the drive.
    return run.shop.drive.resolve(cp1252::toUtf8(std::string(windowsPath)));
}

}  // namespace tarvomen::generator
