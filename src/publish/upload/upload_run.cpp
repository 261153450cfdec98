#include "publish/upload/upload_run.hpp"

#include <algorithm>
#include <deque>

#include "platform/error.hpp"
#include "platform/file_bytes.hpp"
#include "platform/stoppable_wait.hpp"
#include "publish/upload/remote_paths.hpp"
#include "publish/upload/sha256.hpp"

namespace tarvomen::publish {
namespace {

constexpr const char* kDataFolder = "Data";

// Whether a listing shows the folder `name`: by its exact name, or ignoring case.
bool listed(const std::vector<RemoteEntry>& entries, const std::string& name, bool exact) {
    return std::any_of(entries.begin(), entries.end(), [&](const RemoteEntry& e) {
        return e.folder && (exact ? e.name == name : foldCase(e.name) == foldCase(name));
    });
}

}  // namespace

UploadRun::UploadRun(const std::vector<LocalFile>& files, const std::string& destination,
                     const std::filesystem::path& manifestPath,
                     const SiteUploader::RemoteFactory& remote, const UploadOptions& options,
                     std::stop_token cancel,
                     const std::function<void(const PublishProgress&)>& onProgress)
    : files_(files),
      manifestPath_(manifestPath),
      remote_(remote),
      options_(options),
      cancel_(cancel),
      onProgress_(onProgress),
      inFlight_(std::max(1, options.connections), 0),
      local_(files.size()),
      slots_(inFlight_.size()),
      opening_(inFlight_.size(), false),
      pool_(inFlight_.size()),
      onCancel_(std::move(cancel), StopPool{&pool_}) {
    report_.destination = destination;
    report_.dryRun = options.dryRun;
}

PublishReport UploadRun::execute() {
    if (!readManifest()) return std::move(report_);
    hashLocalFiles();
    if (options_.dryRun) return dryRun();

    // The connections the run needs: one per file to send, or per folder to list at once.
    const bool knownServer = manifest_.caseSensitive.has_value();
    std::size_t changed = 0;
    for (const auto& group : planUpload(files_, local_, manifest_, nullptr, caseSensitive_).sends)
        changed += group.size();
    const std::size_t folders = caseSensitive_ ? 3 : 2;
    if (!openFirstConnection(std::max(changed, knownServer ? folders : std::size_t{1}))) {
        return std::move(report_);
    }
    if (knownServer) listKnownServer();
    ready_ = !stopped_ && (listed_ || listAndMakeFolders());
    if (ready_) {
        try {
            journal_->recordCaseSensitive(caseSensitive_);
        } catch (const Error& e) {
            report_.problem = e.what();
            halt();
        }
    }

    // The plan: what the server lacks or holds otherwise is sent; what the site no longer has
    // goes.
    const UploadPlan plan = planUpload(files_, local_, manifest_, ready_ ? &listings_ : nullptr,
                                       caseSensitive_, options_.overwriteRemoteChanges);
    report_.skipped = plan.skipped;
    report_.remoteChanges = plan.remoteChanges;
    if (ready_) recordListedUnchanged(plan);
    progress_.filesTotal = plan.sendCount() + plan.deletions.size();
    progress_.bytesTotal = plan.bytes;
    send(plan);
    verify();
    deleteObsolete(plan);
    finish(plan);
    return std::move(report_);
}

// The state of the server as the last runs left it.
bool UploadRun::readManifest() {
    try {
        if (options_.dryRun) {
            manifest_ = ManifestData::load(manifestPath_);
        } else {
            journal_ = std::make_unique<ManifestJournal>(manifestPath_);
            manifest_ = journal_->data();
        }
    } catch (const Error& e) {
        report_.problem = e.what();
        return false;
    }
    caseSensitive_ = manifest_.caseSensitive.value_or(false);
    return true;
}

// What the site holds now.
void UploadRun::hashLocalFiles() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (!isPlainName(splitFolderAndName(files_[i].relative).second)) {
            report_.failed.push_back(
                {files_[i].relative,
                 "its name holds a line break, a control character or \"\\\", which no server "
                 "path may carry."});
            continue;
        }
        if (const auto bytes = readFileBytes(files_[i].hostPath)) {
            local_[i] = ManifestEntry{bytes->size(), sha256Hex(*bytes)};
            hasMedia_ = hasMedia_ || files_[i].relative.find('/') != std::string::npos;
        } else {
            report_.failed.push_back({files_[i].relative, "the file cannot be read."});
        }
    }
}

