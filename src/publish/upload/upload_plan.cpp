/*
 * Plans one publishing run, which is worked out from the local files' bytes, the manifest of
 * earlier runs and, when given, the server's listings of the site folders. Each file maps to one
 * or two remote paths with a send group. Each path is then sent, skipped, or held back as changed
 * on the server. Manifest paths the site no longer wants become deletions, or are forgotten when
 * the server no longer has them. Leftover temporary files on the server are added to the
 * deletions.
 */
#include "publish/upload/upload_plan.hpp"

#include <algorithm>
#include <cstring>
#include <set>

#include "publish/upload/remote_files.hpp"

namespace tarvomen::publish {
namespace {

constexpr const char* kHomePage = "index.html";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The listing's entry for a remote path, if the folder was listed and shows it.
const RemoteEntry* listedEntry(const RemoteListings* listings, const std::string& path,
                               bool caseSensitive, bool& folderListed) {
    folderListed = false;
    if (!listings) return nullptr;
    const auto [folder, name] = splitFolderAndName(path);
    const auto listed = listings->find(folder);
    if (listed == listings->end()) return nullptr;
    folderListed = true;
    return listed->second ? findEntry(*listed->second, name, caseSensitive) : nullptr;
}

}  // namespace

RemotePlaces remotePlaces(const std::string& relative, bool caseSensitive) {
    RemotePlaces places;
    places.paths.push_back(std::string(kRemoteFolder) + "/" + relative);
    // A file in a subfolder, such as "Data/0.GIF", gets only the main path and keeps the default
    // group. A page gets group 1, the home page group 2, and a mirror path too where names are
    // case-sensitive.
    if (relative.find('/') != std::string::npos) return places;
    places.group = foldCase(relative) == kHomePage ? 2 : 1;
    if (caseSensitive) places.paths.push_back(std::string(kMirrorFolder) + "/" + relative);
    return places;
}

const RemoteEntry* findEntry(const std::vector<RemoteEntry>& entries, const std::string& name,
                             bool caseSensitive) {
    // An exact match wins over a case-folded one, and folding is only tried where the server
    // ignores case.
    for (const auto& entry : entries) {
        if (entry.name == name) return &entry;
    }
    if (caseSensitive) return nullptr;
    const std::string folded = foldCase(name);
    for (const auto& entry : entries) {
        if (foldCase(entry.name) == folded) return &entry;
    }
    return nullptr;
}

bool changedOnServer(const ManifestEntry& stored, const RemoteEntry& listed) {
    // Only entries with a size the server confirmed after a run can be judged. A folder now
    // standing at the name counts as a change, the size only when the listing gives one, and the
    // time always.
    if (!stored.remoteSize) return false;
    if (listed.folder) return true;
    if (listed.size && *listed.size != *stored.remoteSize) return true;
    return !sameListedTime(listed.modified, stored.remoteTime);
}

UploadPlan planUpload(const std::vector<LocalFile>& files,
                      const std::vector<std::optional<ManifestEntry>>& local,
                      const ManifestData& manifest, const RemoteListings* listings,
                      bool caseSensitive, bool overwriteRemoteChanges) {
    UploadPlan plan;
    std::set<std::string> wanted, wantedFolded;
    std::set<std::string> replaced;  // paths sent under a temporary name
    auto place = [&](std::size_t group, const std::string& remote, std::size_t file) {
        if (!isSitePath(remote)) return;
        const ManifestEntry& bytes = *local[file];
        wanted.insert(remote);
        wantedFolded.insert(foldCase(remote));
        const auto known = manifest.files.find(remote);
        // A path is sent when the manifest lacks it or its bytes differ.
        bool send = known == manifest.files.end() || !known->second.sameBytes(bytes);
        bool folderListed = false;
        const RemoteEntry* entry = listedEntry(listings, remote, caseSensitive, folderListed);
        const bool missing = folderListed && !entry;
        if (entry && known != manifest.files.end() && changedOnServer(known->second, *entry)) {
            if (!overwriteRemoteChanges) {
                plan.remoteChanges.push_back(remote);
                return;
            }
            send = true;
        }
        if (folderListed) {
            // A listing can force a send: a missing name, a folder in its place, or a listed size
            // unlike the local one.
            send = send || !entry || entry->folder || (entry->size && *entry->size != bytes.size);
        }
        if (send) {
            // Paths already present on the server, and the home page in every case, go under a
            // temporary name. A missing page or medium is written directly.
            if (!missing || group == 2) replaced.insert(remote);
            plan.sends[group].push_back({remote, file, !missing || group == 2});
            plan.bytes += bytes.size;
        } else {
            plan.skipped.push_back(remote);
        }
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Files with no local entry are not published at all.
        if (!local[i]) continue;
        const RemotePlaces places = remotePlaces(files[i].relative, caseSensitive);
        for (const auto& path : places.paths) place(places.group, path, i);
    }

    // A home page is never deleted: the site must keep one.
    auto deletable = [&](const std::string& path) {
        return isSitePath(path) && foldCase(splitFolderAndName(path).second) != kHomePage;
    };
    for (const auto& [path, stored] : manifest.files) {
        if (wanted.count(path)) continue;
        // Where names ignore case, an old "0.gif" is the new "0.GIF": replaced, not deleted.
        bool gone = !caseSensitive && wantedFolded.count(foldCase(path));
        if (!gone) {
            bool folderListed = false;
            const RemoteEntry* entry = listedEntry(listings, path, caseSensitive, folderListed);
            // A listed folder that lacks the path means it is already gone from the server: it is
            // forgotten, not deleted.
            gone = folderListed && !entry;
            if (entry && !overwriteRemoteChanges && changedOnServer(stored, *entry)) {
                plan.remoteChanges.push_back(path);
                continue;
            }
        }
        if (gone) {
            plan.forgotten.push_back(path);
        } else if (deletable(path)) {
            plan.deletions.push_back(path);
        }
    }
    // Leftover temporaries are deleted, except where this run sends the same target again. For
    // example, a leftover 2.html with the suffix is kept while 2.html is sent under a temporary
    // name.
    if (listings) {
        for (const auto& [folder, entries] : *listings) {
            if (!entries) continue;
            for (const auto& entry : *entries) {
                if (entry.folder || !endsWith(entry.name, kTemporarySuffix)) continue;
                const std::string path = folder + "/" + entry.name;
                // One this run sends again goes under the same name, and is renamed or kept.
                const std::string target =
                    path.substr(0, path.size() - std::strlen(kTemporarySuffix));
                if (!replaced.count(target) && deletable(path)) plan.deletions.push_back(path);
            }
        }
    }
    return plan;
}

}  // namespace tarvomen::publish
