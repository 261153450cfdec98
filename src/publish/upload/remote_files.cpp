/*
 * Gives RemoteFiles its default batch operations, which run one item after another through the
 * single-item calls makeFolder, list, upload and remove. Staged uploads, placeMany and lookUpMany
 * throw std::logic_error, since only a pipelining connection offers them. settle() reports a
 * failure that concerns one item to the Settled callback and lets any other failure end the batch.
 */
#include "publish/upload/remote_files.hpp"

#include <stdexcept>

namespace tarvomen::publish {
namespace {

// Runs one item of a batch: its own failure settles it, others end the batch.
template <class Work>
void settle(std::size_t index, const RemoteFiles::Settled& settled, Work work) {
    try {
        work();
    } catch (const RemoteError& e) {
        using Kind = RemoteError::Kind;
        // Only File, Full and NotReplaced settle an item; Fatal, Connection, TimedOut and
        // Cancelled propagate, leaving every later item unsettled.
        if (e.kind() != Kind::File && e.kind() != Kind::Full && e.kind() != Kind::NotReplaced)
            throw;
        settled(index, &e);
        return;
    }
    settled(index, nullptr);
}

}  // namespace

std::vector<char> RemoteFiles::makeFolders(const std::vector<std::string>& paths) {
    std::vector<char> made;
    for (const auto& path : paths) made.push_back(makeFolder(path));
    return made;
}

std::vector<std::optional<std::vector<RemoteEntry>>> RemoteFiles::listMany(
    const std::vector<std::string>& folders) {
    std::vector<std::optional<std::vector<RemoteEntry>>> listings;
    for (const auto& folder : folders) listings.push_back(list(folder));
    return listings;
}

void RemoteFiles::uploadMany(const std::vector<Upload>& files, const Progress& progress,
                             const Settled& settled) {
    for (const auto& file : files) {
        // Every file is checked before any is sent, so a batch holding one staged file sends
        // nothing.
        if (file.staged) throw std::logic_error("staged uploads need a connection that pipelines");
    }
    // Progress counts the bytes of the whole batch: with files of 100 and 50 bytes, the second
    // reports 100 plus its own bytes sent, up to 150. `before` grows even after a file failed.
    std::uint64_t before = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Upload& file = files[i];
        settle(i, settled, [&] {
            upload(
                file.path, file.bytes,
                [&](std::uint64_t sent) {
                    if (progress) progress(before + sent);
                },
                file.replaces);
        });
        before += file.bytes.size();
    }
}

void RemoteFiles::placeMany(const std::vector<Upload>&, const Settled&) {
    throw std::logic_error("staged uploads need a connection that pipelines");
}

std::vector<std::optional<RemoteEntry>> RemoteFiles::lookUpMany(const std::vector<std::string>&) {
    throw std::logic_error("looking up many paths needs a connection that pipelines");
}

void RemoteFiles::removeMany(const std::vector<std::string>& paths, const Settled& settled) {
    // Each removal settles on its own, so one refused file does not stop the rest.
    for (std::size_t i = 0; i < paths.size(); ++i) settle(i, settled, [&] { remove(paths[i]); });
}

}  // namespace tarvomen::publish