PublishReport UploadRun::dryRun() {
    if (!manifest_.caseSensitive) {
        report_.notes.push_back(
            "Whether the server's names are case-sensitive is found out on "
            "the first real publishing; where they are, the pages are also "
            "sent to the folder \"tarvomen\".");
    }
    // The site's folders on the server, listed and left as they are, show the files changed
    // there; where they cannot be listed, the record of earlier runs alone tells what differs.
    RemoteListings listings;
    bool listed = false;
    try {
        const auto remote = remote_(cancel_);
        remote->connect();
        std::vector<std::string> folders = {kRemoteFolder, kRemoteDataFolder};
        if (caseSensitive_) folders.push_back(kMirrorFolder);
        for (const auto& folder : folders) listings[folder] = listFolder(*remote, folder);
        listed = true;
    } catch (const Error& e) {
        report_.notes.push_back(std::string("The server could not be listed (") + e.what() +
                                "); what would be sent is told from the record of earlier "
                                "runs alone, without the files changed on the server.");
    }
    const UploadPlan plan = planUpload(files_, local_, manifest_, listed ? &listings : nullptr,
                                       caseSensitive_, options_.overwriteRemoteChanges);
    for (const auto& group : plan.sends) {
        for (const auto& target : group) report_.uploaded.push_back(target.remote);
    }
    report_.skipped = plan.skipped;
    report_.deleted = plan.deletions;
    report_.remoteChanges = plan.remoteChanges;
    noteIgnoredNames();
    return std::move(report_);
}

// A folder's listing without the names that are no plain names; those are kept for the report.
std::optional<std::vector<RemoteEntry>> UploadRun::listFolder(RemoteFiles& remote,
                                                              const std::string& folder) {
    return plainNamesOnly(folder, remote.list(folder));
}

std::optional<std::vector<RemoteEntry>> UploadRun::plainNamesOnly(
    const std::string& folder, std::optional<std::vector<RemoteEntry>> entries) {
    if (!entries) return entries;
    const auto unplain = takeUnplainNames(*entries);
    const std::lock_guard lock(mutex_);
    for (const auto& name : unplain)
        ignoredNames_.insert((folder.empty() ? "" : folder + "/") + printableName(name));
    return entries;
}

// Lists the folders at once, one connection each, into `got`; returns which were listed.
std::vector<bool> UploadRun::listFolders(const std::vector<std::string>& folders,
                                         RemoteListings& got) {
    if (folders.empty()) return {};
    if (pipelined()) {
        const bool listedAll = attempt(folders.front(), [&] {
            auto listings = slots_[0]->listMany(folders);
            for (std::size_t i = 0; i < folders.size(); ++i)
                got[folders[i]] = plainNamesOnly(folders[i], std::move(listings[i]));
        });
        return std::vector<bool>(folders.size(), listedAll);
    }
    std::vector<Step> steps;
    for (const auto& folder : folders) {
        steps.push_back({folder, [&, folder](RemoteFiles& remote, std::size_t) {
                             auto entries = listFolder(remote, folder);
                             const std::lock_guard lock(mutex_);
                             got[folder] = std::move(entries);
                         }});
    }
    return runSteps(steps, false);
}

void UploadRun::noteIgnoredNames() {
    if (ignoredNames_.empty()) return;
    constexpr std::size_t kShown = 20;
    std::string note =
        "The server listed names that are no plain file names; they were ignored and nothing "
        "was done to them:";
    std::size_t shown = 0;
    for (const auto& name : ignoredNames_) {
        if (shown++ == kShown) break;
        note += "\n  " + name;
    }
    if (ignoredNames_.size() > kShown)
        note += "\n  and " + std::to_string(ignoredNames_.size() - kShown) + " more";
    report_.notes.push_back(note);
}

void UploadRun::tell(bool always) {
    const auto now = std::chrono::steady_clock::now();
    if (!onProgress_ || (!always && now - lastReport_ < std::chrono::milliseconds(50))) return;
    lastReport_ = now;
    onProgress_(progress_);
}

void UploadRun::stop(const RemoteError& e) {
    if (stopped_) return;
    halt();
    if (e.kind() == RemoteError::Kind::Cancelled) {
        report_.cancelled = true;
    } else {
        report_.problem = e.what();
        report_.problemKind = e.kind();
        report_.identity = e.identity();
    }
}

// Every further file would meet the same refusal.
void UploadRun::noRoom(const std::string& path, const RemoteError& e) {
    report_.failed.push_back({path, e.what()});
    stop(RemoteError(RemoteError::Kind::Fatal,
                     "The server has no room left for " + path + "; nothing more was sent."));
}

