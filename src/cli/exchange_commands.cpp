// export and import: the shop as JSON or its products as CSV, and back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <ostream>

#include "cli/cli.hpp"
#include "cli/console_services.hpp"
#include "exchange/shop_export.hpp"
#include "exchange/shop_import.hpp"
#include "platform/file_bytes.hpp"
#include "platform/write_all.hpp"

namespace tarvomen::cli {
namespace {

// Writes `bytes` to a file beside its final name, then renames it into place, so that a failed
// export never leaves a half-written file where the last good one was. A file holding the FTP
// password is owner-only (0600), as the record files are.
void writeWholeFile(const std::string& path, const std::string& bytes, bool ownerOnly) {
    const std::string temporary = path + ".part";
    const auto fail = [&](const std::string& why) {
        std::remove(temporary.c_str());
        throw Error("Cannot write " + path + ": " + why + ".");
    };
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                          ownerOnly ? 0600 : 0666);
    if (fd < 0) fail(std::strerror(errno));
    // A .part file left by an earlier run keeps its mode through O_CREAT: set it.
    if (ownerOnly && ::fchmod(fd, 0600) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        fail(why);
    }
    if (const auto failure = writeAll(fd, bytes)) {
        ::close(fd);
        fail(failure->reason());
    }
    if (::close(fd) != 0) fail(std::strerror(errno));
    if (std::rename(temporary.c_str(), path.c_str()) != 0) fail(std::strerror(errno));
}

}  // namespace

int runExport(Context& context) {
    const auto& arguments = context.arguments<ExportArguments>();
    const std::string& format = arguments.format;
    const std::string& file = arguments.file;
    const bool withPassword = arguments.withPassword;
    context.openSiteFiles();
    const std::string bytes = format == "csv" ? exchange::exportProductsCsv(context.state)
                                              : exchange::exportJson(context.state, withPassword);
    if (file.empty() || file == "-") {
        context.out << bytes;
    } else {
        writeWholeFile(file, bytes, withPassword);
    }
    return kExitOk;
}

int runImport(Context& context) {
    const auto& arguments = context.arguments<ImportArguments>();
    const std::string& file = arguments.file;
    const bool dryRun = arguments.dryRun;
    std::string document;
    if (file == "-") {
        document.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        const auto bytes = readFileBytes(file);
        if (!bytes) throw Error("Cannot read " + file + ".");
        document = *bytes;
    }
    context.openSiteFiles();
    exchange::ImportPlan plan;
    try {
        plan = exchange::planImport(context.state, document);
    } catch (const RecordFileError&) {
        throw;  // the files failed, not the document: exit 1
    } catch (const Error& refused) {
        context.err << escapeControls(refused.what(), true) << "\n";
        return kExitUsage;
    }
    for (const auto& cut : plan.cuts) reportCut(context, cut.record, cut.field, cut.width);
    // The FTP password is masked, as `show` masks it: the listing goes to a terminal or a log.
    auto shown = [](const exchange::FieldChange& change, const std::string& value) {
        if (change.field == "FtpPassword" && !value.empty()) return std::string("********");
        return escapeControls(value);
    };
    for (const auto& change : plan.changes) {
        context.out << change.record << ", " << change.field << ": \""
                    << shown(change, change.before) << "\" -> \"" << shown(change, change.after)
                    << "\"\n";
    }
    if (!dryRun) exchange::applyImport(context.state, plan);
    context.out << plan.changes.size() << (plan.changes.size() == 1 ? " field " : " fields ")
                << (dryRun ? "would change." : "changed.") << "\n";
    return kExitOk;
}

}  // namespace tarvomen::cli
