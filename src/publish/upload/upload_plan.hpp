#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "publish/upload/publish_store.hpp"
#include "publish/upload/remote_listing.hpp"
#include "publish/upload/remote_paths.hpp"
#include "publish/upload/site_uploader.hpp"

namespace tarvomen::publish {

// Where a site file goes on the server.
struct Target {
    std::string remote;  // "Tarvomen/Data/0.GIF"
    std::size_t file;    // index into the local files
    // False where the listing shows the server lacks the file: no page there can refer to it,
    // so it is sent under its own name. The home page always replaces.
    bool replaces = true;
};

// The folders of the site on the server as listed at the start of a run, by remote path
// ("Tarvomen/Data"); nothing for a folder that does not exist.
using RemoteListings = std::map<std::string, std::optional<std::vector<RemoteEntry>>>;

struct UploadPlan {
    // Sent in this order, each group once the one before is on the server: media, pages, home
    // pages; so that no page on the server refers to media that is not there yet.
    std::array<std::vector<Target>, 3> sends;
    std::vector<std::string> skipped;    // on the server as the site has them
    std::vector<std::string> deletions;  // files of earlier runs that the site no longer has,
                                         // and temporary files an interrupted run left
    std::vector<std::string> forgotten;  // in the manifest but gone: dropped without a deletion
    // Sent by an earlier run and listed now with another size or time: changed on the server,
    // so neither replaced nor deleted (unless the run overwrites remote changes).
    std::vector<std::string> remoteChanges;
    std::uint64_t bytes = 0;  // to send

    std::size_t sendCount() const { return sends[0].size() + sends[1].size() + sends[2].size(); }
};

// What a run sends and deletes. `local` holds the size and hash of each site file (nothing when
// it cannot be read). A file is sent when the manifest does not know it with these bytes, and,
// with `listings`, when the server lacks it or holds another size; only files the manifest
// says an earlier run sent are deleted, and only where the server still shows them. A file the
// server shows changed since an earlier run sent it is left alone unless `overwriteRemoteChanges`.
// Without listings the manifest alone decides. Only site paths (isSitePath) are planned; a home
// page is never deleted.
UploadPlan planUpload(const std::vector<LocalFile>& files,
                      const std::vector<std::optional<ManifestEntry>>& local,
                      const ManifestData& manifest, const RemoteListings* listings,
                      bool caseSensitive, bool overwriteRemoteChanges = false);

// Where a site file goes on the server: "Tarvomen/<relative>", and for a page also
// "tarvomen/<relative>" where names are case-sensitive. The group it is sent in: 0 a medium,
// 1 a page, 2 the home page.
struct RemotePlaces {
    std::size_t group = 0;
    std::vector<std::string> paths;
};
RemotePlaces remotePlaces(const std::string& relative, bool caseSensitive);

// The entry of `name` in a listing: by its exact name, else, where names ignore case, by its
// name in any case.
const RemoteEntry* findEntry(const std::vector<RemoteEntry>& entries, const std::string& name,
                             bool caseSensitive);

// Whether the server's file differs from the one an earlier run stored, by the size and time
// the server listed right after storing it (unknown for older manifests: never).
bool changedOnServer(const ManifestEntry& stored, const RemoteEntry& listed);

}  // namespace tarvomen::publish