// Nothing more goes to the server; a pause between tries ends at once.
void UploadRun::halt() {
    stopped_ = true;
    pool_.requestStop();
}

// The wait before the next try; a cancel or a stop of the run ends it.
void UploadRun::pause(int attempt) {
    auto delay = options_.firstDelay * (1 << std::min(attempt - 1, 5));
    delay = std::min<std::chrono::milliseconds>(delay, std::chrono::seconds(30));
    waitUnlessStopped(pool_.stopToken(), delay);
}

// Runs one remote step, again after a failure that may pass. True when it is done or counts as
// failed; false when the run stops, leaving it undone.
bool UploadRun::attempt(const std::string& path, const std::function<void()>& step) {
    for (int n = 1;; ++n) {
        if (cancel_.stop_requested()) {
            const std::lock_guard lock(mutex_);
            stop(RemoteError(RemoteError::Kind::Cancelled, "Cancelled."));
            return false;
        }
        if (stopped_) return false;
        try {
            step();
            return true;
        } catch (const RemoteError& e) {
            const std::lock_guard lock(mutex_);
            switch (e.kind()) {
                case RemoteError::Kind::Full:
                    noRoom(path, e);
                    return true;
                case RemoteError::Kind::NotReplaced:
                    report_.failed.push_back({path, e.what()});
                    return true;
                case RemoteError::Kind::Connection:
                case RemoteError::Kind::File:
                    if (n < options_.attempts) break;
                    if (e.kind() == RemoteError::Kind::File) {
                        report_.failed.push_back({path, e.what()});
                        return true;
                    }
                    stop(e);
                    return false;
                default:  // refused, timed out or cancelled: trying again changes nothing
                    stop(e);
                    return false;
            }
        } catch (const Error& e) {
            const std::lock_guard lock(mutex_);
            stop(RemoteError(RemoteError::Kind::Fatal, e.what()));
            return false;
        }
        pause(n);
    }
}

void UploadRun::open(std::size_t slot) {
    try {
        auto remote = remote_(cancel_);
        remote->connect();
        slots_[slot] = std::move(remote);
    } catch (const Error&) {
        // The server may allow fewer connections; the others carry on.
    }
}

// Logs in on `slot` in the pool; its completion comes to runSteps or takeOpened.
void UploadRun::beginOpen(std::size_t slot) {
    opening_[slot] = true;
    pool_.submit([this, slot](std::stop_token) {
        open(slot);
        return Finished{slot, std::nullopt, slots_[slot] != nullptr};
    });
}

void UploadRun::warm() {
    for (std::size_t slot = 1; slot < slots_.size() && slot < wanted_; ++slot) {
        if (!opening_[slot] && !slots_[slot]) beginOpen(slot);
    }
}

