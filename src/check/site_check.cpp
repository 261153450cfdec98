/*
 * Checks a site folder and the shop records, and returns what it finds as problems and hints.
 * checkSite lists every regular file of the site without following links. A single Checker then
 * reads each page twice: the first pass keeps only each page's title and the places it marks, and
 * the second resolves every reference against the listing and those facts, so a link can be
 * checked against any other page. Media files are then checked by name and bytes, and every file
 * is checked against the size limit. Findings repeated for the same page, reference and message
 * are kept once. checkRecords looks only at the records: fields that may have been cut off, and
 * product names used more than once.
 */
#include "check/site_check.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "check/ascii_case.hpp"
#include "check/html_scan.hpp"
#include "check/media_kind.hpp"
#include "platform/cp1252.hpp"
#include "platform/drive_walk.hpp"
#include "platform/error.hpp"
#include "store/media_files.hpp"
#include "store/own_text.hpp"
#include "store/site_paths.hpp"

namespace tarvomen::check {
namespace {

namespace fs = std::filesystem;

// Case-insensitive, so "A.HTM" counts as a page; any other file goes to the media checks.
bool isPageName(std::string_view name) {
    const std::string l = lowerAscii(name);
    return l.ends_with(".html") || l.ends_with(".htm");
}

// Takes everything from the last dot to the end, dot included: "Data/3.GIF" gives ".GIF". A dot
// that only sits in a folder name, as in "v1.0/read", gives nothing.
std::string extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return std::string(name.substr(dot));
}

// "N.html": the name of a product page.
bool isProductPageName(std::string_view name) {
    const std::string l = lowerAscii(name);
    // At least one character must come before ".html", and each one must be a digit: "12.HTML"
    // passes, while ".html" and "Data/12.html" do not, because the slash is no digit.
    if (!l.ends_with(".html") || l.size() == 5) return false;
    return std::all_of(l.begin(), l.end() - 5, [](unsigned char c) { return std::isdigit(c); });
}

// The URL path prefix of the site folder on the server, and the lower-case one under which the
// publisher mirrors the pages for hosts that compare names exactly.
constexpr std::string_view kServedPrefix = "/Tarvomen/";
constexpr std::string_view kMirrorPrefix = "/tarvomen/";

std::string percentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A "%" takes the two characters after it only when both are hex digits: "%41" becomes
        // "A", while "%4" or "%zz" stays as written.
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The files of the site folder by their site-relative path ("Data/3.GIF"), exact and folded,
// and the folders too deep to be read whole.
struct SiteListing {
    // Site-relative paths as stored on disk, in sorted order; the pages are read in this order.
    std::set<std::string> exact;
    // When two files differ only in letter case, emplace keeps whichever one the walk met first.
    std::map<std::string, std::string> byFolded;  // lower-case path -> path on disk
    // Bytes per file, taken from the listing, for the size hint.
    std::map<std::string, std::uintmax_t> sizes;
    std::vector<std::string> tooDeep;  // folders whose path reaches the system's length limit
};

// Lists the site folder's regular files without following links: nothing outside the site
// folder is read. Folders are opened one at a time from the site folder's descriptor; a chain
// of folders whose path would reach PATH_MAX is noted, not entered.
SiteListing listSite(const fs::path& root) {
    SiteListing files;
    // Every folder below is opened relative to this descriptor.
    const drive_walk::Fd rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd) {
        throw Error("The site folder " + root.string() +
                    " cannot be read: " + std::strerror(errno));
    }
    // A stack of site-relative folders, "" being the site folder itself, so the walk is
    // depth-first.
    std::vector<std::string> folders{""};
    // Only a failure to open the site folder itself is an error; a subfolder that cannot be opened
    // is skipped.
    bool first = true;
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        auto opened = drive_walk::openWithoutLinks(drive_walk::Method::openat2, rootFd.get(),
                                                   folder, O_RDONLY | O_DIRECTORY);
        // The open reports its own error; errno is used instead when fdopendir is what failed.
        DIR* dir = opened.fd ? ::fdopendir(opened.fd.get()) : nullptr;
        if (!dir) {
            if (first) {
                throw Error("The site folder " + root.string() + " cannot be read: " +
                            std::strerror(opened.error ? opened.error : errno));
            }
            continue;
        }
        // fdopendir now owns the descriptor and closedir closes it, so the Fd must let go of it or
        // the descriptor would be closed a second time.
        opened.fd.release();
        first = false;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            // AT_SYMLINK_NOFOLLOW reports a link as a link, which is neither a folder nor a
            // regular file, so it is dropped below.
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            const std::string relative = drive_walk::joined(folder, name);
            if (S_ISDIR(st.st_mode)) {
                // The root, a slash, the relative path and the terminating null must stay below
                // PATH_MAX. With a PATH_MAX of 4096 and a root of 20 characters, a relative path
                // of 4074 characters already counts as too deep.
                if (root.native().size() + 1 + relative.size() + 1 >= PATH_MAX) {
                    files.tooDeep.push_back(relative);
                } else {
                    folders.push_back(relative);
                }
            } else if (S_ISREG(st.st_mode)) {
                files.exact.insert(relative);
                files.byFolded.emplace(lowerAscii(relative), relative);
                files.sizes[relative] = static_cast<std::uintmax_t>(st.st_size);
            }
        }
        ::closedir(dir);
    }
    return files;
}

