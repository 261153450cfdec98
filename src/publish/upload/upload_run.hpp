#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/worker_pool.hpp"
#include "publish/upload/publish_store.hpp"
#include "publish/upload/site_uploader.hpp"
#include "publish/upload/upload_plan.hpp"

namespace tarvomen::publish {

// One run of a SiteUploader, phase by phase: the manifest and the site's files are read, the
// connections opened, the site's folders on the server listed (and made where missing), the
// plan made, the files sent group by group and the files of earlier runs the site no longer has
// deleted; the manifest journal takes each confirmed change as it happens.
//
// The calling thread runs the phases and hands the steps of each to a pool with one worker per
// connection, a connection to one step at a time; logins of further connections run in the
// pool beside them. A stop on `cancel` reaches the connections' waits and ends a pause between
// tries at once.
class UploadRun {
  public:
    UploadRun(const std::vector<LocalFile>& files, const std::string& destination,
              const std::filesystem::path& manifestPath, const SiteUploader::RemoteFactory& remote,
              const UploadOptions& options, std::stop_token cancel,
              const std::function<void(const PublishProgress&)>& onProgress);

    PublishReport execute();

  private:
    // One step of a run on one of its connections, named by the remote path it concerns.
    struct Step {
        std::string path;
        std::function<void(RemoteFiles& remote, std::size_t slot)> action;
    };
    // What a task of the pool tells the run: a connection that logged in or did not, or a step
    // that is done or not.
    struct Finished {
        std::size_t slot = 0;
        std::optional<std::size_t> step;  // none for a login
        bool ok = false;
    };
    // Asks the pool to stop, which ends a pause between tries; for a stop callback.
    struct StopPool {
        WorkerPool<Finished>* pool;
        void operator()() const { pool->requestStop(); }
    };

    bool readManifest();
    void hashLocalFiles();
    PublishReport dryRun();
    std::optional<std::vector<RemoteEntry>> listFolder(RemoteFiles& remote,
                                                       const std::string& folder);
    // `entries` without the names that are no plain names; those are kept for the report.
    std::optional<std::vector<RemoteEntry>> plainNamesOnly(
        const std::string& folder, std::optional<std::vector<RemoteEntry>> entries);
    std::vector<bool> listFolders(const std::vector<std::string>& folders, RemoteListings& got);
    bool openFirstConnection(std::size_t wanted);
    void listKnownServer();
    bool lookUpKnownFiles(const std::vector<std::string>& folders, RemoteListings& got);
    bool listAndMakeFolders();
    std::map<std::string, bool> makeFolders(RemoteFiles& remote,
                                            const std::vector<std::string>& folders);
    void send(const UploadPlan& plan);
    void recordListedUnchanged(const UploadPlan& plan);
    void verify();
    void noteIgnoredNames();
    static void refuseOutsideSite(const std::string& path);
    void deleteObsolete(const UploadPlan& plan);
    void finish(const UploadPlan& plan);

    void tell(bool always);           // with `mutex_` held
    void stop(const RemoteError& e);  // with `mutex_` held
    void halt();
    void noRoom(const std::string& path, const RemoteError& e);  // with `mutex_` held
    void pause(int attempt);
    bool attempt(const std::string& path, const std::function<void()>& step);
    void open(std::size_t slot);
    void beginOpen(std::size_t slot);
    void warm();
    void takeOpened();
    std::vector<bool> runSteps(const std::vector<Step>& steps, bool counted);
    Step sendStep(const Target& target);
    Step deleteStep(const std::string& path);
    void forgetBeforeSending(const Target& target);
    void recordSent(const Target& target, const ManifestEntry& sent);  // with `mutex_` held
    void recordDeleted(const std::string& path);                       // with `mutex_` held
    // A connection that keeps many requests in flight takes the plan's files in batches.
    bool pipelined() const;
    // One batch of the items at `pending` (indices into the run's list), each settled through
    // the callback as RemoteFiles' batch operations settle them.
    using BatchOperation = std::function<void(const std::vector<std::size_t>& pending,
                                              const RemoteFiles::Settled& settled)>;
    std::vector<bool> pipelinedBatches(const std::vector<std::string>& paths,
                                       const BatchOperation& operation,
                                       const std::function<void(std::size_t)>& done,
                                       std::vector<bool> settled);
    void sendPipelined(const UploadPlan& plan);
    std::vector<bool> removePipelined(const std::vector<std::string>& paths);

    const std::vector<LocalFile>& files_;
    const std::filesystem::path& manifestPath_;
    const SiteUploader::RemoteFactory& remote_;
    const UploadOptions& options_;
    std::stop_token cancel_;
    const std::function<void(const PublishProgress&)>& onProgress_;

    // Everything the run's threads share is guarded by `mutex_`.
    std::mutex mutex_;
    PublishReport report_;
    PublishProgress progress_;
    std::vector<std::uint64_t> inFlight_;  // bytes of the file under way, by connection
    std::uint64_t bytesFinished_ = 0;
    std::chrono::steady_clock::time_point lastReport_ = std::chrono::steady_clock::now();
    std::atomic<bool> stopped_{false};

    std::unique_ptr<ManifestJournal> journal_;
    ManifestData manifest_;
    std::vector<std::optional<ManifestEntry>> local_;  // size and hash of each site file
    bool hasMedia_ = false;
    bool caseSensitive_ = false;
    std::size_t wanted_ = 1;  // connections the run needs

    std::vector<std::unique_ptr<RemoteFiles>> slots_;  // the connections
    std::vector<bool> opening_;  // connections logging in; the calling thread's own
    RemoteListings listings_;
    std::map<std::string, ManifestEntry> sent_;  // confirmed by the server, not yet verified
    std::set<std::string> ignoredNames_;         // listed names that are no plain names
    bool listed_ = false;                        // the folders were listed at once and exist
    bool ready_ = false;                         // the folders are listed and exist: files can go

    // Last: its workers are joined before anything they use goes.
    WorkerPool<Finished> pool_;
    std::stop_callback<StopPool> onCancel_;
};

}  // namespace tarvomen::publish