// Waits for the logins still under way. Only logins are left in the pool between the phases.
void UploadRun::takeOpened() {
    std::exception_ptr failure;
    while (pool_.pending() > 0) {
        try {
            opening_[pool_.take().slot] = false;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

// The connections. On a server of an earlier run (the manifest knows how it compares names) all
// that the run needs log in at once. On a new one the first logs in alone, so that a refused
// login or an untrusted server shows once, and the others follow.
bool UploadRun::openFirstConnection(std::size_t wanted) {
    wanted_ = wanted;
    try {
        slots_[0] = remote_(cancel_);
    } catch (const Error& e) {
        report_.problem = e.what();
        return false;
    }
    const bool knownServer = manifest_.caseSensitive.has_value();
    if (knownServer) warm();
    if (attempt("", [&] { slots_[0]->connect(); })) warm();
    return true;
}

// Runs steps over the connections, each taking the next step when it is free; `counted` steps
// are files of the progress. Returns which steps were done.
std::vector<bool> UploadRun::runSteps(const std::vector<Step>& steps, bool counted) {
    std::vector<bool> done(steps.size(), false);
    if (steps.empty() || stopped_) return done;
    const std::size_t used = std::min(slots_.size(), steps.size());
    std::deque<std::size_t> free;  // connections logged in and without a step
    // A login under way since before is tried once more if it fails, as one begun now is.
    std::vector<bool> again(slots_.size(), false);
    for (std::size_t slot = 0; slot < used; ++slot) {
        if (opening_[slot]) {
            again[slot] = true;
        } else if (slots_[slot]) {
            free.push_back(slot);
        } else {
            beginOpen(slot);
        }
    }
    auto loggingIn = [&] {
        return std::any_of(opening_.begin(), opening_.begin() + static_cast<std::ptrdiff_t>(used),
                           [](bool b) { return b; });
    };

    std::size_t next = 0;
    std::size_t busy = 0;
    for (;;) {
        while (!free.empty() && next < steps.size()) {
            if (cancel_.stop_requested()) {
                const std::lock_guard lock(mutex_);
                stop(RemoteError(RemoteError::Kind::Cancelled, "Cancelled."));
            }
            if (stopped_) break;
            const std::size_t slot = free.front();
            free.pop_front();
            const std::size_t i = next++;
            ++busy;
            pool_.submit([this, &steps, counted, slot, i](std::stop_token) {
                if (counted) {
                    const std::lock_guard lock(mutex_);
                    ++progress_.filesStarted;
                    progress_.currentFile = steps[i].path;
                    tell(true);
                }
                const bool ok =
                    attempt(steps[i].path, [&] { steps[i].action(*slots_[slot], slot); });
                return Finished{slot, i, ok};
            });
        }
        const bool more = next < steps.size() && !stopped_ && loggingIn();
        if (busy == 0 && !more) break;
        Finished finished;
        try {
            finished = pool_.take();
        } catch (...) {
            // Not a refusal of the server: the run stops, and the exception goes on once
            // nothing in the pool uses the steps any more.
            {
                const std::lock_guard lock(mutex_);
                halt();
            }
            const auto failure = std::current_exception();
            while (pool_.pending() > 0) {
                try {
                    pool_.take();
                } catch (...) {
                    // The first one is told.
                }
            }
            std::rethrow_exception(failure);
        }
        if (finished.step) {
            --busy;
            done[*finished.step] = finished.ok;
            free.push_back(finished.slot);
        } else {
            opening_[finished.slot] = false;
            if (finished.slot >= used) continue;
            if (slots_[finished.slot]) {
                free.push_back(finished.slot);
            } else if (again[finished.slot]) {
                again[finished.slot] = false;
                beginOpen(finished.slot);
            }
        }
    }
    return done;
}

// A known server: its folders listed at once, one connection each. A listing that is not empty
// shows that the folder exists (some servers list a missing folder as an empty one); where one
// is empty or a folder is missing, listAndMakeFolders finds them out one by one.
void UploadRun::listKnownServer() {
    if (stopped_) return;
    std::vector<std::string> folders = {kRemoteFolder, kRemoteDataFolder};
    if (caseSensitive_) folders.push_back(kMirrorFolder);
    RemoteListings got;
    if (!(pipelined() && lookUpKnownFiles(folders, got))) {
        got.clear();
        const auto done = listFolders(folders, got);
        if (!std::all_of(done.begin(), done.end(), [](bool d) { return d; })) return;
    }
    auto exists = [&](const char* folder) { return got[folder] && !got[folder]->empty(); };
    if (!exists(kRemoteFolder) || (caseSensitive_ && !exists(kMirrorFolder))) return;
    const bool dataListed = listed(*got[kRemoteFolder], kDataFolder, caseSensitive_);
    if (!dataListed && hasMedia_) return;
    if (!dataListed || !got[kRemoteDataFolder]) got[kRemoteDataFolder].emplace();
    listings_ = std::move(got);
    listed_ = true;
}

// On a connection that pipelines, the server is asked about each path the plan looks at (the
// site's files, those earlier runs sent, each under its temporary name too, and the folders) in
// one round trip, instead of listing the folders in two. What the folders hold beside these
// does not matter to the plan. `got` is given listings of the folders that hold just what was
// found. False where the server did not answer so: the folders are then listed.
bool UploadRun::lookUpKnownFiles(const std::vector<std::string>& folders, RemoteListings& got) {
    std::set<std::string> known;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (!local_[i]) continue;
        for (auto& path : remotePlaces(files_[i].relative, caseSensitive_).paths)
            known.insert(std::move(path));
    }
    for (const auto& [path, stored] : manifest_.files) known.insert(path);
    std::vector<std::string> paths = folders;
    for (const auto& path : known) {
        if (!isSitePath(path)) continue;
        paths.push_back(path);
        paths.push_back(path + kTemporarySuffix);
    }
    std::vector<std::optional<RemoteEntry>> found;
    try {
        found = slots_[0]->lookUpMany(paths);
    } catch (const RemoteError&) {
        return false;
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (found[i] && found[i]->folder) got[folders[i]].emplace();
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!found[i]) continue;
        const auto [folder, name] = splitFolderAndName(paths[i]);
        const auto listing = got.find(folder);
        if (listing != got.end() && listing->second) listing->second->push_back(*found[i]);
    }
    return true;
}

// The site's folders on the server: the remote folder listed, the missing ones made at once
// (a folder just made is empty and needs no listing), the others listed. Whether a folder
// exists shows in its parent's listing: some servers list a missing folder as an empty one.
bool UploadRun::listAndMakeFolders() {
    return attempt("", [&] {
        RemoteFiles& remote = *slots_[0];
        try {
            listings_.clear();
            auto root = listFolder(remote, "");
            const bool rootMissing = !root || root->empty();
            if (!root) root.emplace();
            const bool siteListed = listed(*root, kRemoteFolder, false);
            bool mirrorListed = listed(*root, kMirrorFolder, true);
            // A server that lists both spellings, or makes "tarvomen" beside "Tarvomen", tells
            // the names apart; one that refuses it does not.
            const bool makeMirror = manifest_.caseSensitive ? caseSensitive_ && !mirrorListed
                                                            : !(siteListed && mirrorListed);
            std::vector<std::string> missing;
            if (rootMissing) missing.push_back("");
            if (!siteListed) missing.push_back(kRemoteFolder);
            if (makeMirror) missing.push_back(kMirrorFolder);
            if (!siteListed && hasMedia_) missing.push_back(kRemoteDataFolder);
            const auto made = makeFolders(remote, missing);
            bool mirrorMade = false;
            if (makeMirror) {
                mirrorMade = made.at(kMirrorFolder);
                if (!manifest_.caseSensitive) caseSensitive_ = mirrorMade;
                mirrorListed = caseSensitive_;
            } else if (!manifest_.caseSensitive) {
                caseSensitive_ = true;
            }

            std::vector<std::string> folders;
            if (siteListed) folders.push_back(kRemoteFolder);
            if (caseSensitive_ && mirrorListed && !mirrorMade) folders.push_back(kMirrorFolder);
            auto got =
                folders.empty() ? decltype(remote.listMany(folders))() : remote.listMany(folders);
            for (std::size_t i = 0; i < folders.size(); ++i)
                listings_[folders[i]] = plainNamesOnly(folders[i], std::move(got[i]));
            for (const char* folder : {kRemoteFolder, kMirrorFolder}) {
                auto& listing = listings_[folder];
                if (!listing) listing.emplace();
            }
            if (!caseSensitive_) listings_.erase(kMirrorFolder);

            std::optional<std::vector<RemoteEntry>> data;
            if (siteListed) {
                if (listed(*listings_[kRemoteFolder], kDataFolder, caseSensitive_))
                    data = listFolder(remote, kRemoteDataFolder);
                else if (hasMedia_)
                    makeFolders(remote, {kRemoteDataFolder});
            }
            if (!data) data.emplace();
            listings_[kRemoteDataFolder] = std::move(data);
        } catch (const RemoteError& e) {
            if (e.kind() != RemoteError::Kind::File) throw;
            throw RemoteError(RemoteError::Kind::Fatal, e.what());
        }
    });
}

// Makes the folders at once, parents first; by path, whether each was made. One the server
// refused counts as not made where its parent lists it, under any case; else the run stops.
// The remote folder itself ("") may exist already: its refusal is taken as it comes.
std::map<std::string, bool> UploadRun::makeFolders(RemoteFiles& remote,
                                                   const std::vector<std::string>& folders) {
    std::map<std::string, bool> made;
    if (folders.empty()) return made;
    const auto answers = remote.makeFolders(folders);
    std::vector<std::string> parents;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        made[folders[i]] = answers.at(i) != 0;
        const std::string parent = splitFolderAndName(folders[i]).first;
        if (!answers[i] && !folders[i].empty() &&
            std::find(parents.begin(), parents.end(), parent) == parents.end())
            parents.push_back(parent);
    }
    if (parents.empty()) return made;
    auto again = remote.listMany(parents);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (answers[i] || folders[i].empty()) continue;
        const auto [parent, name] = splitFolderAndName(folders[i]);
        const auto& listing =
            again[std::find(parents.begin(), parents.end(), parent) - parents.begin()];
        if (listing && listed(*plainNamesOnly(parent, listing), name, false)) continue;
        throw RemoteError(
            RemoteError::Kind::Fatal,
            "The folder " + folders[i] + " could not be created on " + report_.destination + ".");
    }
    return made;
}

