#include "generator/site_stage.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "generator/generator.hpp"
#include "generator/media_copy.hpp"
#include "platform/error.hpp"

namespace tarvomen::generator {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSiteName = "Tarvomen";
constexpr const char* kDataName = "Data";

struct Entry {
    std::string name;
    bool directory;
};

// The entries of a folder (without "." and ".."), links not followed; none when it cannot be
// listed.
std::vector<Entry> entriesOf(const fs::path& folder) {
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool directory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            directory = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISDIR(st.st_mode);
        }
        entries.push_back({name, directory});
    }
    ::closedir(dir);
    return entries;
}

// The site folder's Data folder as spelled on the disk, or "Data" when it has none.
std::string dataNameIn(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (entry.directory && sameFileName(entry.name, kDataName)) return entry.name;
    }
    return kDataName;
}

// Deletes the files of `folder` and then the folder, as the site folder is emptied: a
// sub-folder in it is kept, and the folder with it.
void removeFilesAndFolder(const fs::path& folder) {
    for (const Entry& entry : entriesOf(folder)) {
        if (!entry.directory) ::unlink((folder / entry.name).c_str());
    }
    ::rmdir(folder.c_str());
}

[[noreturn]] void fail(const std::string& what, int error) {
    throw Error(what + ": " + std::strerror(error) + ".");
}

fs::path siteFolder(const Drive& drive) {
    return drive.resolve(paths::kSiteFolder);
}

// The number of the process that named a staging folder "Tarvomen.new-PID" or
// "Tarvomen.new-PID-N", or nothing for any other name.
std::optional<pid_t> stageOwner(const std::string& name) {
    const std::string prefix = std::string(kSiteName) + ".new-";
    if (!name.starts_with(prefix)) return std::nullopt;
    const char* digits = name.c_str() + prefix.size();
    const char* const end = name.c_str() + name.size();
    pid_t pid = 0;
    const auto [stop, ec] = std::from_chars(digits, end, pid);
    if (ec != std::errc{} || stop == digits || pid <= 0) return std::nullopt;
    if (stop != end) {
        int n = 0;
        const auto [tail, tailEc] = std::from_chars(stop + 1, end, n);
        if (*stop != '-' || tailEc != std::errc{} || tail != end || tail == stop + 1) {
            return std::nullopt;
        }
    }
    return pid;
}

// When process `pid` started, in seconds since the epoch; nothing when no such process runs.
std::optional<long long> processStart(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // Field 22, the start in clock ticks after boot, counted after the command name's ")".
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return std::nullopt;
    std::ifstream uptime("/proc/stat");
    long long boot = 0;
    for (std::string key; uptime >> key;) {
        if (key == "btime" && uptime >> boot) break;
    }
    return boot +
           static_cast<long long>(ticks / static_cast<unsigned long long>(::sysconf(_SC_CLK_TCK)));
}

