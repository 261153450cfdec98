#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive.hpp"
#include "store/page_selection.hpp"
#include "store/records.hpp"
#include "store/run_options.hpp"
#include "store/site_files.hpp"

namespace tarvomen::generator {

// A medium whose copy into the Data folder failed: the pages refer to `url`, which is missing.
struct MediaFailure {
    std::string source;              // Windows path of the file that was to be copied
    std::string url;                 // the reference the pages carry
    std::string reason;              // why it was not copied
    std::vector<std::string> pages;  // Windows paths of the pages that refer to it
};

// The shop a generation reads. The record files are only read; the drive receives the site.
struct Shop {
    Drive& drive;
    const SiteFiles& files;
    // The page record the home page and the product pages are written from: record 1 as stored,
    // or the profile editor's copy when a picker generates.
    PageRecord page;

    // The shop as the record files hold it.
    static Shop stored(Drive& drive, const SiteFiles& files) {
        return {drive, files, files.readPage(1)};
    }
};

// What a run takes over from the one that starts it.
struct RunCarry {
    std::int16_t LangInd = 0;  // the language of the texts of the result
    // The number of the next media copy. The stand-alone link page goes on from it; the whole
    // site and the preview start again at 0. The result gives the number after the run.
    std::int16_t MediaSeq = 0;
    // The style the product preview is written in (the picker's current style); the stored style
    // of the product when none.
    std::optional<StyleRecord> PreviewStyle;
};

// What one run of the generate command wrote.
struct GenerationResult {
    // The page to open in the browser: the home page, the link page or the preview. Nothing
    // when the run stopped with a message for the user (a blank link title or product name).
    enum class Shown { Nothing, HomePage, LinkPage, TestPage };
    Shown shown = Shown::Nothing;
    std::string shownPage;  // its Windows path

    // The message that stopped the run, for an OK box: text and title.
    struct Notice {
        std::string text;
        std::string title;
    };
    std::optional<Notice> notice;

    // The number of the next media copy after the run (RunCarry::MediaSeq).
    std::int16_t mediaSeq = 0;

    std::vector<std::string> pages;  // every page written, Windows paths, in writing order
    std::vector<std::string> media;  // every medium copied, Windows paths of the copies
    std::vector<MediaFailure> failedMedia;
    // The site folder could not be replaced as a whole (a mount point): the new site was copied
    // into it file by file instead.
    bool copiedIntoSiteFolder = false;

    // True when every page and every medium was written.
    bool complete() const { return failedMedia.empty(); }
};

// The generate command for the page `page` selects, from `shop` with `options`: runs the
// generator chosen by its `PageKind` (0 the whole site, 1 the preview of product
// `CurrentRecord`, 2 the link page of `LinkNo` by itself). Everything the run works with lives
// in the run; nothing outside it changes but the drive. Opens nothing: the caller hands
// `shownPage` to the shell, and shows `notice`.
// The whole site is written into a new folder beside the site folder, which takes the site
// folder's place only when every page was written. A page that cannot be written throws Error
// naming the file; the previous site is then left as it was. Media that cannot be copied do not
// stop the run: they are listed in the result.
GenerationResult Generate(const Shop& shop, const PageSelection& page, const RunOptions& options,
                          const RunCarry& carry = {});

// What the user is told, in the language `langInd`, when the new site was copied into the site
// folder instead of taking its place; empty otherwise.
std::string DescribeSiteCopy(std::int16_t langInd, const GenerationResult& result);

// The failed media of `result` for the user, one line per medium with the pages that refer to
// it; empty when every medium was copied.
std::string DescribeMediaFailures(std::int16_t langInd, const GenerationResult& result);

}  // namespace tarvomen::generator