UploadRun::Step UploadRun::sendStep(const Target& target) {
    return Step{target.remote, [this, target](RemoteFiles& remote, std::size_t slot) {
                    refuseOutsideSite(target.remote);
                    const auto bytes = readFileBytes(files_[target.file].hostPath);
                    if (!bytes) {
                        throw RemoteError(RemoteError::Kind::File, "the file cannot be read.");
                    }
                    forgetBeforeSending(target);
                    auto countBytes = [&] {  // with `mutex_` held
                        progress_.bytesDone = bytesFinished_;
                        for (const auto n : inFlight_) progress_.bytesDone += n;
                    };
                    remote.upload(
                        target.remote, *bytes,
                        [&](std::uint64_t sent) {
                            const std::lock_guard lock(mutex_);
                            inFlight_[slot] = sent;
                            countBytes();
                            tell(false);
                        },
                        target.replaces);
                    const std::lock_guard lock(mutex_);
                    inFlight_[slot] = 0;
                    bytesFinished_ += bytes->size();
                    countBytes();
                    recordSent(target, {bytes->size(), sha256Hex(*bytes)});
                }};
}

void UploadRun::forgetBeforeSending(const Target& target) {
    if (target.replaces) return;
    // Under its own name, a part of it may stay after a fault: the manifest must not vouch for
    // it until it has all arrived.
    const std::lock_guard lock(mutex_);
    if (journal_->data().files.count(target.remote)) journal_->recordDeletion(target.remote);
}