// Removes what killed generations left beside the site folder: staging folders of this
// program's naming whose process no longer runs (or whose number a later process has taken).
// Only files and the Data folder's files go: a stage holding other folders (the previous site's
// own, caught between the exchange and their move) keeps them, as the site folder does.
void removeStaleStages(const fs::path& parent) {
    for (const Entry& entry : entriesOf(parent)) {
        const auto pid = entry.directory ? stageOwner(entry.name) : std::nullopt;
        if (!pid || *pid == ::getpid()) continue;
        const fs::path stage = parent / entry.name;
        struct stat st {};
        if (::lstat(stage.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const auto started = processStart(*pid);
        if (started && *started <= st.st_mtime + 1) continue;  // still being written
        removeFilesAndFolder(stage / dataNameIn(entriesOf(stage)));
        removeFilesAndFolder(stage);
    }
}

// Puts the new site into a site folder that cannot be swapped (a mount point, or a folder on
// another file system than the one beside it) by replacing its contents in place: the new
// media first and the pages after them, each file whole, so that no page names a medium that is
// not there yet; then the previous site's files that the new one does not have go. Folders of
// the user's stay, as in a swap.
void replaceContents(GenerationRun& run, const fs::path& site, const fs::path& stage) {
    const std::string what =
        std::string("The new site cannot be copied into the site folder ") + kSiteFolderPath;
    std::string data = dataNameIn(entriesOf(site));
    if (data != kDataName && run.dataFolders.empty() &&
        ::rename((site / data).c_str(), (site / kDataName).c_str()) == 0) {
        data = kDataName;
    }
    if (::mkdir((site / data).c_str(), 0777) != 0 && errno != EEXIST) fail(what, errno);
    CopyHints hints;
    const auto copyFiles = [&](const fs::path& from, const fs::path& to) {
        std::set<std::string> names;
        for (const Entry& entry : entriesOf(from)) {
            if (entry.directory) continue;
            if (const int error = CopyMediaFile(from / entry.name, to / entry.name, false, hints)) {
                fail(what + " (" + (to / entry.name).string() + ")", error);
            }
            names.insert(entry.name);
        }
        return names;
    };
    const auto keepOnly = [](const fs::path& folder, const std::set<std::string>& names) {
        for (const Entry& entry : entriesOf(folder)) {
            if (!entry.directory && !names.count(entry.name)) {
                ::unlink((folder / entry.name).c_str());
            }
        }
    };
    const std::set<std::string> media = copyFiles(stage / kDataName, site / data);
    const std::set<std::string> pages = copyFiles(stage, site);
    keepOnly(site / data, media);
    keepOnly(site, pages);
    DiscardSiteStage(run);
    run.result.copiedIntoSiteFolder = true;
    run.shop.drive.changeDirectory(kSiteFolderPath);
}

}  // namespace

void OpenSiteStage(GenerationRun& run) {
    const fs::path site = siteFolder(run.shop.drive);
    struct stat st {};
    if (::stat(site.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            fail(std::string("The page ") + kHomePage + " cannot be written", ENOTDIR);
        const std::vector<Entry> entries = entriesOf(site);
        const std::string data = dataNameIn(entries);
        for (const Entry& entry : entries) {
            if (entry.directory && entry.name != data) run.siteFolders.push_back(entry.name);
        }
        for (const Entry& entry : entriesOf(site / data)) {
            if (entry.directory) run.dataFolders.push_back(entry.name);
        }
    }

    removeStaleStages(site.parent_path());
    // A name of its own: a folder of a run still going on is never touched.
    const std::string what =
        std::string("The new site beside ") + kSiteFolderPath + " cannot be created";
    const std::string base = std::string(kSiteName) + ".new-" + std::to_string(::getpid());
    fs::path stage = site.parent_path() / base;
    for (int n = 1; ::mkdir(stage.c_str(), 0777) != 0; ++n) {
        if (errno != EEXIST || n == 100) fail(what, errno);
        stage = site.parent_path() / (base + "-" + std::to_string(n));
    }
    run.stage = stage;
    if (::mkdir((stage / kDataName).c_str(), 0777) != 0) fail(what, errno);
}

void CommitSiteStage(GenerationRun& run) {
    Drive& drive = run.shop.drive;
    const fs::path site = siteFolder(drive);
    const fs::path stage = run.stage;
    const std::string what =
        std::string("The site folder ") + kSiteFolderPath + " cannot be replaced";
    struct stat st {};
    if (::lstat(site.c_str(), &st) != 0) {
        // No previous site: the stage becomes the site folder.
        if (::rename(stage.c_str(), site.c_str()) != 0) fail(what, errno);
        run.stage.clear();
        drive.changeDirectory(kSiteFolderPath);
        return;
    }

    fs::path previous = stage;  // where the previous site is once the new one is in place
    // A mount point cannot be renamed (EBUSY), nor a folder moved across file systems (EXDEV).
    const auto cannotSwap = [](int error) { return error == EBUSY || error == EXDEV; };
    if (::renameat2(AT_FDCWD, stage.c_str(), AT_FDCWD, site.c_str(), RENAME_EXCHANGE) != 0) {
        if (cannotSwap(errno)) return replaceContents(run, site, stage);
        if (errno != EINVAL && errno != ENOSYS) fail(what, errno);
        // Without an exchange the previous site steps aside first.
        previous =
            site.parent_path() / (std::string(kSiteName) + ".old-" + std::to_string(::getpid()));
        if (::rename(site.c_str(), previous.c_str()) != 0) {
            if (cannotSwap(errno)) return replaceContents(run, site, stage);
            fail(what, errno);
        }
        if (::rename(stage.c_str(), site.c_str()) != 0) {
            const int error = errno;
            ::rename(previous.c_str(), site.c_str());
            fail(what, error);
        }
    }
    run.stage.clear();

    // The previous site's own folders move into the new one, spelled as they were.
    const std::string previousData = dataNameIn(entriesOf(previous));
    if (!run.dataFolders.empty() && previousData != kDataName) {
        ::rename((site / kDataName).c_str(), (site / previousData).c_str());
    }
    const std::string data = run.dataFolders.empty() ? std::string(kDataName) : previousData;
    for (const std::string& name : run.dataFolders) {
        ::rename((previous / previousData / name).c_str(), (site / data / name).c_str());
    }
    for (const std::string& name : run.siteFolders) {
        ::rename((previous / name).c_str(), (site / name).c_str());
    }
    removeFilesAndFolder(previous / previousData);
    removeFilesAndFolder(previous);

    // An emptied site folder is made anew under its own name; one holding the user's folders
    // keeps the spelling it has.
    if (run.siteFolders.empty() && run.dataFolders.empty() && site.filename() != kSiteName) {
        ::rename(site.c_str(), (site.parent_path() / kSiteName).c_str());
    }
    drive.changeDirectory(kSiteFolderPath);
}

void DiscardSiteStage(GenerationRun& run) noexcept {
    if (run.stage.empty()) return;
    std::error_code ignored;
    fs::remove_all(run.stage, ignored);
    run.stage.clear();
}

}  // namespace tarvomen::generator
