#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <stop_token>
#include <string>

#include "publish/upload/remote_files.hpp"
#include "publish/upload/sftp_session.hpp"
#include "publish/upload/ssh_channel.hpp"

namespace tarvomen::publish {

// RemoteFiles over SFTP on one SSH connection, every batch pipelined: the opens, writes, closes
// and renames of all files of a batch, the folders made, listed or deleted are in flight together
// and settle as their replies arrive. A file that replaces one goes under a temporary name and
// is renamed over it with the server's atomic rename (posix-rename@openssh.com), so that the
// old one stays until the new one takes its place; where the server refuses that, the old file
// stays and the new one waits under its temporary name. The size and time of each file are
// asked on its handle after its last write (the server answers requests on one handle in
// order), so that no listing is needed to confirm its arrival. A listing of more than
// kMaxListingEntries entries or kMaxListingBytes bytes ends the run. A connection that failed
// is dropped; the next operation logs in anew.
class SftpRemoteFiles : public RemoteFiles {
  public:
    static constexpr std::size_t kMaxListingEntries = 100'000;
    static constexpr std::size_t kMaxListingBytes = 64 * 1024 * 1024;

    SftpRemoteFiles(SshLogin login, std::chrono::seconds stallTimeout, std::stop_token cancel);
    ~SftpRemoteFiles() override;

    void connect() override;
    bool makeFolder(const std::string& path) override;
    std::optional<std::vector<RemoteEntry>> list(const std::string& folder) override;
    void upload(const std::string& path, std::string_view bytes, const Progress& progress,
                bool replaces) override;
    void remove(const std::string& path) override;

    bool pipelines() const override { return true; }
    std::vector<char> makeFolders(const std::vector<std::string>& paths) override;
    std::vector<std::optional<std::vector<RemoteEntry>>> listMany(
        const std::vector<std::string>& folders) override;
    void uploadMany(const std::vector<Upload>& files, const Progress& progress,
                    const Settled& settled) override;
    void removeMany(const std::vector<std::string>& paths, const Settled& settled) override;
    void placeMany(const std::vector<Upload>& files, const Settled& settled) override;
    std::vector<std::optional<RemoteEntry>> lookUpMany(
        const std::vector<std::string>& paths) override;
    std::optional<RemoteEntry> stored(const std::string& path) const override;

  private:
    // Renames the temporary file of `path` over it; `done` is given the refusal, if any.
    void sendRename(const std::string& path, std::function<void(const RemoteError*)> done);

    // The session, logged in first where there is none.
    SftpSession& session();
    // Runs the queued requests; a connection that failed is dropped.
    void run(const std::string& what);

    SshLogin login_;
    std::chrono::seconds stall_;
    std::stop_token cancel_;
    std::unique_ptr<SftpSession> session_;
    std::map<std::string, RemoteEntry> stored_;  // what the server told of each file sent
};

}  // namespace tarvomen::publish
