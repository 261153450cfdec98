/*
 * Does the remote file work of a publishing run over SFTP: making folders, listing, uploading,
 * renaming into place, looking up and deleting. Each batch method queues its requests on one
 * SftpSession, each with a handler for its reply, then calls run with a description of the batch.
 * Handlers may queue further requests, so one run can open, write, close and rename a file.
 * Handlers share the batch's local state by reference. stored_ keeps what FSTAT reported after
 * each upload, for stored(). A run that throws drops the session, and the next call connects
 * again.
 */
#include "publish/upload/sftp_remote_files.hpp"

#include <algorithm>

namespace tarvomen::publish {
namespace {

using Kind = RemoteError::Kind;

constexpr std::size_t kWriteChunk = 32 * 1024;          // every server takes writes of this size
constexpr std::size_t kFilesAtOnce = 128;               // open files of a batch at most
constexpr std::size_t kQueuedAtMost = 8 * 1024 * 1024;  // bytes queued before more files start
constexpr std::uint32_t kFilePermissions = 0644;
constexpr std::uint32_t kFolderPermissions = 0755;
// The extension that sendRename uses, when the session offers it, to rename over an existing file.
constexpr const char* kAtomicRename = "posix-rename@openssh.com";

bool is(const SftpPacket& reply, SftpType type) {
    return reply.type == static_cast<std::uint8_t>(type);
}

SftpStatus expectStatus(const SftpPacket& reply) {
    if (!is(reply, SftpType::Status)) throw SftpProtocolError("a reply of the wrong kind");
    return decodeStatus(reply.body);
}

// What the server said, fit for a report: no control characters, not too long.
std::string described(const SftpStatus& status) {
    std::string message = status.message.substr(0, 200);
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c >= 0 && c < ' '; }, '?');
    const std::string code =
        "SFTP status " + std::to_string(static_cast<std::uint32_t>(status.code));
    // Example: code 4 with the message "Failure" gives "\"Failure\" (SFTP status 4)"; an empty
    // message gives only "SFTP status 4".
    return message.empty() ? code : "\"" + message + "\" (" + code + ")";
}

RemoteError refused(const std::string& what, const SftpStatus& status) {
    // A full disk or an exceeded quota gets its own error kind, apart from other refusals.
    const bool full =
        status.code == SftpStatusCode::NoSpace || status.code == SftpStatusCode::QuotaExceeded;
    return {full ? Kind::Full : Kind::File,
            what + " failed: the server answered " + described(status) + "."};
}

// An entry as a listing gives it.
RemoteEntry entryOf(std::string name, const SftpAttributes& attributes) {
    // A folder's size is dropped, as in listings; the time is the decimal count of seconds, which
    // sameListedTime compares only as whole text.
    const bool folder = attributes.folder();
    return {std::move(name), folder, folder ? std::nullopt : attributes.size,
            attributes.modified ? std::to_string(*attributes.modified) : std::string()};
}

std::string temporaryName(const std::string& path) {
    const auto [folder, name] = splitFolderAndName(path);
    // The temporary file lies beside its target in the same folder: "Tarvomen/a.html" gives
    // "Tarvomen/a.html" followed by kTemporarySuffix.
    return (folder.empty() ? "" : folder + "/") + name + kTemporarySuffix;
}

std::string batchName(const char* what, const std::vector<std::string>& items) {
    if (items.empty()) return what;
    // Example: "Listing" with the folders a, b and c gives "Listing a and 2 more".
    return std::string(what) + " " + items.front() +
           (items.size() > 1 ? " and " + std::to_string(items.size() - 1) + " more" : "");
}

}  // namespace

SftpRemoteFiles::SftpRemoteFiles(SshLogin login, std::chrono::seconds stallTimeout,
                                 std::stop_token cancel)
    : login_(std::move(login)), stall_(stallTimeout), cancel_(cancel) {}

SftpRemoteFiles::~SftpRemoteFiles() = default;

void SftpRemoteFiles::connect() {
    // The old session is destroyed before the new one is built, so its connection is given up
    // first.
    session_.reset();
    session_ = std::make_unique<SftpSession>(std::make_unique<SshChannel>(login_, cancel_),
                                             login_.host.display(), stall_, cancel_);
}