void UploadRun::recordSent(const Target& target, const ManifestEntry& sent) {
    journal_->recordUpload(target.remote, sent);
    sent_[target.remote] = sent;
    report_.uploaded.push_back(target.remote);
    ++progress_.filesDone;
    tell(true);
}

// Batches on a connection that pipelines: `operation` is given the items not yet settled as one
// batch; those refused alone go again in the next batch, as attempt() tries a single file
// again, and a failed connection is tried again by attempt() with the items it left. `done`
// records an item that succeeded (with `mutex_` held). Returns which items are settled.
std::vector<bool> UploadRun::pipelinedBatches(const std::vector<std::string>& paths,
                                              const BatchOperation& operation,
                                              const std::function<void(std::size_t)>& done,
                                              std::vector<bool> settled) {
    for (int round = 1; !stopped_; ++round) {
        std::vector<bool> refused(paths.size(), false);
        auto batch = [&] {
            std::vector<std::size_t> pending;
            for (std::size_t i = 0; i < paths.size(); ++i) {
                if (settled[i] || refused[i]) continue;
                refuseOutsideSite(paths[i]);
                pending.push_back(i);
            }
            if (pending.empty()) return;
            operation(pending, [&](std::size_t k, const RemoteError* error) {
                const std::size_t i = pending[k];
                const std::lock_guard lock(mutex_);
                if (!error) {
                    done(i);
                    settled[i] = true;
                } else if (error->kind() == RemoteError::Kind::Full) {
                    noRoom(paths[i], *error);
                    settled[i] = true;
                } else if (round >= options_.attempts ||
                           error->kind() == RemoteError::Kind::NotReplaced) {
                    // A refused rename is refused again: the old file stays in place.
                    report_.failed.push_back({paths[i], error->what()});
                    settled[i] = true;
                } else {
                    refused[i] = true;
                }
            });
        };
        const auto first = std::find(settled.begin(), settled.end(), false);
        if (first == settled.end()) break;
        if (!attempt(paths[first - settled.begin()], batch)) break;
        if (std::find(refused.begin(), refused.end(), true) == refused.end()) break;
        pause(round);
    }
    return settled;
}

