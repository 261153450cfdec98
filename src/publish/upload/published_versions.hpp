#pragma once

#include <filesystem>
#include <vector>

#include "platform/drive.hpp"
#include "publish/upload/site_uploader.hpp"

namespace tarvomen::publish {

// The last two versions of the site published to one place (server, user and folder), kept as
// they were sent so that a publish can be undone: the files are copy-on-write clones of the
// site's own files where the file system offers them, else hard links (a generation writes a new
// site folder and never rewrites a file in place, so a link keeps the bytes that were sent), else
// copies. Each version lists its files with their SHA-256, so a damaged version is refused, not
// sent.
class PublishedVersions {
  public:
    explicit PublishedVersions(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // The versions of `target` on `drive`.
    static PublishedVersions forTarget(const Drive& drive, const PublishTarget& target);

    // After a publish of `files` succeeded: they become the current version and the version
    // before becomes the previous one; nothing changes when they are the current version.
    // Throws Error when they cannot be kept.
    void keep(const std::vector<LocalFile>& files) const;

    bool hasPrevious() const;
    // The files of the previous version, checked against their list. Throws Error when there is
    // none or a file is missing or changed.
    std::vector<LocalFile> previous() const;
    // After the previous version was published again: it becomes the current one and the
    // current one the previous, so that undoing again returns to it.
    void swap() const;

  private:
    std::filesystem::path folder_;
};

}  // namespace tarvomen::publish