SftpSession& SftpRemoteFiles::session() {
    // Connects on first use, and again after run has dropped a failed session.
    if (!session_) connect();
    return *session_;
}

void SftpRemoteFiles::run(const std::string& what) {
    try {
        // On any exception the session is dropped, so the next call connects afresh instead of
        // reusing a connection in an unknown state.
        session_->run(what);
    } catch (...) {
        session_.reset();
        throw;
    }
}

bool SftpRemoteFiles::makeFolder(const std::string& path) {
    // False when the deciding MKDIR was refused, as it is for a folder that already exists.
    return makeFolders({path}).front() != 0;
}

// All MKDIRs in flight at once: the server handles requests in order, so a parent is made
// before a child that follows it.
std::vector<char> SftpRemoteFiles::makeFolders(const std::vector<std::string>& paths) {
    SftpSession& sftp = session();
    // Starts true, so a path with no folders to make counts as made; char rather than bool, since
    // std::vector<bool> packs its elements into bits.
    std::vector<char> made(paths.size(), 1);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Of the remote folder's own path, the last one tells.
        for (const auto& target : login_.host.foldersToMake(paths[i])) {
            sftp.send(
                SftpType::Mkdir,
                [&](SftpRequest& r) { r.string(target).attributes(kFolderPermissions); },
                [&, i](const SftpPacket& reply) {
                    // A refusal is no error here: the folder may exist already, and only the flag
                    // reports it.
                    made[i] = expectStatus(reply).code == SftpStatusCode::Ok;
                });
        }
    }
    std::vector<std::string> names;
    // The remote folder itself is named by its host in the run's description.
    for (const auto& path : paths) names.push_back(path.empty() ? login_.host.display() : path);
    run(batchName("Creating the folder", names));
    return made;
}

std::optional<std::vector<RemoteEntry>> SftpRemoteFiles::list(const std::string& folder) {
    return listMany({folder}).front();
}

std::vector<std::optional<std::vector<RemoteEntry>>> SftpRemoteFiles::listMany(
    const std::vector<std::string>& folders) {
    SftpSession& sftp = session();
    // State per folder, shared by the handlers of its OPENDIR, READDIRs and CLOSE; error keeps
    // only the first refusal, which is thrown after the run.
    struct Folder {
        std::string handle;
        int reading = 0;  // READDIR requests in flight
        bool ended = false;
        std::size_t bytes = 0;
        std::optional<RemoteError> error;
    };
    std::vector<Folder> state(folders.size());
    std::vector<std::optional<std::vector<RemoteEntry>>> listings(folders.size());
    auto name = [&](std::size_t i) {
        return folders[i].empty() ? std::string("the remote folder") : folders[i];
    };

    // Two READDIRs at a time: the second usually brings the end, so a folder takes no extra
    // round trip to find it.
    std::function<void(std::size_t)> read = [&](std::size_t i) {
        for (int n = 0; n < 2; ++n) {
            // Counted before sending, so each reply can tell whether its partner is still out.
            ++state[i].reading;
            sftp.send(
                SftpType::Readdir, [&](SftpRequest& r) { r.string(state[i].handle); },
                [&, i](const SftpPacket& reply) {
                    Folder& f = state[i];
                    --f.reading;
                    if (is(reply, SftpType::Name)) {
                        f.bytes += reply.body.size();
                        for (auto& entry : decodeNames(reply.body)) {
                            // Servers list "." and ".." like any other names; parseListing drops
                            // them too.
                            if (entry.name == "." || entry.name == "..") continue;
                            listings[i]->push_back(
                                entryOf(std::move(entry.name), entry.attributes));
                        }
                        // Checked after each reply, so an oversized folder stops the run while it
                        // is being read; as in parseListing, exactly kMaxListingEntries entries
                        // pass.
                        if (listings[i]->size() > kMaxListingEntries ||
                            f.bytes > kMaxListingBytes) {
                            throw RemoteError(
                                Kind::Fatal,
                                "The listing of " + name(i) + " on " + login_.host.display() +
                                    " holds more than " + std::to_string(kMaxListingEntries) +
                                    " entries or " + std::to_string(kMaxListingBytes >> 20) +
                                    " MiB; publishing stopped there.");
                        }
                    } else {
                        const SftpStatus status = expectStatus(reply);
                        // EOF is the normal end; any other status ends this folder with an error,
                        // while the other folders go on.
                        if (status.code != SftpStatusCode::Eof && !f.error)
                            f.error = refused("Listing " + name(i), status);
                        f.ended = true;
                    }
                    // Waits for the other READDIR first. Example: the first reply brings names and
                    // the second brings EOF; the first handler returns here, and the second finds
                    // ended and closes. Two replies of names start two more READDIRs.
                    if (f.reading > 0) return;
                    if (!f.ended) return read(i);
                    // Its reply is not waited for: the listing is complete.
                    sftp.send(
                        SftpType::Close, [&](SftpRequest& r) { r.string(f.handle); },
                        [](const SftpPacket&) {}, true);
                });
        }
    };
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // Paths are relative to the login folder; "" is the remote folder itself.
        const std::string path = login_.host.commandPath(folders[i]);
        sftp.send(
            SftpType::Opendir, [&](SftpRequest& r) { r.string(path); },
            [&, i](const SftpPacket& reply) {
                // A folder the server cannot open is taken as missing, as FTP servers say it.
                if (is(reply, SftpType::Status)) return;
                if (!is(reply, SftpType::Handle))
                    throw SftpProtocolError("a reply of the wrong kind");
                state[i].handle = decodeHandle(reply.body);
                // Only an opened folder gets a listing, even an empty one; one the server would
                // not open stays nullopt.
                listings[i].emplace();
                read(i);
            });
    }
    run(batchName("Listing", folders));
    // Throws the error of the first failed folder, in the order given.
    for (const auto& folder : state) {
        if (folder.error) throw *folder.error;
    }
    return listings;
}