// The whole plan on a connection that pipelines, in one batch: the first group's files as
// upload() places them, the later groups' under their temporary names. Those are then renamed
// into place group by group, each once the one before is on the server: a later group waits
// one round trip, not the three of a batch of its own.
void UploadRun::sendPipelined(const UploadPlan& plan) {
    std::vector<Target> targets;
    std::vector<std::size_t> groupOf;
    for (std::size_t group = 0; group < plan.sends.size(); ++group) {
        for (const auto& target : plan.sends[group]) {
            targets.push_back(target);
            groupOf.push_back(group);
        }
    }
    if (targets.empty()) return;
    auto isStaged = [&](std::size_t i) { return groupOf[i] != groupOf.front(); };
    std::vector<std::string> paths;
    std::vector<bool> settled(targets.size(), false);
    std::vector<std::optional<std::string>> contents(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        paths.push_back(targets[i].remote);
        contents[i] = readFileBytes(files_[targets[i].file].hostPath);
        const std::lock_guard lock(mutex_);
        ++progress_.filesStarted;
        if (contents[i]) continue;
        report_.failed.push_back({targets[i].remote, "the file cannot be read."});
        settled[i] = true;
    }
    std::vector<std::optional<ManifestEntry>> staged(targets.size());
    settled = pipelinedBatches(
        paths,
        [&](const std::vector<std::size_t>& pending, const RemoteFiles::Settled& onSettled) {
            std::vector<RemoteFiles::Upload> uploads;
            for (const std::size_t i : pending) {
                if (!isStaged(i)) forgetBeforeSending(targets[i]);
                uploads.push_back({paths[i], *contents[i], targets[i].replaces, isStaged(i)});
            }
            {
                const std::lock_guard lock(mutex_);
                progress_.currentFile = uploads.front().path;
                tell(true);
            }
            slots_[0]->uploadMany(
                uploads,
                [&](std::uint64_t sent) {
                    const std::lock_guard lock(mutex_);
                    progress_.bytesDone = bytesFinished_ + sent;
                    tell(false);
                },
                onSettled);
        },
        [&](std::size_t i) {
            bytesFinished_ += contents[i]->size();
            const ManifestEntry sent{contents[i]->size(), sha256Hex(*contents[i])};
            if (isStaged(i))
                staged[i] = sent;
            else
                recordSent(targets[i], sent);
        },
        std::move(settled));

    std::vector<bool> placed = settled;
    for (std::size_t group = groupOf.front() + 1; group < plan.sends.size(); ++group) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (groupOf[i] == group && staged[i]) members.push_back(i);
        }
        if (members.empty()) continue;
        std::vector<std::string> memberPaths;
        for (const std::size_t i : members) {
            memberPaths.push_back(paths[i]);
            placed[i] = false;
        }
        const auto done = pipelinedBatches(
            memberPaths,
            [&](const std::vector<std::size_t>& pending, const RemoteFiles::Settled& onSettled) {
                std::vector<RemoteFiles::Upload> batch;
                for (const std::size_t k : pending) {
                    const std::size_t i = members[k];
                    batch.push_back({paths[i], *contents[i], targets[i].replaces, true});
                }
                slots_[0]->placeMany(batch, onSettled);
            },
            [&](std::size_t k) { recordSent(targets[members[k]], *staged[members[k]]); },
            std::vector<bool>(members.size(), false));
        for (std::size_t k = 0; k < members.size(); ++k) placed[members[k]] = done[k];
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!placed[i]) report_.notTried.push_back(paths[i]);
    }
}

bool UploadRun::pipelined() const {
    return slots_[0] && slots_[0]->pipelines();
}

// The groups of the plan, each once the one before is on the server.
void UploadRun::send(const UploadPlan& plan) {
    if (ready_ && !stopped_ && pipelined()) return sendPipelined(plan);
    for (const auto& group : plan.sends) {
        std::vector<Step> steps;
        for (const auto& target : group) steps.push_back(sendStep(target));
        const auto done =
            !(ready_ && !stopped_) ? std::vector<bool>(steps.size()) : runSteps(steps, true);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!done[i]) report_.notTried.push_back(steps[i].path);
        }
    }
}

UploadRun::Step UploadRun::deleteStep(const std::string& path) {
    return {path, [this, path](RemoteFiles& remote, std::size_t) {
                refuseOutsideSite(path);
                remote.remove(path);
                const std::lock_guard lock(mutex_);
                recordDeleted(path);
            }};
}

void UploadRun::recordDeleted(const std::string& path) {
    if (journal_->data().files.count(path)) journal_->recordDeletion(path);
    report_.deleted.push_back(path);
    ++progress_.filesDone;
    tell(true);
}