// The bytes of a regular file of the site; nothing for anything else (a FIFO is not waited
// on, a link not followed) or a file that cannot be read.
std::optional<std::string> readSiteFile(const fs::path& file) {
    // O_NONBLOCK keeps open from blocking on a FIFO and O_NOFOLLOW refuses a link as the last
    // name; fstat then turns away anything that is not a regular file.
    const drive_walk::Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        // A read cut short by a signal is retried; any other failure drops the whole file.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// The site-relative path a reference names, and whether a host that compares names exactly
// serves it under the name as written.
struct Resolved {
    // External is the default, so an early return that leaves kind unset means another host.
    enum class Kind { External, SamePage, OutsideSite, OwnDisk, InSite } kind = Kind::External;
    std::string path;           // as written, decoded, relative to the site folder
    std::string fragment;       // after "#"
    bool prefixExact = true;    // the site prefix is one that a case-sensitive host serves
    bool mirroredOnly = false;  // written with the mirror prefix, which holds pages only
};

// A reference to a file on the owner's own computer: a drive letter ("C:\\My Documents\\a.gif",
// "c:/a.gif"), a network share ("\\\\host\\a.gif") or a file: URL.
bool isOwnDiskReference(std::string_view ref) {
    const bool driveLetter = ref.size() >= 2 && std::isalpha(static_cast<unsigned char>(ref[0])) &&
                             ref[1] == ':' && (ref.size() == 2 || ref[2] == '\\' || ref[2] == '/');
    return driveLetter || ref.starts_with("\\\\") || lowerAscii(ref.substr(0, 5)) == "file:";
}

Resolved resolveReference(std::string_view page, std::string_view reference) {
    Resolved r;
    if (isOwnDiskReference(reference)) {
        r.kind = Resolved::Kind::OwnDisk;
        return r;
    }
    std::string_view ref = reference;
    // The fragment is split off before the query, so in "a.html#x?y" the "?y" stays part of the
    // fragment.
    if (const std::size_t hash = ref.find('#'); hash != std::string_view::npos) {
        r.fragment = std::string(ref.substr(hash + 1));
        ref = ref.substr(0, hash);
    }
    if (const std::size_t query = ref.find('?'); query != std::string_view::npos) {
        ref = ref.substr(0, query);
    }
    const std::size_t colon = ref.find(':');
    // A colon before the first slash marks a scheme. With no slash at all, find gives npos, so any
    // colon counts: "mailto:a@b" is external, while "Data/a:b.gif" is not.
    if (ref.starts_with("//") || (colon != std::string_view::npos && colon < ref.find('/'))) {
        return r;  // another host, or mailto: and the like
    }
    // Nothing is left after cutting "#" and "?", as with "#top", so the reference names the page
    // itself.
    if (ref.empty()) {
        r.kind = Resolved::Kind::SamePage;
        return r;
    }
    std::string path;
    if (ref.starts_with('/')) {
        // The prefix is matched without regard to case here, so "/TARVOMEN/a.html" is still in the
        // site. "/Tarvomen" without its slash, or any other folder of the server, is outside.
        if (lowerAscii(ref.substr(0, kServedPrefix.size())) != lowerAscii(kServedPrefix)) {
            r.kind = Resolved::Kind::OutsideSite;
            r.path = std::string(ref);
            return r;
        }
        const std::string_view prefix = ref.substr(0, kServedPrefix.size());
        // Only the two spellings that a case-sensitive host serves count as exact; "/TARVOMEN/"
        // still resolves but is reported later.
        r.prefixExact = prefix == kServedPrefix || prefix == kMirrorPrefix;
        r.mirroredOnly = prefix == kMirrorPrefix;
        path = percentDecode(ref.substr(kServedPrefix.size()));
    } else {
        // A relative reference starts from the page's own folder: on "Data/x.html", "../3.GIF"
        // becomes "Data/../3.GIF", which the loop below turns into "3.GIF".
        const std::size_t slash = page.rfind('/');
        const std::string folder =
            slash == std::string_view::npos ? "" : std::string(page.substr(0, slash + 1));
        path = folder + percentDecode(ref);
    }
    // Apply "." and ".." as a browser does; ".." above the site folder leaves it.
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Running until start passes the size takes the last part even when it is empty. Empty parts
    // and "." are dropped, so "a//./b" gives "a/b". Decoding happens first, so an encoded "%2F"
    // also splits the path.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            // The reference is kept whole, fragment included, for the report.
            if (parts.empty()) {
                r.kind = Resolved::Kind::OutsideSite;
                r.path = std::string(reference);
                return r;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    r.kind = Resolved::Kind::InSite;
    for (std::size_t i = 0; i < parts.size(); ++i) r.path += (i ? "/" : "") + parts[i];
    return r;
}

// What one page holds that other pages' checks need.
struct PageFacts {
    std::string title;
    std::set<std::string> anchors;  // A NAME and id values
};

constexpr std::string_view kAnchorAttributes[] = {"NAME", "ID"};
constexpr std::string_view kReferenceAttributes[] = {"HREF", "SRC", "BACKGROUND"};

// The title (the text of the first TITLE to its end tag) and the places a page marks.
PageFacts readPageFacts(std::string_view bytes) {
    PageFacts facts;
    // Set by the TITLE tag to the offset just after it, and kept until its end tag is met.
    std::optional<std::size_t> titleFrom;
    forEachTag(bytes, kAnchorAttributes, [&](const Tag& tag) {
        // Once a non-empty title is found, later TITLE tags are ignored. An empty pair such as
        // "<TITLE></TITLE>" leaves room for a later pair. A second TITLE before the end tag does
        // not move the start.
        if (facts.title.empty()) {
            if (tag.name == "TITLE" && !titleFrom) {
                titleFrom = tag.end;
            } else if (tag.name == "/TITLE" && titleFrom) {
                facts.title = textBetween(bytes, *titleFrom, tag.start);
                titleFrom.reset();
            }
        }
        // NAME marks a place only on A, while ID does so on any tag. Both are kept exactly as
        // written, so a fragment must match their case.
        if (const std::string* name = tag.name == "A" ? tag.attribute("NAME") : nullptr) {
            facts.anchors.insert(*name);
        }
        if (const std::string* id = tag.attribute("ID")) facts.anchors.insert(*id);
    });
    return facts;
}

// The attribute of a tag that names a file the browser fetches or goes to, if any.
const std::string* referenceOf(const Tag& tag, bool& isLink) {
    isLink = false;
    // A link without HREF gives nothing, not its BACKGROUND.
    if (tag.name == "A" || tag.name == "AREA") {
        isLink = true;
        return tag.attribute("HREF");
    }
    static const std::set<std::string> kSourceTags = {"IMG",    "EMBED", "BGSOUND", "FRAME",
                                                      "IFRAME", "AUDIO", "VIDEO",   "SOURCE",
                                                      "SCRIPT", "INPUT"};
    // On the source tags, SRC comes first and BACKGROUND is the fallback; any other tag, such as
    // BODY or TABLE, can name a file only through BACKGROUND.
    if (kSourceTags.count(tag.name)) {
        if (const std::string* src = tag.attribute("SRC")) return src;
    }
    return tag.attribute("BACKGROUND");
}

// Runs one site check. run fills the listing and the page facts first, then the findings, and
// moves the findings out, so each Checker serves one run.
class Checker {
  public:
    Checker(const AppState& state, const CheckOptions& options)
        : state_(state), options_(options) {}

    std::vector<Finding> run() {
        root_ = state_.drive.resolve(paths::kSiteFolder);
        files_ = listSite(root_);
        for (const std::string& folder : files_.tooDeep) {
            problem(folder, "",
                    ownText(state_,
                            "lies too deep: its path is longer than the system allows, so "
                            "nothing in it can be read or published",
                            "est trop profond : son chemin dépasse la longueur permise par le "
                            "système, rien de ce qu'il contient ne peut être lu ni publié"));
        }
        // Pages are read one at a time, twice: first what other pages' links need, then the
        // references, so only one page is held at once.
        for (const std::string& file : files_.exact) {
            // Pass one: a page that cannot be read still gets empty facts, so it stays listed and
            // is reported once in pass two.
            if (!isPageName(file)) continue;
            const auto bytes = readSiteFile(root_ / file);
            pages_.emplace(file, bytes ? readPageFacts(*bytes) : PageFacts{});
        }
        // Pass two walks pages_ in path order, giving each page its own facts for its "#"
        // references.
        for (const auto& [page, facts] : pages_) {
            const auto bytes = readSiteFile(root_ / page);
            if (!bytes) {
                problem(page, "", ownText(state_, "cannot be read", "ne peut être lu"));
                continue;
            }
            checkPage(page, *bytes, facts);
        }
        // Every file that is not a page is checked as a medium; the size limit applies to pages as
        // well.
        for (const auto& [file, size] : files_.sizes) {
            if (!isPageName(file)) checkMedium(file);
            if (size > options_.sizeLimit) {
                hint(file, "",
                     std::string(ownText(state_, "is larger than ", "dépasse ")) +
                         std::to_string(options_.sizeLimit) +
                         ownText(state_, " bytes (", " octets (") + std::to_string(size) +
                         ownText(state_, " bytes): slow for a visitor to load",
                                 " octets) : long à charger pour un visiteur"));
            }
        }
        return std::move(findings_);
    }

  private:
    // A reference written several times on a page (a ruler, say) is reported once.
    void add(Finding::Severity severity, const std::string& page, const std::string& reference,
             std::string message) {
        // The key joins page, reference and message with newlines. A repeat of all three is
        // dropped before its page and reference are converted to UTF-8.
        if (!reported_.insert(page + '\n' + reference + '\n' + message).second) return;
        findings_.push_back(
            {severity, cp1252::toUtf8(page), cp1252::toUtf8(reference), std::move(message)});
    }
    void problem(const std::string& page, const std::string& reference, std::string message) {
        add(Finding::Severity::Problem, page, reference, std::move(message));
    }
    void hint(const std::string& page, const std::string& reference, std::string message) {
        add(Finding::Severity::Hint, page, reference, std::move(message));
    }

    void checkPage(const std::string& page, std::string_view bytes, const PageFacts& facts) {
        // Only the site folder's own index.html and the pages whose names begin with "link3", in
        // any case, list products; "Data/index.html" does not match.
        const bool listsProducts =
            lowerAscii(page) == "index.html" || lowerAscii(page).starts_with("link3");
        // A product link waiting for its end: its text, the product's name, runs to the next
        // "</A>" or to the next link, which a browser takes as ending it.
        struct ProductLink {
            std::string written, target;
            std::size_t textFrom;
        };
        std::optional<ProductLink> open;
        forEachTag(bytes, kReferenceAttributes, [&](const Tag& tag) {
            // An open product link ends at the next "</A>", which checks its text, or at the next
            // "<A>", which drops it unchecked. This runs before the tag's own reference is
            // handled, so the A that ends one link may open the next.
            if (open && (tag.name == "/A" || tag.name == "A")) {
                if (tag.name == "/A") {
                    checkProductLink(page, open->written, open->target,
                                     textBetween(bytes, open->textFrom, tag.start));
                }
                open.reset();
            }
            bool isLink = false;
            const std::string* reference = referenceOf(tag, isLink);
            if (!reference) return;
            const std::string written(trimBlanks(*reference));
            // A reference made only of blanks is skipped without a finding.
            if (written.empty()) return;
            std::string target = checkReference(page, written, isLink, facts);
            // target is the path on disk, so a link written in the wrong case still opens a
            // product link; isProductPageName rejects any path with a folder in it.
            if (listsProducts && tag.name == "A" && isProductPageName(target)) {
                open = ProductLink{written, std::move(target), tag.end};
            }
        });
    }

    // Checks one reference; returns the site file it reaches, or empty.
    std::string checkReference(const std::string& page, const std::string& written, bool isLink,
                               const PageFacts& facts) {
        const Resolved r = resolveReference(page, written);
        switch (r.kind) {
            case Resolved::Kind::External:
                return {};
            case Resolved::Kind::SamePage:
                checkFragment(page, written, facts, r.fragment);
                return {};
            case Resolved::Kind::OwnDisk:
                problem(page, written,
                        ownText(state_,
                                "is a file on this computer, which no visitor can reach: give the "
                                "file to the site instead",
                                "est un fichier de cet ordinateur, qu'aucun visiteur ne peut "
                                "atteindre : donnez plutôt le fichier au site"));
                return {};
            case Resolved::Kind::OutsideSite:
                // A link may lead to the server's other pages; a picture or sound must be part of
                // the site that is published.
                if (!isLink) {
                    problem(page, written,
                            ownText(state_, "is outside the site folder, so it is not published",
                                    "est hors du dossier du site et n'est donc pas publié"));
                }
                return {};
            case Resolved::Kind::InSite:
                break;
        }
        // The lookup ignores case, so a file written in another case is found and reported below
        // rather than called missing.
        const auto found = files_.byFolded.find(lowerAscii(r.path));
        if (found == files_.byFolded.end()) {
            problem(page, written,
                    ownText(state_, "is missing from the site folder",
                            "est absent du dossier du site"));
            return {};
        }
        const std::string& onDisk = found->second;
        // The mirror holds only pages at the top of the site folder: "/tarvomen/Data/3.GIF" is
        // found on disk but is not served under that prefix.
        const bool mirrored =
            r.mirroredOnly && onDisk.find('/') == std::string::npos && isPageName(onDisk);
        // Reported when the case differs from the disk, when the prefix is not an exact one, or
        // when the mirror prefix names something the mirror does not hold.
        if (onDisk != r.path || !r.prefixExact || (r.mirroredOnly && !mirrored)) {
            problem(page, written,
                    ownText(state_,
                            "works only where names are compared without regard to letter case; "
                            "the file is ",
                            "ne marche que là où la casse des noms est ignorée ; le fichier est ") +
                        cp1252::toUtf8(onDisk));
        }
        // A fragment is checked only when the target is a page read in pass one; a fragment on a
        // picture is not checked.
        if (!r.fragment.empty()) {
            if (const auto target = pages_.find(onDisk); target != pages_.end()) {
                checkFragment(page, written, target->second, r.fragment);
            }
        }
        // Returned even after a case problem, so the product link check still runs on it.
        return onDisk;
    }

    void checkFragment(const std::string& page, const std::string& written, const PageFacts& target,
                       const std::string& fragment) {
        // An empty fragment, or "top" in any case, always passes; any other name must match an
        // anchor exactly.
        if (fragment.empty() || lowerAscii(fragment) == "top" || target.anchors.count(fragment))
            return;
        hint(page, written,
             ownText(state_, "names a place the page does not mark; the browser shows its top",
                     "désigne un endroit que la page ne marque pas ; le navigateur en montre le "
                     "haut"));
    }

    void checkProductLink(const std::string& page, const std::string& written,
                          const std::string& target, const std::string& name) {
        const auto targetPage = pages_.find(target);
        // The link text and the title both come from textBetween, so blanks and character
        // references compare alike.
        if (name.empty() || targetPage == pages_.end()) return;
        if (targetPage->second.title != name) {
            problem(page, written,
                    std::string(ownText(state_, "is the link of \"", "est le lien de « ")) +
                        cp1252::toUtf8(name) +
                        ownText(state_, "\" but leads to the page titled \"",
                                " » mais mène à la page intitulée « ") +
                        cp1252::toUtf8(targetPage->second.title) + ownText(state_, "\"", " »"));
        }
    }

    void checkMedium(const std::string& file) {
        // A file whose name matches no known kind is reported and not read.
        if (mediaKindOf(file) == MediaKind::None) {
            problem(file, "",
                    ownText(state_,
                            "is neither a page nor a picture, sound or video (.gif, .jpg, .wav, "
                            ".avi, .mpg), yet it would be published with the site",
                            "n'est ni une page, ni une image, ni un son, ni une vidéo (.gif, .jpg, "
                            ".wav, .avi, .mpg), et serait pourtant publié avec le site"));
            return;
        }
        const auto bytes = readSiteFile(root_ / file);
        if (!bytes) {
            problem(file, "", ownText(state_, "cannot be read", "ne peut être lu"));
            return;
        }
        // The bytes are judged against the kind that the extension claims; extensionOf keeps the
        // dot, as in ".GIF".
        if (const auto fault = mediaBytesFault(extensionOf(file), *bytes)) {
            problem(file, "", describe(*fault));
        }
    }

    std::string describe(MediaFault fault) const {
        switch (fault) {
            case MediaFault::NotGif:
                return ownText(state_, "is not a GIF picture", "n'est pas une image GIF");
            case MediaFault::NotJpeg:
                return ownText(state_, "is not a JPEG picture", "n'est pas une image JPEG");
            case MediaFault::NotWav:
                return ownText(state_, "is not a WAV sound", "n'est pas un son WAV");
            case MediaFault::NotAvi:
                return ownText(state_, "is not an AVI video", "n'est pas une vidéo AVI");
            case MediaFault::NotMpeg:
                return ownText(state_, "is not an MPEG video", "n'est pas une vidéo MPEG");
            // CutShort, and any value not listed, reaches the message after the switch.
            case MediaFault::CutShort:
                break;
        }
        return ownText(state_, "is cut short: the file ends before its own end",
                       "est tronqué : le fichier s'arrête avant sa fin");
    }

    // These refer to the caller's state and options, so the Checker must not outlive them; the
    // temporary in checkSite does not.
    const AppState& state_;
    const CheckOptions& options_;
    fs::path root_;
    SiteListing files_;
    // The facts of every page, keyed by exact path. They are filled in pass one, then read in pass
    // two and by references from other pages.
    std::map<std::string, PageFacts> pages_;
    std::vector<Finding> findings_;
    // The keys that add builds, used to drop repeated findings.
    std::set<std::string> reported_;
};

template <class Record>
void hintFullFields(const AppState& state, const Record& record, const std::string& where,
                    std::vector<Finding>& findings) {
    // Record::visit hands each field's name and value to the lambda; only values whose type has
    // kWidth, the fixed-width fields, are looked at.
    Record::visit(record, [&](std::string_view field, const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (requires { Value::kWidth; }) {
            // Codes and 8.3 media names fill short fields by nature; texts do not.
            if (Value::kWidth >= 20 && value.raw().back() != ' ') {
                findings.push_back(
                    {Finding::Severity::Hint, where, std::string(field),
                     std::string(ownText(state, "fills its whole field of ",
                                         "remplit tout son champ de ")) +
                         std::to_string(Value::kWidth) +
                         ownText(state, " characters: the end of the text may have been cut off",
                                 " caractères : la fin du texte a peut-être été coupée")});
            }
        }
    });
}

}  // namespace

std::vector<Finding> checkSite(const AppState& state, const CheckOptions& options) {
    return Checker(state, options).run();
}

std::vector<Finding> checkRecords(const AppState& state) {
    std::vector<Finding> findings;
    // Page record 1 is reported under the name of its text file; each product is reported under
    // that file name and its number.
    hintFullFields(state, state.files.readPage(1), "Qvprofile.txt", findings);
    // Maps a lower-case, trimmed name to product numbers, which come in rising order as the loop
    // fills it.
    std::map<std::string, std::vector<int>> byName;
    for (int n = 1; n <= SiteFiles::kProductCount; ++n) {
        const ProductRecord product = state.files.readProduct(n);
        const std::string where = "Qvdetail.txt " + std::to_string(n);
        hintFullFields(state, product, where, findings);
        // Blank names are left out, so empty products never count as duplicates; "Tea" and "tea "
        // fold into one key.
        if (!product.ProductName.blank())
            byName[lowerAscii(product.ProductName.trimmed())].push_back(n);
    }
    for (const auto& [name, numbers] : byName) {
        if (numbers.size() < 2) continue;
        std::string list;
        // Numbers 3 and 7 give "3, 7".
        for (int n : numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
        // The first product is read again so the name is quoted as written, not folded.
        const ProductRecord first = state.files.readProduct(numbers.front());
        findings.push_back(
            {Finding::Severity::Hint, "Qvdetail.txt", "ProductName",
             std::string(ownText(state, "\"", "« ")) + cp1252::toUtf8(first.ProductName.trimmed()) +
                 ownText(state, "\" is the name of the products ", " » est le nom des produits ") +
                 list});
    }
    return findings;
}

}  // namespace tarvomen::check