void SftpRemoteFiles::uploadMany(const std::vector<Upload>& files, const Progress& progress,
                                 const Settled& settled) {
    SftpSession& sftp = session();
    sftp.offers(kAtomicRename);  // known before the first rename is sent
    struct File {
        std::string handle;
        std::optional<RemoteError> error;
    };
    // state is sized once and never grows, so the references to its handles taken in write stay
    // valid.
    std::vector<File> state(files.size());
    // next is the first file not yet started, open counts files started and not yet settled, and
    // sent counts bytes acknowledged over the whole batch for progress.
    std::size_t next = 0;
    std::size_t open = 0;
    std::uint64_t sent = 0;

    // Declared first because finish and the write handlers call it, and it calls start.
    std::function<void()> startMore;
    // A started file settles here after a refused OPEN, after its CLOSE, or after its rename, and
    // a free slot lets another file start.
    auto finish = [&](std::size_t i) {
        --open;
        settled(i, state[i].error ? &*state[i].error : nullptr);
        startMore();
    };
    auto rename = [&](std::size_t i) {
        sendRename(files[i].path, [&, i](const RemoteError* error) {
            if (error) state[i].error = *error;
            finish(i);
        });
    };
    auto write = [&](std::size_t i) {
        const std::string_view bytes = files[i].bytes;
        const std::string& handle = state[i].handle;
        const std::string what = "Upload of " + files[i].path;
        // All chunks are queued at once. Example: 70 000 bytes go as writes of 32 768, 32 768 and
        // 4 464 bytes at offsets 0, 32 768 and 65 536; an empty file sends no write.
        for (std::size_t offset = 0; offset < bytes.size(); offset += kWriteChunk) {
            const std::string_view chunk = bytes.substr(offset, kWriteChunk);
            sftp.send(
                SftpType::Write,
                [&](SftpRequest& r) { r.string(handle).u64(offset).string(chunk); },
                [&, i, what, length = chunk.size()](const SftpPacket& reply) {
                    const SftpStatus status = expectStatus(reply);
                    // The first refusal is kept; later chunks still answer, and CLOSE then settles
                    // the file with that error.
                    if (status.code != SftpStatusCode::Ok) {
                        if (!state[i].error) state[i].error = refused(what, status);
                        return;
                    }
                    sent += length;
                    if (progress) progress(sent);
                    // An acknowledged write may bring the queue under kQueuedAtMost, so another
                    // file may start.
                    startMore();
                });
        }
        // What the file holds once written; a rename keeps its size and time. A server that
        // does not tell leaves the run to list the folder.
        stored_.erase(files[i].path);
        sftp.send(
            SftpType::Fstat, [&](SftpRequest& r) { r.string(handle); },
            [&, i](const SftpPacket& reply) {
                if (!is(reply, SftpType::Attrs)) return;
                SftpFields fields(reply.body);
                const SftpAttributes attributes = decodeAttributes(fields);
                // A reply without a size, or one describing a folder, leaves no entry, so stored()
                // answers nullopt.
                if (!attributes.size || attributes.folder()) return;
                stored_[files[i].path] =
                    entryOf(splitFolderAndName(files[i].path).second, attributes);
            });
        sftp.send(
            SftpType::Close, [&](SftpRequest& r) { r.string(handle); },
            [&, i, what](const SftpPacket& reply) {
                const SftpStatus status = expectStatus(reply);
                if (status.code != SftpStatusCode::Ok && !state[i].error)
                    state[i].error = refused(what, status);
                // A replacing file is renamed over its target only when every step went well; a
                // staged one stays under its temporary name for placeMany, and any other was
                // written under its own name.
                if (!state[i].error && files[i].replaces && !files[i].staged) return rename(i);
                finish(i);
            });
    };
    auto start = [&](std::size_t i) {
        const Upload& file = files[i];
        // A file that replaces another, or is staged, is written under its temporary name, so the
        // old file stays whole until the rename.
        const std::string target = login_.host.commandPath(
            file.replaces || file.staged ? temporaryName(file.path) : file.path);
        // Counted before OPEN's reply, so startMore sees the slot taken at once.
        ++open;
        sftp.send(
            SftpType::Open,
            [&](SftpRequest& r) {
                r.string(target)
                    .u32(kSftpOpenWrite | kSftpOpenCreate | kSftpOpenTruncate)
                    .attributes(kFilePermissions);
            },
            [&, i](const SftpPacket& reply) {
                if (is(reply, SftpType::Status)) {
                    state[i].error =
                        refused("Upload of " + files[i].path, decodeStatus(reply.body));
                    return finish(i);
                }
                if (!is(reply, SftpType::Handle))
                    throw SftpProtocolError("a reply of the wrong kind");
                state[i].handle = decodeHandle(reply.body);
                write(i);
            });
    };
    startMore = [&] {
        // Example: with 300 small files the first call opens 128, and each settled file then
        // starts the next; large files hold back further starts while sftp.queued() is at
        // kQueuedAtMost or more.
        while (next < files.size() && open < kFilesAtOnce && sftp.queued() < kQueuedAtMost)
            start(next++);
    };
    startMore();
    std::vector<std::string> paths;
    for (const auto& file : files) paths.push_back(file.path);
    run(batchName("Upload of", paths));
}

