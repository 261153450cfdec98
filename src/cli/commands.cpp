/*
 * Holds the table of commands that the command line parses against and --help lists, plus helpers
 * the handlers share. Each row ties a name, its usage and summary text, the function that declares
 * its argument struct, and its handler. Only rows whose last field is true open the record files
 * for writing. The helpers open the record files for a context, tell the user that a stored value
 * was cut, and parse a bounded number argument. A bad number throws UsageError, which runCommand
 * turns into exit status 2 with the usage printed.
 */
#include <charconv>

#include "cli/arguments.hpp"
#include "cli/cli.hpp"
#include "cli/console_services.hpp"
#include "store/style_ops.hpp"

namespace tarvomen::cli {

// Opens the files with `recordAccess`, which runParsed sets from the command's writesRecords
// before the handler runs. It then prints each layout warning with the program prefix, and
// FillColorText runs only once the files are open.
void Context::openSiteFiles() {
    state.files.openAll(state.drive, recordAccess);
    for (const std::string& warning : state.files.warnings()) {
        err << "tarvomen-cli: " << escapeControls(warning, true) << "\n";
    }
    FillColorText(state);
}

// The table is a function-local static, built on the first call. A summary's later lines begin
// with a newline and six spaces: the program help prints them that way so they stay indented under
// the usage, while a command's own help strips the six spaces. init, set and import are the only
// rows marked as writing records, so every other command opens the files read-only.
const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"init", "init [--demo [--force]]",
         "lay out the drive: program folder, record files, backup and media folders;\n"
         "      --demo adds the demo shop (--force replaces a shop already on the drive)",
         declareArguments<InitArguments>, runInit, true},
        {"show", "show page [--show-password] | product N | style N",
         "print every field of a record (the FTP password masked unless --show-password)",
         declareArguments<ShowArguments>, runShow},
        {"set", "set page | product N | style N Field=Value ...",
         "store fields with the editors' rules", declareArguments<SetArguments>, runSet, true},
        {"serve", "serve [--port N]",
         "serve the generated site on http://127.0.0.1 until interrupted; open pages reload",
         declareArguments<ServeArguments>, runServe},
        {"generate", "generate [--boxed] [--from-detail] [--shopcart] [--open]",
         "write the whole site into C:\\Tarvomen and print the path of its index.html",
         declareArguments<GenerateArguments>, runGenerate},
        {"preview", "preview N [--open]",
         "write the preview of product N into C:\\Tarvomen\\test.html and print its path",
         declareArguments<PreviewArguments>, runPreview},
        {"link", "link 2|3 [--open]", "write the Link2 or Link3 page by itself and print its path",
         declareArguments<LinkArguments>, runLink},
        {"publish",
         "publish [--allow-plain-ftp] [--dry-run] [--overwrite-remote-changes] [--connections N] "
         "[--accept-certificate=SHA256] "
         "[--generate [--boxed] [--from-detail] [--shopcart] | --undo | --test]",
         "upload the changes of the site to the stored FTP host (FTPS; sftp://host for SFTP),\n"
         "      generating the whole site again first where the shop changed since (with the\n"
         "      run options it carries, or those --generate gives); --undo puts the version\n"
         "      published before back; --test logs in and writes a test file, sends nothing",
         declareArguments<PublishArguments>, runPublish},
        {"check", "check [--json] [--limit BYTES]",
         "read the generated site as a browser does and list what is broken (exit 1 if anything);\n"
         "      hints too: pages or media above the limit (1 MiB), texts cut to their field",
         declareArguments<CheckArguments>, runCheck},
        {"export", "export [--format json|csv] [--with-password] [FILE]",
         "write the shop as one JSON document (csv: the products for a spreadsheet), UTF-8;\n"
         "      the FTP password only with --with-password",
         declareArguments<ExportArguments>, runExport},
        {"import", "import FILE [--dry-run]",
         "store an exported shop (JSON, or products as CSV) with the editors' rules, all or\n"
         "      nothing; --dry-run prints what would change, field by field",
         declareArguments<ImportArguments>, runImport, true},
    };
    return all;
}

// Only warns on the error stream and leaves the exit status alone. For example, reportCut(context,
// "product 3", "ProductName", 40) prints: tarvomen-cli: product 3, ProductName: longer than the
// field; stored cut to its first 40 characters.
void reportCut(Context& context, const std::string& record, std::string_view field,
               std::size_t width) {
    context.err << "tarvomen-cli: " << escapeControls(record) << ", " << escapeControls(field)
                << ": longer than the field; stored cut to its first " << width << " characters.\n";
}

// std::from_chars reads decimal digits with an optional minus sign. The whole text must be used,
// so "12x", " 5" and "+5" all fail. A value too big for int fails through `ec`. For example, ("0",
// 1, 3, "N") throws: N must be a number from 1 to 3, not "0".
int parseNumberArgument(const std::string& text, int low, int high, const std::string& what) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        throw UsageError(what + " must be a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\".");
    }
    return value;
}

}  // namespace tarvomen::cli
