#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/drive.hpp"
#include "publish/upload/remote_files.hpp"
#include "publish/upload/site_uploader.hpp"
#include "store/app_state.hpp"

namespace tarvomen::publish {

// What a connection test found, line by line ("Protocol", "FTP with TLS").
struct ConnectionReport {
    std::string destination;  // the host as the user wrote it
    std::vector<std::pair<std::string, std::string>> found;
    std::string problem;  // what failed; empty when the folder can be written
    std::optional<RemoteError::Kind> problemKind;
    std::optional<ServerIdentity> identity;  // the server to accept, when that stopped it

    bool succeeded() const { return problem.empty(); }
};

// Logs in to `target` as publishing does, and checks that the remote folder can be written: a
// small temporary file is stored in its "Tarvomen" folder (made where missing, as a publish would)
// and removed. Sends nothing of the site. Texts in French where `french`.
ConnectionReport testConnection(const Drive& drive, const PublishTarget& target, bool allowPlainFtp,
                                const UploadOptions& options, bool french);

// The report as the user reads it: the summary line, then what was found.
std::string formatConnectionReport(const ConnectionReport& report, bool french);

// The FTP dialog's Test connection: tests the FTP settings of `settings` (as the dialog's boxes
// hold them, not stored) and shows the report in a message box of `state`, in its language;
// a server that is not trusted yet is shown first with the question whether to trust it and
// test again.
void TestConnectionAndTell(AppState& state, const PageRecord& settings);

}  // namespace tarvomen::publish