// The new file is in place: renamed over the old one, or onto its free name.
void SftpRemoteFiles::sendRename(const std::string& path,
                                 std::function<void(const RemoteError*)> done) {
    SftpSession& sftp = session();
    // Both paths go through commandPath, so they are relative to the login folder like every other
    // command.
    const std::string from = login_.host.commandPath(temporaryName(path));
    const std::string to = login_.host.commandPath(path);
    // path and done are held by value, since the reply is handled when the session runs, after
    // this function has returned.
    auto onReply = [this, path, done = std::move(done)](const SftpPacket& reply) {
        const SftpStatus status = expectStatus(reply);
        if (status.code == SftpStatusCode::Ok) return done(nullptr);
        const RemoteError error(Kind::NotReplaced,
                                "Replacing " + path + " failed: the server answered " +
                                    described(status) + " to renaming " + temporaryName(path) +
                                    " over it. The file on the server is unchanged; the new one "
                                    "waits under the temporary name.");
        // The error lives only during done, which must copy it to keep it.
        done(&error);
    };
    if (sftp.offers(kAtomicRename)) {
        // The extension request carries its name, then the old path and the new one.
        sftp.send(
            SftpType::Extended,
            [&](SftpRequest& r) { r.string(kAtomicRename).string(from).string(to); },
            std::move(onReply));
    } else {
        // Without it the server renames only onto a free name: the old file stays.
        sftp.send(
            SftpType::Rename, [&](SftpRequest& r) { r.string(from).string(to); },
            std::move(onReply));
    }
}

