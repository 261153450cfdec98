/*
 * Records what a whole-site generation read, and later checks whether the site folder still
 * matches the shop. RecordSiteFingerprint writes a text file made of a header line, an options
 * line, one hash line per page, product and style record, and one size-and-time line per medium.
 * CheckSiteFreshness reads that file back, recomputes each hash and medium state from the current
 * files, and keeps one SiteChange per differing kind and subject. The describe methods turn the
 * result into text in the language chosen by langInd.
 */
#include "generator/site_fingerprint.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "generator/generation_run.hpp"
#include "platform/content_hash.hpp"
#include "platform/error.hpp"
#include "store/own_text.hpp"
#include "store/page_selection.hpp"
#include "store/site_paths.hpp"

namespace fs = std::filesystem;

namespace tarvomen::generator {
namespace {

// Must be the first line of the record; a file that starts with anything else is treated as having
// no record.
constexpr const char* kHeader = "tarvomen-site-sources 1";

// "<size> <time>" of a medium as it is now, "- -" when it is missing.
std::string mediumState(const fs::path& host) {
    // The error_code overloads make a missing or unreadable file give "- -" instead of throwing. A
    // medium missing both when recorded and when checked therefore counts as unchanged.
    std::error_code ec;
    const auto size = fs::file_size(host, ec);
    if (ec) return "- -";
    const auto time = fs::last_write_time(host, ec);
    if (ec) return "- -";
    return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

// The key is parsed as a number to find the page that uses the style. For example, the key "abc"
// makes stoi throw, the selection stays empty, and the result is "style record abc".
std::string styleSubject(const std::string& key, std::int16_t langInd) {
    std::optional<PageSelection> page;
    try {
        page = SelectionOfStyleRecord(std::stoi(key));
    } catch (const std::exception&) {
    }
    if (!page) return ownText(langInd, "style record ", "fiche de style ") + key;
    switch (page->PageKind) {
        case PageType::Home:
            return ownText(langInd, "the home page", "la page d'accueil");
        case PageType::Product:
            return ownText(langInd, "product ", "produit ") + std::to_string(page->CurrentRecord);
        default:
            return ownText(langInd, "link page ", "page de liens ") + std::to_string(page->LinkNo);
    }
}

// The hash of record `number` of the kind `kind` as the record files hold it now; empty when it
// cannot be read.
std::string currentRecordHash(const SiteFiles& files, const std::string& kind,
                              std::int64_t number) {
    // Any other kind, or an Error while reading, falls through to an empty string. The comparison
    // in CheckSiteFreshness then fails for any non-empty recorded hash.
    try {
        if (kind == "page") return contentHash(encode(files.readPage(number)));
        if (kind == "product") return contentHash(encode(files.readProduct(number)));
        if (kind == "style") return contentHash(encode(files.readStyle(number)));
    } catch (const Error&) {
    }
    return {};
}

void addChange(std::vector<SiteChange>& changes, SiteChange change) {
    // Changes are kept once per kind and subject. Page changes all have an empty subject, so three
    // changed page records give one "page record changed".
    for (const SiteChange& known : changes) {
        if (known.kind == change.kind && known.subject == change.subject) return;
    }
    changes.push_back(std::move(change));
}

}  // namespace

std::string SiteChange::describe(std::int16_t langInd) const {
    switch (kind) {
        case Kind::SiteMissing:
            return ownText(langInd, "the site folder holds no home page (a preview or nothing)",
                           "le dossier du site ne contient pas de page d'accueil (un aperçu ou "
                           "rien)");
        case Kind::PageRecord:
            return ownText(langInd, "page record changed", "fiche de la page modifiée");
        case Kind::Product:
            return ownText(langInd, "product ", "produit ") + subject +
                   ownText(langInd, " changed", " modifié");
        case Kind::Style:
            return ownText(langInd, "style of ", "style de ") + styleSubject(subject, langInd) +
                   ownText(langInd, " changed", " modifié");
        case Kind::Medium:
            return ownText(langInd, "medium ", "média ") + subject +
                   ownText(langInd, " changed", " modifié");
        case Kind::Options:
            return ownText(langInd, "run options ", "options ") + subject;
    }
    // Reached only when kind holds a value outside the enumeration.
    return {};
}

std::string SiteFreshness::describe(std::int16_t langInd) const {
    std::string out;
    for (const SiteChange& change : changes) {
        // Two changes join as "product 2 changed, medium X changed"; no changes give an empty
        // string.
        out += (out.empty() ? "" : ", ") + change.describe(langInd);
    }
    return out;
}

// Every exception is caught, so a failure leaves the previous record, or none, in place.
void RecordSiteFingerprint(const GenerationRun& run) noexcept {
    try {
        const RunOptions& options = run.options;
        std::ostringstream out;
        out << kHeader << "\n"
            << "options " << options.normal << " " << options.fromProfile << " " << options.shopCart
            << "\n";
        // The home page is written from the shop's page record; the rest from the files.
        out << "page 1 " << contentHash(encode(run.shop.page)) << "\n";
        for (const auto& [number, record] : run.pagesRead())
            out << "page " << number << " " << contentHash(encode(record)) << "\n";
        for (const auto& [number, record] : run.productsRead())
            out << "product " << number << " " << contentHash(encode(record)) << "\n";
        for (const auto& [key, record] : run.stylesRead())
            out << "style " << key << " " << contentHash(encode(record)) << "\n";
        // The path comes last because it may hold spaces. CheckSiteFreshness reads it as the rest
        // of the line.
        for (const auto& [windowsPath, host] : run.mediaRead())
            out << "medium " << mediumState(host) << " " << windowsPath << "\n";

        const fs::path path = run.shop.drive.resolve(paths::kSiteSources);
        fs::create_directories(path.parent_path());
        // Writing to a ".new" file and then renaming it over the record means a run stopped midway
        // leaves the old record whole.
        const fs::path temporary = path.string() + ".new";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file << out.str();
            // A failed write returns before the rename, so the previous record stays.
            if (!file.flush()) return;
        }
        fs::rename(temporary, path);
    } catch (const std::exception&) {
        // Without the record the next publish generates the site again.
    }
}

SiteFreshness CheckSiteFreshness(const Drive& drive, const SiteFiles& files) {
    SiteFreshness freshness;
    // Whether the home page is missing is checked apart from the record, so this change is
    // reported even when no record exists.
    if (!drive.exists(paths::kHomePage)) {
        freshness.changes.push_back({SiteChange::Kind::SiteMissing, {}});
    }
    // A missing file leaves the stream failed, so the getline below returns false.
    std::ifstream in(drive.resolve(paths::kSiteSources), std::ios::binary);
    std::string line;
    // A site with no record (generated by an earlier version of the program) is sent as it is.
    if (!std::getline(in, line) || line != kHeader) return freshness;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "options") {
            RunOptions options;
            fields >> options.normal >> options.fromProfile >> options.shopCart;
            // Options are kept only when all three fields parse. Otherwise they stay empty, and
            // the filter at the end drops every change but SiteMissing.
            if (fields) freshness.options = options;
        } else if (kind == "page" || kind == "product" || kind == "style") {
            std::int64_t number = 0;
            std::string hash;
            fields >> number >> hash;
            if (currentRecordHash(files, kind, number) == hash) continue;
            const auto change = kind == "page"      ? SiteChange::Kind::PageRecord
                                : kind == "product" ? SiteChange::Kind::Product
                                                    : SiteChange::Kind::Style;
            // Page changes get an empty subject; products and styles keep their number as text.
            addChange(freshness.changes,
                      {change, kind == "page" ? std::string() : std::to_string(number)});
        } else if (kind == "medium") {
            std::string size;
            std::string time;
            fields >> size >> time;
            std::string windowsPath;
            // Skipping the whitespace first keeps the spaces inside the path and drops only the
            // separator.
            std::getline(fields >> std::ws, windowsPath);
            std::string now = "- -";
            try {
                // If resolving the path throws, now stays "- -", which matches a medium that was
                // already missing when recorded.
                now = mediumState(drive.resolve(windowsPath));
            } catch (const Error&) {
            }
            // For example, a recorded "2048 17" against a file now 4096 bytes long gives "4096
            // 17", and the medium is reported.
            if (now != size + " " + time) {
                addChange(freshness.changes, {SiteChange::Kind::Medium, windowsPath});
            }
        }
    }
    if (!freshness.options) {
        // A record without a valid options line is not trusted for comparisons, so only a missing
        // home page survives.
        std::erase_if(freshness.changes, [](const SiteChange& change) {
            return change.kind != SiteChange::Kind::SiteMissing;
        });
    }
    return freshness;
}

}  // namespace tarvomen::generator
