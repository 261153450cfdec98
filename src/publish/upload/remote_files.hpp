#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.hpp"
#include "publish/upload/remote_listing.hpp"

namespace tarvomen::publish {

// Ends the temporary name a file is sent under before it is renamed into place.
inline constexpr const char* kTemporarySuffix = ".tarvomen-upload";

// The certificate (FTPS) or host key (SFTP) of a server that could not be trusted, with what
// the user needs to decide whether to accept it.
struct ServerIdentity {
    enum class Kind { Certificate, SshHostKey };

    Kind kind = Kind::Certificate;
    std::string host;          // the server, as its settings are keyed
    std::string problem;       // why it is not trusted
    std::string fingerprint;   // SHA-256 fingerprint, as shown and stored
    std::string publicKeyPin;  // base64 SHA-256 of the public key; stored and pinned
    std::vector<std::pair<std::string, std::string>> details;  // "Subject", "Issuer", ...

    // Several lines for the user: the problem, the details and the fingerprint.
    std::string describe() const;
};

// A failed remote operation, by what it means for the rest of a run:
//  - Fatal: nothing can be sent (login refused, encryption missing, server not trusted);
//  - Connection: the connection failed; what is left cannot be sent now;
//  - File: this file or folder alone;
//  - Full: the server has no room left (452 or 552); nothing more can be sent;
//  - TimedOut: the server stopped answering for the stall time;
//  - Cancelled: the user cancelled;
//  - NotReplaced: the server refused to rename a new file over the old one: the old one stays
//    in place, the new one under its temporary name (trying again changes nothing).
class RemoteError : public Error {
  public:
    enum class Kind { Fatal, Connection, File, Full, TimedOut, Cancelled, NotReplaced };

    RemoteError(Kind kind, const std::string& message,
                std::optional<ServerIdentity> identity = std::nullopt)
        : Error(message), kind_(kind), identity_(std::move(identity)) {}

    Kind kind() const { return kind_; }
    const std::optional<ServerIdentity>& identity() const { return identity_; }

  private:
    Kind kind_;
    std::optional<ServerIdentity> identity_;
};

// The files of the server, by paths below the remote folder ("Tarvomen/Data/0.GIF"). Every
// operation throws RemoteError. One object is one connection; several may run on different
// threads at once.
class RemoteFiles {
  public:
    // Called with the bytes of the current file sent so far.
    using Progress = std::function<void(std::uint64_t sent)>;

    virtual ~RemoteFiles() = default;

    // Logs in, so that a refused login or an untrusted server shows before anything is sent.
    virtual void connect() = 0;
    // Creates a folder whose parent exists; "" creates the remote folder itself with any
    // missing folder above it. False when the server refused (it may exist already).
    virtual bool makeFolder(const std::string& path) = 0;
    // The entries of a folder ("" for the remote folder itself) in one listing, or nothing when
    // the server says it does not exist (some list a missing folder as empty).
    virtual std::optional<std::vector<RemoteEntry>> list(const std::string& folder) = 0;
    // Uploads `bytes` to `path`. Where it `replaces` a file of the server, it goes under a
    // temporary name beside `path` and is renamed over `path` when all arrived, so that the
    // server never shows a partly sent file under that name, nor none; the old file is never
    // deleted first (a refused rename throws NotReplaced). A new file goes straight under its
    // own name (no page on the server refers to it yet).
    virtual void upload(const std::string& path, std::string_view bytes, const Progress& progress,
                        bool replaces) = 0;
    // Deletes a file; a file that is not there is no error.
    virtual void remove(const std::string& path) = 0;

    // One file of uploadMany. A `staged` file goes under its temporary name whether or not it
    // replaces one, and stays there until placeMany() renames it over its own name; only a
    // connection that pipelines takes it.
    struct Upload {
        std::string path;
        std::string_view bytes;
        bool replaces = true;
        bool staged = false;
    };
    // Told of each item of a batch once it is settled: `error` is null when it is done, else
    // what concerns that item alone (kind File, Full or NotReplaced).
    using Settled = std::function<void(std::size_t index, const RemoteError* error)>;

    // True where the batch operations below keep many requests in flight on this connection:
    // a run then gives it its work in batches rather than spreading single operations over
    // several connections. By default they do one operation after the other.
    virtual bool pipelines() const { return false; }
    // Creates each folder as makeFolder() does, a parent before its children; whether each
    // was made, in the order given.
    virtual std::vector<char> makeFolders(const std::vector<std::string>& paths);
    // The listings of several folders, each as list() gives it.
    virtual std::vector<std::optional<std::vector<RemoteEntry>>> listMany(
        const std::vector<std::string>& folders);
    // Uploads each file as upload() does; `progress` is given the bytes of the whole batch
    // sent so far. Throws for what ends the connection: the items not yet settled are not done.
    virtual void uploadMany(const std::vector<Upload>& files, const Progress& progress,
                            const Settled& settled);
    // Deletes each file as remove() does, settling each as uploadMany does.
    virtual void removeMany(const std::vector<std::string>& paths, const Settled& settled);
    // Renames each staged file over its own name as upload() renames a file that replaces one
    // (a refused rename settles as NotReplaced), settling each as uploadMany does. A file that
    // replaces none and that the server will not rename is sent under its own name instead, as
    // upload() sends a new file.
    virtual void placeMany(const std::vector<Upload>& files, const Settled& settled);
    // What the server holds at each path (a file with its size and time, or a folder), or
    // nothing where it holds nothing, in one batch. Only a connection that pipelines answers.
    virtual std::vector<std::optional<RemoteEntry>> lookUpMany(
        const std::vector<std::string>& paths);
    // The size and time of a file this connection sent, as the server told them right after
    // the file had all arrived; nothing where it did not (its folder is then listed).
    virtual std::optional<RemoteEntry> stored(const std::string& path) const {
        (void)path;
        return std::nullopt;
    }
    // The size of a file as the server tells it (FTP's SIZE), or nothing where it does not.
    // Asked only for a sent file its folder's listing gave no size for.
    virtual std::optional<std::uint64_t> size(const std::string& path) {
        (void)path;
        return std::nullopt;
    }
};

}  // namespace tarvomen::publish