// Each file sent, as the server told it right after it arrived, else as its folder lists it now
// (or as the server tells its size where the listing does not): it counts as sent only with the
// local size. The manifest keeps the size and time
// the server lists, to find changes made on the server later; a file that failed is dropped
// from it, so that the next run sends it again.
void UploadRun::verify() {
    if (sent_.empty() || stopped_) return;
    std::map<std::string, RemoteEntry> told;
    std::set<std::string> distinct;
    for (const auto& [path, entry] : sent_) {
        if (auto stored = slots_[0] ? slots_[0]->stored(path) : std::nullopt)
            told.emplace(path, std::move(*stored));
        else
            distinct.insert(splitFolderAndName(path).first);
    }
    RemoteListings got;
    listFolders({distinct.begin(), distinct.end()}, got);
    if (stopped_) return;
    std::set<std::string> failed;
    try {
        for (const auto& [path, local] : sent_) {
            const auto [folder, name] = splitFolderAndName(path);
            const auto& entries = got[folder];
            const auto known = told.find(path);
            const RemoteEntry* entry = known != told.end() ? &known->second
                                       : entries ? findEntry(*entries, name, caseSensitive_)
                                                 : nullptr;
            std::optional<std::uint64_t> size;
            if (entry && !entry->folder) {
                size = entry->size;
                if (!size && slots_[0]) {
                    try {
                        size = slots_[0]->size(path);
                    } catch (const RemoteError&) {
                        // Unknown: reported below.
                    }
                }
            }
            std::string reason;
            if (!entry || entry->folder) {
                reason = "the server confirmed it but does not list it.";
            } else if (!size) {
                reason = "the server does not tell its size, so its arrival is not confirmed.";
            } else if (*size != local.size) {
                reason = "the server holds " + std::to_string(*size) + " bytes of it, not " +
                         std::to_string(local.size) + ".";
            }
            if (reason.empty()) {
                ManifestEntry stored = local;
                stored.remoteSize = size;
                stored.remoteTime = entry->modified;
                journal_->recordUpload(path, stored);
            } else {
                journal_->recordDeletion(path);
                failed.insert(path);
                report_.failed.push_back({path, reason});
            }
        }
    } catch (const Error& e) {
        report_.problem = e.what();
    }
    std::erase_if(report_.uploaded, [&](const std::string& path) { return failed.count(path); });
}

// Files an earlier version's manifest knows without the size and time the server listed, and
// that the server shows with the size they were sent with: their listed size and time are
// kept from now on, so that a later change on the server shows.
void UploadRun::recordListedUnchanged(const UploadPlan& plan) {
    try {
        for (const auto& path : plan.skipped) {
            const auto known = journal_->data().files.find(path);
            if (known == journal_->data().files.end() || known->second.remoteSize) continue;
            const auto [folder, name] = splitFolderAndName(path);
            const auto listed = listings_.find(folder);
            if (listed == listings_.end() || !listed->second) continue;
            const RemoteEntry* entry = findEntry(*listed->second, name, caseSensitive_);
            if (!entry || entry->folder || entry->size != known->second.size) continue;
            ManifestEntry stored = known->second;
            stored.remoteSize = entry->size;
            stored.remoteTime = entry->modified;
            journal_->recordUpload(path, stored);
        }
    } catch (const Error&) {
        // Recorded next time.
    }
}

// The last guard before the server is asked to act on a path: only the site's own.
void UploadRun::refuseOutsideSite(const std::string& path) {
    if (!isSitePath(path)) {
        throw RemoteError(RemoteError::Kind::Fatal,
                          "The path " + printableName(path) +
                              " lies outside the site's folders; nothing was done to it.");
    }
}

// Deletions on a connection that pipelines, in one batch.
std::vector<bool> UploadRun::removePipelined(const std::vector<std::string>& paths) {
    return pipelinedBatches(
        paths,
        [&](const std::vector<std::size_t>& pending, const RemoteFiles::Settled& onSettled) {
            std::vector<std::string> batch;
            for (const std::size_t i : pending) batch.push_back(paths[i]);
            slots_[0]->removeMany(batch, onSettled);
        },
        [&](std::size_t i) { recordDeleted(paths[i]); }, std::vector<bool>(paths.size(), false));
}

void UploadRun::deleteObsolete(const UploadPlan& plan) {
    std::vector<Step> deletions;
    for (const auto& path : plan.deletions) deletions.push_back(deleteStep(path));
    const auto deleted = !(ready_ && !stopped_) ? std::vector<bool>(deletions.size())
                         : pipelined()          ? removePipelined(plan.deletions)
                                                : runSteps(deletions, true);
    for (std::size_t i = 0; i < deletions.size(); ++i) {
        if (!deleted[i]) report_.notTried.push_back(deletions[i].path);
    }
}

void UploadRun::finish(const UploadPlan& plan) {
    takeOpened();
    try {
        if (ready_) {
            for (const auto& path : plan.forgotten) journal_->recordDeletion(path);
        }
        journal_->compact();
    } catch (const Error&) {
        // The journal already holds every confirmed change; compacting can wait for next time.
    }
    noteIgnoredNames();
    progress_.currentFile.clear();
    const std::lock_guard lock(mutex_);
    tell(true);
}

}  // namespace tarvomen::publish