void SftpRemoteFiles::placeMany(const std::vector<Upload>& files, const Settled& settled) {
    // Settled before the renames below choose between the extension and RENAME.
    session().offers(kAtomicRename);
    std::vector<std::size_t> unrenamed;  // new files the server would not rename
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < files.size(); ++i) {
        paths.push_back(files[i].path);
        sendRename(files[i].path, [&, i](const RemoteError* error) {
            // A new file that could not be renamed is held back for a direct upload below; a
            // replacing one settles with its NotReplaced error, and the old file stays.
            if (error && !files[i].replaces) return unrenamed.push_back(i);
            settled(i, error);
        });
    }
    run(batchName("Renaming", paths));
    if (unrenamed.empty()) return;

    // A server that renames nothing: a new file goes under its own name, as upload() sends
    // it, and its temporary copy goes.
    std::vector<Upload> direct;
    // Each is built as upload() builds its file, with replaces false.
    for (const std::size_t i : unrenamed) direct.push_back({files[i].path, files[i].bytes, false});
    uploadMany(direct, nullptr,
               [&](std::size_t k, const RemoteError* error) { settled(unrenamed[k], error); });
    std::vector<std::string> temporaries;
    for (const auto& file : direct) temporaries.push_back(temporaryName(file.path));
    // Whether the temporary copies are removed is not reported.
    removeMany(temporaries, [](std::size_t, const RemoteError*) {});
}

std::vector<std::optional<RemoteEntry>> SftpRemoteFiles::lookUpMany(
    const std::vector<std::string>& paths) {
    SftpSession& sftp = session();
    std::vector<std::optional<RemoteEntry>> found(paths.size());
    std::optional<RemoteError> error;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string target = login_.host.commandPath(paths[i]);
        sftp.send(
            SftpType::Lstat, [&](SftpRequest& r) { r.string(target); },
            [&, i](const SftpPacket& reply) {
                if (is(reply, SftpType::Attrs)) {
                    SftpFields fields(reply.body);
                    found[i] =
                        entryOf(splitFolderAndName(paths[i]).second, decodeAttributes(fields));
                    return;
                }
                const SftpStatus status = expectStatus(reply);
                // A missing path is a valid answer and stays nullopt; the first other refusal is
                // kept and thrown after the run.
                if (status.code != SftpStatusCode::NoSuchFile && !error)
                    error = refused("Looking up " + paths[i], status);
            });
    }
    run(batchName("Looking up", paths));
    if (error) throw *error;
    return found;
}

// Answers only for paths that uploadMany stat'ed after writing them during this object's life;
// each new upload of a path first erases its entry.
std::optional<RemoteEntry> SftpRemoteFiles::stored(const std::string& path) const {
    const auto found = stored_.find(path);
    if (found == stored_.end()) return std::nullopt;
    return found->second;
}

void SftpRemoteFiles::removeMany(const std::vector<std::string>& paths, const Settled& settled) {
    SftpSession& sftp = session();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string target = login_.host.commandPath(paths[i]);
        sftp.send(
            SftpType::Remove, [&](SftpRequest& r) { r.string(target); },
            [&, i](const SftpPacket& reply) {
                const SftpStatus status = expectStatus(reply);
                // A file that is not there is no error.
                if (status.code == SftpStatusCode::Ok || status.code == SftpStatusCode::NoSuchFile)
                    return settled(i, nullptr);
                // A refusal is reported through settled, not thrown; remove() turns it into an
                // exception.
                const RemoteError error = refused("Deleting " + paths[i], status);
                settled(i, &error);
            });
    }
    run(batchName("Deleting", paths));
}

void SftpRemoteFiles::upload(const std::string& path, std::string_view bytes,
                             const Progress& progress, bool replaces) {
    std::optional<RemoteError> error;
    // The one file's error is copied out of settled, since the pointer is valid only during that
    // call, and thrown once the run is over.
    uploadMany({{path, bytes, replaces}}, progress, [&](std::size_t, const RemoteError* e) {
        if (e) error = *e;
    });
    if (error) throw *error;
}

void SftpRemoteFiles::remove(const std::string& path) {
    std::optional<RemoteError> error;
    // As in removeMany, a file that is already gone counts as deleted.
    removeMany({path}, [&](std::size_t, const RemoteError* e) {
        if (e) error = *e;
    });
    if (error) throw *error;
}

}  // namespace tarvomen::publish
